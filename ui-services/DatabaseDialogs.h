#pragma once

// The message boxes of the database module: the Yes/No question (No by default, question icon)
// and the error box.

class QMessageBox;
class TDataModuleX;

/// Widens a message box with a short text so that its caption is shown in full.
void FitCaption(QMessageBox& box);

/// Gives the module its question and error boxes.
void InstallDatabaseDialogs(TDataModuleX& module);

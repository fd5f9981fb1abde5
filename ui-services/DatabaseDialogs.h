#pragma once

// The message boxes of the database module: the Yes/No question (No by default, question icon)
// and the error box.

class TDataModuleX;

/// Gives the module its question and error boxes.
void InstallDatabaseDialogs(TDataModuleX& module);

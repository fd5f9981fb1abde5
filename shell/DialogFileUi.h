#pragma once

// The file routines' dialogs and messages as Qt dialogs (the program installs it at start).

#include "FileUi.h"

class DialogFileUi : public ConfigFilesUnit::FileUi {
public:
    std::optional<QString> ChooseFile(const ConfigFilesUnit::FileDialogRequest& request) override;
    std::optional<ConfigFilesUnit::ChosenFile>
    ChooseFileAndFilter(const ConfigFilesUnit::FileDialogRequest& request) override;
    std::optional<QString> ChooseFolder(const QString& start) override;
    bool Ask(const QString& text, const QString& caption) override;
    ConfigFilesUnit::Answer AskYesNoCancel(const QString& text, const QString& caption) override;
    void ShowMessage(const QString& text, const QString& caption, ConfigFilesUnit::MessageIcon icon) override;
    void Beep() override;
};

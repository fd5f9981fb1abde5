#include "FileUi.h"

#include "RessourceStringUnit.h"

namespace ConfigFilesUnit {

std::optional<QString> RecordingFileUi::ChooseFile(const FileDialogRequest& request)
{
    dialogs.push_back(request);
    if (fileAnswers.empty()) return std::nullopt;
    const QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (answer.isEmpty()) return std::nullopt;
    return answer;
}

bool RecordingFileUi::Ask(const QString& text, const QString& caption)
{
    questions.push_back({text, caption, MessageIcon::Question});
    if (questionAnswers.empty()) return false;
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

void RecordingFileUi::ShowMessage(const QString& text, const QString& caption, MessageIcon icon)
{
    messages.push_back({text, caption, icon});
}

void RecordingFileUi::Clear()
{
    fileAnswers.clear();
    questionAnswers.clear();
    dialogs.clear();
    questions.clear();
    messages.clear();
}

namespace {
FileUi* installed = nullptr;
}

RecordingFileUi& DefaultFileUi()
{
    static RecordingFileUi ui;
    return ui;
}

FileUi& CurrentFileUi() { return installed ? *installed : DefaultFileUi(); }

void SetFileUi(FileUi* ui) { installed = ui; }

bool AskOverwrite(const QString& fileName)
{
    QString text = RessourceStringUnit::General_OverwriteFile;
    text.replace(u"%s"_qs, fileName);
    return CurrentFileUi().Ask(text, RessourceStringUnit::General_Overwrite);
}

void ShowFileError(const QString& prefix, const QString& fileName)
{
    CurrentFileUi().ShowMessage(prefix + fileName, {}, MessageIcon::Warning);
}

}  // namespace ConfigFilesUnit

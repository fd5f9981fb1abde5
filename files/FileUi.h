#pragma once

// The dialogs and messages of the file routines, behind one interface that the main window
// implements. The default implementation never blocks: it records every message, answers No to
// every question and cancels every file dialog; tests script its answers.

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace ConfigFilesUnit {

enum class MessageIcon { Information, Warning, Error, Question };

/// The answer to a question with the buttons Yes, No and Cancel.
enum class Answer { Yes, No, Cancel };

/// What a file dialog is asked for.
struct FileDialogRequest {
    bool save = false;         ///< save dialog (else an open dialog for existing files)
    QString filter;            ///< e.g. "Tensoria project file (*.TPJ)|*.TPJ"
    QString defaultExtension;  ///< without dot, e.g. "TPJ"
    QString initialDirectory;  ///< ends with '/'
    QString fileName;          ///< proposed name (may be empty)
};

/// A file chosen in a dialog with the filter it was chosen under.
struct ChosenFile {
    QString name;
    int filter = 1;  ///< 1-based index of the filter in the request's list
};

/// One message shown to the user.
struct ShownMessage {
    QString text;
    QString caption;  ///< empty for a plain message box
    MessageIcon icon = MessageIcon::Information;
};

class FileUi {
public:
    virtual ~FileUi() = default;
    /// The chosen file name, or nothing when the user cancelled.
    virtual std::optional<QString> ChooseFile(const FileDialogRequest& request) = 0;
    /// The chosen file and its filter. The default asks ChooseFile and takes the first filter whose
    /// extension the name carries (the first filter for any other name).
    virtual std::optional<ChosenFile> ChooseFileAndFilter(const FileDialogRequest& request);
    /// The chosen folder (the dialog opens at `start`), or nothing when the user cancelled. An
    /// implementation without a folder dialog cancels.
    virtual std::optional<QString> ChooseFolder(const QString& start)
    {
        (void)start;
        return std::nullopt;
    }
    /// Yes/No question with No as default; true only for Yes.
    virtual bool Ask(const QString& text, const QString& caption) = 0;
    /// Yes/No/Cancel question with Cancel as default; the close box and Escape answer Cancel.
    virtual Answer AskYesNoCancel(const QString& text, const QString& caption) = 0;
    /// A message box with caption and icon (an empty caption: a plain box centred on the screen).
    virtual void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) = 0;
    /// The system's sound of a refused action; silent where there is no screen.
    virtual void Beep() {}
};

/// Records messages, answers No and cancels unless answers were scripted.
class RecordingFileUi : public FileUi {
public:
    std::optional<QString> ChooseFile(const FileDialogRequest& request) override;
    std::optional<ChosenFile> ChooseFileAndFilter(const FileDialogRequest& request) override;
    std::optional<QString> ChooseFolder(const QString& start) override;
    bool Ask(const QString& text, const QString& caption) override;
    Answer AskYesNoCancel(const QString& text, const QString& caption) override;
    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    void Beep() override { ++beeps; }

    std::deque<QString> folderAnswers;       ///< next folder dialog results (an empty name cancels); none left: cancel
    std::vector<QString> folderDialogs;      ///< the folders the folder dialogs opened at
    std::deque<QString> fileAnswers;         ///< next dialog results (an empty name cancels); none left: cancel
    std::deque<int> filterAnswers;           ///< filters chosen with the next names; none left: by extension
    std::deque<bool> questionAnswers;        ///< next question results; empty: No
    std::deque<Answer> choiceAnswers;        ///< next Yes/No/Cancel results; empty: Cancel
    std::vector<FileDialogRequest> dialogs;  ///< dialogs asked for
    std::vector<ShownMessage> questions;     ///< questions asked
    std::vector<ShownMessage> messages;      ///< messages shown
    int beeps = 0;                           ///< beeps sounded
    void Clear();
};

/// The interface in use: the one set by SetFileUi, else a process-wide RecordingFileUi.
FileUi& CurrentFileUi();
/// Installs an implementation (null restores the recording default); not owned.
void SetFileUi(FileUi* ui);
/// The recording default (for tests and headless runs).
RecordingFileUi& DefaultFileUi();

/// The extension (without dot) of a filter's pattern: "Text (*.x)|*.x" → "x"; empty when none.
QString FilterExtension(const QString& filter, int index);
/// The name with the chosen filter's extension: a name ending in another of the filter list's
/// extensions has it replaced, any other name gets the extension appended.
QString WithFilterExtension(const QString& fileName, const QString& filter, int index);

/// The overwrite question for a file: General_OverwriteFile with the name, caption General_Overwrite.
bool AskOverwrite(const QString& fileName);
/// The same question with the buttons Yes, No and Cancel.
Answer AskOverwriteOrCancel(const QString& fileName);
/// The plain message "<prefix><file name>" (General_ErrorWriting, General_ErrorReading, …).
void ShowFileError(const QString& prefix, const QString& fileName);

}  // namespace ConfigFilesUnit

/*
 * Scripts the answers of the file dialogs and questions, fits extensions to dialog filters, and
 * passes the overwrite questions and error messages to whichever interface is installed. Each
 * scripted method records its request first, then takes the front of its answer queue; an empty
 * queue means cancel or No. The extension helpers share one reading of the filter list, in which
 * patterns are the odd parts between bars and are counted from 1. The question and error functions
 * go through CurrentFileUi, so an installed interface takes effect at the next call.
 */
#include "FileUi.h"

#include "RessourceStringUnit.h"

#include <algorithm>

namespace ConfigFilesUnit {

// An empty scripted name is taken off the queue as well, so one entry stands for exactly one
// dialog and a cancel can be scripted between two choices.
std::optional<QString> RecordingFileUi::ChooseFile(const FileDialogRequest& request)
{
    dialogs.push_back(request);
    if (fileAnswers.empty()) return std::nullopt;
    const QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (answer.isEmpty()) return std::nullopt;
    return answer;
}

std::optional<ChosenFile> RecordingFileUi::ChooseFileAndFilter(const FileDialogRequest& request)
{
    // The filter answer is taken before the dialog runs, so a cancelled dialog uses one up too and
    // the name and filter queues stay in step.
    std::optional<int> filter;
    if (!filterAnswers.empty()) {
        filter = filterAnswers.front();
        filterAnswers.pop_front();
    }
    // The base method calls the virtual ChooseFile, which lands in the override above; the request
    // is therefore recorded once, and the name comes from fileAnswers.
    auto chosen = FileUi::ChooseFileAndFilter(request);
    if (chosen && filter) chosen->filter = *filter;
    return chosen;
}

std::optional<QString> RecordingFileUi::ChooseFolder(const QString& start)
{
    folderDialogs.push_back(start);
    if (folderAnswers.empty()) return std::nullopt;
    const QString answer = folderAnswers.front();
    folderAnswers.pop_front();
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

Answer RecordingFileUi::AskYesNoCancel(const QString& text, const QString& caption)
{
    questions.push_back({text, caption, MessageIcon::Question});
    if (choiceAnswers.empty()) return Answer::Cancel;
    const Answer answer = choiceAnswers.front();
    choiceAnswers.pop_front();
    return answer;
}

void RecordingFileUi::ShowMessage(const QString& text, const QString& caption, MessageIcon icon)
{
    messages.push_back({text, caption, icon});
}

void RecordingFileUi::Clear()
{
    folderAnswers.clear();
    folderDialogs.clear();
    fileAnswers.clear();
    filterAnswers.clear();
    questionAnswers.clear();
    choiceAnswers.clear();
    dialogs.clear();
    questions.clear();
    messages.clear();
    beeps = 0;
}

namespace {
FileUi* installed = nullptr;

// The patterns of a dialog filter "Text (*.x)|*.x|Other (*.y)|*.y": every second part.
QStringList Patterns(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList patterns;
    for (qsizetype i = 1; i < parts.size(); i += 2) patterns << parts[i];
    return patterns;
}

// Takes the text after the last dot: "*.x" gives "x" and "*.x;*.y" gives "y". A wildcard extension
// as in "*.*" gives an empty string, which callers treat as no extension to apply.
QString ExtensionOf(const QString& pattern)
{
    const qsizetype dot = pattern.lastIndexOf(u'.');
    if (dot < 0) return QString();
    QString ext = pattern.mid(dot + 1).trimmed();
    return ext.contains(u'*') || ext.contains(u';') ? QString() : ext;
}
}  // namespace

std::optional<ChosenFile> FileUi::ChooseFileAndFilter(const FileDialogRequest& request)
{
    auto name = ChooseFile(request);
    if (!name) return std::nullopt;
    ChosenFile chosen{*name, 1};
    // Without a dot lastIndexOf gives -1 and the suffix becomes the whole name; the contains test
    // in the loop keeps a file named just "x" from matching "*.x".
    const QString suffix = name->mid(name->lastIndexOf(u'.') + 1);
    const QStringList patterns = Patterns(request.filter);
    for (qsizetype i = 0; i < patterns.size(); ++i)
        if (name->contains(u'.') && ExtensionOf(patterns[i]).compare(suffix, Qt::CaseInsensitive) == 0) {
            chosen.filter = int(i) + 1;
            break;
        }
    return chosen;
}

QString FilterExtension(const QString& filter, int index)
{
    const QStringList patterns = Patterns(filter);
    // The index is 1-based like ChosenFile::filter; one outside the list gives an empty string
    // instead of reading past the patterns.
    return index >= 1 && index <= patterns.size() ? ExtensionOf(patterns[index - 1]) : QString();
}

// With "Text (*.x)|*.x|Other (*.y)|*.y" and index 2, "a.x" becomes "a.y", "a.b" becomes "a.b.y"
// because "b" is not in the list, and "a." becomes "a.y".
QString WithFilterExtension(const QString& fileName, const QString& filter, int index)
{
    const QString ext = FilterExtension(filter, index);
    if (ext.isEmpty()) return fileName;
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot counts only behind the last separator of either kind; otherwise "/v1.2/data" would
    // seem to have the suffix "2/data".
    const QString suffix = dot > slash ? fileName.mid(dot + 1) : QString();
    // Case is ignored and the name returned as typed, so "a.Y" is not rewritten to "a.y".
    if (suffix.compare(ext, Qt::CaseInsensitive) == 0) return fileName;
    if (!suffix.isEmpty())
        for (const QString& pattern : Patterns(filter))
            if (ExtensionOf(pattern).compare(suffix, Qt::CaseInsensitive) == 0) return fileName.left(dot + 1) + ext;
    if (fileName.endsWith(u'.')) return fileName + ext;
    return fileName + u'.' + ext;
}

RecordingFileUi& DefaultFileUi()
{
    static RecordingFileUi ui;
    return ui;
}

FileUi& CurrentFileUi() { return installed ? *installed : DefaultFileUi(); }

// Only the pointer is kept, so the object must outlive its use here or be taken out with null
// before it is destroyed.
void SetFileUi(FileUi* ui) { installed = ui; }

namespace {
QString OverwriteQuestion(const QString& fileName)
{
    // Works on a copy because replace changes the string in place, and the resource text is needed
    // again for the next file.
    QString text = RessourceStringUnit::General_OverwriteFile;
    return text.replace(u"%s"_qs, fileName);
}
}  // namespace

bool AskOverwrite(const QString& fileName)
{
    return CurrentFileUi().Ask(OverwriteQuestion(fileName), RessourceStringUnit::General_Overwrite);
}

Answer AskOverwriteOrCancel(const QString& fileName)
{
    return CurrentFileUi().AskYesNoCancel(OverwriteQuestion(fileName), RessourceStringUnit::General_Overwrite);
}

void ShowFileError(const QString& prefix, const QString& fileName)
{
    CurrentFileUi().ShowMessage(prefix + fileName, {}, MessageIcon::Warning);
}

}  // namespace ConfigFilesUnit

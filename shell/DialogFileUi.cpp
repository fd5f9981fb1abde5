/*
 * Puts the file routines' questions and messages to the user as modal Qt dialogs and hands back
 * plain values, so callers see no Qt dialog types. An empty optional means that the user chose
 * nothing. The message boxes are built by hand instead of through QMessageBox's static functions,
 * because KeepAbove has to adjust each one between its construction and exec.
 */
#include "DialogFileUi.h"

#include "RessourceStringUnit.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

using namespace ConfigFilesUnit;

std::optional<QString> DialogFileUi::ChooseFile(const FileDialogRequest& request)
{
    // Shares the full dialog and drops the filter number, so both entry points treat suffixes and
    // cancelling alike.
    auto chosen = ChooseFileAndFilter(request);
    if (!chosen) return std::nullopt;
    return chosen->name;
}

std::optional<ChosenFile> DialogFileUi::ChooseFileAndFilter(const FileDialogRequest& request)
{
    // "Text (*.x)|*.x" → "Text (*.x)"
    QStringList parts = request.filter.split(u'|', Qt::SkipEmptyParts);
    // Declared before the dialog because the lambda below refers to it: the dialog is destroyed
    // first.
    QStringList filters;
    // Texts and patterns alternate, so the even parts are the texts: "A|*.a|B|*.b" gives parts 0
    // and 2.
    for (int i = 0; i < parts.size(); i += 2) filters << RessourceStringUnit::ShownFilter(parts[i]);
    QFileDialog dialog(QApplication::activeWindow(), QString(), request.initialDirectory,
                       filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultExtension);
    // A name typed without extension gets the extension of the filter chosen, not always the first.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters, &request](const QString& f) {
        const QString ext = FilterExtension(request.filter, int(filters.indexOf(f)) + 1);
        // A filter without an extension of its own falls back to the caller's default.
        dialog.setDefaultSuffix(ext.isEmpty() ? request.defaultExtension : ext);
    });
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the writers ask themselves
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The filter number counts from 1: the second filter has index 1 and gives 2. A filter not in
    // the list has index -1, gives 0 and is raised to 1.
    return ChosenFile{dialog.selectedFiles().first(),
                      std::max(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1)};
}

namespace {

// While a window that stays on top is shown (the comparison window), a box stays on top as well:
// it is never hidden behind the window it speaks for, which would look like a program that hangs.
void KeepAbove(QWidget& box)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &box && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            // Must run before the box is shown, since changing window flags hides a visible
            // widget.
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
            return;
        }
}

}  // namespace

std::optional<QString> DialogFileUi::ChooseFolder(const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString(), start);
    // Qt returns an empty string when the user cancels.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

bool DialogFileUi::Ask(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // Enter pressed without reading declines; only an explicit Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    KeepAbove(box);
    return box.exec() == QMessageBox::Yes;
}

Answer DialogFileUi::AskYesNoCancel(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);  // the close box too
    KeepAbove(box);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

void DialogFileUi::ShowMessage(const QString& text, const QString& caption, MessageIcon icon)
{
    QMessageBox box(QApplication::activeWindow());
    KeepAbove(box);
    box.setText(text);
    // Callers such as TMainForm::Warn pass no caption.
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
    box.setIcon(icon == MessageIcon::Error      ? QMessageBox::Critical
                : icon == MessageIcon::Warning  ? QMessageBox::Warning
                : icon == MessageIcon::Question ? QMessageBox::Question
                                                : QMessageBox::Information);
    box.exec();
}

void DialogFileUi::Beep() { QApplication::beep(); }

/*
 * Lets the user define the levels of a graph: how many, over which range, rounded or not, and each
 * value by hand in a grid. The level editor object holds the state and the widgets only mirror it:
 * a user's change goes to the editor first, then the widgets are written again from it. Those
 * writes raise change signals of their own, so a flag marks them and the handlers that would feed
 * them back return at once. Level files take the same path, read into the editor and then shown,
 * or written from it. The caller takes the levels from the editor and can tell the window's close
 * box from Cancel.
 */
#include "LevelsForm.h"

#include "ConfigFilesUnit.h"
#include "ModelWindow.h"
#include "FileIo.h"
#include "FormTranslation.h"
#include "LevelFile.h"
#include "Parameter.h"
#include "RealEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kLevelFilter = QStringLiteral("Level definition file (*.LEV)|*.LEV");

// The value cells check every change of their text as it is typed.
class LevelCellDelegate : public QStyledItemDelegate {
public:
    LevelCellDelegate(TLevelsForm* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}

    // The base class chooses the editor widget, and only a line edit gets the check; another kind
    // is returned as it is. The connection has the line edit as its context, so it ends with that
    // editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int row = index.row();
            // textEdited reports only the user's typing, not setText, so putting the old level
            // back does not start the check again.
            QObject::connect(line, &QLineEdit::textEdited, line, [this, line, row](const QString& text) {
                // A refused text shows the level again; an accepted one stays as typed in the
                // editor (the cell takes it with the user's separator).
                if (!form_->StringGrid1SetEditText(row, text)) line->setText(form_->editor().texts().value(row));
            });
        }
        return editor;
    }

private:
    TLevelsForm* form_;
};

// The program path with a closing slash, as the start folder of the file dialogs: "C:/App" gives
// "C:/App/". An empty path stays empty, because a slash alone would name the root folder.
QString ProgramFolder()
{
    QString folder = Parameter::ProgramPath;
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

}  // namespace

// The upper limit is raised where the caller's range is empty, reversed or too narrow: from 5 and
// to 3 start as 5 and 5 + kMinSpan. The widgets are built and connected first, and the closing
// fill() gives them the editor's values.
TLevelsForm::TLevelsForm(int count, double from, double to, QWidget* parent)
    : QDialog(parent), editor_(count, from, std::max(to, from + Results::LevelEditor::kMinSpan), true)
{
    FollowLanguage(this);
    setObjectName(QStringLiteral("LevelForm"));
    setWindowTitle(QStringLiteral("Define Levels"));
    // Set before the first fill(), which puts the editor's texts into the grid; a locale without a
    // separator falls back to the dot.
    editor_.decimalSeparator =
        Parameter::LocalFormat.DecimalSeparator.isNull() ? QChar(u'.') : Parameter::LocalFormat.DecimalSeparator;
    auto* col = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    LevelsSpinEdit = new QSpinBox(this);
    LevelsSpinEdit->setObjectName(QStringLiteral("LevelsSpinEdit"));
    LevelsSpinEdit->setRange(Results::LevelFile::kMinCount, Results::LevelFile::kMaxCount);
    auto makeEdit = [this](const char* name) {
        auto* e = new TRealEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetDigits(4);
        e->SetPrecision(5);
        e->SetWithLimit(true);
        return e;
    };
    FromRealEdit = makeEdit("FromRealEdit");
    ToRealEdit = makeEdit("ToRealEdit");
    RoundCheckBox = new QCheckBox(QStringLiteral("Round"), this);
    RoundCheckBox->setObjectName(QStringLiteral("RoundCheckBox"));
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    form->addRow(label("LevelsLabel", "Levels"), LevelsSpinEdit);
    form->addRow(label("FromLabel", "From"), FromRealEdit);
    form->addRow(label("ToLabel", "To"), ToRealEdit);
    form->addRow(RoundCheckBox);
    col->addLayout(form);
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(2);
    // The header items must exist before the translations are registered below, since those
    // routines write through horizontalHeaderItem(c) without a null check.
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Level"), QStringLiteral("Value")});
    // The column titles are the grid's fixed first row, translated as its cells (column, row).
    for (int c = 0; c < 2; ++c)
        TextRegistryOf(this)->Add(QStringLiteral("StringGrid1"), QStringLiteral("TStringGrid"),
                                  QStringLiteral("Cells_%1_0").arg(c),
                                  [this, c](const QString& t) { StringGrid1->horizontalHeaderItem(c)->setText(t); });
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    // The view does not take ownership of a delegate, so the grid is passed as its parent and
    // deletes it.
    StringGrid1->setItemDelegateForColumn(1, new LevelCellDelegate(this, StringGrid1));
    col->addWidget(StringGrid1, 1);
    auto* buttons = new QHBoxLayout;
    auto* open = new QToolButton(this);
    open->setObjectName(QStringLiteral("OpenSpeedButton"));
    open->setText(QStringLiteral("Open"));
    open->setToolTip(QStringLiteral("Open file with level definitions"));
    auto* saveButton = new QToolButton(this);
    saveButton->setObjectName(QStringLiteral("SaveSpeedButton"));
    saveButton->setText(QStringLiteral("Save"));
    saveButton->setToolTip(QStringLiteral("Save levels in file"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setToolTip(QStringLiteral("Use defined levels and close window"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setToolTip(QStringLiteral("Cancel and close window"));
    buttons->addWidget(open);
    buttons->addWidget(saveButton);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    col->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // valueChanged also comes from setValue() in fill(), hence the guard.
    connect(LevelsSpinEdit, &QSpinBox::valueChanged, this, [this](int n) {
        if (filling_) return;
        editor_.setCount(n);
        fill();
    });
    // clicked is not raised by setChecked(), so fill() can set the box without coming back here.
    connect(RoundCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        editor_.setRound(on);
        fill();
    });
    // The range follows the values the edits commit.
    connect(FromRealEdit, &TRealEdit::Committed, this, &TLevelsForm::rangeEdited);
    connect(ToRealEdit, &TRealEdit::Committed, this, &TLevelsForm::rangeEdited);
    // Runs when a cell editor commits its text, and also for items set by code, which the guard
    // drops. The editor has the last word: where its text differs from the cell's, the cell is
    // rewritten, with the flag set so that this write does not call the handler again.
    connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (filling_ || column != 1) return;
        QTableWidgetItem* item = StringGrid1->item(row, 1);
        if (!item) return;
        editor_.editText(row, item->text());
        const QString shown = editor_.texts().value(row);
        if (shown != item->text()) {
            filling_ = true;
            item->setText(shown);
            filling_ = false;
        }
    });
    connect(open, &QToolButton::clicked, this, &TLevelsForm::OpenSpeedButtonClick);
    connect(saveButton, &QToolButton::clicked, this, &TLevelsForm::SaveSpeedButtonClick);
    fill();
}

// Writes the editor's whole state into the widgets; each change of count, range, rounding or file
// ends here. The flag stays set throughout, as the spin box and the grid signal these writes like
// user input.
void TLevelsForm::fill()
{
    filling_ = true;
    LevelsSpinEdit->setValue(editor_.count());
    // The limits keep From below To by at least the smallest span and both within ±1e12.
    FromRealEdit->SetMinReal(-Results::LevelEditor::kRangeLimit);
    // Each edit is bounded by the other's value, so both bounds must be renewed whenever either
    // value changes. For a range of 0 to 10, From may reach 10 - kMinSpan and To may go down to
    // kMinSpan.
    FromRealEdit->SetMaxReal(editor_.to() - Results::LevelEditor::kMinSpan);
    ToRealEdit->SetMinReal(editor_.from() + Results::LevelEditor::kMinSpan);
    ToRealEdit->SetMaxReal(Results::LevelEditor::kRangeLimit);
    // The values come after the bounds, so that they meet those of the new range and not of the
    // previous one.
    FromRealEdit->SetValue(editor_.from());
    ToRealEdit->SetValue(editor_.to());
    RoundCheckBox->setChecked(editor_.round());
    const QStringList& texts = editor_.texts();
    // A smaller count drops the surplus rows with their items; in the rows that stay, setItem()
    // deletes the item it replaces.
    StringGrid1->setRowCount(int(texts.size()));
    for (int i = 0; i < texts.size(); ++i) {
        auto* number = new QTableWidgetItem(QString::number(i + 1));
        // The numbers count from 1 while rows count from 0, and they are read-only, so typing is
        // possible only in the value column.
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        StringGrid1->setItem(i, 0, number);
        StringGrid1->setItem(i, 1, new QTableWidgetItem(texts.at(i)));
    }
    filling_ = false;
}

// Both edits are read whichever one was committed, because the editor takes the range as a pair;
// fill() then moves the bound of the other edit.
void TLevelsForm::rangeEdited()
{
    if (filling_) return;
    editor_.setRange(FromRealEdit->Value(), ToRealEdit->Value());
    fill();
}

// The flag is cleared at each showing, so a dialog used again does not keep the way it was closed
// last time.
void TLevelsForm::showEvent(QShowEvent* event)
{
    closedByBox_ = false;
    QDialog::showEvent(event);
}

// The base class turns the close box into a rejection, the same result as Cancel, so the flag is
// what tells them apart. It is set first and stays until the next showing, so it can still be read
// after the dialog has ended.
void TLevelsForm::closeEvent(QCloseEvent* event)
{
    closedByBox_ = true;  // the close box: the caller changes nothing (Cancel and Escape do)
    QDialog::closeEvent(event);
}

// Passes a text being typed to the editor. False makes the cell delegate restore the level; a
// refused text also beeps and emits Beeped, while a row outside the list returns false silently.
bool TLevelsForm::StringGrid1SetEditText(int row, const QString& text)
{
    if (row < 0 || row >= editor_.texts().size()) return false;
    const bool accepted = editor_.editText(row, text);
    if (!accepted) {
        QApplication::beep();
        emit Beeped();
    }
    return accepted;
}

// Comes from the editor and not from the cells, since typed values reach it with each keystroke.
std::vector<double> TLevelsForm::levels() const { return editor_.levels(); }

// Only an I/O error shows a message here; other codes reach the caller through the result alone.
// The widgets are filled again whatever the status, so they match what the editor holds after the
// read.
bool TLevelsForm::load(const QString& fileName)
{
    const Tensoria::Status s = editor_.readFile(fileName);
    if (s.code == Tensoria::StatusCode::IoError)
        ConfigFilesUnit::CurrentFileUi().ShowMessage(Results::LevelFile::ReadMessage(fileName), QString(),
                                                     ConfigFilesUnit::MessageIcon::Warning);
    fill();
    return s.ok();
}

// Unlike load(), this warns on any failed status; the widgets need no refill, as saving starts
// from the editor's state.
bool TLevelsForm::save(const QString& fileName)
{
    const Tensoria::Status s = editor_.saveFile(fileName);
    if (!s)
        ConfigFilesUnit::CurrentFileUi().ShowMessage(Results::LevelFile::WriteMessage(fileName), QString(),
                                                     ConfigFilesUnit::MessageIcon::Warning);
    return s.ok();
}

void TLevelsForm::OpenSpeedButtonClick()
{
    const auto name =
        ConfigFilesUnit::ChooseFileName(false, kLevelFilter, QStringLiteral("LEV"), ProgramFolder(), QString());
    // No name means that the dialog was cancelled, and the levels stay as they are.
    if (name) load(*name);
}

void TLevelsForm::SaveSpeedButtonClick()
{
    // A file that exists: Yes overwrites it, No goes back to the dialog for another name, Cancel
    // (or the question's close box) ends the save. The user ends the rounds; a cap keeps them finite.
    constexpr int kRounds = 100;
    QString proposed;
    for (int round = 0; round < kRounds; ++round) {
        const auto chosen =
            ConfigFilesUnit::ChooseFileAndFilter(true, kLevelFilter, QStringLiteral("LEV"), ProgramFolder(), proposed);
        if (!chosen) return;
        if (!QFileInfo::exists(chosen->name)) {
            // A new name is written without a question.
            save(chosen->name);
            return;
        }
        switch (ConfigFilesUnit::AskOverwriteOrCancel(chosen->name)) {
        case ConfigFilesUnit::Answer::Yes: save(chosen->name); return;
        // The break leaves only the switch, so the loop opens the dialog again with the refused
        // name proposed. After kRounds such answers the routine ends with nothing saved.
        case ConfigFilesUnit::Answer::No: proposed = chosen->name; break;
        case ConfigFilesUnit::Answer::Cancel: return;
        }
    }
}

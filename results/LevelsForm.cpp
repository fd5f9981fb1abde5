/*
 * Runs the level dialog as a view of editor_, which holds count, range, rounding and level texts.
 * User input goes to the editor first, and fill() then writes the editor's state back into the
 * widgets, so a refused entry is replaced by what the editor holds. While fill() writes, filling_
 * stops the handlers from taking its changes for user input. The caller runs the dialog and, once
 * it is accepted, reads levels().
 */
#include "LevelsForm.h"

#include "FormTranslation.h"
#include "LevelFile.h"
#include "Parameter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// A map with one constant value, or a reversed range, would leave no span to divide, so the upper
// end is raised to at least kMinSpan above the lower one.
TLevelsForm::TLevelsForm(int count, double from, double to, QWidget* parent)
    : QDialog(parent), editor_(count, from, std::max(to, from + Results::LevelEditor::kMinSpan), true)
{
    setObjectName(QStringLiteral("LevelsForm"));
    setWindowTitle(QStringLiteral("Levels"));
    auto* col = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CountSpinEdit = new QSpinBox(this);
    CountSpinEdit->setObjectName(QStringLiteral("CountSpinEdit"));
    // Set before valueChanged is connected, so the jump from the default 0 to 5 does not reach the
    // editor.
    CountSpinEdit->setRange(5, 40);
    FromEdit = new QLineEdit(this);
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    ToEdit = new QLineEdit(this);
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    RoundCheckBox = new QCheckBox(QStringLiteral("Round"), this);
    RoundCheckBox->setObjectName(QStringLiteral("RoundCheckBox"));
    form->addRow(QStringLiteral("Levels"), CountSpinEdit);
    form->addRow(QStringLiteral("From"), FromEdit);
    form->addRow(QStringLiteral("To"), ToEdit);
    form->addRow(RoundCheckBox);
    col->addLayout(form);
    LevelGrid = new QTableWidget(this);
    LevelGrid->setObjectName(QStringLiteral("LevelGrid"));
    LevelGrid->setColumnCount(1);
    LevelGrid->setHorizontalHeaderLabels({QStringLiteral("Value")});
    col->addWidget(LevelGrid, 1);
    auto* files = new QHBoxLayout;
    auto* loadButton = new QPushButton(QStringLiteral("Load..."), this);
    loadButton->setObjectName(QStringLiteral("LoadButton"));
    auto* saveButton = new QPushButton(QStringLiteral("Save..."), this);
    saveButton->setObjectName(QStringLiteral("SaveButton"));
    files->addWidget(loadButton);
    files->addWidget(saveButton);
    col->addLayout(files);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    col->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(CountSpinEdit, &QSpinBox::valueChanged, this, [this](int n) {
        // valueChanged is also emitted for the setValue in fill(); without this check filling
        // would change the editor and call fill() again.
        if (filling_) return;
        editor_.setCount(n);
        fill();
    });
    // clicked is not emitted by setChecked, so this handler needs no filling_ check.
    connect(RoundCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        editor_.setRound(on);
        fill();
    });
    connect(FromEdit, &QLineEdit::editingFinished, this, &TLevelsForm::rangeEdited);
    connect(ToEdit, &QLineEdit::editingFinished, this, &TLevelsForm::rangeEdited);
    connect(LevelGrid, &QTableWidget::cellChanged, this, [this](int row, int) {
        // Placing an item in fill() also emits cellChanged, so the check is needed here too.
        if (filling_) return;
        editor_.editText(row, LevelGrid->item(row, 0)->text());
        fill();
    });
    connect(loadButton, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.LEV"));
        // An empty name means that the file dialog was cancelled.
        if (!name.isEmpty()) load(name);
    });
    connect(saveButton, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.LEV"));
        if (!name.isEmpty()) save(name);
    });
    fill();
}

void TLevelsForm::fill()
{
    filling_ = true;
    CountSpinEdit->setValue(editor_.count());
    FromEdit->setText(QString::number(editor_.from(), 'g', 6));
    ToEdit->setText(QString::number(editor_.to(), 'g', 6));
    RoundCheckBox->setChecked(editor_.round());
    const QStringList& texts = editor_.texts();
    LevelGrid->setRowCount(int(texts.size()));
    // The table takes ownership of the new item and deletes the one it replaces, so no item
    // pointer may be kept across a fill.
    for (int i = 0; i < texts.size(); ++i) LevelGrid->setItem(i, 0, new QTableWidgetItem(texts.at(i)));
    filling_ = false;
}

void TLevelsForm::rangeEdited()
{
    if (filling_) return;
    bool ok1 = false, ok2 = false;
    QString a = FromEdit->text(), b = ToEdit->text();
    a.replace(u',', u'.');
    b.replace(u',', u'.');
    const double from = a.toDouble(&ok1), to = b.toDouble(&ok2);
    // Both ends must be readable; if one is not, the editor keeps its range and fill() puts the
    // old texts back.
    if (ok1 && ok2) editor_.setRange(from, to);
    fill();
}

void TLevelsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
}

// Texts that are not numbers are left out, so the result can be shorter than the count shown.
// Sorting is needed because single levels can be typed in any order; equal values are kept.
std::vector<double> TLevelsForm::levels() const
{
    std::vector<double> out;
    for (QString t : editor_.texts()) {
        t.replace(u',', u'.');
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (ok) out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool TLevelsForm::load(const QString& fileName)
{
    const Tensoria::Status s = editor_.readFile(fileName);
    // This method itself warns of an IoError alone; the caller learns of any other failure from
    // the return value.
    if (s.code == Tensoria::StatusCode::IoError)
        QMessageBox::warning(this, QString(), Results::LevelFile::ReadMessage(fileName));
    // Runs after a failure as well, so that the widgets agree with whatever the editor now holds.
    fill();
    return s.ok();
}

bool TLevelsForm::save(const QString& fileName)
{
    const Tensoria::Status s = editor_.saveFile(fileName);
    if (!s) QMessageBox::warning(this, QString(), Results::LevelFile::WriteMessage(fileName));
    return s.ok();
}

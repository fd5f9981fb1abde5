/*
 * Shows a formula number, an X interval and one coefficient per formula term, and hands back what
 * the user confirms. SetPresentation comes before showing the dialog: it stores the inputs and
 * presets the results, and showEvent then puts them into the controls. While the dialog is open,
 * term gives the grid its rows and ca1 its values. The results c1, npar, FitFunction and the X
 * range are replaced on OK, and then only if ReadCells reports no bad cell. The filling_ flag
 * keeps changes made by code from being handled as user input.
 */
#include "CoeffForm.h"

#include "CoeffData.h"
#include "ModelWindow.h"
#include "FileUi.h"
#include "FormTranslation.h"
#include "NumberFormat.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

namespace {

// Writes a coefficient with the user's decimal separator, the same one that CheckCell and
// ReadCells are given for reading the cell text back.
QString G10(double v) { return NumberFormat::FormatGeneral(v, 10, 2, Parameter::LocalFormat.DecimalSeparator); }

}  // namespace

TCoeffForm::TCoeffForm(QWidget* parent) : QDialog(parent)
{
    FollowLanguage(this);
    setObjectName(QStringLiteral("CoeffForm"));
    setWindowTitle(QStringLiteral("Coefficients"));
    // The fixed row holds "Coeff." and "Value", the fixed column the term names.
    StringGrid1 = new QTableWidget(2, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnWidth(0, 60);
    StringGrid1->setColumnWidth(1, 95);
    StringGrid1->verticalHeader()->setVisible(false);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Coeff."), QStringLiteral("Value")});
    FNrEdit = new QSpinBox(this);
    FNrEdit->setObjectName(QStringLiteral("FNrEdit"));
    FNrEdit->setRange(1, 27);
    MinXEdit = new TRealEdit(this);
    MinXEdit->setObjectName(QStringLiteral("MinXEdit"));
    MaxXEdit = new TRealEdit(this);
    MaxXEdit->setObjectName(QStringLiteral("MaxXEdit"));
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    auto* grid = new QGridLayout(this);
    grid->addWidget(label(QStringLiteral("Label1"), QStringLiteral("Fit function")), 0, 0);
    grid->addWidget(FNrEdit, 0, 1);
    grid->addWidget(label(QStringLiteral("Label2"), QStringLiteral("Range start")), 1, 0);
    grid->addWidget(MinXEdit, 1, 1);
    grid->addWidget(label(QStringLiteral("Label3"), QStringLiteral("Range end")), 2, 0);
    grid->addWidget(MaxXEdit, 2, 1);
    grid->addWidget(StringGrid1, 3, 0, 1, 2);
    grid->addWidget(Button1, 4, 0);
    grid->addWidget(Button2, 4, 1);
    term = {QStringLiteral("const."), QStringLiteral("x")};
    ca1 = {0, 1};
    // The grid is filled before the signals are connected, so the default terms raise no handler
    // call.
    FillGrid();
    connect(FNrEdit, &QSpinBox::valueChanged, this, &TCoeffForm::FNrEditChange);
    connect(StringGrid1, &QTableWidget::cellChanged, this, &TCoeffForm::CellChanged);
    connect(Button1, &QPushButton::clicked, this, &TCoeffForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TCoeffForm::SetPresentation(bool editable, int fno, double xstart, double xend,
                                 const FitMath::TCoefficientArray& c)
{
    // An invalid number returns before anything is stored, so inputs and results of an earlier
    // call stay complete.
    if (fno < 1 || fno > 27) return;
    Fno = fno;
    Xstart = xstart;
    Xend = xend;
    FitMath::GetTerms(std::uint8_t(fno), params, term);
    npar = params;
    XRangeMin = Xstart;
    XRangeMax = Xend;
    FitFunction = Fno;
    // Sized by the formula, not by c: missing values become 0 and surplus ones are dropped. With
    // three terms and c = {5, 2} the result is {5, 2, 0}.
    c1.assign(std::size_t(npar), 0.0);
    for (int i = 0; i < npar && i < int(c.size()); ++i) c1[std::size_t(i)] = c[std::size_t(i)];
    ca1 = c1;
    FNrEdit->setEnabled(editable);
    StringGrid1->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void TCoeffForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (Fno < 1 || Fno > 27) {
        ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::General_NoValidFkt,
                                                     RessourceStringUnit::General_Information,
                                                     ConfigFilesUnit::MessageIcon::Warning);
        // The rejection is queued with a zero timer, so the show event finishes before the dialog
        // closes again.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Without the flag, setValue would run FNrEditChange, which fetches the terms anew and resizes
    // ca1.
    filling_ = true;
    FNrEdit->setValue(Fno);
    filling_ = false;
    // Both ends practically at 0 count as "no interval given" and become 0 to 1. An interval such
    // as 0 to 5 has one end off zero and stays.
    if (std::abs(Xstart) < 1e-32 && std::abs(Xend) < 1e-32) Xstart = 0, Xend = 1;
    MinXEdit->SetValue(Xstart);
    MaxXEdit->SetValue(Xend);
    FillGrid();
}

// Builds one row per entry of term, reading a coefficient missing from ca1 as 0. The flag is set
// because each setItem raises cellChanged, and CellChanged would otherwise check the texts written
// here. The table owns the items and frees those it replaces.
void TCoeffForm::FillGrid()
{
    filling_ = true;
    StringGrid1->setRowCount(int(term.size()));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Coeff."), RessourceStringUnit::TermInfo_Value});
    for (int i = 0; i < int(term.size()); ++i) {
        const double v = i < int(ca1.size()) ? ca1[std::size_t(i)] : 0.0;
        auto* name = new QTableWidgetItem(term[i]);
        name->setFlags(Qt::ItemIsEnabled);  // the term names are not edited
        name->setBackground(StringGrid1->palette().button());
        StringGrid1->setItem(i, 0, name);
        StringGrid1->setItem(i, 1, new QTableWidgetItem(G10(v)));
    }
    filling_ = false;
}

void TCoeffForm::FNrEditChange()
{
    if (filling_) return;
    FitMath::GetTerms(std::uint8_t(FNrEdit->value()), params, term);
    // Coefficients at positions both formulas have are kept and new ones start at 0: {0, 1}
    // becomes {0, 1, 0} when the new formula has three terms.
    ca1.resize(std::size_t(std::max(0, params)), 0.0);
    FillGrid();
}

void TCoeffForm::CellChanged(int row, int column)
{
    if (filling_ || column != 1) return;
    QTableWidgetItem* item = StringGrid1->item(row, column);
    if (!item) return;
    // CheckCell gets the confirmed value of this row as its fallback text. Rows beyond c1 exist
    // after a change to a longer formula and use "0".
    const QString stored = row < int(c1.size()) ? G10(c1[std::size_t(row)]) : QStringLiteral("0");
    const CoeffForm::TCellCheck check =
        CoeffForm::CheckCell(item->text(), Parameter::LocalFormat.DecimalSeparator, stored);
    if (!check.accepted) QApplication::beep();
    if (check.text != item->text()) {
        // Setting the text raises cellChanged again; the flag stops that second call from checking
        // the corrected text.
        filling_ = true;
        item->setText(check.text);
        filling_ = false;
    }
}

void TCoeffForm::Button1Click()
{
    QStringList cells;
    for (int i = 0; i < StringGrid1->rowCount(); ++i)
        cells << (StringGrid1->item(i, 1) ? StringGrid1->item(i, 1)->text() : QString());
    // ReadCells works on a copy, so c1 still holds the previous values if a cell turns out
    // unreadable. A result of 0 or more is the row of the bad cell, a negative one means success.
    FitMath::TCoefficientArray c = c1;
    const int bad = CoeffForm::ReadCells(cells, Parameter::LocalFormat.DecimalSeparator, c);
    if (bad >= 0) {
        // An unreadable cell: nothing is stored, the cell is marked and the dialog stays open.
        QApplication::beep();
        StringGrid1->setCurrentCell(bad, 1);
        if (StringGrid1->item(bad, 1)) StringGrid1->item(bad, 1)->setBackground(QColor(255, 200, 200));
        return;
    }
    c1 = c;
    npar = params;
    XRangeMin = MinXEdit->Value();
    XRangeMax = MaxXEdit->Value();
    FitFunction = FNrEdit->value();
    accept();
}

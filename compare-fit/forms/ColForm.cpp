/*
 * Asks which curves of a column file to load and whether every third column holds error bars.
 * TransmitData prepares the dialog from the number of columns, the click handlers keep the list of
 * graph numbers in step with the two choices, and Choice reads the answer from the controls. The
 * number of graphs, sets_, is shared by them: it depends on the error bar setting, so the list is
 * refilled whenever that changes.
 */
#include "ColForm.h"

#include "CompareReaders.h"
#include "ModelWindow.h"
#include "FormTranslation.h"
#include "RessourceStringUnit.h"
#include "ToolWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TColForm::TColForm(QWidget* parent) : QDialog(parent)
{
    FollowLanguage(this);
    setObjectName(QStringLiteral("ColForm"));
    setWindowTitle(QStringLiteral("Information"));
    RadioGroup1 = new Tools::RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Please choose"),
                                        {QStringLiteral("Show all graphs"), QStringLiteral("Show one graph")}, 1, this);
    RadioGroup1->setItemIndex(0);
    XComboBox = new QComboBox(this);
    XComboBox->setObjectName(QStringLiteral("XComboBox"));
    XComboBox->setToolTip(QStringLiteral("Column number in data file for X values (only numerical columns)"));
    // Disabled to match the preset "Show all graphs"; RadioGroup1Click enables it for a single
    // graph.
    XComboBox->setEnabled(false);
    WithErrorBox = new QCheckBox(QStringLiteral("Every third column contains error bar data"), this);
    WithErrorBox->setObjectName(QStringLiteral("WithErrorBox"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
    Label2 = new QLabel(QStringLiteral("Choose graph number"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(RadioGroup1, 1, 0, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(XComboBox, 2, 1);
    grid->addWidget(WithErrorBox, 3, 0, 1, 2);
    grid->addWidget(Button1, 4, 1);
    connect(RadioGroup1, &Tools::RadioGroup::clicked, this, &TColForm::RadioGroup1Click);
    connect(WithErrorBox, &QCheckBox::clicked, this, &TColForm::WithErrorBoxClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

// Has to run before the dialog is shown, since the list and the label are empty until then. The
// column count is kept in ano_ because WithErrorBoxClick needs it to count the graphs anew.
void TColForm::TransmitData(int no)
{
    ano_ = no;
    bool errorEnabled = false;
    const Parameter::TMatrixCol prepared = Compare2D::PrepareColumnChoice(no, &errorEnabled);
    sets_ = prepared.sets;
    WithErrorBox->setEnabled(errorEnabled);
    // Setting the tick from code raises no clicked signal, so sets_ keeps the value just prepared.
    WithErrorBox->setChecked(prepared.withError);
    FillList();
}

// Lists the numbers 1 to sets_ and goes back to the first, because a number picked earlier may not
// exist after the count has changed.
void TColForm::FillList()
{
    XComboBox->clear();
    for (int i = 1; i <= sets_; ++i) XComboBox->addItem(QString::number(i));
    XComboBox->setCurrentIndex(0);
    Label1->setText(RessourceStringUnit::MaxtrixCol_FileContains + QString::number(sets_) +
                    RessourceStringUnit::MaxtrixCol_Graphs);
}

void TColForm::RadioGroup1Click() { XComboBox->setEnabled(RadioGroup1->itemIndex() == 1); }

void TColForm::WithErrorBoxClick()
{
    // With one or two columns there is no third column that could hold error bars, so the count
    // stays.
    if (ano_ <= 2) return;
    sets_ = Compare2D::ColumnSets(ano_, WithErrorBox->isChecked());
    FillList();
}

Parameter::TMatrixCol TColForm::Choice() const
{
    Parameter::TMatrixCol c;
    c.all = RadioGroup1->itemIndex() == 0;
    // Graph numbers start at 1 and list positions at 0, so the third entry gives 3. The number is
    // filled in even when all graphs are wanted; all tells which of the two applies.
    c.gno = XComboBox->currentIndex() + 1;
    c.sets = sets_;
    c.withError = WithErrorBox->isChecked();
    return c;
}

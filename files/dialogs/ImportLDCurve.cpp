/*
 * Extends the shared import dialog with two rows, each choosing a data column and its unit. The
 * import type decides in Settings() which kind of settings is loaded, and because that runs on
 * showing, a type set later has no effect until the next showing. ShowOwn then replaces the
 * captions and list entries with those of the loaded state, and AcceptOwn writes the chosen
 * indexes back on OK.
 */
#include "ImportLDCurve.h"

#include "Parameter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

QComboBox* Box(const QString& name, QWidget* parent)
{
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    return b;
}

// Clearing first keeps repeated showings from appending the same entries again. The index is set
// last because it refers to the new list; one outside it leaves the box without a selection.
void Fill(QComboBox* box, const QStringList& items, int current)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(current);
}

}  // namespace

TImportLDForm::TImportLDForm(QWidget* parent) : TImportDialog(parent, QStringLiteral("OK"), QStringLiteral("Cancel"))
{
    setObjectName(QStringLiteral("ImportLDForm"));
    setWindowTitle(QStringLiteral("Configuration of load-displacement data import"));
    ColLabel1 = new QLabel(QStringLiteral("Depth column"), this);
    ColLabel1->setObjectName(QStringLiteral("ColLabel1"));
    ColLabel2 = new QLabel(QStringLiteral("Force column"), this);
    ColLabel2->setObjectName(QStringLiteral("ColLabel2"));
    DepthComboBox = Box(QStringLiteral("DepthComboBox"), this);
    DepthComboBox->setToolTip(QStringLiteral("Column number in data file for X values (only numerical columns)"));
    ForceComboBox = Box(QStringLiteral("ForceComboBox"), this);
    ForceComboBox->setToolTip(QStringLiteral("Column number in data file for Y values (only numerical columns)"));
    // These entries last only until the first showing, when ShowOwn fills the boxes from the
    // state.
    for (QComboBox* b : {DepthComboBox, ForceComboBox}) b->addItems({QStringLiteral("1"), QStringLiteral("2")});
    LengthUnitBox = Box(QStringLiteral("LengthUnitBox"), this);
    ForceUnitBox = Box(QStringLiteral("ForceUnitBox"), this);
    LengthUnitBox->addItems(QStringList(Parameter::LengthUnit.begin(), Parameter::LengthUnit.end()));
    ForceUnitBox->addItems(QStringList(Parameter::ForceUnit.begin(), Parameter::ForceUnit.end()));

    auto* unit1 = new QLabel(QStringLiteral("Unit"), this);
    unit1->setObjectName(QStringLiteral("Label8"));
    unit1->setProperty("staticText", true);
    auto* unit2 = new QLabel(QStringLiteral("Unit"), this);
    unit2->setObjectName(QStringLiteral("Label9"));
    unit2->setProperty("staticText", true);
    // Rows 5 and 6 follow the common rows 0 to 4; the unit boxes open a fourth grid column that
    // the common rows do not use.
    QGridLayout* g = Grid();
    g->addWidget(ColLabel1, 5, 0);
    g->addWidget(DepthComboBox, 5, 1);
    g->addWidget(unit1, 5, 2);
    g->addWidget(LengthUnitBox, 5, 3);
    g->addWidget(ColLabel2, 6, 0);
    g->addWidget(ForceComboBox, 6, 1);
    g->addWidget(unit2, 6, 2);
    g->addWidget(ForceUnitBox, 6, 3);
    // Must match the number of rows added above; with 1 the buttons would share row 6 with the
    // force controls.
    Finish(2);
}

ConfigFilesUnit::TImportSettings TImportLDForm::Settings() const
{
    using ConfigFilesUnit::TImportSettings;
    return {iType == 2 ? TImportSettings::Profile : TImportSettings::LoadDepth, Parameter::ProgramPath};
}

void TImportLDForm::ShowOwn(const ConfigFilesUnit::TImportDialogState& st)
{
    ColLabel1->setText(st.ColLabel1);
    ColLabel2->setText(st.ColLabel2);
    Fill(DepthComboBox, st.DepthItems, st.DepthItem);
    Fill(ForceComboBox, st.ForceItems, st.ForceItem);
    Fill(LengthUnitBox, st.LengthUnits, st.LengthUnitItem);
    Fill(ForceUnitBox, st.ForceUnits, st.ForceUnitItem);
}

void TImportLDForm::AcceptOwn(ConfigFilesUnit::TImportDialogState& st) const
{
    // Positions counted from 0 are stored, not the displayed text: in a list of "1" and "2",
    // choosing "2" stores 1.
    st.DepthItem = DepthComboBox->currentIndex();
    st.ForceItem = ForceComboBox->currentIndex();
    st.LengthUnitItem = LengthUnitBox->currentIndex();
    st.ForceUnitItem = ForceUnitBox->currentIndex();
}

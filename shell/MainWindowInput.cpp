/*
 * Moves values between the main window's controls and the shared model in both directions. The
 * filling methods multiply model values by the display factors of the current units; the read-back
 * methods divide by the same factors, take only what the user edited, and declare what kind of
 * change it was. FillFields refreshes the whole input side, while SetCells, CantileverSetCells and
 * SetParFields refresh parts of it. Pending grid edits have to be read back before the geometry or
 * the layer count changes, because both decide which grid and which rows are read.
 */
#include "Main.h"
#include "MainWindowPrivate.h"

#include "AutoRange.h"
#include "ConfigFilesUnit.h"
#include "Configuration.h"
#include "GraphWindow.h"
#include "MainGeometry.h"
#include "MainLoad.h"
#include "MultilayerContact.h"
#include "RessourceStringUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cmath>

using namespace Parameter;
namespace R = RessourceStringUnit;

// ---- Filling the controls (no handler runs: they listen to user-only signals) ----

void TMainForm::FillFields()
{
    UpdateBlock block(*this);
    PromptCalcBox->setChecked(PromptCalc);
    {
        // A spin box emits valueChanged for values set by the program too, unlike the clicked
        // signal of the buttons, so its signals are blocked here.
        QSignalBlocker b(AccuracySpinEdit);
        AccuracySpinEdit->setValue(accuracy);
    }
    // The cantilever can have up to seven coatings but the buttons end at 3, so a count of 5
    // checks button 3.
    if (auto* b = layerGroup_->button(std::min<int>(schichten, 3))) b->setChecked(true);
    findChild<QRadioButton*>(KoordinateType == koKart ? QStringLiteral("CartesianRadioButton")
                                                      : QStringLiteral("CylindricalRadioButton"))
        ->setChecked(true);
    if (auto* b = quantityGroup_->button(stress)) b->setChecked(true);
    // Quantities 18 to 24 are the strains; the other numbers belong to the deformation choice.
    findChild<QRadioButton*>(stress >= 18 && stress <= 24 ? QStringLiteral("StrainRadioButton")
                                                          : QStringLiteral("DeformationRadioButton"))
        ->setChecked(true);
    HydSubtractBox->setChecked(SubtractHyd);
    HydSubtractBox->setEnabled(MainGeometry::HydSubtractAllowed(stress));
    if (auto* b = geometryGroup_->button(MainGeometry::GeometryButton(geo))) b->setChecked(true);
    AccuracySpinEdit->setVisible(schichten > 0);
    findChild<QLabel*>(QStringLiteral("AccuracyLabel"))->setVisible(schichten > 0);
    SetParFields();
    // This sets the field limits, may correct the model or drop coatings, and ends by calling
    // SetParFields again. The grids are filled after it so that they show the final layer count.
    GeometrySettings();
    if (geo == geCantilever)
        CantileverSetCells();
    else
        SetCells();
}

// Fills the indenter and layer grids from the model, after StoreFallbacks has run on the model
// itself. It has to run again after a change of schichten, since the visible rows, the position
// texts and the checked layer button all depend on it.
void TMainForm::SetCells()
{
    EditModel(Change::Materials, [] { MainInput::StoreFallbacks(); });  // the solver sees what the grids show
    const double lf = MainLoad::LengthFactor(CurrentModel());
    const QString thick =
        R::AllResults_d + QStringLiteral("   (") + LengthUnit[BasicUnits.iLength] + QStringLiteral(")");
    IndNextGrid->horizontalHeaderItem(2)->setText(thick);
    MatNextGrid->horizontalHeaderItem(2)->setText(thick);
    if (CantNextGrid) CantNextGrid->horizontalHeaderItem(2)->setText(thick);  // its page may be shown later

    SetTextCell(IndNextGrid, 0, 0, R::AllResults_Ind, false);
    SetTextCell(IndNextGrid, 0, 1, ModelName(Ind), true);
    SetTextCell(IndNextGrid, 0, 2, R::Main_Infinite, false);
    SetNumberCell(IndNextGrid, 0, 3, Ind.E, MaterialFormat(3));
    SetNumberCell(IndNextGrid, 0, 4, Ind.n, MaterialFormat(4));
    // Y and T are shown at 1000 times their stored value: 7 appears as 7000, and the read-back
    // divides by 1000 again.
    SetNumberCell(IndNextGrid, 0, 5, Ind.Y * 1000, MaterialFormat(5));
    SetNumberCell(IndNextGrid, 0, 6, Ind.T * 1000, MaterialFormat(6));
    SetNumberCell(IndNextGrid, 0, 7, Ind.rho, MaterialFormat(7));

    // Row 0 stays visible at any count; with one coating, rows 2 and 3 are hidden.
    for (int i = 1; i <= 3; ++i) MatNextGrid->setRowHidden(i, i > schichten);
    // The layer buttons name the rows shown, whatever changed the count (a geometry, a project).
    if (auto* b = layerGroup_->button(std::min<int>(schichten, 3))) b->setChecked(true);
    for (int i = 0; i <= schichten && i < int(Mat.size()); ++i) {
        SetTextCell(MatNextGrid, i, 0, MainInput::PositionText(i, schichten, geo), false);
        SetTextCell(MatNextGrid, i, 1, ModelName(Mat[i]), true);
        // The row above a penny crack shows a fixed 1000000 in any length unit, whatever Dicken[1]
        // holds.
        const bool crackRow = geo == gePCrack && i == 1;
        SetNumberCell(MatNextGrid, i, 2, crackRow ? 1000000 : Dicken[i] * lf, MaterialFormat(2), i != 0 && !crackRow);
        SetNumberCell(MatNextGrid, i, 3, Mat[i].E, MaterialFormat(3));
        SetNumberCell(MatNextGrid, i, 4, Mat[i].n, MaterialFormat(4));
        SetNumberCell(MatNextGrid, i, 5, Mat[i].Y * 1000, MaterialFormat(5));
        SetNumberCell(MatNextGrid, i, 6, Mat[i].T * 1000, MaterialFormat(6));
        SetNumberCell(MatNextGrid, i, 7, Mat[i].rho, MaterialFormat(7));
    }
    FitGridHeight(IndNextGrid);
    FitGridHeight(MatNextGrid);
}

void TMainForm::CantileverSetCells()
{
    UpdateBlock block(*this);
    const double lf = MainLoad::LengthFactor(CurrentModel());
    CLengthRealEdit->SetWert(CantLaenge * lf);
    CWidthRealEdit->SetWert(CantBreite * lf);
    {
        QSignalBlocker b(LevelsSpinEdit);
        LevelsSpinEdit->setValue(schichten);
    }
    for (const char* n : {"UnitLabel1", "UnitLabel2"})
        findChild<QLabel*>(QLatin1String(n))->setText(LengthUnit[BasicUnits.iLength]);
    CantNextGrid->horizontalHeaderItem(2)->setText(R::AllResults_d + QStringLiteral("   (") +
                                                   LengthUnit[BasicUnits.iLength] + QStringLiteral(")"));
    for (int i = 1; i <= 7; ++i) CantNextGrid->setRowHidden(i, i > schichten);
    // The replacements go into the model before the cells are filled, so the grid shows the values
    // that are kept. The negated comparison also catches NaN, besides zero and negative values.
    EditModel(Change::Materials, [] {
        for (int i = 0; i <= schichten && i < int(Mat.size()); ++i) {
            if (!(Mat[i].E > 0.000001)) Mat[i].E = 200;
            if (!(Mat[i].rho > 0.000001)) Mat[i].rho = 7.5;
        }
    });
    for (int i = 0; i <= schichten && i < int(Mat.size()); ++i) {
        SetTextCell(CantNextGrid, i, 0, MainInput::PositionText(i, schichten, geo), false);
        SetTextCell(CantNextGrid, i, 1, ModelName(Mat[i]), true);
        SetNumberCell(CantNextGrid, i, 2, Dicken[i] * lf, {2, 2});
        SetNumberCell(CantNextGrid, i, 3, Mat[i].E, {2, 2});
        SetNumberCell(CantNextGrid, i, 4, Mat[i].rho, {2, 2});
    }
}

// Shows the load case in display units without changing Par. LoadFactor is the stress factor for
// the penny crack, so the same two load fields then show stresses.
void TMainForm::SetParFields()
{
    const Model& m = CurrentModel();
    const double lf = MainLoad::LengthFactor(m);
    const double ff = MainLoad::LoadFactor(m);
    FnRealEdit->SetWert(Par.Fn * ff);
    FtRealEdit->SetWert(Par.Ft * ff);
    myRealEdit->SetWert(Par.my);
    akRealEdit->SetWert(Par.ak * lf);
    RadiusRealEdit->SetWert(Par.radius * lf);
    AngleRealEdit->SetWert(Par.winkel * ConeAngleFak(BasicUnits.iAngle));
    MassRealEdit->SetWert(Par.m * MainLoad::MassFactor(m));
    // Par.v stays a speed in either mode; only the display changes. At 10 m/s the fall height is
    // 100 / 19.6133, about 5.1 m.
    SpeedRealEdit->SetWert(ImpactFallHeight->isChecked() ? MainLoad::FallHeight(Par.v) : Par.v);
    EnergyRealEdit->SetWert(Par.Ui * MainLoad::EnergyFactor(m));
    SetArrangementString();
    SetStatusBar();
}

// Brings pending grid edits into the model. The delegates are flushed first because the exit
// methods take only cells already marked as edited. Call it before changing geo or schichten: geo
// selects the grid, and schichten limits the rows read.
void TMainForm::ReadBackGrids()
{
    for (TGridNumberDelegate* d : {indDelegate_, matDelegate_, cantDelegate_}) d->Flush();
    if (geo == geCantilever)
        CantNextGridExit();
    else
        MatNextGridExit();
}

// ---- Grid read-back: only edited cells change the model ----

void TMainForm::IndNextGridAfterEdit()
{
    // A name, strength or density is announced as such; only a new modulus or ratio is an input
    // of the solvers (and starts a calculation).
    ModelDocument& document = ModelDocument::Instance();
    const ModelDocument::Edit edit(Change::Strengths);
    if (Edited(IndNextGrid, 0, 1)) SetWideChars(Ind.Material, CellText(IndNextGrid, 0, 1));
    bool solverInput = false;
    // An unedited cell is skipped because its text may be rounded for display, and reading it back
    // would cost the model digits. Clearing the mark keeps a later pass from taking the same entry
    // twice, possibly under another unit factor.
    auto take = [&](int c, double& field, double div, bool elastic) {
        if (!Edited(IndNextGrid, 0, c)) return;
        if (elastic) document.declare(Change::Materials);
        solverInput = solverInput || elastic;
        field = CellValue(IndNextGrid, 0, c) / div;
        IndNextGrid->item(0, c)->setData(EditedRole, false);
    };
    take(3, Ind.E, 1, true);
    take(4, Ind.n, 1, true);
    take(5, Ind.Y, 1000, false);
    take(6, Ind.T, 1000, false);
    take(7, Ind.rho, 1, false);
    // Called once after all columns are taken, so a new modulus and a new ratio enter the contact
    // radius together.
    if (solverInput) ContactFollowsMaterials();
}

void TMainForm::ContactFollowsMaterials()
{
    // New moduli or thicknesses give another contact radius under the same load, and the
    // automatic range is made from it (and from the top coating's thickness). A warning about the
    // contact's size comes once every window shows the new state.
    if (ContactMode == cmPressure) {
        // Under a given pressure no contact radius is recomputed here; just the automatic plot
        // range is renewed.
        if (AutoRange) EditModel(Change::PlotRange, [] { Calculations::SetAutoRange(); });
        return;
    }
    // Zero means there is nothing to warn of. The zero timer delays the warning until control is
    // back in the event loop, when the caller's Edit has closed; with this as context, it is
    // dropped if the window is destroyed first.
    if (const std::uint8_t size = UpdateContactRadius())
        QTimer::singleShot(0, this, [this, size] { WarnContactSize(size); });
}

void TMainForm::MatNextGridExit()
{
    if (geo == geCantilever) return;
    // As the indenter's: a thickness, modulus or ratio is an input of the solvers, the rest not.
    ModelDocument& document = ModelDocument::Instance();
    // The loop below indexes the layer arrays up to schichten without a size test, so the resize
    // has to come first.
    EditModel(LayoutChanges(), [] { ResizeLayerArrays(schichten); });  // the arrays follow the coatings
    const ModelDocument::Edit edit(Change::Strengths);
    const double lf = MainLoad::LengthFactor(CurrentModel());
    bool solverInput = false;
    for (int i = 0; i <= schichten; ++i) {
        if (Edited(MatNextGrid, i, 1)) {
            SetWideChars(Mat[i].Material, CellText(MatNextGrid, i, 1));
            SetWideChars(LastMat[i].Material, CellText(MatNextGrid, i, 1));
        }
        auto take = [&](int c, double& field, double& last, double div, Changes kind) {
            if (!Edited(MatNextGrid, i, c)) return;
            document.declare(kind);
            // Every kind except Strengths counts as solver input, so a new thickness also leads to
            // a new contact radius, while a new density does not.
            solverInput = solverInput || kind != Changes(Change::Strengths);
            field = last = CellValue(MatNextGrid, i, c) / div;
            MatNextGrid->item(i, c)->setData(EditedRole, false);
        };
        // The thickness is divided by the display factor: with a factor of 0.001, an entry of
        // 0.005 is stored as 5.
        take(2, Dicken[i], Lastdi[i], lf, Change::Layers);
        take(3, Mat[i].E, LastMat[i].E, 1, Change::Materials);
        take(4, Mat[i].n, LastMat[i].n, 1, Change::Materials);
        take(5, Mat[i].Y, LastMat[i].Y, 1000, Change::Strengths);
        take(6, Mat[i].T, LastMat[i].T, 1000, Change::Strengths);
        take(7, Mat[i].rho, LastMat[i].rho, 1, Change::Strengths);
    }
    const auto depths = MainInput::InterfaceDepths(Dicken, schichten, false, CantDicke);
    // The comparison comes before the assignment, so depths that stayed the same declare no layer
    // change here.
    if (depths != hh) document.declare(Change::Layers);  // the depths follow the thicknesses
    hh = depths;
    if (solverInput) ContactFollowsMaterials();
}

// Counterpart of MatNextGridExit for the strip and its coatings. The columns differ: density is
// column 4 here, where the layer grid has the ratio. No contact radius follows, as the cantilever
// has no contact.
void TMainForm::CantNextGridExit()
{
    if (geo != geCantilever) return;
    ModelDocument& document = ModelDocument::Instance();
    EditModel(LayoutChanges(), [] { ResizeLayerArrays(schichten); });  // the arrays follow the coatings
    const ModelDocument::Edit edit(Change::Strengths);
    const double lf = MainLoad::LengthFactor(CurrentModel());
    for (int i = 0; i <= schichten; ++i) {
        if (Edited(CantNextGrid, i, 1)) {
            SetWideChars(Mat[i].Material, CellText(CantNextGrid, i, 1));
            SetWideChars(LastMat[i].Material, CellText(CantNextGrid, i, 1));
        }
        auto take = [&](int c, double& field, double& last, double div, Changes kind) {
            if (!Edited(CantNextGrid, i, c)) return;
            document.declare(kind);
            field = last = CellValue(CantNextGrid, i, c) / div;
            CantNextGrid->item(i, c)->setData(EditedRole, false);
        };
        take(2, Dicken[i], Lastdi[i], lf, Change::Layers);
        take(3, Mat[i].E, LastMat[i].E, 1, Change::Materials);
        take(4, Mat[i].rho, LastMat[i].rho, 1, Change::Strengths);
    }
    // CantDicke remembers the strip's thickness while another geometry is in use;
    // CantileverButtonClick puts it back into Dicken[0].
    if (!Dicken.empty()) CantDicke = Dicken[0];
}

void TMainForm::CLengthRealEditExit()
{
    const double lf = MainLoad::LengthFactor(CurrentModel());
    // A strip without length or width has no resonance: refused, the field shows the size kept.
    bool refused = false;
    for (auto [edit, size] : {std::pair{CLengthRealEdit, &CantLaenge}, std::pair{CWidthRealEdit, &CantBreite}}) {
        if (!edit->isModified()) continue;
        // The mark is cleared before the test, so a refused entry is not examined again on the
        // next exit.
        edit->setModified(false);
        // Written as a negation so that NaN is refused along with zero and negative sizes. The
        // other field is still handled on its own.
        if (!(edit->Value() > 0)) {
            edit->SetWert(*size * lf);
            refused = true;
            continue;
        }
        EditModel(Change::Cantilever, [&] { *size = edit->Value() / lf; });  // starts no calculation
    }
    // One warning covers both fields and comes after both have been settled.
    if (refused) Warn(R::Cantilever_SizeZero);
}

// ---- Layers, order, immediate calculation ----

void TMainForm::NoneRadioButtonClick(int count)
{
    if (!AllowUpdate) return;
    // Has to precede the new count, since the read-back goes by the old number of rows.
    ReadBackGrids();
    if (count == 1 && geo != geSphere && geo != gePunch) return;
    // Declared before the Edit and therefore destroyed after it, so the edit closes first.
    const ForceNotice notice(*this);
    const ModelDocument::Edit edit(LayoutChanges());  // the indenter code of a coated sphere or punch too
    // A coated punch gets code 2, a coated sphere 1; a count of 0 leaves the code as it is.
    if (count == 1) spitze = geo == gePunch ? 2 : 1;
    if (count >= 2) spitze = 1;
    // Takes the new and the old count, so schichten may be overwritten only afterwards.
    ConfigFilesUnit::SetFilmDimensions(count, schichten);
    schichten = std::uint8_t(count);
    {
        UpdateBlock block(*this);
        SetCells();
        // May still lower the count, for instance to 0 under a cone. Saving the settings and
        // SetButtonParams therefore come after it and see the final number.
        GeometrySettings();
        TConfigForm::SaveSettings();  // the last selection keeps the new layer count
        SetButtonParams();
    }
}

// Keeps the chosen series order until SetButtonParams passes it through SeriesOrder, which may
// replace it when the geometry or layer count changes.
void TMainForm::AccuracySpinEditChange(int value)
{
    if (!AllowUpdate) return;
    // Stored with the model and its files; no solver reads it, so nothing is calculated again.
    EditModel(Change::SeriesOrder, [value] { accuracy = std::uint8_t(value); });
}

void TMainForm::PromptCalcBoxClick(bool on)
{
    if (!AllowUpdate) return;
    // The button for starting a calculation by hand is shown only while immediate calculation is
    // off.
    CalculationButton->setVisible(!on);
    EditModel(Change::Immediate, [on] { PromptCalc = on; });
}

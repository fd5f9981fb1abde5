#include "Main.h"
#include "MainWindowPrivate.h"

#include "CantileverSweep.h"
#include "ConfigFilesUnit.h"
#include "Configuration.h"
#include "GraphWindow.h"
#include "InputRanges.h"
#include "MainGeometry.h"
#include "MainLoad.h"
#include "RessourceStringUnit.h"
#include "SingleData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "AutoRange.h"
#include "ResultDefinitionFile.h"
#include "ResultDefinitions.h"

using namespace Parameter;
namespace R = RessourceStringUnit;

// ---- Geometry, quantity, coordinates ----

namespace {

// The result list of an application: its list file in the database folder, else the built-in list.
void LoadResultList(int app)
{
    const QString file =
        std::size_t(app) < AppResultsFile.size()
            ? WideCharsToString(AppResultsFile[std::size_t(app)].data(), AppResultsFile[std::size_t(app)].size())
            : QString();
    QString name = DatabasePath + file;
    if (file.isEmpty() || file == QLatin1String("Default") || !QFileInfo(name).isFile() ||
        !ConfigFilesUnit::RSTFileLesen(app, name, false))
        ConfigFilesUnit::SetDefaultResultValues(app);
}

}  // namespace

void TMainForm::SphereButtonClick(int tag)
{
    ReadBackGrids();
    const ForceNotice notice(*this);
    const ModelDocument::Edit edit(LayoutChanges() | Change::ResultList);
    const bool sphere = tag == 0;
    PageControl2->setTabVisible(0, true);
    PageControl3->setTabVisible(0, true);
    PageControl3->setTabVisible(1, false);
    for (int p : {2, 3, 5}) PageControl2->setTabVisible(p, sphere);
    PageControl2->setTabVisible(6, tag < 4);
    PageControl2->setTabVisible(4, false);
    PageControl2->setCurrentIndex(0);
    PageControl3->setCurrentIndex(0);
    ConfigFilesUnit::SetFilmDimensions(0, schichten);
    schichten = 0;
    if (!DemoThickness.empty() && !Dicken.empty()) Dicken[0] = DemoThickness[0];
    if (tag >= 0 && tag <= 4) SetGeometry(MainGeometry::GeometryOfButton(tag));
    {
        UpdateBlock block(*this);
        SetCells();
        GeometrySettings();
        SetButtonParams();
    }
    // Every contact geometry shares one result list: it is loaded only when the cantilever's list
    // was in use, so that a geometry choice keeps the table's rows.
    if (AppNo != 0) {
        AppNo = 0;
        LoadResultList(0);
    }
}

void TMainForm::CantileverButtonClick()
{
    ReadBackGrids();
    const ModelDocument::Edit edit(LayoutChanges() | Change::ResultList);
    SetGeometry(geCantilever);
    PageControl3->setTabVisible(0, false);
    PageControl3->setTabVisible(1, true);
    PageControl3->setCurrentIndex(1);
    for (int p : {0, 2, 3, 5, 6}) PageControl2->setTabVisible(p, false);
    PageControl2->setTabVisible(4, true);
    PageControl2->setCurrentIndex(4);
    if (AppNo != 1) {
        AppNo = 1;
        LoadResultList(1);
    }
    if (!Dicken.empty()) Dicken[0] = CantDicke;
    if (!hh.empty()) hh[0] = Dicken[0];
    FillFields();
    CantileverSetCells();
}

void TMainForm::GeometrySettings()
{
    // The geometry bounds the load case (and may drop coatings): what it corrects is announced, and a
    // force it halves is warned of.
    const ForceNotice notice(*this);
    const ModelDocument::Edit edit(LayoutChanges());
    const Model& mdl = CurrentModel();
    const double ff = MainLoad::LoadFactor(mdl), lf = MainLoad::LengthFactor(mdl), mf = MainLoad::MassFactor(mdl);
    const double af = ConeAngleFak(BasicUnits.iAngle);
    const bool impact = ContactMode == cmImpact, pressure = ContactMode == cmPressure;
    // The load fields are looked up in their own panel: the windows docked into the main window
    // have fields of the same names (the materials window's "EnergyRealEdit").
    QWidget* const load = FnRealEdit->parentWidget();
    ImpactRadioGroup->setVisible(impact);
    FnRealEdit->setReadOnly(impact);
    for (const char* n : {"MassRealEdit", "SpeedRealEdit", "EnergyRealEdit", "MassLabel", "SpeedLabel", "EnergyLabel"})
        load->findChild<QWidget*>(QLatin1String(n))->setVisible(impact);
    if (impact) Par.my = Par.Ft = 0;

    // The limits bound the physical value: they hold in the internal units (mN, µm, g, degrees)
    // and every field shows them in its display unit. A value is reset only when it lies outside
    // them physically; choosing another display unit never changes a value.
    using InputRanges::Range;
    auto limits = [](TRealEdit* e, const Range& r, double factor) {
        e->SetMinReal(r.lo * factor);
        e->SetMaxReal(r.hi * factor);
    };
    limits(FnRealEdit, InputRanges::NormalForce, ff);
    limits(FtRealEdit, InputRanges::LateralForce, ff);
    limits(myRealEdit, InputRanges::Friction, 1);
    limits(RadiusRealEdit, InputRanges::Radius, lf);
    limits(AngleRealEdit, InputRanges::ConeAngle, af);
    limits(MassRealEdit, InputRanges::Mass, mf);
    limits(SpeedRealEdit, InputRanges::Speed, 1);
    limits(EnergyRealEdit, Range{1e-12, 1e12}, 1);
    // A project never brings a value outside (its reader refuses it); the standard values stand in
    // for what a window of another geometry left.
    auto outside = [](double v, const Range& r) { return !r.contains(v); };
    if (outside(Par.Fn, InputRanges::NormalForce)) Par.Fn = 50;
    if (outside(Par.Ft, InputRanges::LateralForce)) Par.Ft = 0;
    if (outside(Par.my, InputRanges::Friction)) Par.my = 0;
    if (outside(Par.radius, InputRanges::Radius)) Par.radius = 10;
    if (outside(Par.winkel, InputRanges::ConeAngle)) Par.winkel = 45;
    if (outside(Par.m, InputRanges::Mass)) Par.m = 0.1;
    if (outside(Par.v, InputRanges::Speed)) Par.v = 0.1;
    if (geo == geSphere)
        akRealEdit->SetMaxReal(Par.radius * lf * 0.8);
    else if (geo == gePunch || geo == geCone)
        akRealEdit->SetMaxReal(lf * 1000000);
    // 2 µm, or less under a small sphere, so that the reset value lies within the limits itself.
    if (outside(Par.ak * lf, Range{0, akRealEdit->MaxReal()})) Par.ak = std::min(2.0, 0.5 * akRealEdit->MaxReal() / lf);
    UpdateImpactEnergy(Par);

    const QString fu = ForceUnit[BasicUnits.iForce], lu = LengthUnit[BasicUnits.iLength];
    auto label = [load](const char* n, const QString& t) { load->findChild<QLabel*>(QLatin1String(n))->setText(t); };
    label("ForceLabel", R::AllResults_Fn + QStringLiteral(" (") + fu + QStringLiteral(")"));
    label("FtLabel", R::AllResults_Fl + QStringLiteral(" (") + fu + QStringLiteral(")"));
    label("myLabel", R::AllResults_my_D);
    label("akLabel", R::AllResults_a + QStringLiteral(" (") + lu + QStringLiteral(")"));
    label("RadiusLabel", R::AllResults_R_D + QStringLiteral(" (") + lu + QStringLiteral(")"));
    label("MassLabel", R::AllResults_Ind + QStringLiteral(" ") + R::AllResults_m + QStringLiteral(" (") +
                           MassUnit[BasicUnits.iMass] + QStringLiteral(")"));
    // The cone's half-angle keeps its label's own words and names the unit it is shown in.
    if (auto* angle = findChild<QLabel*>(QStringLiteral("AngleLabel"))) {
        QString words = angle->text();
        const qsizetype unit = words.lastIndexOf(QStringLiteral(" ("));
        if (unit > 0 && words.endsWith(u')')) words.truncate(unit);
        angle->setText(words + QStringLiteral(" (") +
                       AngleUnit[std::min<std::size_t>(BasicUnits.iAngle, AngleUnit.size() - 1)] + QStringLiteral(")"));
    }
    // The energy field shows the impact energy in the chosen energy unit: its label names that unit.
    label("EnergyLabel", R::AllResults_E_D + QStringLiteral(" (") +
                             EnergyUnit[std::min<std::size_t>(BasicUnits.iEnergy, EnergyUnit.size() - 1)] +
                             QStringLiteral(")"));

    auto show = [load](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names) load->findChild<QWidget*>(QLatin1String(n))->setVisible(on);
    };
    const auto lateral = {"FtLabel", "FtRealEdit", "LForceUp", "LForceDown", "myLabel", "myRealEdit"};
    const auto radius = {"RadiusLabel", "RadiusRealEdit", "RadiusUp", "RadiusDown", "RadiusCalcButton"};
    show(lateral, false);
    show(radius, false);
    show({"AngleLabel", "AngleRealEdit"}, false);
    for (int i = 1; i <= 3; ++i) layerGroup_->button(i)->setEnabled(false);

    auto dropCoatings = [this](int keep) {
        if (schichten > keep) {
            ConfigFilesUnit::SetFilmDimensions(keep, schichten);
            schichten = std::uint8_t(keep);
            SetCells();
        }
    };
    switch (geo) {
    case geSphere:
        show(radius, !pressure);
        show(lateral, !impact);
        for (int i = 1; i <= 3; ++i) layerGroup_->button(i)->setEnabled(true);
        break;
    case gePunch:
        show({"RadiusLabel", "RadiusRealEdit"}, !pressure);
        if (!pressure) dropCoatings(1);
        layerGroup_->button(schichten == 1 ? 1 : 0)->setChecked(true);
        layerGroup_->button(1)->setEnabled(true);
        break;
    case geCone:
        show({"AngleLabel", "AngleRealEdit"}, true);
        dropCoatings(0);
        break;
    case gePCrack:
        if (!impact) {
            show(lateral, true);
            if (Par.Fn > 5) Par.Fn = 0.5;
            if (Par.Ft > 1) Par.Ft = 0.1;
            const QString su = StressUnit[BasicUnits.iStress];
            label("ForceLabel", R::General_Normal + QStringLiteral(" ") + R::AllResults_Stress + QStringLiteral(" (") +
                                    su + QStringLiteral(")"));
            label("FtLabel", R::General_Lateral + QStringLiteral(" ") + R::AllResults_Stress + QStringLiteral(" (") +
                                 su + QStringLiteral(")"));
            label("myLabel", R::AllResults_Stress + QStringLiteral(" ") + R::Results_Ratio.trimmed());
            label("akLabel", R::Main_CrackLength + QStringLiteral(" (") + lu + QStringLiteral(")"));
            if (schichten != 1) {
                ConfigFilesUnit::SetFilmDimensions(1, schichten);
                schichten = 1;
                SetCells();
            }
        }
        break;
    default: break;
    }
    if (UpdateContactRadius() == 2) forceReduced_ = true;
    SetParFields();
}

void TMainForm::SetButtonParams()
{
    // The layer stack sets the series order and clears the crack's intrinsic stresses.
    const ModelDocument::Edit edit(LayoutChanges());
    auto button = [this](int tag) { return geometryGroup_->button(tag); };
    auto setButtonVisible = [&](int tag, bool on) {
        if (auto* a = qobject_cast<QAction*>(button(tag)->property("toolbarAction").value<QObject*>()))
            a->setVisible(on);
    };
    setButtonVisible(3, ContactMode == cmPressure);
    setButtonVisible(4, ContactMode == cmPressure);
    setButtonVisible(1, ContactMode != cmImpact);
    setButtonVisible(2, ContactMode != cmImpact);
    AccuracySpinEdit->setVisible(schichten > 0);
    findChild<QLabel*>(QStringLiteral("AccuracyLabel"))->setVisible(schichten > 0);
    if (geo != geCantilever) PageControl3->setCurrentIndex(0);
    if (button(MainGeometry::GeometryButton(geo))) button(MainGeometry::GeometryButton(geo))->setChecked(true);

    veryBadRatio_ = MainGeometry::HighModulusRatio(schichten, Mat);
    const auto order = MainGeometry::SeriesOrder(geo, schichten, accuracy);
    if (order.spinMax) AccuracySpinEdit->setMaximum(order.spinMax);
    accuracy = std::uint8_t(order.accuracy);
    if (geo == geCone || geo == gePoint) layerGroup_->button(0)->setChecked(true);
    if (geo == gePCrack)
        for (std::size_t i = 0; i <= schichten && i < IntStress.size(); ++i)
            for (double* a :
                 {IntStress[i].XX, IntStress[i].YY, IntStress[i].ZZ, IntStress[i].XY, IntStress[i].XZ, IntStress[i].YZ})
                a[0] = a[1] = 0;
    if (geo == geCantilever) PageControl3->setCurrentIndex(1);
    if (veryBadRatio_) Warn(R::Main_HighRatio);
    SetArrangementString();
    QSignalBlocker b(AccuracySpinEdit);
    AccuracySpinEdit->setValue(accuracy);
}

void TMainForm::SetArrangementString()
{
    // The cantilever is no contact: its arrangement is the strip and its coatings.
    Arrangement = geo == geCantilever
                      ? R::Cantilever_frequencies + QStringLiteral(": ") + Cantilever::StackText(CurrentModel())
                      : MainGeometry::ArrangementText(geo, schichten, ContactMode, Arrangement);
    statusArrangement_->setText(R::Arrangement0 + QStringLiteral(" ") + Arrangement);
}

void TMainForm::XXRadioButtonClick(int stressNo)
{
    if (!AllowUpdate) return;
    HydSubtractBox->setEnabled(MainGeometry::HydSubtractAllowed(stressNo));
    EditModel(Change::Quantity, [stressNo] {
        stress = std::uint8_t(stressNo);
        SetUnitFakAndString();
    });
    TConfigForm::SaveSettings();  // the last selection keeps the quantity
}

void TMainForm::SetStressButtonCaptions(TKoordinateType k)
{
    auto set = [this](const char* n, const QString& t) { findChild<QRadioButton*>(QLatin1String(n))->setText(t); };
    set("XXRadioButton", StressSymbol[1]);
    set("YYRadioButton", StressSymbol[2]);
    set("XYRadioButton", (QStringLiteral("Tau ") + StressSymbol[4]).left(14));
    set("XZRadioButton", (QStringLiteral("Tau ") + StressSymbol[5]).left(14));
    set("YZRadioButton", (QStringLiteral("Tau ") + StressSymbol[6]).left(14));
    set("exRadioButton", StressSymbol[18]);
    set("eyRadioButton", StressSymbol[19]);
    set("exyRadioButton", StressSymbol[21]);
    set("exzRadioButton", StressSymbol[22]);
    set("eyzRadioButton", StressSymbol[23]);
    // The displacement buttons keep the caption the window's texts give them ("U  (X direction)",
    // "U  (X-Richtung)"); only the axis after the bracket follows the coordinate type.
    const bool cyl = k == koZyl;
    const auto axis = [&](const char* n, QChar cartesian, QChar cylindrical) {
        auto* b = findChild<QRadioButton*>(QLatin1String(n));
        QString t = b->text();
        if (const qsizetype at = t.indexOf(u'(') + 1; at > 0 && at < t.size()) t[at] = cyl ? cylindrical : cartesian;
        b->setText(t);
    };
    axis("URadioButton", u'X', u'R');
    axis("VRadioButton", u'Y', u'F');
}

void TMainForm::SetStressDefButtons()
{
    ContactModeToolButton->setProperty("ImageIndex", ContactMode == cmPressure ? 9 : ContactMode == cmImpact ? 11 : 10);
    // The mode's menu item names the button (no images here).
    if (auto* a = ContactModeToolButton->menu()->actions().value(int(ContactMode)))
        ContactModeToolButton->setText(a->text());
    const bool deformation = findChild<QRadioButton*>(QStringLiteral("DeformationRadioButton"))->isChecked();
    for (int s : {7, 8, 9, 16}) quantityGroup_->button(s)->setVisible(deformation);
    for (int s = 18; s <= 24; ++s) quantityGroup_->button(s)->setVisible(!deformation);
}

void TMainForm::CartesianRadioButtonClick(bool cylindrical)
{
    if (!AllowUpdate) return;
    // The list is rebuilt for the new coordinate type, which empties the results: so is the
    // table, which follows the coordinate change itself; the graph window fits its captions.
    const ModelDocument::Edit edit(Changes(Change::Coordinates) | Change::PlotRange | Change::ResultList);
    KoordinateType = cylindrical ? koZyl : koKart;
    MainGeometry::SwitchCoordinates(aPos, KoordinateType);
    // The line or plane keeps its direction in the other coordinates.
    if (!cylindrical && schnitt >= RZ) schnitt = Tschnitt(schnitt - 3);
    if (cylindrical && schnitt <= XY) schnitt = Tschnitt(schnitt + 3);
    if (AutoRange) Calculations::SetAutoRange();
    SetStressNameAndSybol(KoordinateType);
    SetStressButtonCaptions(KoordinateType);
    ConfigFilesUnit::SetDefaultResultValues(0);
}

void TMainForm::HydSubtractBoxClick(bool on)
{
    // Recalculates whatever immediate calculation says.
    EditModel(Changes(Change::Quantity) | Change::Deviatoric, [on] { SubtractHyd = on; });
}

void TMainForm::LevelsSpinEditChange(int n)
{
    if (!AllowUpdate) return;
    ReadBackGrids();
    const ModelDocument::Edit edit(LayoutChanges());
    ConfigFilesUnit::SetFilmDimensions(n, schichten);
    schichten = std::uint8_t(n);
    CantileverSetCells();
}

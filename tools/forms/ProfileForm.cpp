/*
 * Reads a measured surface profile, fits the surface and the indenter at a chosen point, and
 * calculates contact results along the whole profile in a background job. ReadProfile fills x_ and
 * y_ in internal length units; from there a point choice goes through AnalysePoint to DrawGeometry
 * and the text box, while CalculationButtonClick works on copies and hands its rows to
 * DrawResults. Stored values stay in internal units and are multiplied by the display factor only
 * when drawn or written, so UpdateUnits can change the unit without reading or calculating again.
 * AllowUpdate keeps the program's own changes of the point number from starting an analysis.
 */
#include "ProfileForm.h"

#include "ChartPlotView.h"
#include "FileUi.h"
#include "FormTranslation.h"
#include "ModelWindow.h"
#include "ImportData.h"
#include "ImportLDCurve.h"
#include "ImportSettings.h"
#include "IntEdit.h"
#include "JobManager.h"
#include "NumberFormat.h"
#include "ParameterUnits.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "ToolWidgets.h"
#include "WorkerPool.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace Profile {
}

void TProfileForm::showMessage(const QString& text)
{
    ConfigFilesUnit::CurrentFileUi().ShowMessage(text, QString(), ConfigFilesUnit::MessageIcon::Warning);
}

namespace {

// These names are the keys by which the drawing code finds its series. Most lookups use the
// pointer without a test, so the constructor must have added a series under each name before
// anything is drawn.
const QString kProfile = QStringLiteral("ProfileSeries"), kSphere = QStringLiteral("SphereSeries"),
              kFit = QStringLiteral("RSurfaceSeries"), kVertical = QStringLiteral("VerticalSeries"),
              kRadius = QStringLiteral("RadiusSeries"), kResult = QStringLiteral("ResultSeries");

// The unit index is capped at the last table entry, so an index beyond the table selects the last
// unit instead of reading past the end.
std::size_t LengthIndex()
{
    return std::min<std::size_t>(Parameter::BasicUnits.iLength, Parameter::LengthFak.size() - 1);
}
// Shown length = internal length times this factor, and typed lengths are divided by it. With a
// factor of 1000, an internal 0.25 is shown as 250.
double LengthFactor() { return Parameter::LengthFak[LengthIndex()]; }
QString LengthName() { return Parameter::LengthUnit[LengthIndex()]; }
std::size_t ForceIndex() { return std::min<std::size_t>(Parameter::BasicUnits.iForce, Parameter::ForceFak.size() - 1); }

QLabel* Label(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The two position fields differ only in their lower limit: X may be negative, Z starts at 0. The
// number kept in the edit is in the display unit, and the Committed handlers convert it.
TRealEdit* PositionEdit(QWidget* parent, const QString& name, double lo)
{
    auto* e = new TRealEdit(parent);
    e->setObjectName(name);
    e->SetDigits(4);
    e->SetPrecision(5);
    e->SetMinReal(lo);
    e->SetMaxReal(100000);
    e->SetWithLimit(true);
    e->SetValue(0);
    return e;
}

// The drawn value and right axis title of result item `item` for row r; false for other items.
bool ResultPoint(int item, const Profile::TResultRow& r, double& y)
{
    using namespace Parameter;
    // Row element 0 is the distance along the profile, and elements 1 to 6 belong to items 0 to 5.
    // The force ratio has no unit and is taken as it is. For an item outside that range, such as
    // -1 for no choice, y stays untouched and DrawResults adds no point.
    switch (item) {
    case 0: y = r[1] * LengthFactor(); return true;
    case 1: y = r[2] * ForceFak[ForceIndex()]; return true;
    case 2: y = r[3] * ForceFak[ForceIndex()]; return true;
    case 3: y = r[4]; return true;
    case 4: y = r[5] * LengthFactor(); return true;
    case 5: {
        // The kind of the chosen quantity decides the conversion: 0 strain, 1 length, 3 stress, 4
        // energy density. Another kind, 2 for instance, draws nothing. QuantityTitle distinguishes
        // the same kinds, so a new one has to be added in both places.
        const int kind = UnitTyp[std::min<std::size_t>(stress, 25)];
        if (kind == 0)
            y = r[6] * StrainFak[std::min<std::size_t>(BasicUnits.iStrain, 1)];
        else if (kind == 1)
            y = r[6] * LengthFactor();
        else if (kind == 3)
            y = r[6] * StressFak[std::min<std::size_t>(BasicUnits.iStress, 5)];
        else if (kind == 4)
            y = r[6] * EdensityFak;  // GPa from the solvers, shown in J/m³
        else
            return false;
        return true;
    }
    default: return false;
    }
}

// An empty string means a kind without a title here; AxisTitles and DrawResults then keep the
// title the right axis already has.
QString QuantityTitle()
{
    using namespace Parameter;
    using namespace RessourceStringUnit;
    const std::size_t sel = std::min<std::size_t>(stress, 25);
    switch (UnitTyp[sel]) {
    case 0: {
        const std::size_t i = std::min<std::size_t>(BasicUnits.iStrain, 1);
        // Strain unit 0 is written without a unit in brackets; only the second one is named.
        return i == 0 ? AllResults_Strain : AllResults_Strain + QStringLiteral(" (") + StrainUnit[i] + u')';
    }
    case 1: return AllResults_Def + QStringLiteral(" (") + LengthName() + u')';
    case 3:
        return StressName[sel] + QStringLiteral(" (") + StressUnit[std::min<std::size_t>(BasicUnits.iStress, 5)] + u')';
    case 4: return AllResults_Edens + QStringLiteral(" (") + EdensityUnit + u')';
    default: return {};
    }
}

// The right axis title of result item `item`: its name in the result list (`name`) and its unit.
QString ResultTitle(int item, const QString& name)
{
    // The grouping must match the factors in ResultPoint: items 0 and 4 are lengths, 1 and 2
    // forces, 3 a plain ratio. Otherwise the axis would name a unit the drawn values do not have.
    switch (item) {
    case 0:
    case 4: return name + QStringLiteral(" (") + LengthName() + u')';
    case 1:
    case 2: return name + QStringLiteral(" (") + Parameter::ForceUnit[ForceIndex()] + u')';
    case 3: return name;
    case 5: return QuantityTitle();
    default: return {};
    }
}

// The axis titles the window writes: distance, height and the shown result, in the current language
// and units (the result list `results` is translated before).
void AxisTitles(Results::ChartDocument& chart, const QComboBox& results)
{
    const QString unit = QStringLiteral(" (") + LengthName() + u')';
    // Without a choice the index is -1; the title then comes back empty and the right axis is left
    // alone.
    const int item = results.currentIndex();
    const QString right = ResultTitle(item, results.itemText(item));
    chart.update([&](Results::ChartModel& m) {
        m.axis(Results::BottomAxis).title = RessourceStringUnit::ScanResults_L + unit;
        m.axis(Results::LeftAxis).title = RessourceStringUnit::Profile_Height + unit;
        if (!right.isEmpty()) m.axis(Results::RightAxis).title = right;
    });
}

}  // namespace

TProfileForm::TProfileForm(QWidget* parent) : QWidget(parent), chart_(new Results::ChartDocument(this))
{
    setObjectName(QStringLiteral("ProfileForm"));
    setWindowTitle(QStringLiteral("Analysis of roughness profile"));
    setAttribute(Qt::WA_DeleteOnClose);

    OpenSpeedButton = Tools::MakeSpeedButton(this, QStringLiteral("OpenSpeedButton"), 0,
                                             QStringLiteral("Open file with profile data"));
    OpenSpeedButton->setText(QStringLiteral("Open"));
    ImportSpeedButton = Tools::MakeSpeedButton(this, QStringLiteral("ImportSpeedButton"), 0,
                                               QStringLiteral("Define import format for text file"));
    ImportSpeedButton->setText(QStringLiteral("Import"));
    Label1 = Label(this, QStringLiteral("Label1"), QStringLiteral("Calculation for Point"));
    PointSpinEdit = new QSpinBox(this);
    PointSpinEdit->setObjectName(QStringLiteral("PointSpinEdit"));
    // Points are numbered from 1, and the two end points cannot be chosen, so the range begins at
    // 2. The upper limit only holds until ReadProfile sets it from the number of points read.
    PointSpinEdit->setRange(2, 100);
    PointSpinEdit->setValue(2);
    PointSpinEdit->setEnabled(false);
    Label3 = Label(this, QStringLiteral("Label3"), QStringLiteral("Contact point"));
    CPointIntEdit = new TIntEdit(this);
    CPointIntEdit->setObjectName(QStringLiteral("CPointIntEdit"));
    CPointIntEdit->SetValue(0);
    CPointIntEdit->setReadOnly(true);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setPlaceholderText(RessourceStringUnit::Profile_NoResults);  // shown while there is no analysis
    RichEdit1->setMinimumHeight(140);
    XLabel = Label(this, QStringLiteral("XLabel"), QStringLiteral("X-Position (µm)"));
    ZLabel = Label(this, QStringLiteral("ZLabel"), QStringLiteral("Z-Position (µm)"));
    XPosRealEdit = PositionEdit(this, QStringLiteral("XPosRealEdit"), -100000);
    ZPosRealEdit = PositionEdit(this, QStringLiteral("ZPosRealEdit"), 0);
    ExtremaCheckBox =
        Tools::MakeCheckBox(this, QStringLiteral("ExtremaCheckBox"), QStringLiteral("Search in layer"), false);
    LayerComboBox = new QComboBox(this);
    LayerComboBox->setObjectName(QStringLiteral("LayerComboBox"));
    LayerComboBox->addItems({QStringLiteral("0"), QStringLiteral("1")});
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CalcMinButton = new QRadioButton(QStringLiteral("Min"), GroupBox1);
    CalcMinButton->setObjectName(QStringLiteral("CalcMinButton"));
    CalcMinButton->setChecked(true);
    CalcMaxButton = new QRadioButton(QStringLiteral("Max"), GroupBox1);
    CalcMaxButton->setObjectName(QStringLiteral("CalcMaxButton"));
    auto* minMax = new QHBoxLayout(GroupBox1);
    minMax->addWidget(CalcMinButton);
    minMax->addWidget(CalcMaxButton);
    ShowProfileCheckBox =
        Tools::MakeCheckBox(this, QStringLiteral("ShowProfileCheckBox"), QStringLiteral("Show profile"), true);
    ResultsCheckBox = Tools::MakeCheckBox(this, QStringLiteral("ResultsCheckBox"), QStringLiteral("Results"), true);
    SphereCheckBox =
        Tools::MakeCheckBox(this, QStringLiteral("SphereCheckBox"), QStringLiteral("Show indenter shape"), true);
    ShowFitCheckBox =
        Tools::MakeCheckBox(this, QStringLiteral("ShowFitCheckBox"), QStringLiteral("Show surface fit"), true);
    ShowVerticalCheckBox =
        Tools::MakeCheckBox(this, QStringLiteral("ShowVerticalCheckBox"), QStringLiteral("Show vertical"), true);
    ShowRadiusCheckBox = Tools::MakeCheckBox(this, QStringLiteral("ShowRadiusCheckBox"),
                                             QStringLiteral("Spherical shape of surface"), true);
    EqualScaleCheckBox =
        Tools::MakeCheckBox(this, QStringLiteral("EqualScaleCheckBox"), QStringLiteral("Equal scale for X, Y"), false);
    Label4 = Label(this, QStringLiteral("Label4"), QStringLiteral("Show"));
    ResultComboBox = new QComboBox(this);
    ResultComboBox->setObjectName(QStringLiteral("ResultComboBox"));
    ResultComboBox->addItems({QStringLiteral("Effective radius"), QStringLiteral("Normal force"),
                              QStringLiteral("Lateral force"), QStringLiteral("Force ratio Ft/Fn"),
                              QStringLiteral("Contact radius"), QStringLiteral("Chosen stress/strain parameter")});
    PointLabel = Label(this, QStringLiteral("PointLabel"), QStringLiteral("Point"));
    CalculationButton = new QPushButton(QStringLiteral("Calculation"), this);
    CalculationButton->setObjectName(QStringLiteral("CalculationButton"));
    CalculationButton->setToolTip(QStringLiteral("Start calculation"));
    // Stays off until ReadProfile has accepted a profile.
    CalculationButton->setEnabled(false);
    const Tools::FrameControls controls = Tools::AdoptFrameControls(*this);
    Chart1 = new Results::ChartPlotView(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setMinimumSize(360, 360);  // the page fits a screen 1600 pixels wide

    auto* side = new QGridLayout;
    int row = 0;
    side->addWidget(OpenSpeedButton, row, 0);
    side->addWidget(ImportSpeedButton, row++, 1);
    side->addWidget(Label1, row, 0);
    side->addWidget(PointSpinEdit, row++, 1);
    side->addWidget(Label3, row, 0);
    side->addWidget(CPointIntEdit, row++, 1);
    side->addWidget(RichEdit1, row++, 0, 1, 2);
    side->addWidget(XLabel, row, 0);
    side->addWidget(XPosRealEdit, row++, 1);
    side->addWidget(ZLabel, row, 0);
    side->addWidget(ZPosRealEdit, row++, 1);
    side->addWidget(ExtremaCheckBox, row, 0);
    side->addWidget(LayerComboBox, row++, 1);
    side->addWidget(GroupBox1, row++, 0, 1, 2);
    for (QCheckBox* b : {ShowProfileCheckBox, ResultsCheckBox, SphereCheckBox, ShowFitCheckBox, ShowVerticalCheckBox,
                         ShowRadiusCheckBox, EqualScaleCheckBox})
        side->addWidget(b, row++, 0, 1, 2);
    side->addWidget(Label4, row, 0);
    side->addWidget(ResultComboBox, row++, 1);
    side->addWidget(PointLabel, row++, 0, 1, 2);
    for (QCheckBox* b : {PointMarks, WithTitle, WithFoot}) side->addWidget(b, row++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {PrintGraphButton, CopyCompareButton, SaveGraphButton, SpeedButton1}) buttons->addWidget(b);
    side->addLayout(buttons, row++, 0, 1, 2);
    side->addWidget(CalculationButton, row++, 0, 1, 2);
    side->setRowStretch(row, 1);
    // The controls scroll where the page is lower than they are (a screen 800 pixels high).
    auto* sideWidget = new QWidget;
    sideWidget->setObjectName(QStringLiteral("SidePanel"));
    side->setContentsMargins(0, 0, 0, 0);
    sideWidget->setLayout(side);
    sideScroll_ = new QScrollArea(this);
    sideScroll_->setObjectName(QStringLiteral("SideScrollArea"));
    sideScroll_->setFrameShape(QFrame::NoFrame);
    // Without a horizontal bar, a column narrower than its controls would cut them off.
    // FitSideColumn therefore has to run again after texts in the column change their width.
    sideScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll_->setWidgetResizable(true);
    sideScroll_->setWidget(sideWidget);
    auto* main = new QHBoxLayout(this);
    main->addWidget(sideScroll_);
    main->addWidget(Chart1, 1);
    // Only possible from here on, because the width is taken from the widget that was just placed
    // in the scroll area.
    FitSideColumn();

    const QString rightTitle = ResultTitle(0, ResultComboBox->itemText(0));
    chart_->update([&](Results::ChartModel& m) {
        m.title.lines = {QStringLiteral("Surface profile")};
        m.legend.visible = false;
        m.foot.visible = false;
        m.axis(Results::BottomAxis).title = QStringLiteral("Distance (µm)");
        m.axis(Results::LeftAxis).title = QStringLiteral("Height");
        m.axis(Results::RightAxis).title = rightTitle;
        m.axis(Results::RightAxis).visible = true;
        m.axis(Results::RightAxis).color = Qt::red;  // the results' axis stands apart from the profile's
        m.axis(Results::RightAxis).gridVisible = false;
        using Results::SeriesKind;
        Results::Series& p = m.add(SeriesKind::Line, kProfile, QStringLiteral("Profile"));
        p.marksVisible = true;
        p.markWidth = p.markHeight = 3;
        Results::Series& s = m.add(SeriesKind::FastLine, kSphere, QStringLiteral("Sphere"));
        s.color = Qt::blue, s.penWidth = 2;
        Results::Series& f = m.add(SeriesKind::FastLine, kFit, QStringLiteral("Surface radius"));
        f.color = Qt::red, f.penWidth = 2;
        Results::Series& v = m.add(SeriesKind::FastLine, kVertical, QStringLiteral("Vertical"));
        v.color = Qt::darkGray, v.penWidth = 2;
        Results::Series& c = m.add(SeriesKind::FastLine, kRadius, QStringLiteral("Surface radius"));
        c.color = Qt::darkGreen, c.penWidth = 2;
        Results::Series& r = m.add(SeriesKind::Line, kResult, QStringLiteral("Results"));
        // The results use the right axis because their unit changes with the chosen item. The
        // series starts hidden and is switched on by a finished run or by its check box.
        r.verticalAxis = 1, r.color = Qt::red, r.active = false;
        r.marksVisible = true;
        r.markWidth = r.markHeight = 3;
    });
    Chart1->setDocument(chart_);
    frame_ = new Tools::ChartWindowFrame(this, chart_, Chart1, {true, {kProfile, kResult}});
    frame_->busy = [this] { return running(); };
    frame_->bindControls(controls);

    // The form works on its own copy of the position, in internal units. The two edits change only
    // this copy, and a run reads it from here.
    myPos = Parameter::aPos;
    // Remembers the factor the series are drawn with. It has to be set before the first
    // UpdateUnits, which divides the new factor by it.
    oldlfak = LengthFactor();
    // Mouse events go to the plot inside the chart view, not to this form, so the filter has to
    // sit on the plot.
    Chart1->plot()->installEventFilter(this);
    connect(OpenSpeedButton, &QToolButton::clicked, this, &TProfileForm::OpenSpeedButtonClick);
    connect(ImportSpeedButton, &QToolButton::clicked, this, &TProfileForm::ImportSpeedButtonClick);
    connect(PointSpinEdit, &QSpinBox::valueChanged, this, [this](int v) {
        // The box counts from 1 and the arrays from 0: a 2 in the box analyses index 1.
        if (AllowUpdate) AnalysePoint(v - 1);
    });
    connect(XPosRealEdit, &TRealEdit::Committed, this, [this] { myPos.X = XPosRealEdit->Value() / LengthFactor(); });
    connect(ZPosRealEdit, &TRealEdit::Committed, this, [this] { myPos.Z = ZPosRealEdit->Value() / LengthFactor(); });
    connect(CalculationButton, &QPushButton::clicked, this, &TProfileForm::CalculationButtonClick);
    connect(ResultComboBox, &QComboBox::currentIndexChanged, this, &TProfileForm::ResultComboBoxChange);
    connect(EqualScaleCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on) return SetEqualAxisScale();
        chart_->update([](Results::ChartModel& m) {
            for (Results::AxisId id : {Results::LeftAxis, Results::BottomAxis}) {
                m.axis(id).automatic = true;
                // Both axes are freed here, although SetEqualAxisScale fixes only the bottom one.
                m.axis(id).unzoomed.reset();  // back to automatic is the end of a zoom as well
            }
        });
    });
    connect(Chart1, &Results::ChartPlotView::zoomed, this, &TProfileForm::Chart1Zoom);
    const std::pair<QCheckBox*, QString> toggles[] = {{ShowProfileCheckBox, kProfile},   {ResultsCheckBox, kResult},
                                                      {SphereCheckBox, kSphere},         {ShowFitCheckBox, kFit},
                                                      {ShowVerticalCheckBox, kVertical}, {ShowRadiusCheckBox, kRadius}};
    // The lambda needs its own copy of the name, because the toggles array is gone once the
    // constructor returns.
    for (const auto& [box, name] : toggles)
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) { SetSeriesActive(name, on); });

    // Units, layers and language reach the window from the model.
    using Parameter::Change;
    new TModelSubscription(this,
                           Change::Units | Change::Layers | Change::Materials | Change::Language | Change::Replaced,
                           [this](Parameter::Changes what) {
                               // The translation comes first, since the axis titles written by the
                               // calls below take the result's name from the translated list. A
                               // change of materials alone needs no new units; SetPresentation
                               // renews the footer for it.
                               if (what & Change::Language)
                                   RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
                               if (what & (Change::Units | Change::Layers | Change::Replaced)) UpdateUnits();
                               SetPresentation();  // titles and footer
                               if (what & Change::Language) RewriteTexts();
                           });
}

// A job's prepare and done steps use this form, so it has to be ended before the members and
// controls go.
TProfileForm::~TProfileForm() { Tensoria::JobManager::Instance().cancelAndWait(this); }

void TProfileForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Every show: the import settings, the layer list, unit texts and footer of the model as it
    // is now (the subscription translates the window).
    const QString ini = Parameter::ProgramPath + QStringLiteral("ImportProfile.ini");
    // The file is looked up at every show, so settings saved while the window was hidden take
    // effect, and without a file the profile defaults apply.
    if (QFileInfo(ini).isFile())
        ConfigFilesUnit::ReadImportStructure(ini, aImport);
    else
        aImport = ConfigFilesUnit::DefaultImportStructure(ConfigFilesUnit::TImportSettings::Profile);
    UpdateUnits();
    SetPresentation();
    FitSideColumn();
    if (shown_) return;
    shown_ = true;
    // The first show: the result choice starts at its first item (later shows keep the user's).
    ResultComboBox->setCurrentIndex(0);
    // Opens the gate on the first show only. Until it is open, AnalysePoint returns at once and a
    // change of the point number has no effect.
    AllowUpdate = true;
}

// Brings the window in line with the display unit and the number of layers. The lists x_, y_ and
// ResultData are not touched; only what is drawn or written from them changes.
void TProfileForm::UpdateUnits()
{
    const int n = Parameter::schichten;
    LayerComboBox->clear();
    for (int k = 0; k <= n; ++k) LayerComboBox->addItem(QString::number(k));
    // The list is built anew and its last entry chosen: with two layers it offers 0, 1 and 2 and
    // stands at 2, whatever was chosen before.
    LayerComboBox->setCurrentIndex(n);
    AxisTitles(*chart_, *ResultComboBox);
    // The position the run uses (the model's when the window was made, then what was typed).
    XPosRealEdit->SetValue(myPos.X * LengthFactor());
    ZPosRealEdit->SetValue(myPos.Z * LengthFactor());
    PositionCaptions();

    // What is drawn follows the display unit: the profile and the point's curves are lengths on
    // both axes, the results are drawn anew from their internal values.
    const double ratio = LengthFactor() / oldlfak;
    oldlfak = LengthFactor();
    if (ratio != 1 && std::isfinite(ratio))
        chart_->update([&](Results::ChartModel& m) {
            for (Results::Series& s : m.series) {
                // The results are left out because their heights may be forces or stresses, which
                // a length ratio would distort.
                if (s.name == kResult) continue;
                for (double& v : s.x) v *= ratio;
                for (double& v : s.y) v *= ratio;
            }
        });
    // After a finished run the list handler redraws the points and the axis title together. Rows
    // left by a run that did not finish are redrawn without touching the title.
    if (CalculationDone)
        ResultComboBoxChange();
    else if (!ResultData.empty())
        DrawResults(false);
    RewriteTexts();  // the point's text in the new units
}

void TProfileForm::SetPresentation()
{
    AxisTitles(*chart_, *ResultComboBox);
    RichEdit1->setPlaceholderText(RessourceStringUnit::Profile_NoResults);
    SetFooter();
}

// Writes the layer system from the top down. With two layers the line is the thickness with its
// unit, then material 2, a slash, material 1, the word for "on" and material 0. Without layers
// only material 0 is named.
void TProfileForm::SetFooter()
{
    const Parameter::Model& m = Parameter::CurrentModel();
    const int n = m.schichten;
    auto name = [&](int k) {
        // An index beyond the material list gives an empty name instead of a read past its end.
        return std::size_t(k) < m.Mat.size() ? Parameter::WideCharsToString(m.Mat[std::size_t(k)].Material) : QString();
    };
    QString line;
    if (n > 0 && std::size_t(n) < m.Dicken.size())
        line = QString::number(m.Dicken[std::size_t(n)] * LengthFactor(), 'g', 6) + LengthName() + u' ';
    if (n >= 3) line += name(3) + u'/';
    if (n >= 2) line += name(2) + u'/';
    if (n >= 1) line += name(1) + u' ' + RessourceStringUnit::Cantilever_on + u' ';
    line += name(0);
    chart_->update([&](Results::ChartModel& cm) {
        cm.foot.lines = {line};
        cm.foot.visible = WithFoot->isChecked();
    });
}

// Loads a profile and makes it the current one. The old points are replaced only after the file
// has been read and enough valid points are left, so a false return keeps the profile, its results
// and its drawing.
bool TProfileForm::ReadProfile(const QString& fileName)
{
    if (running()) return false;
    const QString ini = Parameter::ProgramPath + QStringLiteral("ImportProfile.ini");
    if (QFileInfo(ini).isFile()) ConfigFilesUnit::ReadImportStructure(ini, aImport);
    ConfigFilesUnit::TDataMatrix data;
    int rows = 0, cols = 0;
    QStringList titles;
    if (!ConfigFilesUnit::DataMatrixLesen(fileName, 1, aImport, data, rows, cols, titles)) return false;
    if (aImport.FColumn > cols || aImport.hColumn > cols || aImport.hColumn < 1 || aImport.FColumn < 1)
        aImport.hColumn = 1, aImport.FColumn = 2;
    // A negative unit index is raised to 0 before the cast; cast first, it would become a huge
    // unsigned number and be clamped to 5 instead. So -1 gives entry 0 and 9 gives entry 5.
    const double hf = Parameter::LengthFak[std::clamp<std::size_t>(std::size_t(std::max(aImport.hUnitIndex, 0)), 0, 5)];
    const double ff = Parameter::LengthFak[std::clamp<std::size_t>(std::size_t(std::max(aImport.FUnitIndex, 0)), 0, 5)];
    std::vector<std::pair<double, double>> points;
    points.reserve(std::size_t(rows));
    for (int r = 0; r < rows; ++r) {
        // Column numbers in the import settings count from 1. Dividing by the factor of the file's
        // unit brings the value to internal units.
        const double xv = data[std::size_t(r)][std::size_t(aImport.hColumn - 1)] / hf;
        const double yv = data[std::size_t(r)][std::size_t(aImport.FColumn - 1)] / ff;
        // Rows without two finite numbers are dropped before the count is tested, so point numbers
        // follow the rows that were kept and can differ from the rows of the file.
        if (std::isfinite(xv) && std::isfinite(yv)) points.emplace_back(xv, yv);
    }
    if (int(points.size()) < Profile::MinProfilePoints) {
        showMessage(RessourceStringUnit::Profile_IncorrectDataStruc);
        return false;
    }
    // Points out of order take their place by distance (equal distances keep the file's order).
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const UpdateGate::Hold filling(AllowUpdate);  // the point choice below is the program's
    x_.clear(), y_.clear();
    for (const auto& [px, py] : points) x_.push_back(px), y_.push_back(py);
    // What was derived from the old points goes before the new ones are drawn; a stored index or
    // result row would otherwise be applied to the wrong profile.
    g_ = {};
    analysedPoint_ = clickedPoint_ = -1;
    CalculationDone = false;
    ResultData.clear();
    ShowProfile();
    PointSpinEdit->setEnabled(true);
    // With 50 points the choice runs from 2 to 49, which are indices 1 to 48, so a chosen point
    // has a neighbour on both sides.
    PointSpinEdit->setMaximum(int(x_.size()) - 1);
    PointSpinEdit->setValue(2);
    CPointIntEdit->SetValue(2);
    CalculationButton->setEnabled(true);
    return true;
}

void TProfileForm::OpenSpeedButtonClick()
{
    if (running()) return;
    const QString ext = aImport.FileExtension.isEmpty() ? QStringLiteral("TXT") : aImport.FileExtension;
    const QString file = QFileDialog::getOpenFileName(this, QString(), Parameter::oldDataPath,
                                                      RessourceStringUnit::ShownFilter(
                                                          QStringLiteral("Text file with load-displacement data (*.") +
                                                          ext + QStringLiteral(")")));
    if (file.isEmpty()) return;
    // The folder is kept in the program-wide settings, so the next dialog using that path opens
    // there.
    Parameter::oldDataPath = QFileInfo(file).absolutePath() + u'/';
    ReadProfile(file);
}

void TProfileForm::ImportSpeedButtonClick()
{
    // The dialog is made on first use and then kept. Nothing is taken over from it here, because
    // ReadProfile looks for the settings file itself before it reads the data.
    if (!importLD_) importLD_ = new TImportLDForm(this);
    importLD_->SetImportType(2);
    importLD_->exec();
}

void TProfileForm::ShowProfile()
{
    const double lf = LengthFactor();
    chart_->update([&](Results::ChartModel& m) {
        // Every series is emptied, not only the profile, since the fits and results drawn so far
        // belong to other points.
        for (Results::Series& s : m.series) s.clear();
        Results::Series* p = m.find(kProfile);
        for (std::size_t i = 0; i < x_.size(); ++i) p->add(x_[i] * lf, y_[i] * lf);
        p->active = ShowProfileCheckBox->isChecked();
    });
}

// Changes only the drawing. The check box keeps its state, so code that hides a series this way
// can later restore the user's choice from the box.
void TProfileForm::SetSeriesActive(const QString& name, bool on)
{
    chart_->update([&](Results::ChartModel& m) {
        if (Results::Series* s = m.find(name)) s->active = on;
    });
}

// Fits the surface around the point with index iPos, counted from 0, using the indenter radius and
// load of the current parameters. It does nothing during a run, while the gate is closed or with
// too few points.
void TProfileForm::AnalysePoint(int iPos)
{
    if (running() || !AllowUpdate || x_.size() < std::size_t(Profile::MinProfilePoints)) return;
    const Parameter::Paramtyp& par = Parameter::Par;
    Profile::TPointGeometry g;
    const Tensoria::Status st = Profile::SurfaceRadiusCalculation(x_, y_, iPos, par.radius, par.ak, par.Fn, g);
    // Drawn before the status is tested, so the curves of the previous point disappear in either
    // case. After a failure only the indenter arc is drawn, as far as it was calculated.
    DrawGeometry(g, st.ok());
    if (!st.ok()) {
        RichEdit1->clear();
        // With the index at -1, RewriteTexts leaves the text box empty on a later change of unit
        // or language instead of bringing back an old point.
        g_ = {};
        analysedPoint_ = -1;
        return;
    }
    g_ = g;
    analysedPoint_ = iPos;
    // The contact index counts from 0, while the field shows point numbers from 1.
    CPointIntEdit->SetValue(g.ic + 1);
    RewriteTexts();
}

void TProfileForm::FitSideColumn()
{
    // As wide as the widest row of controls in the language shown, with room for the scroll bar.
    const int width = sideScroll_->widget()->minimumSizeHint().width() + sideScroll_->verticalScrollBar()->sizeHint().width();
    sideScroll_->setFixedWidth(width);
}

void TProfileForm::PositionCaptions()
{
    const QString unit = QStringLiteral(" (") + LengthName() + u')';
    XLabel->setText(QStringLiteral("X") + unit);
    ZLabel->setText(QStringLiteral("Z") + unit);
}

// Writes the texts that depend on unit or language from the stored geometry, without a new
// analysis. An index of -1 means there is no such point, and the text belonging to it is left as
// it stands.
void TProfileForm::RewriteTexts()
{
    PositionCaptions();
    FitSideColumn();
    if (analysedPoint_ >= 0 && std::size_t(analysedPoint_) < x_.size()) {
        // In the display units of the chart beside it.
        const Profile::TTextUnits units{LengthFactor(), LengthName(), Parameter::ForceFak[ForceIndex()],
                                        Parameter::ForceUnit[ForceIndex()]};
        RichEdit1->setPlainText(Profile::PointText(analysedPoint_, x_[std::size_t(analysedPoint_)], g_, units,
                                                   Parameter::LocalFormat.DecimalSeparator)
                                    .join(u'\n'));
    }
    if (clickedPoint_ >= 0) PointLabel->setText(RessourceStringUnit::Profile_PointNo + QString::number(clickedPoint_));
}

// Replaces the four curves of a single point. The geometry is in internal units and is scaled here
// for both axes.
void TProfileForm::DrawGeometry(const Profile::TPointGeometry& g, bool complete)
{
    const double lf = LengthFactor();
    chart_->update([&](Results::ChartModel& m) {
        for (const QString& n : {kSphere, kFit, kVertical, kRadius}) m.find(n)->clear();
        Results::Series* s = m.find(kSphere);
        for (std::size_t k = 0; k < g.arc.x.size(); ++k) s->add(g.arc.x[k] * lf, g.arc.y[k] * lf);
        // A run hides the indenter without changing its check box, so the box's state is applied
        // again here.
        s->active = SphereCheckBox->isChecked();
        if (!complete) return;
        auto fill = [&](const QString& n, const std::vector<double>& xs, const std::vector<double>& ys) {
            Results::Series* t = m.find(n);
            // Stops at the shorter of the two lists, so lists of unequal length cannot cause a
            // read past the end.
            for (std::size_t k = 0; k < xs.size() && k < ys.size(); ++k) t->add(xs[k] * lf, ys[k] * lf);
        };
        fill(kFit, g.fitX, g.fitY);
        fill(kVertical, g.normalX, g.normalY);
        fill(kRadius, g.circleX, g.circleY);
    });
}

// True only while the job is being worked on, not while it waits. A profile may thus still be read
// or a point analysed before the run starts, which is why the run's prepare step tests and copies
// the data itself.
bool TProfileForm::running() const { return Tensoria::JobManager::Instance().running(this) != nullptr; }

void TProfileForm::CalculationButtonClick()
{
    // Unlike running(), busy() also counts a waiting job, so a second click cannot queue another
    // run.
    if (Tensoria::JobManager::Instance().busy(this) || x_.size() < std::size_t(Profile::MinProfilePoints))
        return;
    if (Parameter::geo != Parameter::geSphere) return;
    // Carries input and output between the three steps. The work step uses nothing but this block,
    // so the window's data may change while it calculates.
    struct Run {
        std::vector<double> xs, ys;
        Parameter::Model snapshot;
        Profile::TStressChoice choice;
        std::vector<Profile::TResultRow> rows;
        Tensoria::Status status;
    };
    auto run = std::make_shared<Run>();
    Tensoria::JobSpec spec;
    spec.name = QStringLiteral("profile");
    spec.receiver = this;
    spec.prepare = [this, run](Tensoria::Job&) {
        // Tested again because the profile or the indenter shape may have changed between the
        // click and the start. It stands before the first change to the window, so a run given up
        // here leaves the display as it was.
        if (x_.size() < std::size_t(Profile::MinProfilePoints) || Parameter::geo != Parameter::geSphere) return false;
        // From here until the run ends, a change in the result list redraws nothing, because
        // ResultComboBoxChange returns while this is false.
        CalculationDone = false;
        SetSeriesActive(kSphere, false);
        // The run analyses every point in turn: the single point's text, fit, normal and circle go.
        RichEdit1->clear();
        analysedPoint_ = -1;
        chart_->update([](Results::ChartModel& m) {
            for (const QString& n : {kResult, kFit, kVertical, kRadius}) m.find(n)->clear();
        });
        run->choice.searchInLayer = ExtremaCheckBox->isChecked();
        run->choice.layer = std::max(LayerComboBox->currentIndex(), 0);
        run->choice.minimum = CalcMinButton->isChecked();
        run->choice.posX = myPos.X, run->choice.posZ = myPos.Z;
        run->choice.friction = Parameter::Par.my;
        run->snapshot = Parameter::CurrentModel();
        run->xs = x_;
        run->ys = y_;
        return true;
    };
    spec.work = [run](Tensoria::Feedback& feedback) {
        run->status = Profile::CalculationRun(run->xs, run->ys, run->snapshot, run->choice, run->rows, &feedback);
    };
    spec.done = [this, run](Tensoria::Job& job) {
        ResultData = std::move(run->rows);
        // Two things must hold: the job itself has not failed, and the calculation reports
        // success. Rows from any other run are stored but do not count as finished results.
        CalculationDone = !job.failed() && run->status.ok();
        if (CalculationDone) {
            ResultsCheckBox->setChecked(true);
            DrawResults(true);
        } else if (run->status.code == Tensoria::StatusCode::Cancelled) {
            // A cancelled run still shows the points it has reached; the axis title and the
            // visibility of the series stay as they are.
            DrawResults(false);
        }
        emit finished();
    };
    Tools::SubmitRun(std::move(spec));  // refused: the chart keeps what it shows
}

// Draws the chosen item from the internal rows in the current units. With runTitles set, as after
// a finished run, it also renews the axis title and applies the check box to the series.
void TProfileForm::DrawResults(bool runTitles)
{
    const int item = ResultComboBox->currentIndex();
    const double lf = LengthFactor();
    double y = 0;
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* s = m.find(kResult);
        s->clear();
        // The first and last rows are skipped, as the end points of the profile are not analysed:
        // 50 rows give at most 48 points. Writing the limit as i + 1 keeps an empty list from
        // wrapping around, which size() - 1 would do with unsigned numbers.
        for (std::size_t i = 1; i + 1 < ResultData.size(); ++i)
            if (std::isfinite(ResultData[i][0]) && ResultPoint(item, ResultData[i], y)) s->add(ResultData[i][0] * lf, y);
        if (!runTitles) return;
        s->active = ResultsCheckBox->isChecked();
        const QString title = ResultTitle(item, ResultComboBox->itemText(item));
        if (!title.isEmpty()) m.axis(Results::RightAxis).title = title;
    });
}

void TProfileForm::ResultComboBoxChange()
{
    // Without a finished run there is nothing to redraw, so setting the list from the program, as
    // the first show does, has no effect on the chart.
    if (!CalculationDone) return;
    DrawResults(false);
    const int item = ResultComboBox->currentIndex();
    if (item < 0 || item > 5) return;
    const QString title = ResultTitle(item, ResultComboBox->itemText(item));
    chart_->update([&](Results::ChartModel& m) { m.axis(Results::RightAxis).title = title; });
}

// Called when the box is ticked and after each zoom, because a zoom changes the left span that the
// bottom axis has to follow.
void TProfileForm::SetEqualAxisScale()
{
    if (!EqualScaleCheckBox->isChecked()) return;
    // The bottom axis spans twice the left axis's span, around the middle it shows now.
    const QCPRange bottom = Chart1->plot()->xAxis->range(), left = Chart1->plot()->yAxis->range();
    const double mid = bottom.center(), d = left.size();
    // Written as a negated comparison so that a span that is not a number is rejected as well as
    // zero.
    if (!(d > 0) || !std::isfinite(mid) || !std::isfinite(d)) return;
    chart_->update([&](Results::ChartModel& m) {
        Results::Axis& b = m.axis(Results::BottomAxis);
        b.automatic = false;
        b.minimumFollowsData = b.maximumFollowsData = false;
        // With the left axis spanning 3 and the bottom axis centred at 10, the bottom range
        // becomes 7 to 13.
        b.minimum = mid - d;
        b.maximum = mid + d;
    });
}

void TProfileForm::Chart1Zoom() { SetEqualAxisScale(); }  // the axis formats follow the change

bool TProfileForm::eventFilter(QObject* watched, QEvent* event)
{
    QCustomPlot* plot = Chart1->plot();
    // Only the release of a button over the plot is looked at. The event is passed on in any case,
    // so the plot's own dragging and zooming still receive it.
    if (watched != plot || event->type() != QEvent::MouseButtonRelease) return QWidget::eventFilter(watched, event);
    // A clicked point shows its profile point's number; result point k belongs to profile point k + 2.
    const QPointF pos = static_cast<QMouseEvent*>(event)->position();
    // The limit is a squared pixel distance, which saves the square root: a point 3 and 4 pixels
    // away gives 25 and is hit, one exactly 6 pixels away gives 36 and is not.
    double best = 6 * 6;
    int point = -1;
    for (const auto& [name, axis, offset] :
         {std::tuple{kProfile, plot->yAxis, 1}, std::tuple{kResult, plot->yAxis2, 2}}) {
        const Results::Series* s = chart_->model().find(name);
        // A hidden series cannot be hit, so the number shown belongs to a point the user can see.
        if (!s || !s->active) continue;
        for (std::size_t k = 0; k < s->x.size(); ++k) {
            // Distances are measured on the screen because the axes have different scales and
            // units; the results are placed by the right axis, the profile by the left.
            const double dx = plot->xAxis->coordToPixel(s->x[k]) - pos.x();
            const double dy = axis->coordToPixel(s->y[k]) - pos.y();
            // The limit shrinks with each hit, so the nearest point wins. At equal distance the
            // profile point stays, as its series is searched first.
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                point = int(k) + offset;
            }
        }
    }
    // A click that hits nothing keeps the number shown before.
    if (point >= 0) {
        clickedPoint_ = point;
        RewriteTexts();
    }
    return QWidget::eventFilter(watched, event);
}

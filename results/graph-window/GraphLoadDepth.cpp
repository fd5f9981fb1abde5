// The graph window in load-depth mode: the model's force-depth curve with its evaluation, a
// measured curve read from the instrument's test-data file or a text file, and the fit of the top
// modulus or the sphere radius to it. The curves, the evaluation and the searches are the headless
// LoadDepth routines; this window gathers their input and shows what they give.

#include "GraphWindow.h"

#include "AxisNumberFormat.h"
#include "GraphTexts.h"
#include "ImportData.h"
#include "ImportLDCurve.h"
#include "InstrumentFile.h"
#include "Parameter.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"
#include "SolverServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <limits>

using namespace Parameter;
namespace R = RessourceStringUnit;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double LengthFactorOf(const Model& m) { return UnitFactor(utLength, m.BasicUnits.iLength); }
double ForceFactorOf(const Model& m) { return UnitFactor(utForce, m.BasicUnits.iForce); }

// Axis titles of the force-depth chart: force against depth (or depth / contact radius).
void DepthAxisTitles(Results::ChartModel& c, const Model& m)
{
    c.axis(Results::LeftAxis).title =
        R::AllResults_F + QStringLiteral(" (") + UnitName(utForce, m.BasicUnits.iForce) + QStringLiteral(")");
    c.axis(Results::BottomAxis).title =
        R::AllResults_h +
        (m.Normalized ? QStringLiteral(" /a") : QStringLiteral(" (") + UnitName(utLength, m.BasicUnits.iLength) + u')');
}

double SeriesMax(const std::vector<double>& v)
{
    double top = 0;
    for (double x : v)
        if (std::isfinite(x)) top = std::max(top, x);
    return top;
}

}  // namespace

void TGraphForm::buildDepthPanel(QVBoxLayout* col)
{
    LDPanel = new QWidget(this);
    LDPanel->setObjectName(QStringLiteral("LDPanel"));
    auto* l = new QVBoxLayout(LDPanel);
    l->setContentsMargins(0, 0, 0, 0);

    auto* files = new QHBoxLayout;
    OpenSpeedButton = new QToolButton(LDPanel);
    OpenSpeedButton->setObjectName(QStringLiteral("OpenSpeedButton"));
    OpenSpeedButton->setText(QStringLiteral("Open"));
    ImportSpeedButton = new QToolButton(LDPanel);
    ImportSpeedButton->setObjectName(QStringLiteral("ImportSpeedButton"));
    ImportSpeedButton->setText(QStringLiteral("Import"));
    files->addWidget(OpenSpeedButton);
    files->addWidget(ImportSpeedButton);
    files->addStretch(1);
    l->addLayout(files);

    auto* fitBox = new QGroupBox(QStringLiteral("Fit parameter"), LDPanel);
    fitBox->setObjectName(QStringLiteral("LDFitRadioGroup"));
    auto* fl = new QVBoxLayout(fitBox);
    LDFitRadioGroup = new QButtonGroup(this);
    const char* fitNames[] = {"LDFitModulus", "LDFitRadius"};
    const char* fitTexts[] = {"Young's modulus", "Sphere radius"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(QLatin1String(fitTexts[i]), fitBox);
        b->setObjectName(QLatin1String(fitNames[i]));
        LDFitRadioGroup->addButton(b, i);
        fl->addWidget(b);
    }
    LDFitRadioGroup->button(0)->setChecked(true);
    l->addWidget(fitBox);

    auto* range = new QGridLayout;
    auto spin = [&](const char* name, const char* text, int row, int col0, int lo, int hi, int value) {
        auto* s = new QSpinBox(LDPanel);
        s->setObjectName(QLatin1String(name));
        s->setRange(lo, hi);
        s->setValue(value);
        auto* lab = new QLabel(QLatin1String(text), LDPanel);
        lab->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
        range->addWidget(lab, row, col0);
        range->addWidget(s, row, col0 + 1);
        return s;
    };
    StartPoint = spin("StartPoint", "From", 0, 0, 1, 10000, 1);
    EndPoint = spin("EndPoint", "to", 0, 2, 1, 20000, 100);
    Period = spin("Period", "Period", 1, 0, 1, 100, 1);
    l->addLayout(range);

    UseRfunction = new QCheckBox(QStringLiteral("Use radius function"), LDPanel);
    UseRfunction->setObjectName(QStringLiteral("UseRfunction"));
    UseRfunction->setVisible(false);
    l->addWidget(UseRfunction);
    MeasurementCheckBox = new QCheckBox(QStringLiteral("Show measurement"), LDPanel);
    MeasurementCheckBox->setObjectName(QStringLiteral("MeasurementCheckBox"));
    MeasurementCheckBox->setChecked(true);
    l->addWidget(MeasurementCheckBox);
    FitLDButton = new QPushButton(QStringLiteral("Calculation"), LDPanel);
    FitLDButton->setObjectName(QStringLiteral("FitLDButton"));
    FitLDButton->setEnabled(false);
    l->addWidget(FitLDButton);

    connect(OpenSpeedButton, &QToolButton::clicked, this, &TGraphForm::OpenSpeedButtonClick);
    connect(ImportSpeedButton, &QToolButton::clicked, this, &TGraphForm::ImportSpeedButtonClick);
    connect(MeasurementCheckBox, &QCheckBox::clicked, this, &TGraphForm::MeasurementCheckBoxClick);
    connect(FitLDButton, &QPushButton::clicked, this, &TGraphForm::FitLDButtonClick);
    LDPanel->setVisible(false);
    col->addWidget(LDPanel);
}

void TGraphForm::showDepthPanel(int mode)
{
    const Model& m = CurrentModel();
    const bool depth = mode == 3;
    LDPanel->setVisible(depth && m.ContactMode == cmContact && m.geo == geSphere);
    LDPanel->setEnabled(depth && !running());
    if (!depth) return;
    ShowContactCheckBox->setText(R::GraphWindow_Tangent);
    ShowContactCheckBox->setEnabled(true);
    ShowInterface->setChecked(false);
    if (auto* marks = findChild<QCheckBox*>(QStringLiteral("PointMarksCheckBox"))) marks->setChecked(false);
    document_->update([&](Results::ChartModel& c) {
        if (auto* s = c.find(QStringLiteral("LineSeries"))) s->marksVisible = false;
        DepthAxisTitles(c, m);
    });
    showMeasurement();
}

void TGraphForm::showMeasurement()
{
    const Model& m = CurrentModel();
    const double lf = LengthFactorOf(m), ff = ForceFactorOf(m);
    const bool on = MeasurementCheckBox->isChecked() && m.GraphMode == 3;
    document_->update([&](Results::ChartModel& c) {
        Results::Series* s = c.find(QStringLiteral("MeasurementSeries"));
        if (!s) return;
        s->clear();
        for (std::size_t i = 0; i < measured_.h.size(); ++i) s->add(measured_.h[i] * lf, measured_.F[i] * ff);
        s->title = R::GraphWindow_Measurement;
        s->color = Qt::blue;
        s->active = on && !measured_.h.empty();
    });
}

void TGraphForm::MeasurementCheckBoxClick() { showMeasurement(); }

void TGraphForm::readImportDescription()
{
    const QString ini = ProgramPath + QStringLiteral("ImportLD.ini");
    if (QFileInfo::exists(ini)) {
        ConfigFilesUnit::ReadImportStructure(ini, aImport);
        return;
    }
    // Depth (µm) in the first column, force (mN) in the second, tab-separated, no header.
    aImport.toplines = aImport.footlines = 0;
    aImport.Delimiter = u'\t';
    aImport.DelimiterIndex = 0;
    aImport.FileExtension = QStringLiteral("TXT");
    aImport.hColumn = 1;
    aImport.FColumn = 2;
    aImport.hUnitIndex = 2;
    aImport.FUnitIndex = 2;
}

LoadDepth::FitOptions TGraphForm::fitOptions() const
{
    LoadDepth::FitOptions o;
    o.parameter =
        LDFitRadioGroup->checkedId() == 1 ? LoadDepth::FitParameter::Radius : LoadDepth::FitParameter::Modulus;
    o.range = {StartPoint->value(), EndPoint->value(), Period->value()};
    o.radiusFunction.use = UseRfunction->isVisible() && UseRfunction->isChecked();
    o.radiusFunction.indenter = TestInfo.indenter();
    // The scatter belongs to an averaged instrument curve; a text curve has none.
    o.avrNumber = instrumentRead_ ? std::max(1, int(TestInfo.AvrNumber())) : 1;
    return o;
}

void TGraphForm::writeDepthText(const QStringList& lines)
{
    // One tab stop just past the longest label keeps the numbers in one column.
    int stop = 0;
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    for (const QString& line : lines) {
        const QString label = line.section(u'\t', 0, 0);
        if (!label.contains(digit)) stop = std::max(stop, RichEdit1->fontMetrics().horizontalAdvance(label));
    }
    RichEdit1->setTabStopDistance(stop + 6);
    RichEdit1->setPlainText(lines.join(u'\n'));
    RichEdit1->moveCursor(QTextCursor::Start);
}

void TGraphForm::drawDepthCurve(const Model& m, const LoadDepth::Curve& c)
{
    shownCurve_ = c;
    shownModel_ = m;
    const LoadDepth::DisplayPoints d = LoadDepth::ToDisplay(c, m);
    const auto* marksBox = findChild<QCheckBox*>(QStringLiteral("PointMarksCheckBox"));
    const bool marks = marksBox && marksBox->isChecked();
    document_->update([&](Results::ChartModel& chart) {
        Results::Series* s = chart.find(QStringLiteral("LineSeries"));
        s->clear();
        for (std::size_t i = 0; i < d.x.size(); ++i) s->add(d.x[i], d.y[i]);
        s->title = R::GraphWindow_Model;
        s->marksVisible = marks;
        s->active = true;
        DepthAxisTitles(chart, m);
        chart.axis(Results::BottomAxis).automatic = true;
        chart.axis(Results::LeftAxis).automatic = true;
        chart.axis(Results::LeftAxis).inverted = false;
    });
    FitLoadDepthCurve();
}

void TGraphForm::writeDepthTexts(Results::ChartModel& c) const
{
    // Without a curve the chart describes the model as it is now.
    const Model& m = shownCurve_.h.empty() ? CurrentModel() : shownModel_;
    DepthAxisTitles(c, m);
    if (Results::Series* s = c.find(QStringLiteral("LineSeries")); s && !shownCurve_.h.empty())
        s->title = R::GraphWindow_Model;
    if (Results::Series* s = c.find(QStringLiteral("ContactSeries"))) s->title = R::GraphWindow_TangentLine;
    writeTitleAndFooter(c, m, m.Normalized);
}

void TGraphForm::FitLoadDepthCurve()
{
    const LoadDepth::Curve& c = shownCurve_;
    if (c.h.size() < 2) return;
    shownFit_ = LoadDepth::FitPowerLaw(c.h, c.F, c.akFull);
    const LoadDepth::PowerLaw& p = shownFit_;
    St = p.St;
    mm = p.mm;
    // A failed power law gives no modulus and no tangent.
    Ec = p.St > 0 ? p.Ec : 0;
    const Model& m = shownModel_;
    const double lf = LengthFactorOf(m), ff = ForceFactorOf(m);
    // The chart's depth unit: the length unit, or the contact radius at full load when normalised.
    const double xf = m.Normalized ? (c.akFull > 0 ? 1 / c.akFull : 0) : lf;
    hr = p.St > 0 ? p.hr * xf : 0;
    const bool show = ShowContactCheckBox->isChecked();
    document_->update([&](Results::ChartModel& chart) {
        Results::Series* s = chart.find(QStringLiteral("ContactSeries"));
        s->clear();
        if (p.St > 0) {
            s->add(hr, 0);
            s->add(p.hmax * xf, p.Fmax * ff);
        }
        s->title = R::GraphWindow_TangentLine;
        s->active = show;
    });
}

bool TGraphForm::showDepthCurve(const Model& m, const LoadDepth::Curve& c, std::uint64_t revision)
{
    const Tensoria::StatusCode code = c.status.code;
    if (code != Tensoria::StatusCode::Ok && code != Tensoria::StatusCode::Cancelled) {
        // No contact at some force, or an arrangement refused: the old chart stays.
        FailureMessage(m, code);
        return false;
    }
    const bool finished = c.status.ok();
    // A cancelled curve leaves the model as it was; a finished one gives its contact radius at
    // full load and the series order it was computed with.
    if (finished && !requestWaiting() && !inputsChangedSince(revision)) {
        EditModel(Change::SolverResult, [&] {
            Par.ak = c.akFull;
            SetPressures(Par);  // at full load, as the status bar shows them
            accuracy = std::uint8_t(c.accuracy);
        });
    }
    const Results::ChartDocument::Batch batch(*document_);  // curve, titles and axes: one redraw
    drawDepthCurve(m, c);
    // A cancelled curve keeps the work of the last finished one.
    if (finished) We = LoadDepth::ElasticWork(c.h, c.F);
    LoadDepth::Evaluation e;
    e.fit = shownFit_;
    e.We = We;
    e.epsilon = Calculations::Epsilon(mm);
    e.ak = c.akFull;
    ShowInterface->setChecked(false);
    document_->update([&](Results::ChartModel& chart) { writeTitleAndFooter(chart, m, m.Normalized); });
    if (AllowUpdate()) {
        shownEvaluation_ = e;
        boxText_ = BoxText::Evaluation;
        writeDepthText(LoadDepth::TextLines(e, m));
    }
    document_->update([](Results::ChartModel& c) { AxisNumberFormat::SetAxisNumberFormat(c); });
    // A curve estimated to be more than 1 % off is not shown without a word, as a line or a map.
    if (finished && c.accuracyWarning()) Message(R::Main_HighRatio, false);
    return true;
}

bool TGraphForm::ReadMeasuredCurve(const QString& fileName, int filterIndex)
{
    document_->update([](Results::ChartModel& c) {
        if (auto* s = c.find(QStringLiteral("MeasurementSeries"))) s->clear();
    });
    LoadDepth::MeasuredCurve mc;
    bool ok = false;
    ConfigFilesUnit::TTestInformation5 info;
    if (filterIndex == 1) {
        std::vector<ConfigFilesUnit::TSequenz5> a, b;
        std::vector<ConfigFilesUnit::TStageSequenz> st;
        std::vector<ConfigFilesUnit::TChannelProperties> fp, sp;
        std::vector<ConfigFilesUnit::TCalcChannelProperties> cp;
        ConfigFilesUnit::TDataMatrix fast, slow, calc;
        ok = ConfigFilesUnit::Read_DAT5(fileName, info, a, b, st, fp, sp, cp, fast, slow, calc);
        if (ok) mc = LoadDepth::FromSequences(a, info.AppSettings_seqN(), fast, calc, ID, info.AvrNumber());
    } else {
        if (QFileInfo::exists(ProgramPath + QStringLiteral("ImportLD.ini"))) readImportDescription();
        ConfigFilesUnit::TDataMatrix data;
        int rows = 0, cols = 0;
        QStringList titles;
        ok = ConfigFilesUnit::DataMatrixLesen(fileName, 1, aImport, data, rows, cols, titles);
        if (ok) mc = LoadDepth::FromTextMatrix(data, aImport);
    }
    // The readers have said why a file could not be read.
    FitLDButton->setEnabled(false);
    if (!ok) return false;
    if (!mc.status.ok()) {
        Message(R::Profile_IncorrectDataStruc, true);
        return false;
    }
    if (filterIndex == 1) {
        TestInfo = info;
        SigmaF = mc.SigmaF;
        Sigmah = mc.Sigmah;
    }
    instrumentRead_ = filterIndex == 1;
    measured_ = std::move(mc);
    const int n = int(measured_.h.size());
    FitLDButton->setEnabled(n > 0);
    showMeasurement();

    // The fit range covers the whole curve; the period keeps it at about 50 points.
    EndPoint->setMaximum(std::max(n, 1));
    EndPoint->setValue(std::max(n, 1));
    Period->setValue(n / 50 + 1);
    Period->setMaximum(std::max(1, (EndPoint->value() - StartPoint->value()) / 5));
    const bool rfunction = instrumentRead_ && TestInfo.indenter().Fittype() == 4;
    UseRfunction->setVisible(rfunction);
    if (!rfunction) UseRfunction->setChecked(false);
    if (auto* legend = findChild<QCheckBox*>(QStringLiteral("LegendBox"))) legend->setChecked(true);
    document_->update([](Results::ChartModel& c) {
        c.legend.visible = true;
        c.legend.pointValues = false;
        c.legend.customPosition = true;
        c.legend.left = 180;
        c.legend.top = 80;
        c.legend.fontSize = 10;
    });

    // The model follows the measurement: its sphere radius and its largest force.
    const double radius = instrumentRead_ && TestInfo.indenter_typ() == 2 ? TestInfo.indenter_IstRadius() : 0;
    // A sphere of no size (0, negative, not a number) is no radius: the model keeps its own.
    const bool takeRadius = instrumentRead_ && TestInfo.indenter_typ() == 2 && std::isfinite(radius) && radius > 0;
    EditModel(Changes(Change::Quantity) | Change::LoadCase, [&] {
        Model& m = CurrentModel();
        m.Normalized = false;
        if (takeRadius) m.Par.radius = radius;
        if (n > 0) m.Par.Fn = SeriesMax(measured_.F);
    });
    if (instrumentRead_ && TestInfo.indenter_typ() == 2 && !takeRadius)
        Message(R::General_InvalidFormat + QFileInfo(fileName).fileName() + QStringLiteral("\n") +
                    R::AllResults_R_D + QStringLiteral(": ") + QString::number(radius),
                false);
    SetTitleAndFooter();
    NewCalculation();  // the model curve at the measured force, whatever immediate calculation says
    return true;
}

void TGraphForm::OpenSpeedButtonClick()
{
    const QString ext = aImport.FileExtension.isEmpty() ? QStringLiteral("TXT") : aImport.FileExtension.left(6);
    const QStringList filters{
        RessourceStringUnit::ShownFilter(QStringLiteral("Vandrix 5 data file (*.AVR)")),
        RessourceStringUnit::ShownFilter(QStringLiteral("Text file with load-displacement data (*.%1)").arg(ext))};
    const QString name = QFileDialog::getOpenFileName(this, QString(), oldDataPath, filters.join(QStringLiteral(";;")));
    if (name.isEmpty()) return;
    oldDataPath = QFileInfo(name).absolutePath() + u'/';
    // A name typed under the other filter is read as what it is.
    const bool avr = QFileInfo(name).suffix().compare(QStringLiteral("AVR"), Qt::CaseInsensitive) == 0;
    ReadMeasuredCurve(name, avr ? 1 : 2);
}

void TGraphForm::ImportSpeedButtonClick()
{
    if (!importLD_) importLD_ = new TImportLDForm(this);
    importLD_->SetImportType(1);
    importLD_->exec();
}

bool TGraphForm::FitLDButtonClick()
{
    // A range that uses no point (a short curve, From beyond to) is refused.
    const LoadDepth::FitOptions o = fitOptions();
    if (measured_.h.empty() || !o.range.Valid(int(measured_.h.size()))) {
        Message(R::FitMath_NotEnoughData, false);
        return false;
    }
    return FitLdGraph();
}

bool TGraphForm::FitLdGraph()
{
    if (CalculationRunning() || !fitOptions().range.Valid(int(measured_.h.size()))) return false;
    const auto answer = submitJob(Tensoria::JobRole::Run, [this](Outcome& out) { return prepareFit(out); });
    return answer == Tensoria::JobManager::Answer::Started || answer == Tensoria::JobManager::Answer::Waiting;
}

bool TGraphForm::prepareFit(Outcome& out)
{
    LoadDepth::FitOptions o = fitOptions();
    if (!o.range.Valid(int(measured_.h.size()))) return false;
    // The fit runs at the series order of its coating count on a snapshot: the model stays as it is.
    Model snapshot = CurrentModel();
    snapshot.accuracy = std::uint8_t(LoadDepth::FitOrder(snapshot.schichten));
    // While it searches, the text box shows the parameter tried and its mean difference (at most
    // ten a second; the last lines give way to the result).
    QPointer<TGraphForm> self(this);
    auto units = std::make_shared<const Model>(snapshot);
    auto lastShown = std::make_shared<std::atomic<std::int64_t>>(0);
    const LoadDepth::FitParameter parameter = o.parameter;
    o.onStep = [self, units, lastShown, parameter](double value, double D) {
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
        std::int64_t last = lastShown->load(std::memory_order_relaxed);
        if (now - last < 100 || !lastShown->compare_exchange_strong(last, now)) return;
        const QStringList lines = LoadDepth::FitProgressLines(parameter, value, D, *units);
        QMetaObject::invokeMethod(
            self,
            [self, lines] {
                if (self && self->running()) self->writeDepthText(lines);
            },
            Qt::QueuedConnection);
    };
    xw = measured_.h;
    yw = measured_.F;
    return prepareDepthRun(out, RunKind::Fit, std::move(snapshot), o);
}

void TGraphForm::showFit(const Model& m, const LoadDepth::FitResult& r, const LoadDepth::FitOptions& o)
{
    lastFit_ = r;
    lastFitOptions_ = o;
    lastFitModel_ = m;
    xf = r.best.xf;
    if (r.best.curve.h.size() > 1) drawDepthCurve(m, r.best.curve);
    boxText_ = BoxText::Fit;
    writeDepthText(LoadDepth::FitTextLines(r, o, m));
    // Both curves whole, from the origin.
    const Results::ChartModel& now = document_->model();
    double xmax = 0, ymax = 0;
    for (const char* name : {"LineSeries", "MeasurementSeries"}) {
        const Results::Series* s = now.find(QLatin1String(name));
        if (!s || !s->active) continue;
        xmax = std::max(xmax, SeriesMax(s->x));
        ymax = std::max(ymax, SeriesMax(s->y));
    }
    document_->update([&](Results::ChartModel& c) {
        if (xmax > 0) {
            Results::Axis& b = c.axis(Results::BottomAxis);
            b.automatic = false;
            b.minimum = 0;
            b.maximum = 1.1 * xmax;
        }
        if (ymax > 0) {
            Results::Axis& l = c.axis(Results::LeftAxis);
            l.automatic = false;
            l.minimum = 0;
            l.maximum = 1.1 * ymax;
            l.labelFormat = ymax < 1 ? QStringLiteral("#,##0.00##") : QStringLiteral("#,##0.0##");
        }
        c.legend.visible = true;
    });
}

void TGraphForm::BerechneEfehler(double& halfWidth) const
{
    halfWidth = NaN;
    if (!lastFit_ || !lastFit_->status.ok()) return;
    Model fitted = lastFitModel_;
    if (lastFitOptions_.parameter == LoadDepth::FitParameter::Radius)
        fitted.Par.radius = lastFit_->value;
    else if (fitted.Mat.size() > fitted.schichten)
        fitted.Mat[fitted.schichten].E = lastFit_->value;
    if (lastFitOptions_.avrNumber <= 1) {
        halfWidth = 0;  // a single curve has no scatter
        return;
    }
    const LoadDepth::FitResult e = LoadDepth::BerechneEfehler(fitted, measured_, lastFitOptions_);
    if (e.status.ok()) halfWidth = e.halfWidth;
}

double TGraphForm::GetFitDepth(double F, double x) const
{
    LoadDepth::RadiusFunction rf;
    rf.use = UseRfunction->isVisible() && UseRfunction->isChecked();
    rf.indenter = TestInfo.indenter();
    double start = 0;
    return LoadDepth::GetFitDepth(CurrentModel(), F, x, rf, start);
}

#include "GraphWindow.h"

#include "AxisNumberFormat.h"
#include "ChartPlotView.h"
#include "ChartRegistry.h"
#include "FormTranslation.h"
#include "InputRanges.h"
#include "GraphChart.h"
#include "GraphExportFrame.h"
#include "GraphTexts.h"
#include "DefaultParameters.h"
#include "FileUi.h"
#include "LevelFile.h"
#include "LevelsForm.h"
#include "ModelWindow.h"
#include "MapDecorations.h"
#include "ApplicationState.h"
#include "ModelDocument.h"
#include "Parameter.h"
#include "ParameterUnits.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "SurfaceView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Parameter;
namespace R = RessourceStringUnit;

bool TGraphForm::AllowUpdate() { return !ApplicationState::Instance().filling(); }

void TGraphForm::Message(const QString& text, bool error)
{
    using ConfigFilesUnit::MessageIcon;
    ConfigFilesUnit::CurrentFileUi().ShowMessage(text, error ? R::General_Error : R::General_Information,
                                                 error ? MessageIcon::Error : MessageIcon::Warning);
}

void TGraphForm::FailureMessage(const Parameter::Model& m, Tensoria::StatusCode code)
{
    if (const QString problem = InputRanges::ArrangementProblem(m); !problem.isEmpty())
        Message(problem, true);
    else
        Message(R::AllResults_a + QStringLiteral(": ") + QString::fromLatin1(Tensoria::ToString(code).data()), true);
}

namespace {

QString LengthUnitText() { return LengthUnit[std::min<std::size_t>(BasicUnits.iLength, LengthUnit.size() - 1)]; }
QString AngleUnitText() { return AngleUnit[std::min<std::size_t>(BasicUnits.iAngle, AngleUnit.size() - 1)]; }
double LengthFactor() { return UnitFactor(utLength, BasicUnits.iLength); }
double AngleFactor() { return UnitFactor(utAngle, BasicUnits.iAngle); }

}  // namespace

TGraphForm::TGraphForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphForm"));
    setWindowTitle(QStringLiteral("Curves"));
    document_ = new Results::ChartDocument(this);
    document_->setModel(Results::MakeGraphChart());
    buildUi();
    // Creation: levels 5 to 40, line mode, 30 levels, XZ.
    EditModel(Changes(Change::PlotRange) | Change::Levels, [] {
        GraphMode = 0;
        AnzLevels = 30;
        myLevels.assign(std::size_t(AnzLevels), 0.0);
        schnitt = XZ;
    });
    {
        const QSignalBlocker filling(LevelsSpinEdit);
        LevelsSpinEdit->setValue(AnzLevels);
    }
    connect(document_, &Results::ChartDocument::changed, this, &TGraphForm::chartChanged);
    // Activation: the focus entering the window registers its chart with the commander.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now)) registerChart();
    });
    SetGraphMode();
    // The window follows the model itself: units, coordinates and geometry fit its captions and
    // edits, a new quantity its strength overlay, new layers or materials the strength limits, a
    // project its plane and mode; the language translates it.
    new TModelSubscription(this,
                           Change::Layers | Change::Materials | Change::Quantity | Change::Units | Change::Coordinates |
                               Change::Geometry | Change::Replaced | Change::Language,
                           [this](Parameter::Changes what) { followModel(what); },
                           Change::Language);  // the rest also while another page is in front
}

void TGraphForm::followModel(Parameter::Changes what)
{
    if (what & Change::Language) RessourceStringUnit::SetLanguageDFM(this, ProgramLanguage);
    if (what & Change::Replaced) {
        SetSchnitt();
        SetGraphMode();
    }
    if (what & (Change::Units | Change::Coordinates | Change::Geometry | Change::Language | Change::Replaced))
        UpdateUnits();
    if (what & (Change::Quantity | Change::Replaced)) {
        // Displacements and strains have no strength to compare with.
        if (stress == 7 || stress == 8 || stress == 9 || stress > 17) ShowLimits->setChecked(false);
        EnableLimits();
    }
    if (what & (Change::Layers | Change::Materials | Change::Quantity | Change::Units | Change::Replaced |
                Change::Language))
        UpdateLimitType(bool(what & (Change::Layers | Change::Materials | Change::Replaced)));
    if (what & (Change::Layers | Change::Materials | Change::Replaced) && ShowLimits->isChecked()) FillLimitSeries();
    if (what & Change::Language) rewriteTexts();
}

void TGraphForm::UpdateLimitType(bool layersChanged)
{
    const ConfigFilesUnit::LimitTexts t = ConfigFilesUnit::TopLayerLimit();
    LimitTypeLabel->setText(t.limitTypeLabel);
    const bool strength = stress == 1 || stress == 2 || stress == 13 || stress == 17;
    if (strength || layersChanged) LimitRealEdit->SetWert(t.value);
}

QWidget* TGraphForm::chartView() const
{
    if (views_->currentWidget() == surfaceView_ && surfaceView_) return surfaceView_;
    return plotView_;
}

void TGraphForm::registerChart()
{
    TChartRegistry::Register(windowTitle(), document_, chartView());
}

bool TGraphForm::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the chart registers it before the commander acts on the click.
    if (event->type() == QEvent::MouseButtonPress) registerChart();
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* w = qobject_cast<QWidget*>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && w && w->hasFocus() && isAncestorOf(w)) {
            QWidget* next = w->nextInFocusChain();
            while (next != w && !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()))
                next = next->nextInFocusChain();
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // Controls shown, hidden or translated: the column takes the width of its widest row.
    if (event->type() == QEvent::LayoutRequest && sideScroll_ && (watched == sideScroll_->widget() || watched == exportRow_)) fitSideColumn();
    return QWidget::eventFilter(watched, event);
}

TGraphForm::~TGraphForm()
{
    Tensoria::JobManager::Instance().cancelAndWait(this);
    TChartRegistry::Unregister(document_);
}

void TGraphForm::buildUi()
{
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    views_ = new QStackedWidget(this);
    plotView_ = new Results::ChartPlotView(views_);
    plotView_->setObjectName(QStringLiteral("Chart1"));
    plotView_->setDocument(document_);
    views_->addWidget(plotView_);
    plotView_->installEventFilter(this);
    for (QWidget* child : plotView_->findChildren<QWidget*>()) child->installEventFilter(this);
    top->addWidget(views_, 1);

    sideScroll_ = new QScrollArea(this);
    sideScroll_->setObjectName(QStringLiteral("SideScrollArea"));
    sideScroll_->setFrameShape(QFrame::NoFrame);
    sideScroll_->setWidgetResizable(true);
    sideScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("Panel13"));
    auto* col = new QVBoxLayout(side);
    col->setContentsMargins(4, 4, 4, 4);
    // The column scrolls on a short screen; the export row below it stays in view.
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(2);
    right->addWidget(sideScroll_, 1);
    top->addLayout(right);

    // The mode buttons two abreast, so that the column stays narrow beside the chart.
    auto* modes = new QGridLayout;
    modeButtons_ = new QButtonGroup(this);
    const char* modeNames[] = {"LineToolButton", "ContourToolButton", "SurfaceToolButton", "DepthToolButton"};
    const char* modeTexts[] = {"Line", "Contour", "Surface", "Depth"};
    QToolButton** modeFields[] = {&LineToolButton, &ContourToolButton, &SurfaceToolButton, &DepthToolButton};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(side);
        b->setObjectName(QLatin1String(modeNames[i]));
        b->setText(QLatin1String(modeTexts[i]));
        b->setCheckable(true);
        modeButtons_->addButton(b, i);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        modes->addWidget(b, i / 2, i % 2);
        *modeFields[i] = b;
    }
    connect(modeButtons_, &QButtonGroup::idClicked, this, &TGraphForm::LineToolButtonClick);
    col->addLayout(modes);
    buildDepthPanel(col);

    PlaneRadioGroup = new QWidget(side);
    PlaneRadioGroup->setObjectName(QStringLiteral("PlaneRadioGroup"));
    // One button a row: "XZ plane" three abreast does not fit the column, in any language.
    auto* planes = new QVBoxLayout(PlaneRadioGroup);
    planes->setContentsMargins(0, 0, 0, 0);
    planes->setSpacing(2);
    auto* planeGroup = new QButtonGroup(this);
    QRadioButton** planeFields[] = {&XZPlane, &YZPlane, &XYPlane};
    const char* planeNames[] = {"XZPlane", "YZPlane", "XYPlane"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(PlaneRadioGroup);
        b->setObjectName(QLatin1String(planeNames[i]));
        planeGroup->addButton(b, i);
        planes->addWidget(b);
        *planeFields[i] = b;
    }
    connect(planeGroup, &QButtonGroup::idClicked, this, &TGraphForm::planeClicked);
    col->addWidget(PlaneRadioGroup);

    buildPositionPanel(side, col);
    buildLevelsPanel(side, col);
    buildLimitPanel(side, col);
    buildOptionBoxes(side, col);
    buildControls(side, col);

    auto* run = new QHBoxLayout;
    ProgressBar = new QProgressBar(side);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    StopButton = new QPushButton(QStringLiteral("Stop"), side);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    connect(StopButton, &QPushButton::clicked, this, &TGraphForm::Stop);
    run->addWidget(ProgressBar);
    run->addWidget(StopButton);
    col->addLayout(run);
    ProgressBar->setVisible(false);
    StopButton->setVisible(false);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* pl = new QHBoxLayout(panel1);
    pl->setContentsMargins(0, 0, 0, 0);
    GraphExportFrame1 = new TGraphExportFrame(panel1);
    GraphExportFrame1->setObjectName(QStringLiteral("GraphExportFrame1"));
    connect(GraphExportFrame1, &TGraphExportFrame::clicked, this, [this](int tag) {
        TChartRegistry::Export(tag, document_, chartView(), windowTitle());
    });
    pl->addWidget(GraphExportFrame1);
    auto* copyToPanel = new QToolButton(panel1);
    copyToPanel->setObjectName(QStringLiteral("CopyChartCompareButton"));
    copyToPanel->setText(QStringLiteral("Copy to panel"));
    copyToPanel->setToolTip(QStringLiteral("Copy graph to Comparison page"));
    connect(copyToPanel, &QToolButton::clicked, this, [this] {
        TChartRegistry::CopyToPanel(document_);
    });
    pl->addWidget(copyToPanel);
    pl->addStretch(1);

    RichEdit1 = new QTextEdit(side);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    RichEdit1->setFont(f);
    RichEdit1->setMinimumHeight(6 * RichEdit1->fontMetrics().height());
    col->addWidget(RichEdit1, 1);
    panel1->setContentsMargins(4, 0, 4, 2);
    right->addWidget(panel1);
    exportRow_ = panel1;
    // Enter in a control of the column moves to the next control (the controls keep their key
    // releases to themselves, so each is watched).
    for (QWidget* child : side->findChildren<QWidget*>()) child->installEventFilter(this);
    sideScroll_->setWidget(side);
    side->installEventFilter(this);
    panel1->installEventFilter(this);
    fitSideColumn();
}

// The fixed position's edits with their steps, and the step size.
void TGraphForm::buildPositionPanel(QWidget* side, QVBoxLayout* col)
{
    Panel2 = new QWidget(side);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* pos = new QGridLayout(Panel2);
    pos->setContentsMargins(0, 0, 0, 0);
    auto addEdit = [&](int row, const char* name, const char* label, TRealEdit*& edit, QLabel*& lab) {
        lab = new QLabel(QLatin1String(label), Panel2);
        lab->setObjectName(QStringLiteral("%1Label").arg(QLatin1String(name).left(1)));
        edit = new TRealEdit(Panel2);
        edit->setObjectName(QLatin1String(name));
        auto* up = new QToolButton(Panel2);
        up->setText(QStringLiteral("+"));
        auto* down = new QToolButton(Panel2);
        down->setText(QStringLiteral("-"));
        pos->addWidget(lab, row, 0);
        pos->addWidget(edit, row, 1);
        pos->addWidget(down, row, 2);
        pos->addWidget(up, row, 3);
        TRealEdit* e = edit;
        connect(up, &QToolButton::clicked, this, [this, e] { YPosUpClick(e, true); });
        connect(down, &QToolButton::clicked, this, [this, e] { YPosUpClick(e, false); });
        connect(edit, &TRealEdit::Committed, this, [this, e] { positionExited(e); });
        up->setObjectName(QStringLiteral("%1PosUp").arg(QLatin1String(name).left(1)));
        down->setObjectName(QStringLiteral("%1PosDown").arg(QLatin1String(name).left(1)));
    };
    addEdit(0, "XPosRealEdit", "X", XPosRealEdit, XLabel);
    addEdit(1, "YPosRealEdit", "Y", YPosRealEdit, YLabel);
    addEdit(2, "ZPosRealEdit", "Z", ZPosRealEdit, ZLabel);
    StepSizeRealEdit = new TRealEdit(Panel2);
    StepSizeRealEdit->setObjectName(QStringLiteral("StepSizeRealEdit"));
    StepSizeRealEdit->SetMinReal(0.001);
    StepSizeRealEdit->SetMaxReal(10);
    StepSizeRealEdit->SetWithLimit(true);
    StepLabel = new QLabel(QStringLiteral("Step size (µm)"), Panel2);
    StepLabel->setObjectName(QStringLiteral("StepLabel"));
    pos->addWidget(StepLabel, 3, 0);
    pos->addWidget(StepSizeRealEdit, 3, 1);
    for (int d : {-1, +1}) {
        auto* b = new QToolButton(Panel2);
        b->setObjectName(d > 0 ? QStringLiteral("StepSizeUp") : QStringLiteral("StepSizeDown"));
        b->setText(d > 0 ? QStringLiteral("+") : QStringLiteral("-"));
        pos->addWidget(b, 3, d > 0 ? 3 : 2);
        connect(b, &QToolButton::clicked, this, [this, d] { StepSizeUpClick(d > 0); });
    }
    col->addWidget(Panel2);
}

// The count of contour levels, their own definition, or rounded values.
void TGraphForm::buildLevelsPanel(QWidget* side, QVBoxLayout* col)
{
    LevelsPanel = new QWidget(side);
    LevelsPanel->setObjectName(QStringLiteral("LevelsPanel"));
    auto* lev = new QHBoxLayout(LevelsPanel);
    lev->setContentsMargins(0, 0, 0, 0);
    LevelsSpinEdit = new QSpinBox(LevelsPanel);
    LevelsSpinEdit->setObjectName(QStringLiteral("LevelsSpinEdit"));
    LevelsSpinEdit->setRange(Results::LevelFile::kMinCount, Results::LevelFile::kMaxCount);  // as the dialog and files
    DefineLevelsButton = new QPushButton(QStringLiteral("Define"), LevelsPanel);
    DefineLevelsButton->setObjectName(QStringLiteral("DefineLevelsButton"));
    AutoLevelsCheckBox = new QCheckBox(QStringLiteral("Auto"), LevelsPanel);
    AutoLevelsCheckBox->setObjectName(QStringLiteral("AutoLevelsCheckBox"));
    AutoLevelsCheckBox->setChecked(true);
    AutoLevelsCheckBox->setToolTip(QStringLiteral("Show equal stress lines for rounded values (may not be equal steps)"));
    lev->addWidget(LevelsSpinEdit);
    lev->addWidget(DefineLevelsButton);
    lev->addWidget(AutoLevelsCheckBox);
    connect(LevelsSpinEdit, &QSpinBox::valueChanged, this, &TGraphForm::LevelsSpinEditChange);
    connect(AutoLevelsCheckBox, &QCheckBox::clicked, this, &TGraphForm::AutoLevelsCheckBoxClick);
    connect(DefineLevelsButton, &QPushButton::clicked, this, &TGraphForm::DefineLevelsButtonClick);
    col->addWidget(LevelsPanel);
}

// The limit of the values drawn: all, those below or those above it.
void TGraphForm::buildLimitPanel(QWidget* side, QVBoxLayout* col)
{
    Panel4 = new QWidget(side);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* lim = new QGridLayout(Panel4);
    lim->setContentsMargins(0, 0, 0, 0);
    LimitLabel = new QLabel(QStringLiteral("Limit"), Panel4);
    LimitLabel->setObjectName(QStringLiteral("LimitLabel"));
    LimitRealEdit = new TRealEdit(Panel4);
    LimitRealEdit->setObjectName(QStringLiteral("LimitRealEdit"));
    LimitRealEdit->setToolTip(QStringLiteral("Stress limit for presentation"));
    LimitTypeLabel = new QLabel(Panel4);
    LimitTypeLabel->setObjectName(QStringLiteral("LimitTypeLabel"));
    lim->addWidget(LimitLabel, 0, 0);
    lim->addWidget(LimitRealEdit, 0, 1);
    lim->addWidget(LimitTypeLabel, 2, 0, 1, 2);
    // The filter of the plotted values: a group "Show" with its three choices.
    auto* limitBox = new QGroupBox(QStringLiteral("Show"), Panel4);
    limitBox->setObjectName(QStringLiteral("LimitGroup"));
    limitBox->setProperty("radioGroup", true);
    limitBox->setToolTip(QStringLiteral("Show stress values above/below limit"));
    auto* limitRow = new QHBoxLayout(limitBox);
    limitRow->setContentsMargins(4, 2, 4, 2);
    lim->addWidget(limitBox, 1, 0, 1, 2);
    LimitGroup = new QButtonGroup(this);
    const char* limitNames[] = {"LimitAll", "LimitBelow", "LimitAbove"};
    const char* limitTexts[] = {"All", "Below", "Above"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QLatin1String(limitTexts[i]), limitBox);
        b->setObjectName(QLatin1String(limitNames[i]));
        LimitGroup->addButton(b, i);
        limitRow->addWidget(b);
    }
    LimitGroup->button(0)->setChecked(true);
    connect(LimitGroup, &QButtonGroup::idClicked, this, &TGraphForm::LimitGroupClick);
    connect(LimitRealEdit, &TRealEdit::Committed, this, [this] {
        if (limitMode() != 0) LimitGroupClick();
    });
    col->addWidget(Panel4);
}

// The chart's options: title, contact range, interfaces, colours, strength, footer, legend, ...
void TGraphForm::buildOptionBoxes(QWidget* side, QVBoxLayout* col)
{
    auto* boxes = new QWidget(side);
    boxes->setObjectName(QStringLiteral("Panel5"));
    auto* bl = new QVBoxLayout(boxes);
    bl->setContentsMargins(0, 0, 0, 0);
    auto box = [&](const char* name, const char* text, bool checked) {
        auto* b = new QCheckBox(QLatin1String(text), boxes);
        b->setObjectName(QLatin1String(name));
        b->setChecked(checked);
        bl->addWidget(b);
        return b;
    };
    WithTitle = box("WithTitle", "Title", true);
    ShowContactCheckBox = box("ShowContactCheckBox", "Show contact range", false);
    ShowInterface = box("ShowInterface", "Show interface", true);
    FullColorCheckBox = box("FullColorCheckBox", "Full color", true);
    ShowLimits = box("ShowLimits", "Show strength", false);
    FooterCheckBox = box("FooterCheckBox", "Footer", true);
    auto* legendBox = box("LegendBox", "Legend", true);
    auto* invertBox = box("InvertBox", "Invert", false);
    auto* pointMarks = box("PointMarksCheckBox", "Point marks", true);
    FooterCheckBox->setToolTip(QStringLiteral("Show footer in graph"));
    legendBox->setToolTip(QStringLiteral("Show legend"));
    invertBox->setToolTip(QStringLiteral("Invert stress axis"));
    FullColorCheckBox->setToolTip(QStringLiteral("Fill contours with colors"));
    pointMarks->setToolTip(QStringLiteral("Show point marks at positions of calculation (see spacing) "));
    connectChartOptions(legendBox, invertBox, pointMarks);
    col->addWidget(boxes);
}

void TGraphForm::fitSideColumn()
{
    QWidget* side = sideScroll_->widget();
    const int width = std::max({230, side->minimumSizeHint().width(), exportRow_ ? exportRow_->minimumSizeHint().width() : 0}) +
                      sideScroll_->verticalScrollBar()->sizeHint().width();
    if (sideScroll_->width() != width || sideScroll_->minimumWidth() != width) sideScroll_->setFixedWidth(width);
}

void TGraphForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    StepSize = 0.1;  // each showing starts with the fine step
    nfak = 1;
    readImportDescription();
    SetSchnitt();
    UpdateUnits();
    registerChart();
}

void TGraphForm::closeEvent(QCloseEvent* e)
{
    if (CalculationRunning()) {
        e->ignore();
        return;
    }
    TChartRegistry::Unregister(document_);
    QWidget::closeEvent(e);
}

int TGraphForm::limitMode() const { return std::max(0, LimitGroup->checkedId()); }

void TGraphForm::SetGraphMode()
{
    TChartRegistry::Unregister(document_);
    const int mode = std::min<int>(GraphMode, 3);
    if (auto* b = modeButtons_->button(mode)) b->setChecked(true);
    document_->update([&](Results::ChartModel& c) {
        Results::ApplyGraphMode(c, mode, objectName(), AnzLevels, views_->height());
        writeFixedSeriesTitles(c);  // the tangent of the load-depth curve is the contact range elsewhere
        if (auto* s = c.find(QStringLiteral("ContourSeries"))) s->contour.filled = FullColorCheckBox->isChecked();
    });
    Panel2->setVisible(mode < 3);
    PlaneRadioGroup->setVisible(mode < 3);
    LevelsPanel->setVisible(mode == 1);
    ShowInterface->setVisible(schichten > 0 && (schnitt == XZ || schnitt == YZ) && mode == 1);
    ShowContactCheckBox->setText(R::GraphWindow_ShowRange);
    DefineLevelsButton->setEnabled(mode == 1);
    followModeBoxes(mode);
    Panel4->setVisible(mode != 3);
    Panel3->setVisible(mode != 3);
    GraphExportFrame1->CopyCompareButton()->setVisible(mode == 0 || mode == 3);
    if (mode == Results::SurfaceMode && !surfaceView_) {
        // The 3-D view needs OpenGL; it is made only when a surface is shown.
        surfaceView_ = new Results::SurfaceView(views_);
        surfaceView_->setObjectName(QStringLiteral("SurfaceView"));
        surfaceView_->setDocument(document_);
        views_->addWidget(surfaceView_);
        surfaceView_->installEventFilter(this);
        for (QWidget* child : surfaceView_->findChildren<QWidget*>()) child->installEventFilter(this);
        if (surfaceView_->graph()) surfaceView_->graph()->installEventFilter(this);
    }
    views_->setCurrentWidget(mode == Results::SurfaceMode && surfaceView_ ? static_cast<QWidget*>(surfaceView_)
                                                                          : plotView_);
    showDepthPanel(mode);
    UpdateUnits();
    EnableLimits();
    registerChart();
}

void TGraphForm::UpdateUnits()
{
    const bool cyl = KoordinateType == koZyl;
    const QString axis = R::GraphWindow_Axis, plane = R::GraphWindow_Plane;
    if (GraphMode == 0) {
        XZPlane->setText((cyl ? QStringLiteral("R ") : QStringLiteral("X ")) + axis);
        YZPlane->setText((cyl ? QStringLiteral("F ") : QStringLiteral("Y ")) + axis);
        XYPlane->setText(QStringLiteral("Z ") + axis);
    } else {
        XZPlane->setText((cyl ? QStringLiteral("RZ ") : QStringLiteral("XZ ")) + plane);
        YZPlane->setText((cyl ? QStringLiteral("FZ ") : QStringLiteral("YZ ")) + plane);
        XYPlane->setText((cyl ? QStringLiteral("RF ") : QStringLiteral("XY ")) + plane);
    }
    // The line or plane and the depth follow the coordinate type and the geometry.
    EditModel(Change::PlotRange, [cyl] {
        if (!cyl && schnitt >= RZ) schnitt = Tschnitt(schnitt - 3);
        if (cyl && schnitt <= XY) schnitt = Tschnitt(schnitt + 3);
        if (geo != gePCrack && aPos.Z < 0) aPos.Z = 0;
    });
    const double lf = LengthFactor(), af = AngleFactor();
    const QString lu = LengthUnitText(), au = AngleUnitText();
    if (!cyl) {
        XPosRealEdit->SetMinReal(-100000);
        XPosRealEdit->SetMaxReal(100000);
        XPosRealEdit->SetValue(aPos.X * lf);
        XLabel->setText(QStringLiteral("X (%1)").arg(lu));
        YPosRealEdit->SetMinReal(-100000);
        YPosRealEdit->SetMaxReal(100000);
        YPosRealEdit->SetValue(aPos.Y * lf);
        YLabel->setText(QStringLiteral("Y (%1)").arg(lu));
    } else {
        XPosRealEdit->SetMinReal(0);
        XPosRealEdit->SetMaxReal(100000);
        XPosRealEdit->SetValue(aPos.R * lf);
        XLabel->setText(QStringLiteral("R (%1)").arg(lu));
        YPosRealEdit->SetMinReal(0);
        YPosRealEdit->SetMaxReal(2 * std::numbers::pi * af);
        YPosRealEdit->SetValue(aPos.F * af);
        YLabel->setText(QStringLiteral("F (%1)").arg(au));
    }
    if (geo == gePCrack) {
        ZPosRealEdit->SetMinReal(-100000);
    } else {
        ZPosRealEdit->SetMinReal(0);
    }
    ZPosRealEdit->SetMaxReal(100000);
    ZPosRealEdit->SetValue(aPos.Z * lf);
    ZLabel->setText(QStringLiteral("Z (%1)").arg(lu));
    ShowStepSize();
}

void TGraphForm::SetSchnitt()
{
    const int s = int(schnitt) % 3;
    QRadioButton* b[] = {XZPlane, YZPlane, XYPlane};
    b[s]->setChecked(true);
    const bool line = GraphMode == 0, map = GraphMode == 1 || GraphMode == 2;
    bool x = false, y = false, z = false;
    if (line) {
        x = s != 0;
        y = s != 1;
        z = s != 2;
    } else if (map) {
        x = s == 1;
        y = s == 0;
        z = s == 2;
    }
    auto enable = [this](TRealEdit* e, QLabel* l, const QString& letter, bool on) {
        e->setEnabled(on);
        l->setEnabled(on);
        for (const char* suffix : {"PosUp", "PosDown"})
            if (auto* w = findChild<QWidget*>(letter + QLatin1String(suffix))) w->setEnabled(on);
    };
    enable(XPosRealEdit, XLabel, QStringLiteral("X"), x);
    enable(YPosRealEdit, YLabel, QStringLiteral("Y"), y);
    enable(ZPosRealEdit, ZLabel, QStringLiteral("Z"), z);
    ShowContactCheckBox->setEnabled((line && s != 2) || GraphMode == 3);
    if (map || (line && s == 2)) ShowContactCheckBox->setChecked(false);
    ShowInterface->setVisible(schichten > 0 && (schnitt == XZ || schnitt == YZ) && GraphMode == 1);
}

void TGraphForm::chartChanged()
{
    if (surfaceView_ && views_->currentWidget() == surfaceView_) surfaceView_->rebuild();
}

void TGraphForm::Stop() { Tensoria::JobManager::Instance().cancel(this); }

namespace {

// Titles of a line graph's axes: the distance along the line and the quantity.
void LineAxisTitles(Results::ChartModel& c, const Parameter::Model& m, bool normalized)
{
    static const char* letters[] = {"X", "Y", "Z", "r", "f", "Z"};
    const int axis = std::clamp<int>(m.schnitt, 0, 5);
    const bool angle = axis == 4;
    QString bottom;
    if (normalized)
        bottom = angle ? R::ScanResults_L : R::ScanResults_L + QStringLiteral("/a");
    else
        bottom = R::ScanResults_L + QStringLiteral(" ") + QLatin1String(letters[axis]) + QStringLiteral(" (") +
                 (angle ? AngleUnitText() : LengthUnitText()) + QStringLiteral(")");
    if (angle && normalized)  // angles are never normalised: say what is plotted
        bottom = R::ScanResults_L + QStringLiteral(" f (") + AngleUnitText() + QStringLiteral(")");
    c.axis(Results::BottomAxis).title = bottom;
    const int kind = m.stress < UnitTyp.size() ? UnitTyp[m.stress] : 0;
    QString left;
    switch (kind) {
    case 0:
        left = R::AllResults_Strain;
        if (BasicUnits.iStrain != 0) left += QStringLiteral(" (") + UnitString + QStringLiteral(")");
        break;
    case 1:
        left = R::AllResults_Def + (normalized ? QStringLiteral("/a") : QStringLiteral(" (") + LengthUnitText() + ")");
        break;
    case 3:
        left = R::AllResults_Stress + (normalized ? QStringLiteral("/pm") : QStringLiteral(" (") + UnitString + ")");
        break;
    default: left = R::AllResults_Edens + QStringLiteral(" (") + EdensityUnit + u')'; break;
    }
    c.axis(Results::LeftAxis).title = left;
}

// Titles of a map's axes and its series' value name with unit.
void MapTexts(Results::ChartModel& c, const Parameter::Model& m, bool normalized)
{
    const int kind = m.stress < UnitTyp.size() ? UnitTyp[m.stress] : 0;
    const Results::MapAxisTitles titles = Results::MakeMapAxisTitles(m.schnitt, normalized, kind, BasicUnits);
    // The map series carry the value's name and unit: the exports head the value column with it.
    c.find(QStringLiteral("ContourSeries"))->title = titles.leftAxis3D;
    c.find(QStringLiteral("SurfaceSeries"))->title = titles.leftAxis3D;
    c.axis(Results::BottomAxis).title = titles.bottomAxis;
    if (m.GraphMode == 1) {
        c.axis(Results::LeftAxis).title = titles.verticalAxis;
    } else {
        c.axis(Results::LeftAxis).title = titles.leftAxis3D;
        c.axis(Results::DepthAxis).title = titles.verticalAxis;
    }
}

double Tiny0(double v) { return std::fabs(v) < 1e-5 ? 0 : v; }

}  // namespace

void TGraphForm::drawLine(const Parameter::Model& m, const Results::LineInput& in, const Results::LineRun& run)
{
    // Series, titles, overlay and axis formats: one redraw.
    const Results::ChartDocument::Batch batch(*document_);
    rememberPass(m, run.par, run.passOrders, run.field);
    const Results::LineResult& l = run.line;
    if (!l.status) {
        // A stopped line draws nothing.
        imin = imax = 0;
        document_->update([](Results::ChartModel& c) {
            c.find(QStringLiteral("LineSeries"))->clear();
            c.find(QStringLiteral("ContactSeries"))->clear();
        });
        return;
    }
    const Results::ChartScale scale = Results::MakeChartScale(m, run.par, UnitFak);
    const int axis = std::clamp<int>(m.schnitt, 0, 5);
    bfak = axis == 4 ? scale.bfak2 : scale.bfak;
    bfak2 = scale.bfak2;
    nfak = scale.normalized ? scale.nfak : 1;
    shownNormalized_ = scale.normalized;
    smin = l.smin;
    smax = l.smax;
    average = l.average;
    imin = l.imin;
    imax = l.imax;
    akv1 = l.akv1;
    akv2 = l.akv2;
    layers = l.layers;
    PosMax1 = l.counted ? Tiny0(l.position[imax - 1] * bfak) : 0;
    PosMin1 = l.counted ? Tiny0(l.position[imin - 1] * bfak) : 0;
    PosMax2 = PosMin2 = 0;
    const bool contact = ShowContactCheckBox->isChecked();
    document_->update([&](Results::ChartModel& c) {
        Results::Series* s = c.find(QStringLiteral("LineSeries"));
        s->clear();
        for (std::size_t i = 0; i < l.values.size(); ++i) {
            if (std::isnan(l.values[i]))
                s->add(l.position[i] * bfak, std::nan(""));  // a gap
            else if (l.drawn(i, in))
                s->add(l.position[i] * bfak, scale.shown(l.values[i]));
        }
        s->active = true;
        s->title = m.stress < StressName.size() ? StressName[m.stress] : QString();
        Results::Series* cs = c.find(QStringLiteral("ContactSeries"));
        cs->clear();
        cs->add(-l.edge * bfak, scale.shown(l.akv1));
        cs->add(l.edge * bfak, scale.shown(l.akv2));
        cs->active = contact;
        LineAxisTitles(c, m, scale.normalized);
        writeTitleAndFooter(c, m, scale.normalized);
    });
    if (ShowLimits->isChecked()) FillLimitSeries();
    document_->update([](Results::ChartModel& c) { AxisNumberFormat::SetAxisNumberFormat(c); });
}

void TGraphForm::drawMap(const Parameter::Model& m, const Results::MapInput& in, const Results::MapRun& run)
{
    // Series, titles, overlay and axis formats: one redraw.
    const Results::ChartDocument::Batch batch(*document_);
    rememberPass(m, run.par, run.passOrders, run.field);
    const Results::MapResult& r = run.map;
    const bool fz = m.schnitt == FZ;
    const Results::ChartScale scale = Results::MakeChartScale(m, run.par, UnitFak, fz);
    bfak = scale.bfak;
    bfak2 = scale.bfak2;
    nfak = scale.normalized ? scale.nfak : 1;
    shownNormalized_ = scale.normalized;
    const double fo = Results::FirstPlaneFactor(bfak, bfak2, m.schnitt);
    const double fi = Results::SecondPlaneFactor(bfak, bfak2, m.schnitt);
    smin = r.smin;
    smax = r.smax;
    average = r.average;
    imin = r.imin;
    imax = r.imax;
    layers = r.layers;
    const std::size_t ni = r.inner.size();
    auto at = [&](std::size_t i, double& p1, double& p2) {
        p1 = Tiny0(r.outer[(i - 1) / ni] * fo);
        p2 = Tiny0(r.inner[(i - 1) % ni] * fi);
    };
    PosMax1 = PosMax2 = PosMin1 = PosMin2 = 0;
    if (imax > 0) at(imax, PosMax1, PosMax2);
    if (imin > 0) at(imin, PosMin1, PosMin2);
    const int mode = m.GraphMode;
    const bool interfaces = m.schichten > 0 && mode == 1 && (m.schnitt == XZ || m.schnitt == YZ);
    const bool showInterfaces = ShowInterface->isChecked();
    const int levels = std::max(AnzLevels, 2);
    // Every new map starts from automatic levels: levels defined for one map never carry over to
    // the next one, which may show another quantity.
    EditModel(Change::Levels, [] { AutoLevels = true; });
    AutoLevelsCheckBox->setChecked(true);
    const bool autoLevels = true;
    document_->update([&](Results::ChartModel& c) {
        Results::MapGrid g;
        g.x.resize(r.outer.size());
        g.z.resize(ni);
        for (std::size_t i = 0; i < r.outer.size(); ++i) g.x[i] = r.outer[i] * fo;
        for (std::size_t i = 0; i < ni; ++i) g.z[i] = r.inner[i] * fi;
        g.y.resize(r.values.size());
        for (std::size_t i = 0; i < r.values.size(); ++i) g.y[i] = scale.shown(r.values[i]);
        Results::Series* cs = c.find(QStringLiteral("ContourSeries"));
        Results::Series* ss = c.find(QStringLiteral("SurfaceSeries"));
        cs->grid = g;
        cs->contour.levelCount = levels;
        cs->palette.steps = levels;
        cs->contour.autoLevels = autoLevels;
        cs->contour.levels.clear();
        cs->active = mode == 1;
        ss->grid = std::move(g);
        ss->palette.steps = levels;
        ss->active = mode == 2;
        c.positionScale = bfak;
        MapTexts(c, m, scale.normalized);
        c.axis(Results::LeftAxis).inverted = mode == 1 && in.depthPlane();
        writeTitleAndFooter(c, m, scale.normalized);
        if (interfaces) {
            Results::CreateInterfaceSeries(c, m.schichten);
            std::vector<double> hhv(m.hh.begin(), m.hh.end());
            Results::FillInterfaceSeries(c, m.schnitt, m.Pmin, m.Pmax, hhv, m.schichten, bfak, bfak2);
            Results::ShowInterfaceSeries(c, m.schichten, showInterfaces);
        } else {
            Results::ShowInterfaceSeries(c, 0, false);
        }
    });
    ShowInterface->setEnabled(interfaces);
    if (ShowLimits->isChecked()) FillLimitSeries();
    document_->update([](Results::ChartModel& c) { AxisNumberFormat::SetAxisNumberFormat(c); });
}

void TGraphForm::setLimitRange(const Parameter::Model& m)
{
    // The range of the limit edit follows the values shown, in the unit the edit shows.
    if (imax == 0) return;
    const double hi = shownNormalized_ ? smax / nfak : smax * UnitFak;
    const double lo = shownNormalized_ ? smin / nfak : smin * UnitFak;
    switch (limitMode()) {
    case 0:
        LimitRealEdit->SetMaxReal(hi);
        LimitRealEdit->SetMinReal(lo <= 0 ? lo : 0);
        break;
    case 1: LimitRealEdit->SetMinReal(lo); break;
    default: LimitRealEdit->SetMaxReal(hi); break;
    }
    writeLimitLabel(m);
}

void TGraphForm::writeLimitLabel(const Parameter::Model& m)
{
    QString unit;
    const int kind = m.stress < UnitTyp.size() ? UnitTyp[m.stress] : 0;
    if (kind == 0)
        unit = QStringLiteral(" (") + UnitString + QStringLiteral(")");
    else if (kind == 4)
        unit = QStringLiteral(" (") + EdensityUnit + u')';
    else if (!shownNormalized_)
        unit = QStringLiteral(" (") + UnitString + QStringLiteral(")");
    LimitLabel->setText(R::Main_Limit + unit);
    // A longer word or unit widens the column at once, so that the caption is not cut.
    if (auto* layout = Panel4->layout()) layout->activate();
    Panel4->updateGeometry();
    fitSideColumn();
}

void TGraphForm::writeExtrema(const Parameter::Model& m)
{
    if (m.geo == geCantilever || m.GraphMode == 3) return;
    Results::ExtremaValues v;
    v.smax = smax;
    v.smin = smin;
    v.average = average;
    v.posMax1 = PosMax1;
    v.posMax2 = PosMax2;
    v.posMin1 = PosMin1;
    v.posMin2 = PosMin2;
    v.nfak = nfak;
    v.normalized = shownNormalized_;
    v.unitFak = UnitFak;
    v.unit = UnitString;
    QString html;
    boxText_ = imax > 0 ? BoxText::Extrema : BoxText::None;
    if (imax > 0) {
        for (const Results::ExtremaLine& l :
             Results::ExtremaText(v, m.GraphMode, m.schnitt, m.BasicUnits, LocalFormat.DecimalSeparator))
            html += QStringLiteral("<div style=\"color:%1; white-space:pre\">%2</div>")
                        .arg(l.position ? QStringLiteral("blue") : QStringLiteral("black"), l.text.toHtmlEscaped());
    }
    // Written without taking the keyboard focus.
    RichEdit1->setHtml(html);
}

void TGraphForm::writeFixedSeriesTitles(Results::ChartModel& c)
{
    const std::pair<const char*, const QString*> titles[] = {
        {"ContactSeries", &R::GraphWindow_ContactPosition}, {"LimitSeries", &R::GraphWindow_Limits},
        {"LimitSeries3D", &R::GraphWindow_Limits}, {"MeasurementSeries", &R::GraphWindow_Measurement}};
    for (const auto& [name, title] : titles)
        if (Results::Series* s = c.find(QLatin1String(name))) s->title = *title;
}

void TGraphForm::rewriteTexts()
{
    // A run ending later writes its texts in the language then in force.
    if (running()) return;
    const Results::ChartDocument::Batch batch(*document_);
    const int mode = std::min<int>(GraphMode, 3);
    // The graph of the last pass, when the chart is in its mode (a mode switch since leaves the
    // chart empty: its titles are the pass's all the same).
    const bool pass = mode < 3 && pass_ && pass_->GraphMode == mode;
    document_->update([&](Results::ChartModel& c) {
        writeFixedSeriesTitles(c);
        if (pass) {
            if (mode == 0) {
                LineAxisTitles(c, *pass_, shownNormalized_);
                c.find(QStringLiteral("LineSeries"))->title =
                    pass_->stress < StressName.size() ? StressName[pass_->stress] : QString();
            } else {
                MapTexts(c, *pass_, shownNormalized_);
            }
            writeTitleAndFooter(c, *pass_, shownNormalized_);
        } else if (mode == 3) {
            writeDepthTexts(c);
        } else {
            writeTitleAndFooter(c, CurrentModel(), CurrentModel().Normalized);
        }
    });
    if (pass) writeLimitLabel(*pass_);
    // The window's own caption of the check box replaces the one of its table.
    ShowContactCheckBox->setText(mode == 3 ? R::GraphWindow_Tangent : R::GraphWindow_ShowRange);
    switch (boxText_) {
    case BoxText::Extrema:
        if (pass_) writeExtrema(*pass_);
        break;
    case BoxText::Evaluation: writeDepthText(LoadDepth::TextLines(shownEvaluation_, shownModel_)); break;
    case BoxText::Fit:
        if (lastFit_) writeDepthText(LoadDepth::FitTextLines(*lastFit_, lastFitOptions_, lastFitModel_));
        break;
    case BoxText::None: break;
    }
}

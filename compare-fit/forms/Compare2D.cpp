/*
 * Collects curves from other charts and from data files in one window, where they can be hidden,
 * marked, scaled, offset, moved between the left and right axis or passed on to the fit window.
 * The curves live in curves_, and RefreshChart rebuilds the chart series from them and from the
 * check boxes, so a handler changes its state first and refreshes afterwards. Charts come in
 * through CopyToCompareGraph and files through AddGraph and FillSeries; both end in AddSeries,
 * which enforces the curve limit and adds the check boxes. The first show resets the curve list,
 * so the window has to be shown before curves are added.
 */
#include "Compare2D.h"

#include "ChartPlotView.h"
#include "ModelWindow.h"
#include "ChartRegistry.h"
#include "ChartWindowFrame.h"
#include "ColForm.h"
#include "FileUi.h"
#include "FitFormular.h"
#include "FormTranslation.h"
#include "GraphCommander.h"
#include "GraphExportFrame.h"
#include "PageDock.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "ToolWidgets.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// RefreshChart indexes this table with CurveColourIndex, so the two have to agree on its twelve
// entries.
const QColor kColours[12] = {Qt::black,         QColor(255, 0, 0),     QColor(0, 0, 255),   QColor(0, 128, 0),
                             QColor(128, 0, 0), QColor(0, 128, 128),   QColor(128, 0, 128), QColor(128, 128, 0),
                             QColor(0, 0, 128), QColor(128, 128, 128), QColor(255, 0, 255), QColor(0, 255, 255)};

// Translates the style number from CurvePointStyle into a mark of the chart. Styles 4 and 6 share
// the upright cross, and a number not listed gives the triangle.
Results::MarkStyle MarkOf(int pointStyle)
{
    switch (pointStyle) {
    case 0: return Results::MarkStyle::Square;
    case 1: return Results::MarkStyle::Circle;
    case 4:
    case 6: return Results::MarkStyle::Cross;
    case 5: return Results::MarkStyle::DiagonalCross;
    case 7: return Results::MarkStyle::Diamond;
    default: return Results::MarkStyle::Triangle;
    }
}

// Chart axes by the order bottom, left, right, top.
constexpr Results::AxisId kAxisOrder[4] = {Results::BottomAxis, Results::LeftAxis, Results::RightAxis,
                                           Results::TopAxis};

// A radio group that shows no choice (its item index becomes -1).
void ClearChoice(Tools::RadioGroup* group)
{
    auto* buttons = group->findChild<QButtonGroup*>();
    if (!buttons || !buttons->checkedButton()) return;
    // An exclusive button group does not let its checked button be unchecked, so exclusivity is
    // lifted for the moment and then restored.
    buttons->setExclusive(false);
    buttons->checkedButton()->setChecked(false);
    buttons->setExclusive(true);
}

}  // namespace

TCompareGraph::TCompareGraph(QWidget* parent) : QWidget(parent), chart_(new Results::ChartDocument(this))
{
    // Translated when first shown and once per language switch: the curves stay.
    FollowLanguage(this, [this] {
        GraphExportFrame1->CopyCompareButton()->setText(QStringLiteral("Fit"));
        GraphExportFrame1->CopyCompareButton()->setToolTip(fitHint_);  // not the frame's own hint
        // The translated caption becomes the base text to which resizeEvent adds the size and to
        // which leaveEvent returns.
        formTitle_ = windowTitle();
    });
    setObjectName(QStringLiteral("CompareGraph"));
    setWindowTitle(QStringLiteral("Comparison"));
    // The window frees itself on closing, so it has to be created with new, and a pointer to it
    // must not be used after it was closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);  // closing the main window ends the program
    setWindowFlag(Qt::WindowStaysOnTopHint);

    CompareChart = new Results::ChartPlotView(this);
    CompareChart->setObjectName(QStringLiteral("CompareChart"));
    CompareChart->setMinimumSize(480, 360);
    AllSer = new Tools::RadioGroup(QStringLiteral("AllSer"), QStringLiteral("Show"),
                                   {QStringLiteral("All"), QStringLiteral("None")}, 2, this);
    AllSer->setItemIndex(0);
    AllSer->setToolTip(QStringLiteral("Select all or none curve"));
    AllMark = new Tools::RadioGroup(QStringLiteral("AllMark"), QStringLiteral("Marks"),
                                    {QStringLiteral("All"), QStringLiteral("None")}, 2, this);
    AllMark->setItemIndex(1);
    AllMark->setToolTip(QStringLiteral("Show point marks for all or none curve"));
    Legende = Tools::MakeCheckBox(this, QStringLiteral("Legende"), QStringLiteral("Show legend"), true);
    InOut = Tools::MakeCheckBox(this, QStringLiteral("InOut"), QStringLiteral("Inside"), true);
    ErrorBarCheckBox =
        Tools::MakeCheckBox(this, QStringLiteral("ErrorBarCheckBox"), QStringLiteral("Show error bars"), false);
    // Stays disabled until a curve or file with error bars arrives; AddSeriesData and FillSeries
    // enable and tick it.
    ErrorBarCheckBox->setEnabled(false);
    WithTitle = Tools::MakeCheckBox(this, QStringLiteral("WithTitle"), QStringLiteral("Show title"), true);
    ZeroCheckBox = Tools::MakeCheckBox(this, QStringLiteral("ZeroCheckBox"), QStringLiteral("Start at (0,0)"), false);
    ScaleRadioGroup = new Tools::RadioGroup(
        QStringLiteral("ScaleRadioGroup"), QStringLiteral("Scale to 1"),
        {QStringLiteral("None"), QStringLiteral("X-axis"), QStringLiteral("Y-axis"), QStringLiteral("Both")}, 2, this);
    ScaleRadioGroup->setItemIndex(0);
    OffsetRealEdit = new TRealEdit(this);
    OffsetRealEdit->setObjectName(QStringLiteral("OffsetRealEdit"));
    OffsetRealEdit->setText(QStringLiteral("0"));
    OffsetLabel = new QLabel(QStringLiteral("Offset"), this);
    OffsetLabel->setObjectName(QStringLiteral("OffsetLabel"));
    LeftRightSpeedButton = Tools::MakeSpeedButton(this, QStringLiteral("LeftRightSpeedButton"), 0, QString());
    LeftRightSpeedButton->setText(QStringLiteral("Left  <---->  Right"));
    AddSpeedButton = Tools::MakeSpeedButton(this, QStringLiteral("AddSpeedButton"), 0, QString());
    AddSpeedButton->setText(QStringLiteral("    Add graph"));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    ScrollBox1 = new QWidget;
    boxLayout_ = new QVBoxLayout(ScrollBox1);
    boxLayout_->setSpacing(1);
    // The stretch stays the last layout item and pushes the curve rows to the top; AddCurveBoxes
    // inserts in front of it.
    boxLayout_->addStretch(1);
    scroll->setWidget(ScrollBox1);
    scroll->setMinimumWidth(140);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    RemoveGraph1 = PopupMenu1->addAction(QStringLiteral("Remove Graph"));
    RemoveGraph1->setObjectName(QStringLiteral("RemoveGraph1"));
    GraphExportFrame1 = new TGraphExportFrame(this);
    GraphExportFrame1->setObjectName(QStringLiteral("GraphExportFrame1"));
    // The frame's copy button hands a curve to the fit window: its hint says so in every language
    // (the frame's own rows, translated after this window's, would say "Add graph ...").
    GraphExportFrame1->CopyCompareButton()->setToolTip(fitHint_);
    // The row only stores the translated hint. The language callback above and showEvent put it on
    // the button.
    TextRegistryOf(this)->Add(QStringLiteral("FitTransfer"), QStringLiteral("TSpeedButton"), QStringLiteral("Hint"),
                              [this](const QString& t) { fitHint_ = t; });
    CurveNo = new QSpinBox(this);
    CurveNo->setObjectName(QStringLiteral("CurveNo"));
    CurveNo->setRange(1, 1);
    Label1 = new QLabel(QStringLiteral("Fit curve"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto* side = new QGridLayout;
    // row advances with the last widget of each line, so two widgets that belong together get the
    // same row number.
    int row = 0;
    side->addWidget(AddSpeedButton, row++, 0, 1, 2);
    side->addWidget(AllSer, row, 0);
    side->addWidget(AllMark, row++, 1);
    side->addWidget(scroll, row++, 0, 1, 2);
    // row has already moved on, so row - 1 is the scroll area, which takes the spare height.
    side->setRowStretch(row - 1, 1);
    side->addWidget(Legende, row, 0);
    side->addWidget(InOut, row++, 1);
    side->addWidget(ErrorBarCheckBox, row++, 0, 1, 2);
    side->addWidget(WithTitle, row, 0);
    side->addWidget(ZeroCheckBox, row++, 1);
    side->addWidget(ScaleRadioGroup, row++, 0, 1, 2);
    side->addWidget(OffsetLabel, row, 0);
    side->addWidget(OffsetRealEdit, row++, 1);
    side->addWidget(LeftRightSpeedButton, row++, 0, 1, 2);
    side->addWidget(Label1, row, 0);
    side->addWidget(CurveNo, row++, 1);
    side->addWidget(GraphExportFrame1, row++, 0, 1, 2);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(CompareChart, 1);
    layout->addLayout(side);

    chart_->update([](Results::ChartModel& m) {
        m.name = QStringLiteral("CompareChart");
        m.title.visible = false;
        m.axis(Results::LeftAxis).title = QStringLiteral("Y");
        m.axis(Results::BottomAxis).title = QStringLiteral("X");
        m.axis(Results::RightAxis).title = QStringLiteral("Y2");
        m.axis(Results::RightAxis).color = Qt::red;  // the second side stands apart from the first
        // The right and top axes start hidden; they appear when a copied chart or a curve brings
        // them in.
        m.axis(Results::RightAxis).visible = false;
        m.axis(Results::TopAxis).visible = false;
    });
    CompareChart->setDocument(chart_);
    frame_ = new Tools::ChartWindowFrame(this, chart_, CompareChart, {});
    for (QToolButton* b : {GraphExportFrame1->PrintGraphButton(), GraphExportFrame1->SaveGraphButton()})
        frame_->bindExport(b);
    connect(GraphExportFrame1->CopyCompareButton(), &QToolButton::clicked, this,
            &TCompareGraph::GraphExportFrame1CopyCompareButtonClick);
    connect(AllSer, &Tools::RadioGroup::clicked, this, &TCompareGraph::AllSerClick);
    connect(AllMark, &Tools::RadioGroup::clicked, this, &TCompareGraph::AllMarkClick);
    connect(ScaleRadioGroup, &Tools::RadioGroup::clicked, this, &TCompareGraph::ScaleRadioGroupClick);
    // The check boxes are connected by clicked, which setChecked does not raise. Code can
    // therefore tick them without running the handlers.
    connect(ErrorBarCheckBox, &QCheckBox::clicked, this, &TCompareGraph::ErrorBarCheckBoxClick);
    connect(ZeroCheckBox, &QCheckBox::clicked, this, &TCompareGraph::ZeroCheckBoxClick);
    connect(Legende, &QCheckBox::clicked, this, &TCompareGraph::LegendeClick);
    connect(InOut, &QCheckBox::clicked, this, &TCompareGraph::InOutClick);
    connect(WithTitle, &QCheckBox::clicked, this, &TCompareGraph::WithTitleClick);
    connect(OffsetRealEdit, &TRealEdit::Committed, this, &TCompareGraph::OffsetRealEditExit);
    connect(LeftRightSpeedButton, &QToolButton::clicked, this, &TCompareGraph::LeftRightSpeedButtonClick);
    connect(AddSpeedButton, &QToolButton::clicked, this, &TCompareGraph::AddGraph);
    connect(RemoveGraph1, &QAction::triggered, this, &TCompareGraph::RemoveGraph1Click);
    // FillSeries passes this function to ReadCompareFile for files that need a choice of columns.
    // It blocks until the dialog is answered, leaves choice untouched on cancel and frees the
    // dialog itself.
    chooseColumns = [this](int columns, Parameter::TMatrixCol& choice) {
        auto* dialog = new TColForm(this);
        dialog->TransmitData(columns);
        const bool ok = dialog->exec() == QDialog::Accepted;
        if (ok) choice = dialog->Choice();
        delete dialog;
        return ok;
    };
    CurveCountChanged();
}

// Child widgets are destroyed only after this body has run, so the frame can still let go of them
// here.
TCompareGraph::~TCompareGraph()
{
    frame_->release();  // before the controls and the chart view go
}

void TCompareGraph::PlaceAtStart()
{
    // Left 10 and three title bars down, its title bar on the screen and the whole window on it.
    // Before the window manager has framed the window its frame is not known: a title bar's
    // height stands in for it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    int frame = frameGeometry().height() - height();
    if (frame <= 0) frame = std::max(20, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const int top = free.top() + 3 * frame;
    const QSize wanted = sizeHint().expandedTo(minimumSizeHint());
    // The size is capped so that the window fits below its offset. On a free area of 1280 x 800 at
    // (0, 0) with a title bar of 30, top is 90, the height at most 799 - 90 - 30 = 679 and the
    // width at most 1270.
    resize(std::min(wanted.width(), free.width() - 10), std::min(wanted.height(), free.bottom() - top - frame));
    move(free.left() + 10, top);
}

void TCompareGraph::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The frame's copy button hands a curve to the fit window.
    GraphExportFrame1->CopyCompareButton()->setText(QStringLiteral("Fit"));
    GraphExportFrame1->CopyCompareButton()->setToolTip(fitHint_);
    // Runs once, at the first show. Initialisierung empties curves_, so curves added to a window
    // never shown would be lost; ShowCompareGraph therefore shows it before anything is copied.
    if (!shownOnce_) {
        shownOnce_ = true;
        chart_->update([this](Results::ChartModel& m) { m.setIdentity(objectName()); });
        Initialisierung();
        PlaceLegend(80, 30);
    }
    formTitle_ = windowTitle();
    // Rebuilt at every show, so the chart matches the curves and boxes as they are now.
    RefreshChart();
}

void TCompareGraph::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // While the user sizes the window, its caption gives the chart's size in pixels.
    if (!shownOnce_ || formTitle_.isEmpty() || !isVisible()) return;
    // The sizes are filled into the literal before it is joined to the title, so a percent sign in
    // the title is left alone.
    setWindowTitle(formTitle_ + QStringLiteral("   %1  X  %2").arg(CompareChart->width()).arg(CompareChart->height()));
}

void TCompareGraph::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    // Takes the pixel size off the caption again once the pointer leaves the window.
    if (!formTitle_.isEmpty()) setWindowTitle(formTitle_);
}

void TCompareGraph::closeEvent(QCloseEvent* e)
{
    // A column choice still open ends unanswered; its caller frees it.
    for (auto* choice : findChildren<TColForm*>(Qt::FindDirectChildrenOnly)) choice->reject();
    QWidget::closeEvent(e);
}

// Brings the window back to no curves. The boxes are deleted and their lists cleared together,
// since RefreshChart reads the boxes through these lists and must not meet a freed one.
void TCompareGraph::Initialisierung()
{
    curves_.Reset();
    for (QCheckBox* b : serBoxes) delete b;
    for (QCheckBox* b : markBoxes) delete b;
    serBoxes.clear();
    markBoxes.clear();
    // The scale choice is set again after Reset, so curves_ agrees with what the radio group
    // shows.
    curves_.SetScaleChoice(ScaleRadioGroup->itemIndex());
    chart_->update([](Results::ChartModel& m) { m.title.lines.clear(); });
    CurveCountChanged();
    RefreshChart();
}

// Takes over one curve and gives it a row of check boxes. It returns false when curves_ refuses
// the curve, with a message if TakeMaxMessage asks for one. The chart is not redrawn here: callers
// add all their curves and then call RefreshChart.
bool TCompareGraph::AddSeries(Compare2D::TCompareCurve curve)
{
    // A curve without a title of its own keeps the one it is set up with.
    if (curve.title.isEmpty()) curve.title = QStringLiteral("Graph%1").arg(curves_.Count() + 1);
    if (!curves_.Add(std::move(curve))) {
        if (curves_.TakeMaxMessage())
            ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::Compare_MaxNumber,
                                                         RessourceStringUnit::General_Information,
                                                         ConfigFilesUnit::MessageIcon::Information);
        return false;
    }
    if (curves_.Count() == 1) OffsetRealEdit->setText(QStringLiteral("0"));
    AddCurveBoxes();
    CurveCountChanged();
    return true;
}

// Adds rows until there is one for each curve; existing rows keep their ticks. With three curves
// and two rows it creates Ser3 and Mark3, both with Tag 2, the position counted from 0.
void TCompareGraph::AddCurveBoxes()
{
    const int k = curves_.Count();
    while (int(serBoxes.size()) < k) {
        const int n = int(serBoxes.size()) + 1;
        auto* row = new QHBoxLayout;
        auto* ser =
            Tools::MakeCheckBox(ScrollBox1, QStringLiteral("Ser%1").arg(n), QStringLiteral("Graph %1").arg(n), true);
        // A new curve shows marks only while the group stands on "All"; with "None" or with no
        // choice they start off. The curve's own box starts ticked in any case.
        auto* mark =
            Tools::MakeCheckBox(ScrollBox1, QStringLiteral("Mark%1").arg(n), QString(), AllMark->itemIndex() == 0);
        ser->setProperty("Tag", n - 1);
        mark->setProperty("Tag", n - 1);
        ser->setContextMenuPolicy(Qt::CustomContextMenu);
        // One menu serves all rows. The curve number is stored in the action's data, from which
        // RemoveGraph1Click reads it.
        connect(ser, &QCheckBox::customContextMenuRequested, this, [this, ser](const QPoint& p) {
            const int curve = ser->property("Tag").toInt() + 1;
            RemoveGraph1->setText(RessourceStringUnit::Compare_RemoveGraph + QString::number(curve));
            RemoveGraph1->setData(curve);
            PopupMenu1->popup(ser->mapToGlobal(p));
        });
        connect(ser, &QCheckBox::clicked, this, [this](bool on) {
            const int all = AllSer->itemIndex();
            // A single box that contradicts the group, one switched off under "All" or one
            // switched on under "None", leaves the group without a choice.
            if ((!on && all == 0) || (on && all == 1)) ClearChoice(AllSer);
            RefreshChart();
        });
        connect(mark, &QCheckBox::clicked, this, [this](bool on) {
            const int all = AllMark->itemIndex();
            if ((!on && all == 0) || (on && all == 1)) ClearChoice(AllMark);
            RefreshChart();
        });
        row->addWidget(ser);
        row->addWidget(mark);
        // The last layout item is the stretch, so the row goes in just before it and rows stay in
        // curve order.
        boxLayout_->insertLayout(boxLayout_->count() - 1, row);
        serBoxes.push_back(ser);
        markBoxes.push_back(mark);
    }
}

// Has to follow each change in the number of curves. An offset needs a second curve to be set
// apart from, and swapping sides needs at least one.
void TCompareGraph::CurveCountChanged()
{
    const int k = curves_.Count();
    OffsetRealEdit->setEnabled(k >= 2);
    OffsetLabel->setEnabled(k >= 2);
    LeftRightSpeedButton->setEnabled(k >= 1);
    // The limit grows with the curves but does not shrink when one is removed: after going from 5
    // to 4 curves it is still 5. The click handler of the fit button therefore checks the number
    // again. With no curve left the limit returns to 1.
    CurveNo->setMaximum(std::max({1, k, CurveNo->maximum()}));
    if (k == 0) CurveNo->setMaximum(1);
}

// Replaces the window's own series by fresh ones built from curves_ and the check boxes. This is
// how a new tick, scale, offset or axis side reaches the chart.
void TCompareGraph::RefreshChart()
{
    const bool errorsShown = ErrorBarCheckBox->isChecked();
    chart_->update([&](Results::ChartModel& m) {
        std::vector<Results::Series> keep;
        // Series are recognised by name: "Series..." and "ErrorSeries..." belong to this window
        // and are dropped, and series with other names are kept in front. A new name prefix for
        // the curves has to be changed here too, or old series would pile up.
        for (Results::Series& s : m.series)
            if (!s.name.startsWith(QLatin1String("Series")) && !s.name.startsWith(QLatin1String("ErrorSeries")))
                keep.push_back(std::move(s));
        m.series = std::move(keep);
        for (int k = 1; k <= curves_.Count(); ++k) {
            const Compare2D::TCompareCurve& c = curves_.Curve(k);
            const QColor colour = kColours[Compare2D::CurveColourIndex(k)];
            const int style = Compare2D::CurvePointStyle(k);
            // A curve without a row of boxes counts as shown and without marks.
            const bool on = k - 1 < int(serBoxes.size()) ? serBoxes[std::size_t(k - 1)]->isChecked() : true;
            const bool marks = k - 1 < int(markBoxes.size()) ? markBoxes[std::size_t(k - 1)]->isChecked() : false;
            const std::vector<double> x = curves_.ShownX(k), y = curves_.ShownY(k), e = curves_.ShownError(k);
            Results::Series& line = m.add(Results::SeriesKind::Line, QStringLiteral("Series%1").arg(k), c.title);
            line.tag = k;
            line.color = colour;
            line.active = on && !x.empty();
            line.marksVisible = marks;
            line.markStyle = MarkOf(style);
            line.markWidth = style == 0 ? 2 : 3;
            // Marks grow by one for curves 11 to 20, and style 0 is drawn one smaller. Curve 5
            // with another style gets 3 x 3, curve 15 gets 3 x 4, and with style 0 they get 2 x 2
            // and 2 x 3.
            line.markHeight = (k >= 11 && k <= 20 ? 4 : 3) - (style == 0 ? 1 : 0);
            line.horizontalAxis = c.horizontalAxis;
            line.verticalAxis = c.verticalAxis;
            line.x = x;
            line.y = y;
            // From here on line must not be used: adding a series can move the others in memory
            // and leave that reference dangling.
            Results::Series& err = m.add(Results::SeriesKind::ErrorBar, QStringLiteral("ErrorSeries%1").arg(k),
                                         QStringLiteral("Error%1").arg(k));
            err.tag = k;
            err.color = colour;
            err.showInLegend = false;
            err.horizontalAxis = c.horizontalAxis;
            err.verticalAxis = c.verticalAxis;
            // Each curve gets an error series, so the pairs stay regular. Without error values it
            // is left empty and inactive.
            if (!e.empty()) {
                err.x = x;
                err.y = y;
                err.error = e;
            }
            err.active = !e.empty() && on && errorsShown;
        }
        m.legend.visible = Legende->isChecked() && curves_.Count() > 0;  // no empty box
        // The tick alone is not enough; without a text no room is given to a title.
        m.title.visible = WithTitle->isChecked() && !m.title.lines.isEmpty();
        GraphCommander::TCommanderForm::SetAxisNumberFormat(m);
    });
}

// Copies one chart series, with its error bars if there are any, dividing x by xf and y and the
// errors by yf; neither may be 0. With yf = 10 a point at 50 with error 2 becomes 5 with error
// 0.2. Without aSeries an empty curve is added.
bool TCompareGraph::AddSeriesData(const Results::Series* aSeries, const Results::Series* eSeries, double xf, double yf)
{
    Compare2D::TCompareCurve c;
    if (aSeries) {
        c.title = aSeries->title;
        c.horizontalAxis = aSeries->horizontalAxis == 0 ? 0 : 1;
        // Reduces the chart's axis number to the two sides known here: 1 and 3 give the right
        // side, anything else the left.
        c.verticalAxis = aSeries->verticalAxis == 1 || aSeries->verticalAxis == 3 ? 1 : 0;
        for (std::size_t i = 0; i < aSeries->x.size(); ++i) {
            c.x.push_back(aSeries->x[i] / xf);
            c.y.push_back(aSeries->y[i] / yf);
        }
        // Errors belong to points by position, so they are taken only when there is exactly one
        // per point.
        if (eSeries && eSeries->error.size() == c.x.size()) {
            for (double v : eSeries->error) c.error.push_back(v / yf);
        }
    }
    if (!AddSeries(std::move(c))) return false;
    // The first curve decides the direction of the X labels; its label style was taken over with
    // the chart's titles before.
    if (curves_.Count() == 1) SetXAxisStyle();
    if (eSeries) {
        anyErrorBars_ = true;
        ErrorBarCheckBox->setEnabled(true);
        ErrorBarCheckBox->setChecked(true);
    }
    RefreshChart();
    show();
    return true;
}

// Adds the curves of a whole chart. Into an empty window the chart brings its title and axes
// along; otherwise its axes are compared with those present, and a refusal there ends the copy
// before any curve is added.
void TCompareGraph::CopyToCompareGraph(const Results::ChartModel& myChart)
{
    bool accepted = true;
    if (curves_.Count() == 0) {
        SetChartTitles(myChart);
    } else {
        chart_->update([&](Results::ChartModel& m) {
            if (myChart.axis(Results::LeftAxis).visible || curves_.AnyOnSide(0))
                m.axis(Results::LeftAxis).visible = true;
            if (myChart.axis(Results::RightAxis).visible || curves_.AnyOnSide(1))
                m.axis(Results::RightAxis).visible = true;
        });
        CheckChartTitles(myChart, accepted);
    }
    if (!accepted) return;
    // One entry per series in the same order, inactive ones included, because the indices that
    // CopiedCurves returns are used on myChart.series. A negative errorSeries means the curve has
    // no error bars.
    std::vector<Compare2D::TSeriesInfo> info;
    for (const Results::Series& s : myChart.series)
        info.push_back({s.kind == Results::SeriesKind::ErrorBar, s.active, int(s.count())});
    for (const Compare2D::TCopiedCurve& c : Compare2D::CopiedCurves(info)) {
        const Results::Series* e = c.errorSeries >= 0 ? &myChart.series[std::size_t(c.errorSeries)] : nullptr;
        // Stops at the first refused curve; those added before it stay.
        if (!AddSeriesData(&myChart.series[std::size_t(c.series)], e, 1, 1)) break;
    }
}

void TCompareGraph::SetChartTitles(const Results::ChartModel& myChart)
{
    chart_->update([&](Results::ChartModel& m) {
        if (curves_.Count() == 0) {
            m.title.lines.clear();
            // Only the first title line is taken. The title box is enabled and ticked exactly when
            // there is one.
            if (!myChart.title.lines.isEmpty()) m.title.lines = {myChart.title.lines.first()};
            WithTitle->setEnabled(!m.title.lines.isEmpty());
            WithTitle->setChecked(!m.title.lines.isEmpty());
        }
        for (Results::AxisId id : kAxisOrder) {
            const Results::Axis* src = &myChart.axis(id);
            // When the chart hides its right axis but has axes of its own, the first of these
            // stands in, so its title and style reach the right side here.
            if (id == Results::RightAxis && !myChart.customAxes.empty() && !myChart.axis(Results::RightAxis).visible)
                src = &myChart.customAxes.front();
            Results::Axis& a = m.axis(id);
            a.title = src->title;
            a.titleVisible = src->titleVisible;
            a.titleFontSize = src->titleFontSize;
            a.visible = src->visible;
            a.inverted = src->inverted;
            a.labelStyle = src->labelStyle;
        }
    });
}

void TCompareGraph::SetXAxisStyle()
{
    // Texts stand upright, values across; the curves hold no dates.
    chart_->update([](Results::ChartModel& m) {
        Results::Axis& a = m.axis(Results::BottomAxis);
        a.labelAngle = a.labelStyle == Results::AxisLabelStyle::Text ? 90 : 0;
    });
}

// Compares the axes of a chart to be added with those shown here. accepted is only ever set to
// false, so the caller has to start it as true.
void TCompareGraph::CheckChartTitles(const Results::ChartModel& myChart, bool& accepted)
{
    bool agree = true;
    chart_->update([&](Results::ChartModel& m) {
        for (Results::AxisId id : kAxisOrder) {
            Results::Axis& a = m.axis(id);
            // A title shows on a shown axis only: the hidden right axis's "Y2" asks nothing.
            const bool shown = a.visible && a.titleVisible;
            if (shown && !a.title.isEmpty()) {
                // Differing titles are just noted; the question comes after the update, so no
                // dialog opens while the model is being changed.
                if (myChart.axis(id).title != a.title) agree = false;
            } else if (!shown && myChart.axis(id).visible) {
                // An axis not shown here yet has no title to defend and takes that of the new
                // chart.
                a.title = myChart.axis(id).title;
            }
        }
    });
    if (!agree && !ConfigFilesUnit::CurrentFileUi().Ask(RessourceStringUnit::Compare_NoAxisAgree,
                                                        RessourceStringUnit::General_PleaseConfirm))
        accepted = false;
    // Curves labelled by texts and by values do not share an axis whose style is set.
    const Results::ChartModel& m = chart_->model();
    const auto differs = [&](Results::AxisId id) {
        // An axis still on automatic labels goes with either kind; only a fixed style can disagree
        // with that of the new chart.
        return m.axis(id).labelStyle != myChart.axis(id).labelStyle &&
               m.axis(id).labelStyle != Results::AxisLabelStyle::Automatic;
    };
    // X is tested before Y, so when both differ the user sees one message, the one for X.
    const QString* refusal = differs(Results::BottomAxis) ? &RessourceStringUnit::Compare_DifferentXStyle
                             : differs(Results::LeftAxis) ? &RessourceStringUnit::Compare_DifferentYStyle
                                                          : nullptr;
    if (refusal) {
        ConfigFilesUnit::CurrentFileUi().ShowMessage(*refusal, RessourceStringUnit::General_Information,
                                                     ConfigFilesUnit::MessageIcon::Information);
        accepted = false;
    }
}

void TCompareGraph::AddGraph()
{
    ConfigFilesUnit::FileDialogRequest request;
    request.filter =
        QStringLiteral("ASCII data with header (*.TXT)|*.TXT|ASCII data without header (*.ASC)|*.ASC|"
                       "Line Graph File (*.GRA)|*.GRA|Vara Daziru import file (*.fdop)|*.fdop|All files (*.*)|*.*");
    QStringList filters;
    const QStringList parts = request.filter.split(u'|');
    // The filter text alternates between label and pattern, so each second part is a label:
    // indices 0, 2, 4, 6 and 8 give the five entries.
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << RessourceStringUnit::ShownFilter(parts[i]);
    // The remembered index counts from 1. The clamp keeps a stored value outside 1 to 5 from
    // missing the list.
    QString selected = filters.value(std::clamp(int(Parameter::oldCompareFilterIndex) - 1, 0, 4));
    const QStringList files = QFileDialog::getOpenFileNames(this, QString(), Parameter::oldDataPath,
                                                            filters.join(QStringLiteral(";;")), &selected);
    if (files.isEmpty()) return;
    Parameter::oldCompareFilterIndex = std::int32_t(filters.indexOf(selected) + 1);
    QString folder = QFileInfo(files.first()).absolutePath();
    if (!folder.endsWith(u'/')) folder += u'/';
    Parameter::oldDataPath = folder;
    // The position of the filter is passed on as the file type, so the order of the filters above
    // must match what ReadCompareFile expects. A filter not found gives 0, which is read as 1.
    FillSeries(std::max(1, int(Parameter::oldCompareFilterIndex)), files);
    ErrorBarCheckBoxClick();
}

// Reads the files one after the other and redraws once at the end. Title and axis titles are taken
// from a file only while the window holds no curve, so later files do not overwrite them.
void TCompareGraph::FillSeries(int fileArt, const QStringList& fileList)
{
    for (const QString& name : fileList) {
        const Compare2D::TFileCurves read = Compare2D::ReadCompareFile(fileArt, name, chooseColumns);
        Compare2D::ShowReadMessage(read);
        // Noted before this file's curves are added, since the count changes below.
        const bool first = curves_.Count() == 0;
        if (first && !read.curves.empty()) {
            chart_->update([&](Results::ChartModel& m) {
                if (read.setsTitle) {
                    m.title.lines = read.titleLines;
                    WithTitle->setEnabled(!m.title.lines.isEmpty());
                    WithTitle->setChecked(!m.title.lines.isEmpty());
                }
                if (read.setsAxisTitles) {
                    // This order, bottom, top, left, right, is the one in which read.axes is
                    // indexed; it differs from kAxisOrder.
                    const Results::AxisId ids[4] = {Results::BottomAxis, Results::TopAxis, Results::LeftAxis,
                                                    Results::RightAxis};
                    for (int side = 0; side < 4; ++side) {
                        // If the axis data do not come from the file itself, only the bottom and
                        // left titles are used and the other two axes keep theirs.
                        if (!read.axesFromFile && side != Compare2D::BottomAxis && side != Compare2D::LeftAxis)
                            continue;
                        Results::Axis& a = m.axis(ids[side]);
                        a.title = read.axes[std::size_t(side)].title;
                        a.titleVisible = read.axes[std::size_t(side)].titleVisible;
                        if (read.axesFromFile) a.inverted = read.axes[std::size_t(side)].inverted;
                    }
                }
            });
        }
        for (const Compare2D::TFileCurve& fc : read.curves) {
            Compare2D::TCompareCurve c;
            c.title = fc.title;
            c.x = fc.x;
            c.y = fc.y;
            c.error = fc.error;
            c.horizontalAxis = fc.horizontalAxis;
            c.verticalAxis = fc.verticalAxis;
            // Leaves only the loop over this file's curves; the next file is still read.
            if (!AddSeries(std::move(c))) break;
            if (c.verticalAxis == 1)
                chart_->update([](Results::ChartModel& m) { m.axis(Results::RightAxis).visible = true; });
        }
        if (read.hasErrorBars && !read.curves.empty()) {
            anyErrorBars_ = true;
            ErrorBarCheckBox->setEnabled(true);
            ErrorBarCheckBox->setChecked(true);
        }
    }
    RefreshChart();
}

void TCompareGraph::AllSerClick()
{
    // setChecked raises no clicked signal, so the boxes neither clear the group's choice nor
    // redraw one by one; a single refresh follows.
    for (QCheckBox* b : serBoxes) b->setChecked(AllSer->itemIndex() == 0);
    RefreshChart();
}

void TCompareGraph::AllMarkClick()
{
    for (QCheckBox* b : markBoxes) b->setChecked(AllMark->itemIndex() == 0);
    RefreshChart();
}

// The handler needs no state of its own: RefreshChart reads the box. The same holds for the legend
// and title boxes.
void TCompareGraph::ErrorBarCheckBoxClick() { RefreshChart(); }

void TCompareGraph::LegendeClick() { RefreshChart(); }

// Inside, the legend keeps 10 from the left of the plot area; outside it sits at 0. Both replace
// the place set at the first show.
void TCompareGraph::InOutClick() { PlaceLegend(InOut->isChecked() ? 10 : 0, 10); }

void TCompareGraph::PlaceLegend(int left, int top)
{
    // Inside: at a place of its own in the plot area, over the curves without hiding them.
    // Outside: beside the plot area, which gives it room.
    const bool inside = InOut->isChecked();
    chart_->update([&](Results::ChartModel& m) {
        Results::Legend& l = m.legend;
        l.customPosition = inside;
        l.fromPlotArea = true;
        l.outside = !inside;
        l.left = left;
        l.top = top;
        l.symbolWidth = inside ? 25 : 20;
        l.transparent = inside;
    });
}

void TCompareGraph::WithTitleClick() { RefreshChart(); }

void TCompareGraph::ScaleRadioGroupClick()
{
    const int choice = ScaleRadioGroup->itemIndex();
    // No choice, or the one already in force, changes nothing. Without this test a second click on
    // the same entry would send the titles through the conversion again.
    if (choice < 0 || choice == curves_.ScaleChoice()) return;
    // SetScaleChoice hands back the choice it replaces. ScaledAxisTitles needs both, the old and
    // the new one, to rewrite the bottom and left titles.
    const int from = curves_.SetScaleChoice(choice);
    chart_->update([&](Results::ChartModel& m) {
        Compare2D::ScaledAxisTitles(from, choice, RessourceStringUnit::Compare_Scaled,
                                    m.axis(Results::BottomAxis).title, m.axis(Results::LeftAxis).title);
    });
    RefreshChart();
}

void TCompareGraph::OffsetRealEditExit()
{
    curves_.SetOffset(OffsetRealEdit->Value());
    RefreshChart();
}

void TCompareGraph::ZeroCheckBoxClick()
{
    // Each axis starts (or, with nothing above 0, ends) at 0; its other end follows the curves.
    const bool on = ZeroCheckBox->isChecked();
    chart_->update([&](Results::ChartModel& m) {
        for (Results::AxisId id : {Results::LeftAxis, Results::RightAxis, Results::BottomAxis}) {
            Results::Axis& a = m.axis(id);
            a.minimumFollowsData = a.maximumFollowsData = false;
            if (!on) {
                a.automatic = true;
                continue;
            }
            double hi = 0;
            bool found = false;
            for (int k = 1; k <= curves_.Count(); ++k) {
                const Compare2D::TCompareCurve& c = curves_.Curve(k);
                // A vertical axis looks only at the curves drawn on its own side, while the bottom
                // axis takes in all of them.
                if (id != Results::BottomAxis && c.verticalAxis != (id == Results::LeftAxis ? 0 : 1)) continue;
                for (double v : id == Results::BottomAxis ? curves_.ShownX(k) : curves_.ShownY(k)) {
                    // The first value replaces the starting 0; otherwise data entirely below zero
                    // would still report 0 as their highest value.
                    hi = found ? std::max(hi, v) : v;
                    found = true;
                }
            }
            a.automatic = false;
            a.minimum = a.maximum = 0;
            // With values from 2 to 8 the axis runs from 0 up to the data. With values from -5 to
            // -1 the highest is -1, so 0 becomes the upper end and the lower end follows. Without
            // any value the upper end follows.
            if (!found || hi > 0)
                a.maximumFollowsData = true;
            else
                a.minimumFollowsData = true;
        }
    });
}

void TCompareGraph::LeftRightSpeedButtonClick()
{
    chart_->update([&](Results::ChartModel& m) {
        Results::Axis& left = m.axis(Results::LeftAxis);
        Results::Axis& right = m.axis(Results::RightAxis);
        // Both titles and directions are copied before either axis is written, since each side
        // receives what the other had.
        QString toLeft = right.title, toRight = left.title;
        bool invLeft = right.inverted, invRight = left.inverted;
        // A single curve with one visible axis takes that axis's title with it. Moving a curve
        // from a left axis "Y" gives a right axis "Y" as well, not the hidden side's own title.
        if (curves_.Count() == 1 && left.visible != right.visible) {
            const Results::Axis& shown = left.visible ? left : right;
            toLeft = toRight = shown.title;
            invLeft = invRight = shown.inverted;
        }
        curves_.SwapSides();
        left.title = toLeft;
        left.inverted = invLeft;
        right.title = toRight;
        right.inverted = invRight;
        // Visibility is read after SwapSides, so an axis appears only if a curve now lies on it.
        left.visible = curves_.AnyOnSide(0);
        right.visible = curves_.AnyOnSide(1);
        right.titleFontSize = left.titleFontSize;
    });
    RefreshChart();
}

void TCompareGraph::RemoveGraph1Click()
{
    const int k = RemoveGraph1->data().toInt();
    // Taken before Remove, because the row to delete is the last one of the old count.
    const int count = curves_.Count();
    if (!curves_.Remove(k)) return;
    if (int(serBoxes.size()) >= count && count > 0) {
        // The last row goes, not that of the removed curve, so names, labels and Tag values stay
        // consecutive. Ticks therefore belong to the position: after curve 2 of 4 is removed, the
        // former curve 3 uses the second row.
        delete serBoxes[std::size_t(count - 1)];
        delete markBoxes[std::size_t(count - 1)];
        serBoxes.erase(serBoxes.begin() + (count - 1));
        markBoxes.erase(markBoxes.begin() + (count - 1));
    }
    CurveCountChanged();
    RefreshChart();
}

void TCompareGraph::GraphExportFrame1CopyCompareButtonClick()
{
    const int k = CurveNo->value();
    if (k < 1 || k > curves_.Count()) return;
    // The fit window the user sees: the main window shows it on its tools page. Without a main
    // window the curve goes to a fit window of its own.
    TFitForm* fit = PageDock::Show<TFitForm>();
    // Tried in order: the fit window the main window shows, one that already exists, and last a
    // new one of its own.
    if (!fit) fit = PageDock::Find<TFitForm>();
    if (!fit) {
        fit = new TFitForm;
        fit->show();
    }
    const Results::ChartModel& m = chart_->model();
    const bool right = curves_.Curve(k).verticalAxis == 1;
    // The fit gets the curve's values as shown in this window, and the Y title of the side on
    // which the curve is drawn.
    fit->AddSeries(curves_.ShownX(k), curves_.ShownY(k), m.axis(Results::BottomAxis).title,
                   m.axis(right ? Results::RightAxis : Results::LeftAxis).title);
}

// Gives the one comparison window, creating and placing it if there is none. An existing one is
// restored when minimised and keeps its place and curves.
TCompareGraph* ShowCompareGraph()
{
    TCompareGraph* window = PageDock::Find<TCompareGraph>();
    if (!window) {
        window = new TCompareGraph;
        window->PlaceAtStart();
    } else if (window->isMinimized()) {
        window->showNormal();
    }
    window->show();
    window->raise();
    return window;
}

// Shows the window first, because its first show empties the curve list, and then copies the chart
// into it. The window is returned even if the user or a check refused the curves.
TCompareGraph* CopyToCompareWindow(const Results::ChartModel& chart)
{
    TCompareGraph* window = ShowCompareGraph();
    window->CopyToCompareGraph(chart);
    TChartRegistry::Register(window->windowTitle(), window->chart(), window->CompareChart);
    return window;
}

/*
 * Runs a floating toolbar that acts on one chart at a time. The registry's signals lead to
 * AssignChart(), which binds document and view, saves the chart's first look and installs this
 * widget as event filter on the view's widgets. From then on eventFilter() sorts mouse events into
 * dragging, measuring and in-place editing, according to the mode buttons. Changes to the model go
 * through update() or, for a whole template, setModel(). Pictures are drawn from view_ and chart_,
 * so GraphExport() swaps these two for a moment to draw another chart.
 */
#include "GraphCommander.h"

#include "AxisNumberFormat.h"
#include "ModelWindow.h"
#include "ChartExport.h"
#include "ChartPlotView.h"
#include "ChartRegistry.h"
#include "ChartTemplate.h"
#include "CommanderSteps.h"
#include "SurfaceView.h"

#include <FileIo.h>
#include <FormTranslation.h>
#include <NumberFormat.h>
#include <Parameter.h>
#include <RessourceStringUnit.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QBuffer>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <QtDataVisualization/QTouch3DInputHandler>

#include <vector>

namespace GraphCommander {

using namespace RessourceStringUnit;
using Results::ChartModel;

namespace {

// name becomes the button's object name, and the constructor finds the button again by it to
// connect its handler. A name changed in kButtons must therefore change there too, or the lookup
// returns null.
struct ButtonSpec {
    const char* name;
    const char* hint;
    const char* text;
};

// The toolbar, left to right.
constexpr ButtonSpec kButtons[] = {
    {"EditButton", "Open chart editor", "Edit"},
    {"StandardButton", "Go back to first presentation before changes", "Back"},
    {"MeasureButton", "Measure position in graph", "Meas."},
    {"CopyButton", "Copy to clipboard", "Copy"},
    {"PrintButton", "Print graph", "Print"},
    {"WMFButton", "Save graph as picture", "Save"},
    {"MarkBigButton", "Marks larger", "M+"},
    {"MarkSmallButton", "Marks smaller", "M-"},
    {"LineBigButton", "Lines thicker", "L+"},
    {"LineSmallButton", "Lines thinner", "L-"},
    {"SpeedButton1", "Letters larger", "A+"},
    {"SpeedButton2", "Letters smaller", "A-"},
    {"GridButton", "Background grid on/off", "Grid"},
    {"NormalButton", "Back to default function", "3D"},
    {"MoveButton", "Move", "Move"},
    {"RotateButton", "Rotate", "Turn"},
    {"ZoomButton", "Zoom", "Zoom"},
    {"OpenTButton", "Open graph template", "OpenT"},
    {"SaveTButton", "Save graph template", "SaveT"},
};

// Label and pattern alternate, and a format's number is its place among the pairs, from 1: SVG,
// BMP, JPG, PDF, PNG. SavePicture() switches on these numbers, so a format added or moved here
// must be matched there.
const QString kPictureFilter =
    QStringLiteral("Scalable Vector Graphics (*.SVG)|*.SVG|Bitmap (*.BMP)|*.BMP|JPG-Format (*.JPG)|*.JPG|"
                   "Portable document format (*.PDF)|*.PDF|Portable Network Graphics (*.PNG)|*.PNG");
const QString kTemplateFilter = QStringLiteral("Graph template file (*.tee)|*.tee");

}  // namespace

// Compares the name's extension with each filter entry, ignoring case: "plot.png" gives 5. "jpeg"
// is turned into JPG first because the filter lists only that spelling. A name with no extension
// or an unknown one gives 0.
int PictureFormatOf(const QString& fileName)
{
    QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(QStringLiteral("jpeg"), Qt::CaseInsensitive) == 0) suffix = QStringLiteral("JPG");
    for (int i = 1; i <= kPictureFormats; ++i)
        if (!suffix.isEmpty() && ConfigFilesUnit::FilterExtension(kPictureFilter, i).compare(suffix, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

namespace {

// The model axis of a QCustomPlot axis of the plot view.
int AxisIndexOf(QCustomPlot* plot, QCPAxis* axis)
{
    if (axis == plot->xAxis) return Results::BottomAxis;
    if (axis == plot->yAxis) return Results::LeftAxis;
    if (axis == plot->xAxis2) return Results::TopAxis;
    if (axis == plot->yAxis2) return Results::RightAxis;
    return -1;
}

}  // namespace

TCommanderForm::TCommanderForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    // Translated when first shown and once per language switch; the status texts follow.
    FollowLanguage(this, [this] {
        fitButtonsToWords();
        setStatus(0, GCommander_Active + (chart_ ? caption_ : General_none));
        noFunction();
    });
    setObjectName(QStringLiteral("CommanderForm"));
    setWindowTitle(QStringLiteral("Graph Commander"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    panel1_ = new QWidget(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(panel1_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const ButtonSpec& b : kButtons) {
        auto* button = new QToolButton(panel1_);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(QLatin1String(b.hint));
        button->setText(QLatin1String(b.text));
        QFont font = button->font();
        font.setPointSize(std::max(6, font.pointSize() - 2));
        button->setFont(font);
        // As wide as its word in the language shown (35 at least), so that no word is cut.
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedHeight(38);
        button->setMinimumWidth(35);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        bar->addWidget(button);
    }
    bar->addStretch();
    layout->addWidget(panel1_);
    auto button = [this](const char* name) { return panel1_->findChild<QToolButton*>(QLatin1String(name)); };
    normalButton_ = button("NormalButton");
    moveButton_ = button("MoveButton");
    rotateButton_ = button("RotateButton");
    zoomButton_ = button("ZoomButton");
    measureButton_ = button("MeasureButton");
    printButton_ = button("PrintButton");
    // One of these four is checked at a time, because they share the exclusive group. The measure
    // button is checkable but stays outside it, so measuring can be on together with a mode.
    for (QToolButton* b : {normalButton_, moveButton_, rotateButton_, zoomButton_}) {
        b->setCheckable(true);
        group->addButton(b);
    }
    measureButton_->setCheckable(true);
    normalButton_->setChecked(true);

    // Handlers hang on clicked, which setChecked() does not emit; code that checks a button itself
    // has to call the handler too, as AssignChart() does. The two letter buttons are connected
    // below because they pass an argument.
    const std::pair<const char*, void (TCommanderForm::*)()> handlers[] = {
        {"EditButton", &TCommanderForm::EditButtonClick},
        {"StandardButton", &TCommanderForm::StandardButtonClick},
        {"MeasureButton", &TCommanderForm::MeasureButtonClick},
        {"CopyButton", &TCommanderForm::CopyButtonClick},
        {"PrintButton", &TCommanderForm::PrintButtonClick},
        {"WMFButton", &TCommanderForm::WMFButtonClick},
        {"MarkBigButton", &TCommanderForm::MarkBigButtonClick},
        {"MarkSmallButton", &TCommanderForm::MarkSmallButtonClick},
        {"LineBigButton", &TCommanderForm::LineBigButtonClick},
        {"LineSmallButton", &TCommanderForm::LineSmallButtonClick},
        {"GridButton", &TCommanderForm::GridButtonClick},
        {"NormalButton", &TCommanderForm::NormalButtonClick},
        {"MoveButton", &TCommanderForm::MoveButtonClick},
        {"RotateButton", &TCommanderForm::RotateButtonClick},
        {"ZoomButton", &TCommanderForm::ZoomButtonClick},
        {"OpenTButton", &TCommanderForm::OpenTButtonClick},
        {"SaveTButton", &TCommanderForm::SaveTButtonClick},
    };
    for (const auto& [name, handler] : handlers) connect(button(name), &QToolButton::clicked, this, handler);
    connect(button("SpeedButton1"), &QToolButton::clicked, this, [this] { ChangeFontSize(+1); });
    connect(button("SpeedButton2"), &QToolButton::clicked, this, [this] { ChangeFontSize(-1); });

    auto* statusBar = new QHBoxLayout;
    const int widths[] = {300, 160, 160};
    for (int i = 0; i < 3; ++i) {
        status_[std::size_t(i)] = new QLabel(this);
        status_[std::size_t(i)]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        status_[std::size_t(i)]->setFixedWidth(widths[i]);
        status_[std::size_t(i)]->setFrameShape(QFrame::StyledPanel);
        statusBar->addWidget(status_[std::size_t(i)]);
    }
    statusBar->addStretch();
    layout->addLayout(statusBar);
    status_[1]->setText(QStringLiteral("None"));

    seriesNameGrid_ = new QTableWidget(this);
    seriesNameGrid_->setObjectName(QStringLiteral("SeriesNameGrid"));
    seriesNameGrid_->setColumnCount(1);
    seriesNameGrid_->horizontalHeader()->hide();
    seriesNameGrid_->verticalHeader()->hide();
    seriesNameGrid_->horizontalHeader()->setDefaultSectionSize(200);
    seriesNameGrid_->verticalHeader()->setDefaultSectionSize(20);
    seriesNameGrid_->hide();
    // Both editors are watched here so that eventFilter() gets their Enter and Escape keys; the
    // filter stays when they are moved into a chart's view.
    seriesNameGrid_->installEventFilter(this);
    axisTitleEdit_ = new QLineEdit(this);
    axisTitleEdit_->setObjectName(QStringLiteral("AxisTitleEdit"));
    axisTitleEdit_->hide();
    axisTitleEdit_->installEventFilter(this);

    panel1_->setEnabled(false);
    // The window grows with its buttons' words (German ones are longer).
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(662, 67);
    // Comes last because a chart registered earlier is assigned during this call, which needs the
    // buttons, labels and editors in place.
    FollowRegistry();
}

void TCommanderForm::FollowRegistry()
{
    // The commander acts on the chart registered last, from its creation on.
    TChartRegistry& registry = TChartRegistry::Instance();
    const auto take = [this](const QString& caption, QObject* chart, QWidget* view) {
        auto* document = qobject_cast<Results::ChartDocument*>(chart);
        // A chart registered already keeps the commander's state (mode, editors) on a further
        // click; the status names it again (a showing of the commander may have cleared it).
        if (document && chart_ == document && view_ == view) {
            caption_ = caption;
            followCaption(view, caption);
            setStatus(0, GCommander_Active + caption);
            return;
        }
        AssignChart(caption, document, view);
    };
    connect(&registry, &TChartRegistry::registered, this, take);
    connect(&registry, &TChartRegistry::exportAsked, this,
            [this](int tag, QObject* chart, QWidget* view, const QString& caption) {
                if (auto* document = qobject_cast<Results::ChartDocument*>(chart)) GraphExport(tag, document, view, caption);
            });
    if (registry.chart()) take(registry.caption(), registry.chart(), registry.view());
}

TCommanderForm::~TCommanderForm() { releaseView(); }

QString TCommanderForm::statusText(int panel) const
{
    return panel >= 0 && panel < 3 ? status_[std::size_t(panel)]->text() : QString();
}

void TCommanderForm::setStatus(int panel, const QString& text) { status_[std::size_t(panel)]->setText(text); }

void TCommanderForm::noFunction()
{
    setStatus(1, GCommander_Function + General_none);
    setStatus(2, QString());
}

// Example: program path "C:/app" and identity "A_B" give "C:/app/A_B.tee1". With an empty program
// path the name is relative to the working folder.
QString TCommanderForm::presentationFile(const QString& identity) const
{
    QString folder = Parameter::ProgramPath;
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder + identity + QStringLiteral(".tee1");
}

// Does nothing without a chart. Callers that report a result from their lambda, such as
// MarkBigButtonClick(), therefore check chart_ beforehand.
void TCommanderForm::update(const std::function<void(ChartModel&)>& change)
{
    if (chart_) chart_->update(change);
}

void TCommanderForm::releaseView()
{
    releaseMeasureCursor();
    for (const QPointer<QObject>& o : filtered_)
        if (o) o->removeEventFilter(this);
    filtered_.clear();
}

void TCommanderForm::holdInput(bool hold)
{
    // The 3-D graph's own mouse handling turns the camera only while no mode of ours is chosen.
    auto* surface = qobject_cast<Results::SurfaceView*>(view_.data());
    if (!surface || !surface->graph()) return;
    Q3DSurface* graph = surface->graph();
    // A second hold finds no active handler and leaves ownInputHandler_ alone, so the stored
    // handler is not overwritten with null.
    if (hold && graph->activeInputHandler()) {
        ownInputHandler_ = graph->activeInputHandler();  // the graph deletes its default one
        graph->setActiveInputHandler(nullptr);
        inputHeld_ = true;
    } else if (!hold && inputHeld_) {
        auto* handler = qobject_cast<QAbstract3DInputHandler*>(ownInputHandler_.data());
        // The stored pointer reads null if the graph deleted the handler on deactivation; a new
        // touch handler then takes its place, so that the camera can be turned by mouse again.
        if (!handler) {
            handler = new QTouch3DInputHandler;
            graph->addInputHandler(handler);
        }
        graph->setActiveInputHandler(handler);
        ownInputHandler_ = nullptr;
        inputHeld_ = false;
    }
}

void TCommanderForm::takeView(QWidget* view)
{
    if (!view) return;
    auto watch = [this](QObject* o) {
        o->installEventFilter(this);
        filtered_.emplace_back(o);
    };
    watch(view);
    // Mouse events go to the widget under the pointer, so each child is watched, not just the
    // view. Children added afterwards are not covered. The 3-D graph is a window of its own rather
    // than a child widget and is added separately.
    for (QWidget* child : view->findChildren<QWidget*>()) watch(child);
    if (auto* surface = qobject_cast<Results::SurfaceView*>(view); surface && surface->graph()) watch(surface->graph());
}

void TCommanderForm::hideEditors()
{
    seriesNameGrid_->hide();
    axisTitleEdit_->hide();
    // An open editor is a child of the chart's view and would be destroyed with it; here it
    // returns to the commander.
    seriesNameGrid_->setParent(this);
    axisTitleEdit_->setParent(this);
    seriesNameGrid_->hide();
    axisTitleEdit_->hide();
}

// Binds a chart, or unbinds the current one when chart is null. The order matters: input handler,
// filters and cross-hair are released while view_ still names the old view, then the members
// change, and only then is the new view watched.
void TCommanderForm::AssignChart(const QString& caption, Results::ChartDocument* chart, QWidget* view)
{
    // WMFButtonClick() clears the flag while its file dialog is open, so that a chart registered
    // meanwhile does not become the one saved.
    if (!AllowAssignment) return;
    hideEditors();
    if (!chart) {
        if (!normalButton_->isChecked()) {
            normalButton_->setChecked(true);
            NormalButtonClick();
        }
        panel1_->setEnabled(false);
        setStatus(0, GCommander_Active + General_none);
        noFunction();
        holdInput(false);
        releaseView();
        LastChartName = QStringLiteral("None");
        // Reset here as well, since the click handler above does nothing once chart_ is gone.
        D3Actions = false;
        chart_ = nullptr;
        view_ = nullptr;
        return;
    }
    // A replaced chart gives its mouse back, so that dragging it no longer acts on this one.
    holdInput(false);
    releaseView();
    // Removes the earlier connection, so that a replaced document no longer reports its end here
    // and the same document is not connected twice.
    if (chart_) disconnect(chart_, &QObject::destroyed, this, nullptr);
    connect(chart, &QObject::destroyed, this, [this, chart] {
        // chart_ can already read null when the signal arrives, so that case unbinds too.
        if (chart_ == chart || !chart_) AssignChart(QString(), nullptr);
    });
    chart_ = chart;
    view_ = view;
    caption_ = caption;
    followCaption(view, caption);
    const ChartModel& m = chart->model();
    if (!m.identity().isEmpty()) {
        LastChartName = m.identity();
    } else {
        // A chart without sub-footer is named by its window and chart, never by the previous chart.
        const QString window = view && !view->window()->objectName().isEmpty() ? view->window()->objectName() : caption;
        // Window object name "W1" and chart name "C1" give "W1_C1"; without an object name the
        // caption stands in for it.
        LastChartName = window + u'_' + m.name;
    }
    // The look is saved just once per name, at its first assignment, so the Back button returns to
    // the state before the changes made since. Later assignments under the same name must not save
    // again, or they would store the changed look.
    if (!ChartList.contains(LastChartName)) {
        ChartList.append(LastChartName);
        ChartTemplate::Save(presentationFile(LastChartName), m);
    }
    GridVisible = AnyGridVisible(m);
    panel1_->setEnabled(true);
    const bool threeD = m.view3D.enabled;
    // The move, rotate and zoom modes work on 3-D views, so a flat chart drops back to normal.
    // chart_ is already the new chart here, which setModeButton() needs.
    if (!threeD && !normalButton_->isChecked()) {
        normalButton_->setChecked(true);
        NormalButtonClick();
    }
    // Between two 3-D charts a chosen mode carries over: D3Actions keeps its value and holdInput()
    // below applies it to the new graph.
    if (threeD && normalButton_->isChecked()) D3Actions = false;
    for (QToolButton* b : {normalButton_, rotateButton_, moveButton_, zoomButton_}) b->setEnabled(threeD);
    takeView(view);
    holdInput(D3Actions);
    printButton_->setEnabled(true);
    setStatus(0, GCommander_Active + caption);
    noFunction();
}

void TCommanderForm::followCaption(QWidget* view, const QString& caption)
{
    // The status names the chart's window by its title, in the language shown: a translated
    // title is taken over.
    if (captionOwner_) captionOwner_->removeEventFilter(this);
    captionOwner_ = nullptr;
    if (caption.isEmpty()) return;
    // Climbs from the view to the first widget whose title equals the caption. If none matches,
    // captionOwner_ stays null and the status keeps the caption as given.
    for (QWidget* w = view; w; w = w->parentWidget())
        if (w->windowTitle() == caption) {
            captionOwner_ = w;
            w->installEventFilter(this);
            return;
        }
}

// Returns true only for Enter and Escape in the two editors, which end there. Mouse events are
// acted on and then passed along with false, so the plot's own handling still runs.
bool TCommanderForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == captionOwner_ && event->type() == QEvent::WindowTitleChange) {
        caption_ = captionOwner_->windowTitle();
        if (chart_) setStatus(0, GCommander_Active + caption_);
        return false;
    }
    if (watched == seriesNameGrid_ || watched == axisTitleEdit_) {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!enter && key != Qt::Key_Escape) return false;
        if (watched == seriesNameGrid_) {
            if (enter) commitSeriesNames();
            seriesNameGrid_->hide();
        } else {
            const QString text = axisTitleEdit_->text();
            axisTitleEdit_->hide();
            const int index = axisIndex_;
            if (enter && index >= 0)
                update([&](ChartModel& m) {
                    auto axes = m.axisList();
                    // The axis list may have changed since the editor was opened, so the index is
                    // checked against the current one.
                    if (index < int(axes.size())) axes[std::size_t(index)]->title = text;
                });
        }
        return true;
    }
    if (!chart_) return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos = me->position().toPoint();
    if (type == QEvent::MouseButtonPress) {
        if (auto* plot = qobject_cast<QCustomPlot*>(watched)) {
            // The legend is tested first because it can lie over the axes; a click in it is not
            // also taken as an axis click.
            if (plot->legend->visible() && plot->legend->outerRect().contains(pos)) {
                DoClickLegend(pos, me->button(), plot->legend->outerRect());
            } else {
                for (QCPAxis* axis : plot->axisRect()->axes()) {
                    // selectTest() gives a negative number when the axis is not hit, and otherwise
                    // a distance to hold against the plot's tolerance. The first visible axis that
                    // passes takes the click.
                    const double d = axis->selectTest(pos, false);
                    if (axis->visible() && d >= 0 && d < plot->selectionTolerance()) {
                        DoClickAxis(pos, me->button(), AxisIndexOf(plot, axis));
                        break;
                    }
                }
            }
        }
        DoMouseDown(pos, me->button());
    } else if (type == QEvent::MouseMove) {
        if (MeasureInGraph) {
            if (auto* plot = qobject_cast<QCustomPlot*>(watched)) {
                ShowXY(plot->xAxis->pixelToCoord(pos.x()), plot->yAxis->pixelToCoord(pos.y()));
                moveMeasureCursor(plot, pos);
            }
        }
        DoMouseMove(pos, me->buttons());
    } else {
        DoMouseUp();
    }
    return false;
}

void TCommanderForm::DoMouseDown(QPoint pos, Qt::MouseButton)
{
    FoldX = pos.x();
    FoldY = pos.y();
}

void TCommanderForm::DoMouseUp() { onMoveLegend_ = false; }

void TCommanderForm::DoMouseMove(QPoint pos, Qt::MouseButtons buttons)
{
    if (!chart_ || !(buttons & Qt::LeftButton)) return;
    if (D3Actions && chart_->model().view3D.enabled) {
        if (moveButton_->isChecked()) {
            update([&](ChartModel& m) { DoMove(m.view3D, pos.x() - FoldX, pos.y() - FoldY); });
            // The start point moves on with the pointer, so each event adds just its own step.
            // From x 100 to 110 to 125 the calls get 10 and 15.
            FoldX = pos.x();
            FoldY = pos.y();
        } else if (rotateButton_->isChecked()) {
            update([&](ChartModel& m) { DoRotate(m.view3D, pos.x() - FoldX, FoldY - pos.y(), width(), height()); });
            FoldX = pos.x();
            FoldY = pos.y();
        } else if (zoomButton_->isChecked()) {
            // FoldY stays at the press here, so DoZoom() gets the whole distance each time:
            // pressed at 200, a drag to 180 and then 160 passes 20 and then 40. The view's height
            // goes along, 0 if the view is gone.
            const int h = view_ ? view_->height() : 0;
            update([&](ChartModel& m) { DoZoom(m.view3D, FoldY - pos.y(), h); });
        }
    } else if (onMoveLegend_) {
        update([&](ChartModel& m) {
            m.legend.customPosition = true;
            m.legend.fromPlotArea = m.legend.outside = false;  // dragged: chart pixels
            m.legend.left = pos.x() - dX_;
            m.legend.top = pos.y() + dY_;
        });
    }
}

void TCommanderForm::DoClickLegend(QPoint pos, Qt::MouseButton button, QRect legendBounds)
{
    if (!chart_) return;
    if (button == Qt::LeftButton && !D3Actions) {
        onMoveLegend_ = true;
        // Offset from the legend's corner to the press, kept so that the legend does not jump to
        // the pointer. Legend at (100, 50), pressed at (110, 55): dX_ is 10 and dY_ is -5; dragged
        // to (150, 80) it lands at (140, 75).
        dX_ = pos.x() - legendBounds.left();
        dY_ = legendBounds.top() - pos.y();
        return;
    }
    if (button != Qt::RightButton || !view_) return;
    // Opens over the legend as a child of the view. One row is made per active series shown in the
    // legend, in model order, which commitSeriesNames() relies on to match rows with series.
    seriesNameGrid_->setParent(view_);
    seriesNameGrid_->move(legendBounds.left(), legendBounds.top() + 18);
    QStringList titles;
    for (const Results::Series& s : chart_->model().series)
        if (s.active && s.showInLegend) titles << s.title;
    seriesNameGrid_->setRowCount(int(titles.size()));
    for (int r = 0; r < titles.size(); ++r) seriesNameGrid_->setItem(r, 0, new QTableWidgetItem(titles.at(r)));
    // Up to 15 rows the grid is 22 pixels high per row; from 16 on it stays at 330, which is 15
    // times 22, and gets a scroll bar with 20 pixels more width for it.
    const bool scroll = titles.size() > 15;
    seriesNameGrid_->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    seriesNameGrid_->resize(scroll ? 225 : 205, scroll ? 330 : int(titles.size()) * 22);
    seriesNameGrid_->show();
    seriesNameGrid_->setFocus();
}

// Walks the series with the same test as DoClickLegend(), so row k belongs to the k-th series
// shown. Should more series qualify by now than there are rows, the surplus ones take the last
// row's text; with no rows at all there is nothing to index and it returns.
void TCommanderForm::commitSeriesNames()
{
    const int rows = seriesNameGrid_->rowCount();
    if (rows == 0) return;
    update([&](ChartModel& m) {
        int k = 0;
        for (Results::Series& s : m.series) {
            if (!s.active || !s.showInLegend) continue;
            const QTableWidgetItem* item = seriesNameGrid_->item(std::min(k, rows - 1), 0);
            s.title = item ? item->text() : QString();
            ++k;
        }
    });
}

void TCommanderForm::DoClickAxis(QPoint pos, Qt::MouseButton button, int axisIndex)
{
    if (!chart_ || button != Qt::RightButton || !view_ || axisIndex < 0) return;
    // axisList() hands out pointers into the model it is called on, so this copy has to live as
    // long as axes is used.
    ChartModel m = chart_->model();
    const auto axes = m.axisList();
    if (axisIndex >= int(axes.size())) return;
    const QString title = axes[std::size_t(axisIndex)]->title;
    axisTitleEdit_->setParent(view_);
    axisTitleEdit_->setGeometry(pos.x(), pos.y(), 185, 38);
    QFont f = axisTitleEdit_->font();
    f.setPointSize(10);
    axisTitleEdit_->setFont(f);
    axisTitleEdit_->setStyleSheet(QStringLiteral("background-color: rgb(166, 202, 240);"));
    axisTitleEdit_->setText(title);
    axisTitleEdit_->show();
    axisTitleEdit_->setFocus();
    axisIndex_ = -1;
    for (int i = 0; i < int(axes.size()); ++i)
        if (axes[std::size_t(i)]->title == title) axisIndex_ = i;
}

void TCommanderForm::setModeButton(QToolButton* button)
{
    if (!chart_) return;
    // Any button but the normal one hands the mouse to the commander: D3Actions sends drags to
    // DoMouseMove(), and holdInput() takes the graph's own handler away so that the two do not act
    // together.
    D3Actions = button != normalButton_;
    holdInput(D3Actions);
    if (!D3Actions) {
        noFunction();
        return;
    }
    const Results::View3D& v = chart_->model().view3D;
    if (button == moveButton_) {
        setStatus(1, GCommander_Function + GCommander_Move);
        setStatus(2, QStringLiteral("Horiz.Offset: %1 Vert.Offset: %2").arg(v.horizontalOffset).arg(v.verticalOffset));
    } else if (button == rotateButton_) {
        setStatus(2, QString());
        setStatus(1, QStringLiteral("Rotation: %1° Elevation: %2°").arg(v.rotation).arg(v.elevation));
    } else {
        setStatus(1, QStringLiteral("Zoom: %1 %").arg(v.zoom));
    }
}

void TCommanderForm::NormalButtonClick() { setModeButton(normalButton_); }
void TCommanderForm::MoveButtonClick() { setModeButton(moveButton_); }
void TCommanderForm::RotateButtonClick() { setModeButton(rotateButton_); }
void TCommanderForm::ZoomButtonClick() { setModeButton(zoomButton_); }

void TCommanderForm::MeasureButtonClick()
{
    if (!chart_) return;
    MeasureInGraph = !MeasureInGraph;
    measureButton_->setChecked(MeasureInGraph);
    // Turning measuring on draws nothing yet; the cross-hair is created by the first mouse move
    // over a plot. Turning it off has to remove it, as no further move would.
    if (MeasureInGraph && view_) view_->setCursor(Qt::ArrowCursor);
    if (!MeasureInGraph) releaseMeasureCursor();
}

void TCommanderForm::moveMeasureCursor(QCustomPlot* plot, QPoint pos)
{
    // A tracer belongs to one plot. When the pointer enters another plot of the view, the old one
    // is removed and a new one made there.
    if (measureCursor_ && measureCursor_->parentPlot() != plot) releaseMeasureCursor();
    if (!measureCursor_) {
        measureCursor_ = new QCPItemTracer(plot);
        measureCursor_->setStyle(QCPItemTracer::tsCrosshair);
        measureCursor_->setPen(QPen(QColor(0, 0, 255), 1, Qt::DotLine));
        measureCursor_->setProperty("followsMouse", true);  // the screen's, not the pictures'
    }
    const bool inside = plot->axisRect()->rect().contains(pos);
    measureCursor_->position->setCoords(plot->xAxis->pixelToCoord(pos.x()), plot->yAxis->pixelToCoord(pos.y()));
    measureCursor_->setVisible(inside);
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void TCommanderForm::releaseMeasureCursor()
{
    if (!measureCursor_) return;
    // Fetched first, because removeItem() deletes the tracer; measureCursor_ then reads null and
    // the next move creates a new one.
    QCustomPlot* plot = measureCursor_->parentPlot();
    plot->removeItem(measureCursor_.data());
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void TCommanderForm::ShowXY(double x, double y)
{
    const QChar sep = Parameter::LocalFormat.DecimalSeparator;
    setStatus(1, QStringLiteral(" X: ") + NumberFormat::FormatGeneral(x, 6, 0, sep));
    setStatus(2, QStringLiteral(" Y: ") + NumberFormat::FormatGeneral(y, 6, 0, sep));
}

void TCommanderForm::MarkBigButtonClick()
{
    if (!chart_) return;
    std::pair<int, int> size;
    update([&](ChartModel& m) { size = ChangeMarks(m, +1); });
    setStatus(1, GCommander_Function + GCommander_PointSize);
    setStatus(2, GCommander_Size + QStringLiteral("%1, %2").arg(size.first).arg(size.second));
}

void TCommanderForm::MarkSmallButtonClick()
{
    if (!chart_) return;
    std::pair<int, int> size;
    update([&](ChartModel& m) { size = ChangeMarks(m, -1); });
    setStatus(1, GCommander_Function + GCommander_PointSize);
    setStatus(2, GCommander_Size + QStringLiteral("%1, %2").arg(size.first).arg(size.second));
}

void TCommanderForm::LineBigButtonClick()
{
    if (!chart_) return;
    int w = 0;
    update([&](ChartModel& m) { w = ChangeLines(m, +1); });
    setStatus(1, GCommander_Function + GCommander_LineWidth);
    setStatus(2, GCommander_Width + QString::number(w));
}

void TCommanderForm::LineSmallButtonClick()
{
    if (!chart_) return;
    int w = 0;
    update([&](ChartModel& m) { w = ChangeLines(m, -1); });
    setStatus(1, GCommander_Function + GCommander_LineWidth);
    setStatus(2, GCommander_Width + QString::number(w));
}

void TCommanderForm::ChangeFontSize(int n)
{
    if (!chart_) return;
    // The namespace is needed: inside the class the plain name means this method, not the free
    // function that changes the model.
    update([&](ChartModel& m) { GraphCommander::ChangeFontSize(m, n); });
    const ChartModel& m = chart_->model();
    setStatus(1, GCommander_AxisFont + QString::number(m.axis(Results::BottomAxis).labelFontSize));
    setStatus(2, GCommander_LegendFont + QString::number(m.legend.fontSize));
}

void TCommanderForm::GridButtonClick()
{
    if (!chart_) return;
    GridVisible = !GridVisible;
    update([&](ChartModel& m) { SetGridVisible(m, GridVisible); });
}

void TCommanderForm::SetChartProperties(const QString& fileName, bool keepTexts)
{
    if (!chart_) return;
    hideEditors();
    if (MeasureInGraph) MeasureInGraph = false;
    ChartModel look;
    const Tensoria::Status status = ChartTemplate::Load(fileName, look);
    if (!status) {
        ConfigFilesUnit::CurrentFileUi().ShowMessage(General_ErrorReading + fileName, General_Error,
                                                     ConfigFilesUnit::MessageIcon::Error);
        return;
    }
    ChartModel m = chart_->model();
    if (keepTexts) {
        // The first presentation was taken before the first result: its look returns, while the
        // titles, axis titles (with their units) and series names stay those of the result shown.
        look.title.lines = m.title.lines;
        look.subTitle.lines = m.subTitle.lines;
        look.foot.lines = m.foot.lines;
        for (std::size_t i = 0; i < m.axes.size(); ++i) look.axes[i].title = m.axes[i].title;
        // Titles are paired by position and stop at the shorter list; a saved look may hold fewer
        // or more series than the chart has now.
        for (std::size_t i = 0; i < look.series.size() && i < m.series.size(); ++i)
            look.series[i].title = m.series[i].title;
    }
    // Apply() works on the copy m, and the chart takes it over in one step only if that succeeds.
    if (ChartTemplate::Apply(look, m)) chart_->setModel(std::move(m));
}

void TCommanderForm::StandardButtonClick()
{
    if (!chart_) return;
    hideEditors();
    MeasureInGraph = false;
    measureButton_->setChecked(false);
    const QString file = presentationFile(LastChartName);
    // Needs the name in ChartList and its file on disk. Texts are kept, so titles and units of the
    // current result survive.
    if (ChartList.contains(LastChartName) && QFileInfo::exists(file)) SetChartProperties(file, true);
    noFunction();
}

void TCommanderForm::OpenTButtonClick()
{
    if (!chart_) return;
    const auto name = ConfigFilesUnit::ChooseFileName(false, kTemplateFilter, QStringLiteral("tee"),
                                                      Parameter::ProgramPath, QString());
    if (name) SetChartProperties(*name);
}

void TCommanderForm::SaveTButtonClick()
{
    if (!chart_) return;
    const auto name = ConfigFilesUnit::ChooseFileName(true, kTemplateFilter, QStringLiteral("tee"),
                                                      Parameter::ProgramPath, QString());
    if (!name) return;
    if (QFileInfo::exists(*name) && !ConfigFilesUnit::AskOverwrite(*name)) return;
    if (!ChartTemplate::Save(*name, chart_->model())) ConfigFilesUnit::ShowFileError(General_ErrorWriting, *name);
}

bool TCommanderForm::noActiveMessage() const
{
    if (chart_) return false;
    ConfigFilesUnit::CurrentFileUi().ShowMessage(GCommander_NoActive, General_Information,
                                                 ConfigFilesUnit::MessageIcon::Information);
    return true;
}

// Paints the bound view onto any paint device, in the way its kind of view needs. The painter
// lives inside this call, so drawing to an SVG or PDF device is finished when it returns. False
// means that no painter could be started.
bool TCommanderForm::render(QPaintDevice* device, QSize size) const
{
    if (auto* plotView = qobject_cast<Results::ChartPlotView*>(view_.data())) {
        QCPPainter painter(device);  // QCustomPlot draws vectors through its own painter
        if (!painter.isActive()) return false;
        // What follows the mouse (the measuring cross-hair) belongs to the screen, not the picture.
        QCustomPlot* plot = plotView->plot();
        std::vector<QCPAbstractItem*> hidden;
        for (int i = 0; i < plot->itemCount(); ++i)
            if (QCPAbstractItem* item = plot->item(i); item->visible() && item->property("followsMouse").toBool()) {
                item->setVisible(false);
                hidden.push_back(item);
            }
        plot->toPainter(&painter, size.width(), size.height());
        for (QCPAbstractItem* item : hidden) item->setVisible(true);
        return true;
    }
    // From here on the view is no plot: a 3-D surface paints itself through paintChart(), any
    // other widget through QWidget::render().
    QPainter painter(device);
    if (!painter.isActive()) return false;
    if (auto* surface = qobject_cast<Results::SurfaceView*>(view_.data()); surface && surface->graph())
        surface->paintChart(painter, size);
    else if (view_)
        view_->render(&painter);
    return true;
}

QImage TCommanderForm::ChartImage() const
{
    if (!chart_ || !view_) return {};
    // A picture of zero width or height could not be painted on, hence at least 1 by 1. The format
    // has no transparency and starts with undefined pixels, so it is filled with white.
    QImage image(view_->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    render(&image, image.size());
    return image;
}

bool TCommanderForm::SavePicture(const QString& fileName, int filterIndex)
{
    if (!chart_ || !view_) return false;
    const QSize size = view_->size().expandedTo(QSize(1, 1));
    // The picture is made in memory and replaces the file only when whole.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool made = false;
    // filterIndex counts the formats as kPictureFilter does; any other number returns false before
    // a file is touched.
    switch (filterIndex) {
    case 1: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(chart_->model().title.line(0));
        made = render(&svg, size);
        break;
    }
    case 2:
    case 3:
    case 5: made = ChartImage().save(&buffer, filterIndex == 2 ? "BMP" : filterIndex == 3 ? "JPG" : "PNG"); break;
    case 4: {
        QPdfWriter pdf(&buffer);
        // At 72 dots per inch one dot is one point, so a view of 800 by 600 pixels becomes a page
        // of 800 by 600 points. ExactMatch keeps the page from snapping to a similar standard
        // size.
        pdf.setResolution(72);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
        made = render(&pdf, size);
        break;
    }
    default: return false;
    }
    buffer.close();
    return made && !buffer.data().isEmpty() && ConfigFilesUnit::WriteFileAtomically(fileName, buffer.data());
}

void TCommanderForm::WMFButtonClick()
{
    if (noActiveMessage()) return;
    // Blocks AssignChart() while the dialog runs its own event loop. The last line sets the flag
    // again, so no return may be added in between, or the commander would take no further charts.
    AllowAssignment = false;
    auto chosen = ConfigFilesUnit::ChooseFileAndFilter(true, kPictureFilter, QStringLiteral("SVG"),
                                                       Parameter::oldDataPath, QString(), false);
    if (chosen) {
        // A name typed with the extension of an offered format is written in that format; any
        // other name gets the chosen format's extension.
        const int typed = PictureFormatOf(chosen->name);
        if (typed > 0)
            chosen->filter = typed;
        else
            chosen->name = ConfigFilesUnit::WithFilterExtension(chosen->name, kPictureFilter, chosen->filter);
    }
    if (chosen && (QFileInfo(chosen->name).fileName() == QStringLiteral("Untitled") ||
                   !QFileInfo::exists(chosen->name) || ConfigFilesUnit::AskOverwrite(chosen->name)))
        savePictureOrTell(chosen->name, chosen->filter);
    AllowAssignment = true;
}

bool TCommanderForm::savePictureOrTell(const QString& fileName, int filterIndex)
{
    if (SavePicture(fileName, filterIndex)) return true;
    ConfigFilesUnit::CurrentFileUi().ShowMessage(General_ErrorWriting + fileName, General_Error,
                                                 ConfigFilesUnit::MessageIcon::Error);
    return false;
}

void TCommanderForm::CopyButtonClick()
{
    if (!chart_) return;
    QGuiApplication::clipboard()->setImage(ChartImage());
}

void TCommanderForm::PrintButtonClick()
{
    if (noActiveMessage()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for painting whenever it needs its pages again, for instance after a change
    // of paper, so the picture is made anew on each call.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        QPainter painter(p);
        const QImage image = ChartImage();
        const QRect page = painter.viewport();
        // Scaled to fit the page with its proportions kept, from the top left corner: 800 by 400
        // on a page of 4000 by 3000 becomes 4000 by 2000.
        painter.drawImage(QRect(page.topLeft(), image.size().scaled(page.size(), Qt::KeepAspectRatio)), image);
    });
    preview.exec();
}

void TCommanderForm::EditButtonClick()
{
    if (noActiveMessage()) return;
    // The reduced chart editor: titles, axes, legend, first series' look and the 3-D view.
    ChartModel m = chart_->model();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ChartEditor1"));
    dialog.setWindowTitle(QStringLiteral("Chart Editor"));
    auto* form = new QFormLayout(&dialog);
    auto* title = new QLineEdit(m.title.lines.join(u'\n'), &dialog);
    form->addRow(QStringLiteral("Title"), title);
    std::vector<QLineEdit*> axisTitles;
    // Names are matched to m.axes by index, so their order must be that of the standard axes, with
    // one name for each.
    const char* axisNames[] = {"Left axis", "Top axis", "Right axis", "Bottom axis", "Depth axis"};
    for (int i = 0; i < Results::StandardAxisCount; ++i) {
        axisTitles.push_back(new QLineEdit(m.axes[std::size_t(i)].title, &dialog));
        form->addRow(QLatin1String(axisNames[i]), axisTitles.back());
    }
    auto* legend = new QCheckBox(&dialog);
    legend->setChecked(m.legend.visible);
    form->addRow(QStringLiteral("Legend"), legend);
    // QSpinBox moves a value outside lo..hi to the nearest limit, and OK then writes that limit: a
    // zoom of 3 is shown and stored as 5.
    auto spin = [&](const QString& label, int lo, int hi, int value) {
        auto* s = new QSpinBox(&dialog);
        s->setRange(lo, hi);
        s->setValue(value);
        form->addRow(label, s);
        return s;
    };
    QSpinBox* pen = m.series.empty() ? nullptr : spin(QStringLiteral("Line width"), 1, 15, m.series[0].penWidth);
    QSpinBox* rotation = spin(QStringLiteral("Rotation"), 0, 360, m.view3D.rotation);
    QSpinBox* elevation = spin(QStringLiteral("Elevation"), 0, 360, m.view3D.elevation);
    QSpinBox* zoom = spin(QStringLiteral("Zoom %"), 5, 1000, m.view3D.zoom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // The dialog runs an event loop of its own, during which the chart can disappear, hence the
    // second check of chart_.
    if (dialog.exec() != QDialog::Accepted || !chart_) return;
    // Only the fields offered are written into the chart's current model; putting back the copy m
    // would undo whatever changed while the dialog was open.
    update([&](ChartModel& c) {
        c.title.lines = title->text().split(u'\n');
        for (int i = 0; i < Results::StandardAxisCount; ++i)
            c.axes[std::size_t(i)].title = axisTitles[std::size_t(i)]->text();
        c.legend.visible = legend->isChecked();
        if (pen && !c.series.empty()) c.series[0].penWidth = pen->value();
        c.view3D.rotation = rotation->value();
        c.view3D.elevation = elevation->value();
        c.view3D.zoom = zoom->value();
    });
}

// Serves the registry's export requests by tag: 1 prints, 2 copies to the comparison, 3 saves data
// or a picture; other tags do nothing. The chart passed need not be the one the toolbar is bound
// to.
void TCommanderForm::GraphExport(int tag, Results::ChartDocument* chart, QWidget* view, const QString& caption)
{
    if (!chart) return;
    if (tag == 1) {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) return;
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        // ChartImage() reads view_ and chart_, so they are lent to the exported chart and put back
        // right after. Without the restoring the toolbar would act on the exported chart while its
        // status still named the old one.
        QPointer<QWidget> oldView = view_;
        QPointer<Results::ChartDocument> oldChart = chart_;
        view_ = view;
        chart_ = chart;
        const QImage image = ChartImage();
        view_ = oldView;
        chart_ = oldChart;
        QPainter painter(&printer);
        const QRect page = painter.viewport();
        painter.drawImage(QRect(page.topLeft(), image.size().scaled(page.size(), Qt::KeepAspectRatio)), image);
        return;
    }
    if (tag == 2) {
        TChartRegistry::CopyToCompare(chart, caption);
        return;
    }
    if (tag != 3 || chart->model().series.empty()) return;
    const ChartModel& m = chart->model();
    const Results::Series* first = ChartExport::FirstActiveSeries(m);
    const bool map = first && first->active && first->isMap();
    const QString filter = ChartExport::SaveFilter(map);
    const auto chosen = ConfigFilesUnit::ChooseFileAndFilter(
        true, filter, QStringLiteral("TXT"), Parameter::oldDataPath,
        ChartExport::ProposedFileName(Parameter::LastFileRead, m.title.lines.join(u' ')));
    if (!chosen) return;
    const QString& name = chosen->name;
    Parameter::oldDataPath = ConfigFilesUnit::FolderOf(name);
    if (QFileInfo(name).fileName() != QStringLiteral("Untitled") && QFileInfo::exists(name) &&
        !ConfigFilesUnit::AskOverwrite(name))
        return;
    // The format is the chosen filter's, whatever extension the name was typed with.
    switch (chosen->filter) {
    case ChartExport::AsciiWithHeader:
    case ChartExport::AsciiWithoutHeader:
    case ChartExport::ExcelWorkbook: ChartExport::WriteMatrix(name, m, caption, chosen->filter); break;
    case 4: {
        QPointer<QWidget> oldView = view_;
        QPointer<Results::ChartDocument> oldChart = chart_;
        view_ = view;
        chart_ = chart;
        // Entry 4 of this filter is a picture; the 1 is SVG in the numbering of kPictureFilter.
        savePictureOrTell(name, 1);
        view_ = oldView;
        chart_ = oldChart;
        break;
    }
    case 5:
        // The factor is the inverse of positionScale, 0.25 for a scale of 4; a scale of 0 or below
        // gives 1 and avoids the division.
        if (map) ChartExport::WriteGwyddion(name, m, m.positionScale > 0 ? 1 / m.positionScale : 1.0);
        break;
    default: break;
    }
}

void TCommanderForm::SetAxisNumberFormat(ChartModel& chart) { AxisNumberFormat::SetAxisNumberFormat(chart); }

void TCommanderForm::fitButtonsToWords()
{
    // Each button as wide as its word in the language shown.
    for (auto* b : panel1_->findChildren<QToolButton*>()) b->setMinimumWidth(std::max(35, b->sizeHint().width()));
}

void TCommanderForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitButtonsToWords();
    // The chart the toolbar acts on is named from the start: a registered chart stays registered.
    setStatus(0, GCommander_Active + (chart_ ? caption_ : General_none));
    noFunction();
}

// Closing does not unbind the chart: chart_, view_ and the event filters stay, so the toolbar goes
// on with it when shown again.
void TCommanderForm::closeEvent(QCloseEvent* event)
{
    FoldX = FoldY = 0;
    releaseMeasureCursor();  // measuring stays on: the next chart gets a cross-hair of its own
    event->accept();
}

}  // namespace GraphCommander

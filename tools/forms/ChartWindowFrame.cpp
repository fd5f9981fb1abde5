/*
 * Adds shared behaviour to a chart window from outside, through an event filter and signal
 * connections. The constructor hooks into the controls and series that exist at that moment, so it
 * must run after the window has built them; the bind functions then connect buttons and check
 * boxes. Activation and plot clicks lead through registerChart to the chart registry, while the
 * toggles lead through applyToggles into the chart model. The window's destructor has to call
 * release first; from then on the filter passes events on untouched.
 */
#include "ChartWindowFrame.h"

#include "AxisNumberFormat.h"
#include "ChartPlotView.h"
#include "ChartRegistry.h"
#include "FormTranslation.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>

#include <qcustomplot.h>

namespace Tools {

namespace {

// The graph commander's view of a chart document: the plot view showing it in its window.
QWidget* ViewOf(Results::ChartDocument* chart)
{
    // The document's QObject parent is taken as its window, so a document without a parent, or
    // with one that is no widget, has no view. The search below covers nested children too.
    QWidget* window = chart ? qobject_cast<QWidget*>(chart->parent()) : nullptr;
    if (!window) return nullptr;
    for (auto* v : window->findChildren<Results::ChartPlotView*>())
        if (v->document() == chart) return v;
    return nullptr;
}

// The chart's own texts are translated with the window's other texts, from the rows
// "<chart>.Title.Text.Strings", "<chart>.<Left|Right|Bottom>Axis.Title.Caption" and "<series>.Title"
// of the window's table; a text the window writes itself (a title with a unit) has no row.
void RegisterChartTexts(QWidget* window, Results::ChartDocument* chart, const QString& chartName)
{
    TTextRegistry* reg = TextRegistryOf(window);
    // The setters stay in the registry and may run after the document is gone; the guarded pointer
    // then turns them into no-ops.
    const QPointer<Results::ChartDocument> doc(chart);
    reg->Add(chartName, QStringLiteral("TChart"), QStringLiteral("Title.Text.Strings"), [doc](const QString& t) {
        if (doc) doc->update([&](Results::ChartModel& m) { m.title.lines = t.split(QRegularExpression(QStringLiteral("\\r?\\n"))); });
    });
    const std::pair<const char*, Results::AxisId> axes[] = {
        {"LeftAxis", Results::LeftAxis}, {"RightAxis", Results::RightAxis}, {"BottomAxis", Results::BottomAxis}};
    for (const auto& [name, id] : axes)
        reg->Add(chartName, QStringLiteral("TChart"), QLatin1String(name) + QStringLiteral(".Title.Caption"),
                 [doc, id = id](const QString& t) {
                     if (doc) doc->update([&](Results::ChartModel& m) { m.axis(id).title = t; });
                 });
    // Series present now get a row; one added later does not. The setter keeps the name and looks
    // the series up on each call, because a reference into the model would dangle once the series
    // list changes.
    for (const Results::Series& s : chart->model().series)
        reg->Add(s.name, QStringLiteral("TChartSeries"), QStringLiteral("Title"), [doc, name = s.name](const QString& t) {
            if (!doc) return;
            doc->update([&](Results::ChartModel& m) {
                if (Results::Series* series = m.find(name)) series->title = t;
            });
        });
}

}  // namespace

ChartWindowFrame::ChartWindowFrame(QWidget* window, Results::ChartDocument* chart, Results::ChartPlotView* view,
                                   ChartFrameOptions options)
    : QObject(window), window_(window), chart_(chart), options_(std::move(options))
{
    window->installEventFilter(this);
    // The view's object name, such as Chart1, is the key of the translation rows; without a named
    // view the model's own name serves.
    RegisterChartTexts(window, chart, view && !view->objectName().isEmpty() ? view->objectName() : chart->model().name);
    // A control keeps its key releases to itself; the frame watches them for Enter.
    if (options_.enterMovesFocus)
        for (QWidget* c : window->findChildren<QWidget*>()) c->installEventFilter(this);
    if (view && view->plot()) {
        plot_ = view->plot();
        // The clicks arrive at the plot inside the view, not at the view. If the loop above has
        // already installed the filter here, Qt moves it instead of running it twice.
        plot_->installEventFilter(this);
    }
    // Axis formats follow every change of the chart (once: the format's own change is not followed).
    connect(chart, &Results::ChartDocument::changed, this, [this] {
        if (formatting_ || !chart_) return;
        formatting_ = true;
        chart_->update([](Results::ChartModel& m) { AxisNumberFormat::SetAxisNumberFormat(m); });
        formatting_ = false;
    });
}

void ChartWindowFrame::registerChart()
{
    // The title is read at each registration, so a caption translated or changed since the last
    // one is passed on.
    if (window_ && chart_) TChartRegistry::Register(window_->windowTitle(), chart_, ViewOf(chart_));
}

void ChartWindowFrame::exportChart(int tag)
{
    // A button without a tag property reads as 0 and ends here, as does any other value outside 1
    // to 3.
    if (tag < 1 || tag > 3 || !window_ || !chart_) return;
    TChartRegistry::Export(tag, chart_, ViewOf(chart_), window_->windowTitle());
}

void ChartWindowFrame::release()
{
    QWidget* w = window_;
    if (!w) return;
    w->removeEventFilter(this);
    if (plot_) plot_->removeEventFilter(this);
    // Cuts the connections whose receiver is the window, which includes lambdas with the window as
    // context. Connections to the frame itself stay; registerChart and exportChart do nothing once
    // window_ is null. A second call returns at the check above.
    for (QObject* c : w->findChildren<QObject*>()) {
        c->removeEventFilter(this);
        QObject::disconnect(c, nullptr, w, nullptr);
    }
    window_ = nullptr;
}

void ChartWindowFrame::bindExport(QAbstractButton* button)
{
    // The tag is read at the click, so a value set after binding still counts.
    connect(button, &QAbstractButton::clicked, this, [this, button] { exportChart(button->property("tag").toInt()); });
}

void ChartWindowFrame::bindCopyToPanel(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this] {
        TChartRegistry::CopyToPanel(chart_);
    });
}

void ChartWindowFrame::bindToggles(QCheckBox* withTitle, QCheckBox* withFoot, QCheckBox* pointMarks)
{
    // Binding changes nothing in the chart: the states take effect at the first toggle or the next
    // applyToggles call.
    withTitle_ = withTitle;
    withFoot_ = withFoot;
    pointMarks_ = pointMarks;
    for (QCheckBox* b : {withTitle, withFoot, pointMarks})
        if (b) connect(b, &QCheckBox::toggled, this, [this] { applyToggles(); });
}

void ChartWindowFrame::bindControls(const FrameControls& c)
{
    for (QToolButton* b : {c.print, c.compare, c.save})
        if (b) bindExport(b);
    // The panel button is bound apart from the others because its tag is 0, which exportChart
    // ignores.
    if (c.panel) bindCopyToPanel(c.panel);
    bindToggles(c.withTitle, c.withFoot, c.pointMarks);
}

void ChartWindowFrame::applyToggles()
{
    if (!chart_) return;
    // One toggle writes the states of all bound boxes in a single update. A box that is null
    // leaves its part of the model as it was, and a marked series that the model lacks is skipped.
    chart_->update([this](Results::ChartModel& m) {
        if (withTitle_) m.title.visible = withTitle_->isChecked();
        if (withFoot_) m.foot.visible = withFoot_->isChecked();
        if (pointMarks_)
            for (const QString& name : options_.markedSeries)
                if (Results::Series* s = m.find(name)) s->marksVisible = pointMarks_->isChecked();
    });
}

bool ChartWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (!window_) return QObject::eventFilter(watched, event);
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::WindowActivate: registerChart(); break;
        case QEvent::Close:
            if (busy && busy()) {
                // Both steps are needed: ignore tells QWidget::close that the window stays, and
                // returning true keeps the event from the window's own closeEvent, whose default
                // would accept it again.
                event->ignore();
                return true;
            }
            TChartRegistry::Unregister(chart_);
            break;
        default: break;
        }
    } else if (plot_ && watched == plot_ && event->type() == QEvent::MouseButtonRelease) {
        // The release is not consumed, so the plot still handles its click.
        registerChart();
    }
    if (event->type() == QEvent::KeyRelease && options_.enterMovesFocus) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (QWidget* f = window_->focusWidget()) {
                // The focus chain is a ring, so the walk ends at f at the latest, which then gets
                // the focus back. The policy test is bitwise: StrongFocus contains the TabFocus
                // bit and passes, ClickFocus does not and is skipped.
                QWidget* next = f->nextInFocusChain();
                // The next control that can take the focus (hidden and disabled ones cannot).
                while (next != f && !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()))
                    next = next->nextInFocusChain();
                next->setFocus(Qt::TabFocusReason);
            }
            // Consuming the release keeps it from travelling on to the parent widget, where this
            // same filter could move the focus a second time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QToolButton* MakeSpeedButton(QWidget* parent, const QString& name, int tag, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setProperty("tag", tag);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

QCheckBox* MakeCheckBox(QWidget* parent, const QString& name, const QString& text, bool checked)
{
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}

FrameControls MakeFrameControls(QWidget* parent, unsigned which)
{
    FrameControls c;
    auto button = [&](unsigned bit, const char* name, int tag, const char* hint, const char* text) -> QToolButton* {
        // The mask decides what is created: which = 5 is Print plus Save and leaves the compare
        // and panel buttons null.
        if (!(which & bit)) return nullptr;
        QToolButton* b = MakeSpeedButton(parent, QString::fromLatin1(name), tag, QString::fromLatin1(hint));
        b->setText(QString::fromLatin1(text));
        return b;
    };
    c.print = button(FrameControls::Print, "PrintGraphButton", 1, "Print graph without printer menu", "Print");
    c.compare = button(FrameControls::Compare, "CopyCompareButton", 2, "Copy curve to comparison window ", "Compare");
    c.save = button(FrameControls::Save, "SaveGraphButton", 3, "Save graph in text, EXCEL or image file", "Save");
    c.panel = button(FrameControls::Panel, "SpeedButton1", 0, "Copy graph to Comparison page", "Panel");
    if (which & FrameControls::PointMarks)
        c.pointMarks = MakeCheckBox(parent, QStringLiteral("PointMarks"), QStringLiteral("Point marks"), true);
    if (which & FrameControls::Title)
        c.withTitle = MakeCheckBox(parent, QStringLiteral("WithTitle"), QStringLiteral("Show title"), true);
    if (which & FrameControls::Foot)
        c.withFoot = MakeCheckBox(parent, QStringLiteral("WithFoot"), QStringLiteral("Show footer"), false);
    return c;
}

}  // namespace Tools

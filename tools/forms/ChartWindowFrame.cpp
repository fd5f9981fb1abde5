#include "ChartWindowFrame.h"

#include "ChartPlotView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include <qcustomplot.h>

namespace Tools {

std::function<void(const QString&, Results::ChartDocument*)> ChartFrameHooks::assignChart;
std::function<void(int, Results::ChartDocument*, const QString&)> ChartFrameHooks::graphExport;
std::function<void(Results::ChartDocument*)> ChartFrameHooks::copyGraphToPanel;
std::function<void(Results::ChartDocument*)> ChartFrameHooks::setAxisNumberFormat;

ChartWindowFrame::ChartWindowFrame(QWidget* window, Results::ChartDocument* chart, Results::ChartPlotView* view,
                                   ChartFrameOptions options)
    : QObject(window), window_(window), chart_(chart), view_(view), options_(std::move(options))
{
    window_->installEventFilter(this);
    // A control keeps its key releases to itself; the frame watches them for Enter.
    if (options_.enterMovesFocus)
        for (QWidget* c : window_->findChildren<QWidget*>()) c->installEventFilter(this);
    if (view_ && view_->plot()) {
        view_->plot()->installEventFilter(this);
        connect(view_->plot(), &QCustomPlot::afterReplot, this, [this] {
            if (ChartFrameHooks::setAxisNumberFormat) ChartFrameHooks::setAxisNumberFormat(chart_);
        });
    }
}

void ChartWindowFrame::registerChart()
{
    if (ChartFrameHooks::assignChart) ChartFrameHooks::assignChart(window_->windowTitle(), chart_);
}

void ChartWindowFrame::exportChart(int tag)
{
    if (tag < 1 || tag > 3) return;
    if (ChartFrameHooks::graphExport) ChartFrameHooks::graphExport(tag, chart_, window_->windowTitle());
}

void ChartWindowFrame::bindExport(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this, button] { exportChart(button->property("Tag").toInt()); });
}

void ChartWindowFrame::bindCopyToPanel(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (ChartFrameHooks::copyGraphToPanel) ChartFrameHooks::copyGraphToPanel(chart_);
    });
}

void ChartWindowFrame::bindToggles(QCheckBox* withTitle, QCheckBox* withFoot, QCheckBox* pointMarks)
{
    withTitle_ = withTitle;
    withFoot_ = withFoot;
    pointMarks_ = pointMarks;
    for (QCheckBox* b : {withTitle, withFoot, pointMarks})
        if (b) connect(b, &QCheckBox::toggled, this, [this] { applyToggles(); });
}

void ChartWindowFrame::applyToggles()
{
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
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            registerChart();
            break;
        case QEvent::Close:
            if (busy && busy()) {
                event->ignore();
                return true;
            }
            if (ChartFrameHooks::assignChart) ChartFrameHooks::assignChart(window_->windowTitle(), nullptr);
            break;
        default:
            break;
        }
    } else if (view_ && watched == view_->plot() && event->type() == QEvent::MouseButtonRelease) {
        registerChart();
    }
    if (event->type() == QEvent::KeyRelease && options_.enterMovesFocus) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (QWidget* f = window_->focusWidget()) {
                QWidget* next = f->nextInFocusChain();
                while (next != f && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
                next->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QToolButton* MakeSpeedButton(QWidget* parent, const QString& name, int tag, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setProperty("Tag", tag);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

TGraphExportFrame::TGraphExportFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphExportFrame1"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    PrintGraphButton = MakeSpeedButton(this, QStringLiteral("PrintGraphButton"), 1,
                                       QStringLiteral("Print graph without printer menu"));
    CopyCompareButton = MakeSpeedButton(this, QStringLiteral("CopyCompareButton"), 2,
                                        QStringLiteral("Add graph to comparison window "));
    SaveGraphButton = MakeSpeedButton(this, QStringLiteral("SaveGraphButton"), 3,
                                      QStringLiteral("Save graph in text, EXCEL or image file"));
    PrintGraphButton->setText(QStringLiteral("Print"));
    CopyCompareButton->setText(QStringLiteral("Compare"));
    SaveGraphButton->setText(QStringLiteral("Save"));
    for (QToolButton* b : {PrintGraphButton, CopyCompareButton, SaveGraphButton}) lay->addWidget(b);
    lay->addStretch();
}

}  // namespace Tools

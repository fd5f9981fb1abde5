/*
 * Builds a row of three buttons for a chart, where a click on any of them leaves the widget as one
 * signal, clicked, carrying the button's tag, so a listener needs a single connection.
 */
#include "GraphExportFrame.h"

#include <QHBoxLayout>
#include <QToolButton>

TGraphExportFrame::TGraphExportFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphExportFrame"));
    // The buttons are as wide as their words, side by side.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(4);
    auto make = [this, row](const char* name, int tag, const char* hint, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setProperty("tag", tag);
        b->setAutoRaise(true);
        b->setMinimumSize(31, 31);
        b->setToolTip(QLatin1String(hint));
        b->setText(QLatin1String(text));
        row->addWidget(b);
        // The tag is captured by value, because make's parameters are gone by the time a click
        // arrives; the property "tag" must hold the same number.
        connect(b, &QToolButton::clicked, this, [this, tag] { emit clicked(tag); });
        return b;
    };
    save_ = make("SaveGraphButton", 3, "Save graph in text, EXCEL or image file", "Save");
    print_ = make("PrintGraphButton", 1, "Print graph without printer menu", "Print");
    copy_ = make("CopyCompareButton", 2, "Add graph to comparison window ", "Compare");
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

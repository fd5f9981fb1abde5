/*
 * Builds a fixed strip of three flat buttons and passes their clicks on through one signal,
 * clicked(tag). The receiver tells them apart by the tag: 1 prints, 2 adds to the comparison and 3
 * saves.
 */
#include "GraphExportFrame.h"

#include <QToolButton>

TGraphExportFrame::TGraphExportFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphExportFrame"));
    setFixedSize(116, 33);
    auto make = [this](const char* name, int tag, int left, const char* hint, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setProperty("tag", tag);
        b->setAutoRaise(true);
        b->setGeometry(left, 1, 31, 31);
        b->setToolTip(QLatin1String(hint));
        b->setText(QLatin1String(text));
        // The tag is captured by value because the connection outlives this call.
        connect(b, &QToolButton::clicked, this, [this, tag] { emit clicked(tag); });
        return b;
    };
    save_ = make("SaveGraphButton", 3, 3, "Save graph in text, EXCEL or image file", "Save");
    print_ = make("PrintGraphButton", 1, 43, "Print graph without printer menu", "Print");
    copy_ = make("CopyCompareButton", 2, 82, "Add graph to comparison window ", "Cmp");
}

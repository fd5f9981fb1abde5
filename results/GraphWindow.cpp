/*
 * Builds a window with the limits check box at its top and defines the global window pointer,
 * which starts out null.
 */
#include "GraphWindow.h"

#include <QCheckBox>
#include <QVBoxLayout>

QPointer<TGraphForm> GraphForm;

TGraphForm::TGraphForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphForm"));
    auto* layout = new QVBoxLayout(this);
    ShowLimits = new QCheckBox(QStringLiteral("Show limits"), this);
    ShowLimits->setObjectName(QStringLiteral("ShowLimits"));
    layout->addWidget(ShowLimits);
    layout->addStretch();
}

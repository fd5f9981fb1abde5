/*
 * Reparents page windows into panels and keeps the name-to-panel map that the named ShowDocked
 * looks up. Windows lists the children of those panels first and the top-level windows after them,
 * the order Find relies on to prefer a docked window.
 */
#include "PageDock.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>

namespace PageDock {

namespace {

QHash<QString, QPointer<QWidget>>& Panels()
{
    static QHash<QString, QPointer<QWidget>> panels;
    return panels;
}

}  // namespace

void DockInto(QWidget* window, QWidget* panel)
{
    if (!window || !panel) return;
    // A panel that holds windows side by side takes each at the end, to be moved by its owner.
    if (auto* splitter = qobject_cast<QSplitter*>(panel)) {
        if (window->parentWidget() != panel) {
            window->setParent(panel, Qt::Widget);
            splitter->addWidget(window);
        }
        window->show();
        return;
    }
    if (!panel->layout()) {
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (window->parentWidget() != panel) {
        // setParent hides the window, hence the show at the end even for one that was visible
        // before.
        window->setParent(panel, Qt::Widget);
        panel->layout()->addWidget(window);
    }
    window->show();
}

void RegisterPanel(QWidget* panel)
{
    if (panel && !panel->objectName().isEmpty()) Panels().insert(panel->objectName(), panel);
}

QWidget* Panel(const QString& name) { return Panels().value(name); }

Requests& Requests::Instance()
{
    static Requests* requests = new Requests;  // lives as long as the program
    return *requests;
}

QList<QWidget*> Windows()
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& panel : std::as_const(Panels())) {
        // An entry stays in the map after its panel is destroyed, with a null pointer.
        if (!panel) continue;
        windows += panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
    windows += QApplication::topLevelWidgets();
    return windows;
}

}  // namespace PageDock

#pragma once

// The one way a page window reaches the screen: created on first use, placed into its panel of
// the main window's pages (no frame, the panel's only stretch child) and shown. The main window
// names its panels here once; any window can then show another one in its place (the graph
// window's rows show the single-point table on the "Data" page) without knowing the main window.
// A window that needs another finds it by its type (Find) and never through a global; a window that
// hands work to a page window asks for it by its type (Show): the panels' owner shows it as the user
// reaches it (its page in front, its choice ticked).

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>


namespace PageDock {

/// Places a window into a panel: no frame, the panel's only stretch child, shown (a splitter panel
/// holds its windows side by side).
void DockInto(QWidget* window, QWidget* panel);

/// Makes a panel known by its objectName; it is forgotten when it goes.
void RegisterPanel(QWidget* panel);
/// The registered panel of that name, or null.
QWidget* Panel(const QString& name);

/// The windows a lookup walks: the windows docked into the registered panels, then the windows of
/// their own (top-level, or a window of an owner), hidden ones included.
QList<QWidget*> Windows();

/// The living window of type `W` (the docked one first), or null: how a window reaches another.
template <class W> W* Find()
{
    for (QWidget* window : Windows())
        if (auto* found = qobject_cast<W*>(window)) return found;
    return nullptr;
}

/// The requests for a page window by its type; the owner of the panels (the main window) answers them.
class Requests : public QObject {
    Q_OBJECT
public:
    static Requests& Instance();

signals:
    /// Show the page window of class `type` where the user sees it.
    void showAsked(const QMetaObject* type);

private:
    Requests() = default;
};

/// Asks the panels' owner to show the page window of type `W` and returns it when it is then shown
/// in a panel; null when none is (no main window).
template <class W> W* Show()
{
    emit Requests::Instance().showAsked(&W::staticMetaObject);
    W* window = Find<W>();
    return window && window->parentWidget() && !window->isWindow() && !window->isHidden() ? window : nullptr;
}

/// The page windows reached through their owner's slot (a QPointer): created by `make` when the
/// slot is null, docked into `panel` and shown (a window of its own when `panel` is null); closing
/// the window frees it and clears the slot.
template <class Slot, class Make> auto ShowDocked(Slot& slot, QWidget* panel, Make make) -> decltype(make())
{
    using Window = decltype(make());
    if (!slot) {
        Window window = make();
        window->setAttribute(Qt::WA_DeleteOnClose);
        slot = window;
    }
    Window window = slot;
    if (panel)
        DockInto(window, panel);
    else
        window->show();
    return window;
}

/// ShowDocked into the registered panel `panelName`.
template <class Slot, class Make> auto ShowDocked(Slot& slot, const QString& panelName, Make make)
{
    return ShowDocked(slot, Panel(panelName), make);
}

}  // namespace PageDock

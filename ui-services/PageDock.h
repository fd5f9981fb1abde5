#pragma once

// The one way a page window reaches the screen: created on first use, placed into its panel of
// the main window's pages (no frame, the panel's only stretch child) and shown. The main window
// names its panels here once; any window can then show another one in its place (the graph
// window's rows show the single-point table on the "Data" page) without knowing the main window.
// A window that hands work to a page window asks for it by its objectName: the panels' owner shows
// it as the user reaches it (its page in front, its choice ticked).

#include <QObject>
#include <QString>
#include <QWidget>

#include <type_traits>

namespace PageDock {

/// Places a window into a panel: no frame, the panel's only stretch child, shown.
void DockInto(QWidget* window, QWidget* panel);

/// Makes a panel known by its objectName; it is forgotten when it goes.
void RegisterPanel(QWidget* panel);
/// The registered panel of that name, or null.
QWidget* Panel(const QString& name);

/// The requests for a page window by name; the owner of the panels (the main window) answers them.
class Requests : public QObject {
    Q_OBJECT
public:
    static Requests& Instance();

signals:
    /// Show the page window named `windowName` where the user sees it.
    void showAsked(const QString& windowName);

private:
    Requests() = default;
};

/// Asks the panels' owner to show the page window named `windowName` and returns it from its
/// panel; null when no registered panel holds such a window afterwards (no main window).
QWidget* ShowWindow(const QString& windowName);

/// The page windows reached through a global (a raw pointer or a QPointer): created by `make`
/// when the global is null, docked into `panel` and shown (a window of its own when `panel` is
/// null); closing the window frees it and clears the global.
template <class Global, class Make> auto ShowDocked(Global& global, QWidget* panel, Make make) -> decltype(make())
{
    using Window = decltype(make());
    if (!global) {
        Window window = make();
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A QPointer clears itself; reading it while the window is destroyed would cast an object
        // that is no longer of the window's type.
        if constexpr (std::is_pointer_v<Global>) {
            Global* slot = &global;
            QObject::connect(window, &QObject::destroyed, [slot, window] {
                if (*slot == window) *slot = nullptr;
            });
        }
        global = window;
    }
    Window window = global;
    if (panel)
        DockInto(window, panel);
    else
        window->show();
    return window;
}

/// ShowDocked into the registered panel `panelName`.
template <class Global, class Make> auto ShowDocked(Global& global, const QString& panelName, Make make)
{
    return ShowDocked(global, Panel(panelName), make);
}

}  // namespace PageDock

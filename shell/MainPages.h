#pragma once

// The main window's pages without the window: the comparison charts' positions and copies, the
// status bar texts, docking of windows into page panels, help and printing.

#include "ChartModel.h"
#include "PageDock.h"
#include "Parameter.h"

#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <type_traits>

class QPrinter;

namespace MainPages {

/// Positions of the four comparison charts (1 top left, 2 top right, 3 bottom right, 4 bottom
/// left), the chart that receives the next copy and the chart last clicked.
class ComparisonLayout {
public:
    ComparisonLayout() { Clear(); }
    /// Makes chart GraphNumber visible, advances GraphNumber (1..4 in a cycle); returns the chart.
    int Copy();
    /// The chart last clicked (1..4; 0 none).
    void Activate(int chart);
    /// Hides the active chart and closes the gap; false when no chart is active.
    bool DeleteActive();
    /// All hidden, positions 1..4, next copy into chart 1, none active.
    void Clear();

    int Position(int chart) const { return position_[chart - 1]; }
    bool Visible(int chart) const { return visible_[chart - 1]; }
    int GraphNumber() const { return graphNumber_; }
    int ActiveChart() const { return active_; }
    /// The chart at a position (1..4).
    int ChartAt(int position) const;
    /// Grid cell {row, column} of a position.
    static std::array<int, 2> Cell(int position);

private:
    std::array<int, 4> position_{};
    std::array<bool, 4> visible_{};
    int graphNumber_ = 1;
    int active_ = 0;
};

/// A comparison chart's copy of a chart: deep, with the active series of the kinds line, fast
/// line, contour, surface, point and bar only (maps with their palette, bars with their colours
/// and labels).
Results::ChartModel ComparisonCopy(const Results::ChartModel& source);

/// A status number: general format, 4 significant digits, at least 2 exponent digits.
QString StatusNumber(double value, QChar decimalSeparator = u'.');

/// The texts of status panels 0..4; empty while `arrangement` is empty. Unit indices outside
/// their tables give the internal unit.
QStringList StatusBarTexts(const QString& arrangement, int layers, const QString& stressName, double contactRadius,
                           double meanPressure, const Parameter::TUnitsRecord& units, QChar decimalSeparator = u'.');

/// Places a window into a panel: no frame, the panel's only stretch child, shown.
inline void DockInto(QWidget* window, QWidget* panel) { PageDock::DockInto(window, panel); }

/// The page windows reached through their owner's slot (a QPointer): created when the slot is null
/// (by `make`, or with the window's default constructor), docked into `panel` and shown; closing the
/// window frees it and clears the slot. Every page window of the program reaches its page this way.
template <class Slot, class Make> auto ShowDocked(Slot& slot, QWidget* panel, Make make)
{
    return PageDock::ShowDocked(slot, panel, make);
}

template <class Slot> auto ShowDocked(Slot& slot, QWidget* panel)
{
    using Window = std::remove_pointer_t<decltype(&*slot)>;
    return PageDock::ShowDocked(slot, panel, [] { return new Window(); });
}

/// The help document's table of contents in the delivered folder: the manual of `language`
/// (1 German, in help/de/) when it is there, else the English one (help/index.html).
QString HelpFile(const QString& programDir, int language = 0);
/// Opens the help document with the desktop's viewer; false (nothing opens) when it is missing or
/// the desktop has no viewer for it.
bool OpenHelp(const QString& programDir, int language = 0);
/// Why the help document did not open, naming its file: missing, or no viewer to show it.
QString HelpFailureMessage(const QString& programDir, int language = 0);

/// Prints the windows (null ones left out) one to a page, each scaled to fit; false when there is
/// no window or printing fails.
bool PrintWindows(const QList<QWidget*>& windows, QPrinter& printer);

}  // namespace MainPages

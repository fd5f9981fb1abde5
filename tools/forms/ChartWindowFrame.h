#pragma once

// The behaviour every chart window shares: registration of its chart with the chart registry, which
// the graph commander follows, on activation and chart click, release on close, the close guard of
// a busy window, Enter to the next control, axis formats, the export buttons by tag, copy to the
// comparison panels, and the title, footer and point-mark toggles. The tool windows place their
// export buttons directly.

#include "ChartModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QToolButton;

namespace Results {
class ChartPlotView;
}

namespace Tools {

struct FrameControls;

/// What a window takes of the frame.
struct ChartFrameOptions {
    bool enterMovesFocus = false;
    QStringList markedSeries;  ///< series whose point marks PointMarks switches
};

/// The frame of one window: created by the window, a child of it.
class ChartWindowFrame : public QObject {
    Q_OBJECT
public:
    ChartWindowFrame(QWidget* window, Results::ChartDocument* chart, Results::ChartPlotView* view,
                     ChartFrameOptions options);

    /// The window's busy flag; while it returns true the window refuses to close.
    std::function<bool()> busy;

    /// Binds an export button: its dynamic property "tag" selects the action.
    void bindExport(QAbstractButton* button);
    /// Binds the button that copies the chart into the comparison panels.
    void bindCopyToPanel(QAbstractButton* button);
    /// Binds the toggles (any may be null).
    void bindToggles(QCheckBox* withTitle, QCheckBox* withFoot, QCheckBox* pointMarks);
    /// Binds the export buttons, the panel button and the toggles that exist.
    void bindControls(const FrameControls& controls);
    /// Registers the chart with the commander (activation, chart click).
    void registerChart();
    /// Applies the toggles to the chart model (after it was rebuilt).
    void applyToggles();
    /// Export action of the given tag (1 print, 2 copy, 3 save; others nothing).
    void exportChart(int tag);
    /// The first step of the window's destructor: its controls, which still emit while they are
    /// torn down (a focused edit ends its editing), reach none of the window's handlers any more,
    /// and the frame watches nothing.
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window, its chart, its view and its toggles may go before the frame while the window is
    // torn down: the frame holds them through guarded pointers and never reads a freed one.
    QPointer<QWidget> window_;
    QPointer<Results::ChartDocument> chart_;
    QPointer<QWidget> plot_;  ///< the view's plot, whose clicks register the chart
    ChartFrameOptions options_;
    QPointer<QCheckBox> withTitle_, withFoot_, pointMarks_;
    bool formatting_ = false;
};

/// A speed button of the frame: a flat tool button with objectName, tag and hint.
QToolButton* MakeSpeedButton(QWidget* parent, const QString& name, int tag, const QString& hint);

/// A named check box with its caption and state.
QCheckBox* MakeCheckBox(QWidget* parent, const QString& name, const QString& text, bool checked);

/// The frame's standard controls a window asks for (null where not asked).
struct FrameControls {
    enum Which : unsigned { Print = 1, Compare = 2, Save = 4, Panel = 8, PointMarks = 16, Title = 32, Foot = 64, All = 127 };
    QToolButton *print = nullptr, *compare = nullptr, *save = nullptr, *panel = nullptr;
    QCheckBox *pointMarks = nullptr, *withTitle = nullptr, *withFoot = nullptr;
};

/// Creates the asked controls with their names, captions and hints: PrintGraphButton (tag 1),
/// CopyCompareButton (2), SaveGraphButton (3), SpeedButton1 (copy to a panel), PointMarks and
/// WithTitle checked, WithFoot clear.
FrameControls MakeFrameControls(QWidget* parent, unsigned which = FrameControls::All);

/// MakeFrameControls for a window that holds the controls as members of those names: stores each
/// control the window has a member for.
template <class Window>
FrameControls AdoptFrameControls(Window& window, unsigned which = FrameControls::All)
{
    const FrameControls c = MakeFrameControls(&window, which);
    if constexpr (requires { window.PrintGraphButton; }) window.PrintGraphButton = c.print;
    if constexpr (requires { window.CopyCompareButton; }) window.CopyCompareButton = c.compare;
    if constexpr (requires { window.SaveGraphButton; }) window.SaveGraphButton = c.save;
    if constexpr (requires { window.SpeedButton1; }) window.SpeedButton1 = c.panel;
    if constexpr (requires { window.PointMarks; }) window.PointMarks = c.pointMarks;
    if constexpr (requires { window.WithTitle; }) window.WithTitle = c.withTitle;
    if constexpr (requires { window.WithFoot; }) window.WithFoot = c.withFoot;
    return c;
}

}  // namespace Tools

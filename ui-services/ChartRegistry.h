#pragma once

// The one register of the chart the graph commander acts on. Every chart window registers its
// chart here when it is activated or clicked and unregisters it when it closes; the commander
// follows the register from its creation on. The chart buttons' actions (print, copy to the
// comparison window, save, copy to the next comparison panel) are asked for here too and carried
// out by whoever listens: the commander (print, save), the comparison window's owner (the copy to
// it) and the main window's comparison page.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class TChartRegistry : public QObject {
    Q_OBJECT
public:
    /// The program's one register.
    static TChartRegistry& Instance();

    /// `chart` (a chart document) shown by `view` becomes the current chart under the window's caption.
    static void Register(const QString& caption, QObject* chart, QWidget* view);
    /// The chart goes (its window closes): when it is the current one, no chart is current.
    static void Unregister(QObject* chart);
    /// Print (tag 1), copy to the comparison window (2) or save (3) the chart.
    static void Export(int tag, QObject* chart, QWidget* view, const QString& caption);
    /// Copies the chart's curves into the comparison window.
    static void CopyToCompare(QObject* chart, const QString& caption);
    /// Copies the chart into the next comparison panel of the main window.
    static void CopyToPanel(QObject* chart);

    QString caption() const { return caption_; }
    QObject* chart() const { return chart_; }
    QWidget* view() const { return view_; }

signals:
    /// The current chart changed (`chart` null: none).
    void registered(const QString& caption, QObject* chart, QWidget* view);
    /// Print (tag 1) or save (tag 3) the chart.
    void exportAsked(int tag, QObject* chart, QWidget* view, const QString& caption);
    void compareAsked(QObject* chart, const QString& caption);
    void copyToPanelAsked(QObject* chart);

private:
    TChartRegistry() = default;
    QString caption_;
    QPointer<QObject> chart_;
    QPointer<QWidget> view_;
};

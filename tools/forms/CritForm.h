#pragma once

// The critical-load page: inputs of the search, its run off the user-interface thread and the
// chart of critical load or mean pressure against the sphere radius.

#include "ChartWindowFrame.h"
#include "CritLoadSearch.h"
#include "Status.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class TRealEdit;

namespace Results {
class ChartPlotView;
}
namespace Tensoria {
class WorkerPool;
}

namespace Tools {
class RadioGroup;
}

class TCritForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "CritLoad")
public:
    explicit TCritForm(QWidget* parent = nullptr);
    ~TCritForm() override;

    /// This window's search runs (the job manager's answer); the window then refuses to close.
    bool running() const;

    /// Asks for the search, as a job on a snapshot of the model taken when it starts: false when
    /// refused (this window's search runs or waits; another run goes on: the user is told; not a
    /// sphere). The chart is cleared only when the search starts.
    bool Berechnung2();
    /// Rewrites labels, axis titles and the plotted values after a change of the display units.
    void UpdateUnits();
    void SetPresentation();
    void SetFooter();
    /// Fills the radius range, the step count and the friction from the model.
    void FillFields();
    /// The last result, in internal units.
    const CritLoad::TCritResult& result() const { return result_; }
    /// The feedback of the running search (progress, Cancel), null when none runs.
    Tensoria::Feedback* feedback() const;
    /// The pool the radii run on (the shared pool when not set).
    void setPool(Tensoria::WorkerPool* pool) { pool_ = pool; }
    Results::ChartDocument* chart() const { return chart_; }

    /// Shows a message of the search through the program's message service.
    static void showMessage(const QString& text);

    Tools::RadioGroup *ParamGroup, *StressGroup;
    QLabel* RangeLabel;
    TRealEdit *RminRealEdit, *RmaxRealEdit, *MyEdit;
    QSpinBox* StepsSpinEdit;
    QCheckBox *PointMarks, *WithTitle, *WithFoot;
    QToolButton *SaveGraphButton, *PrintGraphButton, *CopyCompareButton, *SpeedButton1;
    QPushButton* Button1;
    Results::ChartPlotView* Chart1;

signals:
    /// A run ended (its points are drawn).
    void finished();

private:
    void Redraw();
    void Finish(const CritLoad::TCritResult& r);
    void RminExit();
    void RmaxExit();

    Results::ChartDocument* chart_;
    Tools::ChartWindowFrame* frame_;
    CritLoad::TCritResult result_;
    int resultParam_ = 0;  ///< the parameter the result was computed for
    bool rangeEdited_ = false;  ///< the user's range edit is being announced: its fields stay as they are
    Tensoria::WorkerPool* pool_ = nullptr;
};


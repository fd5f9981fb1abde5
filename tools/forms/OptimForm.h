#pragma once

// The optimisation page: one of four evaluations of the model against the strengths of its layers,
// run off the user-interface thread, shown as bars in percent of strength and as result lines.

#include "ChartWindowFrame.h"
#include "OptimSearch.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace Tools {
class RadioGroup;
}

class TOptimForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "Optimization")
public:
    explicit TOptimForm(QWidget* parent = nullptr);
    ~TOptimForm() override;

    /// Asks for mode art (1..4) as a job on a snapshot of the model taken when it starts; false
    /// when refused (this window's run goes on or waits; another run goes on: the user is told and
    /// the chart keeps what it shows).
    bool Calculation(int art);
    void SetPresentation();
    /// A run of this window goes on or waits.
    bool running() const;
    const Optimization::TOptimResult& result() const { return result_; }
    /// The feedback of the running run (progress, Cancel), null when none runs.
    Tensoria::Feedback* feedback() const;
    Results::ChartDocument* chart() const { return chart_; }

    /// Shows a message through the program's message service.
    static void showMessage(const QString& text);

    QGroupBox* CalcTypeGroup;
    QRadioButton *LoadButton, *ThicknessButton, *StrengthButton, *RadiusButton;
    Tools::RadioGroup* StressGroup;
    QLabel* Label4;
    QPlainTextEdit* Memo1;
    QToolButton *SaveGraphButton, *PrintGraphButton, *SpeedButton1;
    QPushButton* Button1;
    Results::ChartPlotView* Chart1;

signals:
    /// A run ended (its bars and lines are shown).
    void finished();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Finish(const Optimization::TOptimResult& r, int art, int stressItem);

    Results::ChartDocument* chart_;
    Tools::ChartWindowFrame* frame_;
    Optimization::TOptimResult result_;
    bool shownResult_ = false;  ///< the result box shows a run's lines (else "none")
    Optimization::TOptimResult shownRun_;  ///< the run whose lines are shown
    int shownArt_ = 1, shownStress_ = 0;   ///< its mode and stress choice
};


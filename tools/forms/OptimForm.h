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
class QThread;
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

    /// Starts mode art (1..4) on a snapshot of the model; false when refused (a run is going on).
    bool Calculation(int art);
    void SetPresentation();
    bool running() const { return worker_ != nullptr; }
    const Optimization::TOptimResult& result() const { return result_; }
    Tensoria::Feedback* feedback() const { return feedback_.get(); }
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
    void finished();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Finish(const Optimization::TOptimResult& r, int art, int stressItem);

    Results::ChartDocument* chart_;
    Tools::ChartWindowFrame* frame_;
    Optimization::TOptimResult result_;
    bool shownResult_ = false;  ///< the result box shows a run's lines (else "none")
    std::unique_ptr<Tensoria::Feedback> feedback_;
    QThread* worker_ = nullptr;
};

/// The one optimisation window, or null.
extern TOptimForm* OptimForm;

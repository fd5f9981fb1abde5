// The one entry of every calculation request of the graph window, and the runs behind it: each is
// a job of the program's job manager that works on a snapshot of the model taken when its turn
// comes and hands its outcome back to the window's thread, which draws it. A request made while a
// job runs waits for its turn; requests of this window that wait together are one.

#include "GraphWindow.h"
#include "JobManager.h"
#include "ModelDocument.h"

#include "GraphTexts.h"
#include "Parameter.h"
#include "ParameterUnits.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "WorkerPool.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <cstdint>

using namespace Parameter;
namespace R = RessourceStringUnit;


/// What a background run is given and hands back to the window.
struct TGraphForm::Outcome {
    RunKind kind = RunKind::Line;
    bool request = false;    // started by NewCalculation: the request's closing steps follow
    Parameter::Model model;  // the snapshot it ran on
    std::uint64_t revision = 0;  // the inputs' revision of the snapshot
    double unitFak = 1;
    Results::LineInput lineIn;
    Results::MapInput mapIn;
    Results::LineRun line;
    Results::MapRun map;
    LoadDepth::MeasuredCurve measured;
    LoadDepth::FitOptions options;
    LoadDepth::Curve curve;
    LoadDepth::FitResult fit;

    void compute(Tensoria::Feedback* fb)
    {
        switch (kind) {
        case RunKind::Line: line = Results::RunLine(model, lineIn, Tensoria::WorkerPool::Shared(), fb); break;
        case RunKind::Map: map = Results::RunMap(model, mapIn, Tensoria::WorkerPool::Shared(), fb); break;
        case RunKind::Curve: curve = LoadDepth::ModelCurve(model, fb); break;
        case RunKind::Fit: fit = LoadDepth::FitLdGraph(model, measured, options, fb); break;
        }
    }
};

void TGraphForm::setRunning(bool on)
{
    // While a run reads its snapshot, the inputs that would start another wait.
    for (QWidget* w : {static_cast<QWidget*>(PlaneRadioGroup), Panel2, LevelsPanel, Panel4, LDPanel})
        w->setEnabled(!on);
    for (QAbstractButton* b : modeButtons_->buttons()) b->setEnabled(!on);
    ProgressBar->setVisible(on);
    StopButton->setVisible(on);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    emit runningChanged(on);
}

std::uint64_t TGraphForm::inputsRevision() { return ModelDocument::Instance().revision(SolverInputs()); }

void TGraphForm::NewCalculation()
{
    submitJob(Tensoria::JobRole::Calculation, [this](Outcome& out) { return prepareRequest(out); });
}

bool TGraphForm::running() const { return Tensoria::JobManager::Instance().running(this) != nullptr; }

bool TGraphForm::CalculationRunning() const { return Tensoria::JobManager::Instance().busy(this); }

bool TGraphForm::prepareRequest(Outcome& out)
{
    SetUnitFakAndString();
    UpdateUnits();
    const Parameter::Model& m = CurrentModel();
    // The line waits while the main window fills its own fields; the rest of the request runs.
    if (m.GraphMode == 0 && AllowUpdate()) return prepareFieldRun(out, RunKind::Line);
    if (m.GraphMode == 1 || m.GraphMode == 2) return prepareFieldRun(out, RunKind::Map);
    if (m.GraphMode == 3 && m.geo != gePCrack) return prepareDepthRun(out, RunKind::Curve, m, {});
    // Nothing to compute: title, footer, table range and status bar describe the model as it is.
    finishRequest(false);
    return false;
}

void TGraphForm::SetTitleAndFooter()
{
    const Parameter::Model& m = CurrentModel();
    document_->update([&](Results::ChartModel& c) { writeTitleAndFooter(c, m, m.Normalized); });
}

void TGraphForm::writeTitleAndFooter(Results::ChartModel& c, const Parameter::Model& m, bool normalized) const
{
    const QString quantity = m.GraphMode == 3               ? R::GraphWindow_Fdgraph
                             : m.stress < StressName.size() ? StressName[m.stress]
                                                            : QString();
    c.title.lines = Results::GraphTitleLines(Arrangement, quantity, normalized);
    c.title.visible = WithTitle->isChecked();
    c.foot.lines = Results::GraphFooterLines(m);
    c.foot.visible = FooterCheckBox->isChecked();
}

void TGraphForm::finishRequest(bool drawn)
{
    // A drawn run has written the title and footer of the snapshot it shows.
    if (!drawn) SetTitleAndFooter();
}

bool TGraphForm::prepareFieldRun(Outcome& out, RunKind kind)
{
    out.kind = kind;
    out.request = true;
    out.model = CurrentModel();
    out.unitFak = UnitFak;
    const int lm = limitMode();
    // The limit is typed in display units; the runs compare in internal ones.
    const Results::ChartScale scale0 = Results::MakeChartScale(out.model, out.model.Par, UnitFak);
    const double limit = scale0.normalized ? LimitRealEdit->Value() * scale0.nfak
                                           : LimitRealEdit->Value() / (UnitFak != 0 ? UnitFak : 1);
    if (kind == RunKind::Line)
        out.lineIn = Results::LineInput::FromModel(out.model, lm, limit);
    else
        out.mapIn = Results::MapInput::FromModel(out.model, lm, limit);
    return true;
}

bool TGraphForm::prepareDepthRun(Outcome& out, RunKind kind, Parameter::Model snapshot, LoadDepth::FitOptions options)
{
    out.kind = kind;
    out.request = kind == RunKind::Curve;
    out.model = std::move(snapshot);
    out.unitFak = UnitFak;
    out.options = std::move(options);
    if (kind != RunKind::Curve) out.measured = measured_;
    return true;
}

std::function<void(double)> TGraphForm::barProgress()
{
    QPointer<QProgressBar> bar = ProgressBar;
    auto lastShown = std::make_shared<std::atomic<std::int64_t>>(0);
    return [bar, lastShown](double p) {
        // Every value shown repaints the bar at once: ten a second are enough (and the last).
        const std::int64_t now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        std::int64_t last = lastShown->load(std::memory_order_relaxed);
        if (p < 100 && (now - last < 100 || !lastShown->compare_exchange_strong(last, now))) return;
        QMetaObject::invokeMethod(
            bar,
            [bar, p] {
                if (bar) bar->setValue(int(p));
            },
            Qt::QueuedConnection);
    };
}

Tensoria::JobSpec TGraphForm::jobSpec(const QString& name, Tensoria::JobRole role)
{
    Tensoria::JobSpec spec;
    spec.name = name;
    spec.role = role;
    spec.receiver = this;
    spec.progressDelayMs = kProgressDelayMs;
    spec.holdsInputs = true;  // while it shows its progress, the model's inputs wait
    return spec;
}

Tensoria::JobManager::Answer TGraphForm::submitJob(Tensoria::JobRole role, std::function<bool(Outcome&)> prepare)
{
    auto out = std::make_shared<Outcome>();
    Tensoria::JobSpec spec = jobSpec(QStringLiteral("graph"), role);
    spec.prepare = [this, out, prepare = std::move(prepare)](Tensoria::Job& job) {
        if (!prepare(*out)) return false;
        job.feedback().onProgress = barProgress();
        setRunning(true);
        if (out->kind == RunKind::Fit) ProgressBar->setRange(0, 0);  // a search: busy, without a share done
        out->revision = inputsRevision();
        return true;
    };
    spec.work = [out](Tensoria::Feedback& feedback) { out->compute(&feedback); };
    spec.done = [this, out](Tensoria::Job&) { finishRun(*out); };
    const auto answer = Tensoria::JobManager::Instance().submit(std::move(spec));
    if (answer == Tensoria::JobManager::Answer::Refused)
        Message(R::General_CalcRunning, false);  // another window's run goes on
    return answer;
}

void TGraphForm::finishRun(Outcome& outcome)
{
    Outcome* o = &outcome;
    const bool field = o->kind == RunKind::Line || o->kind == RunKind::Map;
    bool drawn = true;
    const Tensoria::Status status = o->kind == RunKind::Line  ? o->line.status
                                    : o->kind == RunKind::Map ? o->map.status
                                                              : Tensoria::Status::Success();
    if (field && !status.ok()) {
        // No contact, or an arrangement refused: the old chart stays.
        drawn = false;
        if (status.code != Tensoria::StatusCode::Cancelled) FailureMessage(o->model, status.code);
    } else if (field) {
        const bool line = o->kind == RunKind::Line;
        // Write back what the solver found, unless the model changed meanwhile: the queued
        // recalculation then writes its own.
        const Paramtyp& par = line ? o->line.par : o->map.par;
        if (!requestWaiting() && !inputsChangedSince(o->revision)) {
            // Heard by every window as what the calculation found.
            EditModel(Change::SolverResult, [&] {
                Par.ak = par.ak;
                if (o->model.ContactMode == cmImpact) {
                    Par.Fn = par.Fn;
                    Par.pm = par.pm;
                    Par.pmax = par.pmax;
                }
                accuracy = std::uint8_t(line ? o->line.accuracy : o->map.accuracy);
            });
        }
        if (line)
            drawLine(o->model, o->lineIn, o->line);
        else
            drawMap(o->model, o->mapIn, o->map);
        if (AllowUpdate()) writeExtrema(o->model);
        setLimitRange(o->model);
        const bool warn = line ? o->line.line.scatterWarning : o->map.map.scatterWarning;
        if (warn) Message(R::GraphWindow_Scatter1 + QStringLiteral("\n\r") + R::GraphWindow_Scatter2, false);
        // A field estimated to be more than 1 % off is not shown without a word.
        if (line ? o->line.accuracyWarning() : o->map.accuracyWarning()) Message(R::Main_HighRatio, false);
    } else if (o->kind == RunKind::Curve) {
        drawn = showDepthCurve(o->model, o->curve, o->revision);
    } else {
        showFit(o->model, o->fit, o->options);
    }
    if (o->request) finishRequest(drawn);
    setRunning(false);
    emit calculationFinished();  // a request that waits meanwhile follows
}

bool TGraphForm::requestWaiting() const
{
    return Tensoria::JobManager::Instance().waiting(this, Tensoria::JobRole::Calculation);
}

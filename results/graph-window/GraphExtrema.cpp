#include "GraphWindow.h"

#include "JobManager.h"
#include "LayerExtrema.h"
#include "RessourceStringUnit.h"
#include "SingleData.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>

// "Find min./max.": the per-layer extrema of the last pass refined in the background on the pass's
// own solver, marked with crosses, and handed to the single-point table as rows.

using namespace Parameter;

/// A search in the background: the pass's snapshot and field, and the record it refines.
struct TGraphForm::ExtremaSearch {
    Parameter::Model model;
    LayerExtrema::Record rec;
    Tensoria::Status status;
    Results::EvaluatorFactory field;  ///< the field of the pass, as it was drawn

    void Run(Tensoria::Feedback& feedback)
    {
        LayerExtrema::Control control;
        control.feedback = &feedback;
        if (!field)
            status = Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
        else if (model.GraphMode == 0)
            status = LayerExtrema::RefineLine(model, LayerExtrema::LineEvaluator(model, field()), rec, control);
        else
            status = LayerExtrema::RefineMap(model, field, rec, control);
    }
};

void TGraphForm::rememberPass(const Parameter::Model& m, const Parameter::Paramtyp& par, const std::vector<int>& orders,
                              Results::EvaluatorFactory field)
{
    // A pass replaces the record: the marks of an earlier search go, the search starts anew.
    pass_ = m;
    pass_->Par = par;
    passField_ = std::move(field);
    if (!orders.empty()) pass_->accuracy = std::uint8_t(orders.back());
    passScale_ = Results::MakeChartScale(m, par, UnitFak, m.GraphMode != 0 && m.schnitt == FZ);
    layers.reset(m.schichten);
    extremaFound_ = false;
    ShowExtremaBox->setChecked(false);
    ShowExtremaBox->setEnabled(false);
    TableButton->setEnabled(false);
    document_->update([](Results::ChartModel& c) {
        for (const char* name : {"MaximaSeries", "MinimaSeries", "Extrema3DSeries"}) {
            Results::Series* s = c.find(QLatin1String(name));
            s->clear();
            s->active = false;
        }
    });
}

void TGraphForm::ExtremaButtonClick()
{
    // Only the graph of the last pass, as it is shown, has a record to refine.
    if (CalculationRunning() || !pass_ || pass_->GraphMode != GraphMode || pass_->schnitt != schnitt || GraphMode > 2)
        return;
    bool any = false;
    for (int k = 0; k <= pass_->schichten; ++k) any = any || layers.present(k);
    if (!any) return;

    auto search = std::make_shared<ExtremaSearch>();
    Tensoria::JobSpec spec = jobSpec(QStringLiteral("extrema"), Tensoria::JobRole::Run);
    spec.prepare = [this, search](Tensoria::Job& job) {
        if (!pass_) return false;
        search->model = *pass_;
        search->field = passField_;
        search->rec = layers;
        job.feedback().onProgress = barProgress();
        search_ = search;
        setRunning(true);
        return true;
    };
    spec.work = [search](Tensoria::Feedback& feedback) { search->Run(feedback); };
    spec.done = [this](Tensoria::Job&) { finishExtrema(); };
    if (Tensoria::JobManager::Instance().submit(std::move(spec)) == Tensoria::JobManager::Answer::Refused)
        Message(RessourceStringUnit::General_CalcRunning, false);  // another window's run goes on
}

void TGraphForm::finishExtrema()
{
    if (!search_) return;
    std::shared_ptr<ExtremaSearch> s = std::move(search_);
    // A cancelled search, or one whose climbs reached their evaluation cap, keeps what it refined:
    // each extremum only moves to a better point.
    if (s->status.code != Tensoria::StatusCode::BadInput) {
        layers = s->rec;
        extremaFound_ = true;
        markExtrema();
    }
    setRunning(false);
    emit extremaFinished();  // a recalculation requested during the search follows it
}

void TGraphForm::markExtrema()
{
    const Parameter::Model& m = *pass_;
    const LayerExtrema::Record rec = layers;
    const Results::ChartScale& sc = passScale_;
    auto value = [&](double v) { return sc.shown(v); };
    const int mode = m.GraphMode;
    document_->update([&](Results::ChartModel& c) {
        Results::Series* maxima = c.find(QStringLiteral("MaximaSeries"));
        Results::Series* minima = c.find(QStringLiteral("MinimaSeries"));
        Results::Series* marks3D = c.find(QStringLiteral("Extrema3DSeries"));
        maxima->clear();
        minima->clear();
        marks3D->clear();
        if (mode == 0) {
            // Lateral lines refine their one layer, depth lines every layer from the substrate up.
            const bool depth = m.schnitt == XY || m.schnitt == RF;
            const double f = Results::FirstPlaneFactor(sc.bfak, sc.bfak2, m.schnitt);
            for (int k = 0; k <= m.schichten; ++k) {
                if (!rec.present(k)) continue;
                minima->add(rec.pminX[k] * f, value(rec.vmin[k]));
                maxima->add(rec.pmaxX[k] * f, value(rec.vmax[k]));
                if (!depth) break;
            }
        } else {
            const double fx = Results::FirstPlaneFactor(sc.bfak, sc.bfak2, m.schnitt),
                         fy = Results::SecondPlaneFactor(sc.bfak, sc.bfak2, m.schnitt);
            for (int k = m.schichten; k >= 0; --k) {
                if (!rec.present(k)) continue;
                minima->add(rec.pminX[k] * fx, rec.pminY[k] * fy);
                maxima->add(rec.pmaxX[k] * fx, rec.pmaxY[k] * fy);
                for (const bool max : {true, false}) {
                    marks3D->x.push_back((max ? rec.pmaxX : rec.pminX)[k] * fx);
                    marks3D->y.push_back(value((max ? rec.vmax : rec.vmin)[k]));
                    marks3D->z.push_back((max ? rec.pmaxY : rec.pminY)[k] * fy);
                }
            }
        }
        marks3D->color = QColor(0, 128, 128);  // teal
        maxima->active = minima->active = mode < 2;
        marks3D->active = mode == 2;
    });
    ShowExtremaBox->setVisible(true);
    ShowExtremaBox->setEnabled(true);
    ShowExtremaBox->setChecked(true);
    TableButton->setEnabled(true);
}

void TGraphForm::ShowExtremaBoxClick()
{
    const bool on = ShowExtremaBox->isChecked();
    const int mode = GraphMode;
    if (mode > 2) return;
    document_->update([&](Results::ChartModel& c) {
        if (mode < 2) {
            c.find(QStringLiteral("MaximaSeries"))->active = on;
            c.find(QStringLiteral("MinimaSeries"))->active = on;
        } else {
            c.find(QStringLiteral("Extrema3DSeries"))->active = on;
        }
    });
}

void TGraphForm::TableButtonClick()
{
    if (!extremaFound_ || !pass_ || running()) return;
    // Rows from the refined record at internal positions (µm, rad), whatever the display units.
    const std::vector<LayerExtrema::Point> rows = LayerExtrema::ExtremaRows(*pass_, layers);
    if (rows.empty()) return;
    TSingleDataForm* table = resultTable();
    for (const LayerExtrema::Point& p : rows)
        if (!table->AddResultRow(p.r, p.z, p.f)) break;
}

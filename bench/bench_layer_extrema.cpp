// Refinement of per-layer extrema under three coatings at order 7 with friction: a depth line
// through all layers and a vertical map of all layers, with the evaluations each search used.

#include "FieldSource.h"
#include "LayerExtrema.h"
#include "support/ModelBuilder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

Parameter::Model Coated()
{
    TensoriaTest::ModelBuilder b;
    b.coating(400, 0.25, 0.5).coating(300, 0.25, 0.5).coating(250, 0.25, 1.0).substrate(210, 0.3);
    Parameter::Model m =
        b.indenter(1140, 0.07).sphere(10).load(50, 10).friction(0.2).contactRadius(1.2).order(7).build();
    m.stress = 13;
    m.Pmin.X = -3, m.Pmax.X = 3, m.Pmin.Z = 0.01, m.Pmax.Z = 3;
    m.Pmin.R = 0, m.Pmax.R = 3;
    m.aPos = {0.3, 0, 0, 0.3, 0};
    m.LinePoints = 100;
    return m;
}

// The record a pass would leave: per layer the extrema of a coarse sampling.
using Value = std::function<double(double x, double z)>;
void Sample(const Parameter::Model& m, int nx, int nz, bool map, const Value& v, LayerExtrema::Record& rec)
{
    rec.reset(m.schichten);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            const double x = map ? m.Pmin.X + (m.Pmax.X - m.Pmin.X) * i / (nx - 1) : 0;
            const double z = m.Pmin.Z + (m.Pmax.Z - m.Pmin.Z) * j / (nz - 1);
            int k = 0;
            while (k < m.schichten && z <= m.hh[k + 1]) ++k;
            const double value = v(x, z);
            if (value > rec.vmax[k]) rec.vmax[k] = value, rec.pmaxX[k] = map ? x : z, rec.pmaxY[k] = z;
            if (value < rec.vmin[k]) rec.vmin[k] = value, rec.pminX[k] = map ? x : z, rec.pminY[k] = z;
        }
}

// A depth line through all layers, its solver set up and the record its pass would leave.
struct DepthLine {
    Parameter::Model m = Coated();
    Results::FieldSource source;
    LayerExtrema::Record sampled;
    DepthLine()
    {
        m.schnitt = Parameter::XY;
        source = Results::MakeFieldSource(m);
        const LayerExtrema::LineValue line = LayerExtrema::LineEvaluator(m, source.factory());
        Sample(
            m, 1, m.LinePoints, false, [&](double, double z) { return line(z); }, sampled);
    }
};

// The search alone (a line evaluator over the set-up) or, as the graph window runs it, with the
// solver set up again from the pass's snapshot.
void BM_DepthLine(benchmark::State& state, bool withSetUp)
{
    const DepthLine d;
    const LayerExtrema::LineValue current = LayerExtrema::LineEvaluator(d.m, d.source.factory());
    for (auto _ : state) {
        LayerExtrema::Record rec = d.sampled;
        Tensoria::Status st;
        if (withSetUp) {
            const Results::FieldSource source = Results::MakeFieldSource(d.m);
            st = LayerExtrema::RefineLine(d.m, LayerExtrema::LineEvaluator(d.m, source.factory()), rec);
        } else {
            st = LayerExtrema::RefineLine(d.m, current, rec);
        }
        state.counters["evaluations"] = st.iterations;
        if (!st.ok()) state.SkipWithError("line search failed");
    }
}
BENCHMARK_CAPTURE(BM_DepthLine, search, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_DepthLine, with_set_up, true)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VerticalMap(benchmark::State& state)
{
    Parameter::Model m = Coated();
    m.schnitt = Parameter::XZ;
    m.GraphMode = 1;
    const Results::EvaluatorFactory factory = Results::MakeFieldSource(m).factory;
    const FindMinMax::PointEvaluator eval = factory();
    LayerExtrema::Record sampled;
    Sample(
        m, 21, 21, true, [&](double x, double z) { return eval(std::fabs(x), z, x < 0 ? std::numbers::pi : 0); },
        sampled);
    for (auto _ : state) {
        LayerExtrema::Record rec = sampled;
        const Tensoria::Status st = LayerExtrema::RefineMap(m, factory, rec);
        state.counters["evaluations"] = st.iterations;
        state.counters["converged"] = st.ok();
    }
    // Each layer's pair of searches alone (the other layers absent): evaluations and convergence.
    for (int k = 0; k <= m.schichten; ++k) {
        LayerExtrema::Record one = sampled;
        for (int j = 0; j <= m.schichten; ++j)
            if (j != k) one.vmax[std::size_t(j)] = -1e32;
        const Tensoria::Status st = LayerExtrema::RefineMap(m, factory, one);
        const std::string layer = "layer" + std::to_string(k);
        state.counters[layer + "_evaluations"] = st.iterations;
        state.counters[layer + "_converged"] = st.ok();
    }
}
BENCHMARK(BM_VerticalMap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

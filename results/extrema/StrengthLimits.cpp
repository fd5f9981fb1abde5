/*
 * Turns the layer depths and material strengths of a model into plain segments and rectangles, and
 * keeps the interface series of a chart in step with the layer count. LayerAt finds the layer at a
 * depth, Steps walks from there towards the surface, and the two overlay functions scale what it
 * yields. Nothing is stored between calls, so each result depends on the arguments alone.
 */
#include "StrengthLimits.h"

#include <algorithm>

#include "MapDecorations.h"

namespace StrengthLimits {

using Parameter::Model;

namespace {

constexpr double kGiven = 1e-6;  // GPa: a smaller strength counts as not given

bool TensileQuantity(std::uint8_t s) { return s == 1 || s == 2; }
bool YieldQuantity(std::uint8_t s) { return s == 13 || s == 17; }

// Layer k reaches from Depth(k) up to Depth(k + 1). A missing entry 0 counts as practically
// endless depth, any other missing entry as the surface.
double Depth(const Model& m, std::size_t i) { return i < m.hh.size() ? m.hh[i] : (i == 0 ? 1e12 : 0); }

// The steps of a quantity over the depths from `deep` up to `shallow` (internal): the layer
// containing the deepest point first, each layer from its bottom (or `deep`) to its top (or
// `shallow` where the range ends inside it). `inset` moves the bottoms of upper layers up.
template <typename Add> void Steps(const Model& m, double shallow, double deep, double inset, Add add)
{
    // With interfaces at 5 and 2, two coatings and a range from 6 up to 0, the steps are 6 to 5, 5
    // to 2 and 2 to 0. An inset of 0.0001 starts the second at 4.9999.
    int k = LayerAt(m, deep);
    double from = deep;
    for (; k <= m.schichten; ++k) {
        const double top = Depth(m, std::size_t(k) + 1);
        const bool endsInside = shallow >= top + 1e-8 || k == m.schichten;
        add(k, from, endsInside ? shallow : top);
        if (endsInside) break;
        from = top - inset;
    }
}

}  // namespace

double Strength(const Model& m, std::uint8_t selector, int k)
{
    if (k < 0 || std::size_t(k) >= m.Mat.size()) return 0;
    if (TensileQuantity(selector)) return m.Mat[std::size_t(k)].T;
    if (YieldQuantity(selector)) return m.Mat[std::size_t(k)].Y;
    return 0;
}

std::optional<bool> LimitsEnabled(const Model& m)
{
    if (m.GraphMode != 0 && m.GraphMode != 2) return std::nullopt;
    if (!TensileQuantity(m.stress) && !YieldQuantity(m.stress)) return false;
    // The negated comparison also turns down a NaN, and a material missing from the record has
    // strength 0.
    for (int k = 0; k <= m.schichten; ++k)
        if (!(Strength(m, m.stress, k) >= kGiven)) return false;
    return true;
}

int LayerAt(const Model& m, double depth)
{
    // The tolerance gives a point on an interface to the deeper layer: with the first interface at
    // 5, depth 5 yields layer 0.
    for (int k = 0; k < m.schichten; ++k)
        if (depth > Depth(m, std::size_t(k) + 1) - 1e-8) return k;
    return m.schichten;
}

std::vector<Segment> LineOverlay(const Model& m, double xmin, double xmax, const ChartScale& scale)
{
    std::vector<Segment> out;
    if (m.GraphMode != 0) return out;
    auto strength = [&](int k) { return Strength(m, m.stress, k) * scale.value; };
    if (m.schnitt == Parameter::XY || m.schnitt == Parameter::RF) {
        Steps(m, xmin, xmax, 0, [&](int k, double from, double to) {
            out.push_back({from * scale.position, to * scale.position, strength(k)});
        });
    } else {
        out.push_back({xmin * scale.position, xmax * scale.position, strength(LayerAt(m, m.aPos.Z))});
    }
    return out;
}

std::vector<Rectangle> SurfaceOverlay(const Model& m, double x1, double x2, double z1, double z2,
                                      const ChartScale& scale)
{
    std::vector<Rectangle> out;
    if (m.GraphMode != 2) return out;
    auto strength = [&](int k) { return Strength(m, m.stress, k) * scale.value; };
    const double fx = m.schnitt == Parameter::FZ ? scale.angle : scale.position;
    // The two values that make LineOverlay step through the depths mean a plane at one depth here,
    // so a single layer applies.
    if (m.schnitt == Parameter::XY || m.schnitt == Parameter::RF) {
        const double fz = m.schnitt == Parameter::RF ? scale.angle : scale.position;
        out.push_back({x1 * fx, x2 * fx, z1 * fz, z2 * fz, strength(LayerAt(m, m.aPos.Z))});
        return out;
    }
    // The inset keeps neighbouring rectangles from sharing a depth, so both edges of a jump in
    // strength survive when they are merged into one grid.
    Steps(m, z1, z2, 0.0001, [&](int k, double from, double to) {
        out.push_back({x1 * fx, x2 * fx, from * scale.position, to * scale.position, strength(k)});
    });
    return out;
}

void ShowInterfaces(Results::ChartModel& chart, const Model& m, bool show, double lengthFactor, double angleFactor)
{
    const QString prefix = QStringLiteral("Interface");
    // Runs even when the lines are being hidden. With two coatings "Interface3" goes and
    // "Interface2" stays; a name without a number after the prefix leaves ok false and is kept.
    std::erase_if(chart.series, [&](const Results::Series& s) {
        bool ok = false;
        const int k = s.name.startsWith(prefix) ? s.name.mid(prefix.size()).toInt(&ok) : 0;
        return ok && k > m.schichten;
    });
    if (show) {
        Results::CreateInterfaceSeries(chart, m.schichten);
        Results::FillInterfaceSeries(chart, m.schnitt, m.Pmin, m.Pmax, m.hh, m.schichten, lengthFactor, angleFactor);
    }
    Results::ShowInterfaceSeries(chart, m.schichten, show);
}

}  // namespace StrengthLimits

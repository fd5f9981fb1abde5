#include "CantileverSweep.h"

#include "Cantilever.h"

#include <algorithm>

namespace Cantilever {

int SweepStack(const std::vector<double>& thickness, int layers, int i, int steps, std::vector<double>& out)
{
    out.assign(std::size_t(layers) + 1, 0.0);
    out[0] = thickness.empty() ? 0 : thickness[0];
    double total = 0;
    for (int k = 1; k <= layers; ++k) total += thickness[std::size_t(k)];
    if (i <= 0 || steps <= 0 || layers <= 0) return 0;
    const double d = i * (total / steps);
    // Complete coatings: those whose summed thickness stays below d.
    int k = 0;
    double below = 0;
    while (k < layers && below + thickness[std::size_t(k) + 1] < d) {
        below += thickness[std::size_t(k) + 1];
        ++k;
        out[std::size_t(k)] = thickness[std::size_t(k)];
    }
    int taken = k;
    if (k < layers) {
        ++taken;
        out[std::size_t(taken)] = d - below;
    } else {
        out[std::size_t(taken)] = d - (below - thickness[std::size_t(taken)]);
    }
    // A growing coating thinner than the floor is no coating yet.
    while (taken > 0 && out[std::size_t(taken)] < kThinnest) out[std::size_t(taken--)] = 0;
    return taken;
}

TThicknessResponse ThicknessResponse(const Parameter::Model& m, std::array<int, 3> modes, int direction, int steps)
{
    TThicknessResponse r;
    const int layers = std::min<int>(m.schichten, int(std::min(m.Mat.size(), m.Dicken.size())) - 1);
    std::vector<double> thick(std::size_t(std::max(layers, 0)) + 1, 0.0);
    for (std::size_t k = 0; k < thick.size(); ++k) thick[k] = m.Dicken[k];
    double total = 0;
    for (int k = 1; k <= layers; ++k) total += thick[std::size_t(k)];
    const int dir = direction == 1 ? 1 : 0;
    for (int& n : modes) n = std::clamp(n, 1, 7);
    r.ok = true;
    std::vector<double> E, rho, t;
    for (int i = 0; i <= std::max(steps, 0); ++i) {
        const int lay = SweepStack(thick, std::max(layers, 0), i, steps, t);
        E.assign(std::size_t(lay) + 1, 0.0);
        rho.assign(std::size_t(lay) + 1, 0.0);
        for (std::size_t k = 0; k <= std::size_t(lay); ++k) {
            E[k] = m.Mat[k].E;
            rho[k] = m.Mat[k].rho;
        }
        t.resize(std::size_t(lay) + 1);
        Calculations::CantileverModes modesOut;
        r.ok = Calculations::ResonanceFrequencies(E, rho, t, m.CantDicke, m.CantBreite, m.CantLaenge, modesOut) && r.ok;
        r.d.push_back(i == 0 ? 0 : i * (total / steps));
        for (int s = 0; s < 3; ++s) r.f[std::size_t(s)].push_back(modesOut.f[modes[std::size_t(s)] - 1][dir]);
    }
    return r;
}

}  // namespace Cantilever

// Penny-shaped crack between a film and its substrate: set-up from the model's materials and
// every quantity at points above, below and around the crack edge.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Crack.h"
#include "FuzzModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Parameter;
    Fuzz::Input in(data, size);
    Model& m = Fuzz::DecodeModel(in, 1, gePCrack);
    const double p = in.Value(-10, 10), pt = in.Value(-10, 10);
    const double a = m.Par.ak;
    const bool ok =
        Crack::SetConstantsPCrack(p, pt, m.Mat[1].E, m.Mat[0].E, m.Ind.E, m.Mat[1].n, m.Mat[0].n, m.Ind.n, a);
    if (!ok && in.inside()) Fuzz::Fail("valid crack refused");
    if (!ok) return 0;
    for (int k = 0; k < 3 && !in.empty(); ++k) {
        Fuzz::Point pos = Fuzz::DecodePoint(in, a);
        if (in.Byte() & 1) pos.z = -pos.z;  // the film side
        // The crack edge itself (r = a, z = 0) is singular; points are kept 1e-6 a away from it.
        if (std::fabs(pos.r - a) < 1e-6 * a && std::fabs(pos.z) < 1e-6 * a) pos.z = 1e-6 * a;
        const bool subtract = in.Byte() & 1;
        for (std::uint8_t sel = 1; sel <= 25; ++sel) {
            Fuzz::context.selector = sel;
            double v = 0;
            Crack::GetValuePCrack(sel, pos.r, pos.z, pos.f, subtract, v);
            Fuzz::ExpectFinite(in, v, "crack quantity");
        }
    }
    return 0;
}

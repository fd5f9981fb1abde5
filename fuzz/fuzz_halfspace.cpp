// Homogeneous half-space: set-up, contact radius (contact, impact and the contact-radius check),
// depths and every quantity at points around the contact, for sphere, flat punch, cone and point force.

#include <cstddef>
#include <cstdint>

#include "AutoRange.h"
#include "FuzzModel.h"
#include "MultilayerContact.h"
#include "NoLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Parameter;
    Fuzz::Input in(data, size);
    const TGeometrie geos[] = {geSphere, gePunch, geCone, gePoint};
    const TGeometrie geo = geos[in.Byte() % 4];
    Model& m = Fuzz::DecodeModel(in, 0, geo);

    // The contact-radius check and the automatic range; neither may fail and change the model.
    std::uint8_t res = 0;
    Multilayer::CalcContactRadius(res);
    if (res != 0 && res != 1 && res != 2 && res != 4) Fuzz::Fail("contact check code", res);
    if (geo != gePoint) Fuzz::ExpectFinite(in, m.Par.ak, "contact radius after the check");
    Calculations::SetAutoRange();
    const Model before = m;
    const int status = Calculations::AutoRangeCalculation();
    Fuzz::ExpectUnchangedOnFailure(status != 0, before, "automatic range failed and changed the model");

    // The solver itself, from the model.
    NoLayer::SetConstantsNL(m.Par, m.Mat[0].E, m.Ind.E, m.Mat[0].n, m.Ind.n);
    double a = m.Par.ak;
    if (m.ContactMode == cmContact) a = NoLayer::GetAkNL(m.spitze, m.Par.Fn, m.Par.radius);
    if (m.ContactMode == cmImpact && geo == geSphere) {
        Paramtyp p = m.Par;
        NoLayer::GetAkImpactNL(p);
        a = p.ak;
        Fuzz::ExpectFinite(in, p.Fn, "impact force");
    }
    if (geo != gePoint) Fuzz::ExpectFinite(in, a, "contact radius");
    double wwi0 = 0, ww0 = 0, wwa = 0;
    NoLayer::GetDepthNL(m.spitze, wwi0, ww0, wwa);
    Fuzz::ExpectFinite(in, wwi0, "indenter deflection");
    Fuzz::ExpectFinite(in, ww0, "largest surface displacement");
    Fuzz::ExpectFinite(in, wwa, "edge displacement");
    // Up to three points, then the quantities taken at them.
    const Fuzz::Points points = Fuzz::DecodePoints(in, a, 3);
    const Fuzz::Quantities quantities = Fuzz::DecodeQuantities(in);
    Fuzz::ForEachQuantity(points, quantities, [&](const Fuzz::Point& p, bool subtract, std::uint8_t sel) {
        double v = 0;
        NoLayer::GetValueNL(m.spitze, sel, p.r, p.z, p.f, subtract, v);
        Fuzz::ExpectFinite(in, v, "half-space quantity");
    });
    return 0;
}

// Layered solver (one to three coatings under a sphere or flat punch): set-up, contact and impact
// through the automatic range, depths and every quantity at points around the contact.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "AutoRange.h"
#include "FuzzModel.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Parameter;
    Fuzz::Input in(data, size);
    const TGeometrie geo = (in.Byte() & 1) ? gePunch : geSphere;
    const int coatings = geo == gePunch ? 1 : 1 + in.Byte() % 3;
    Model& m = Fuzz::DecodeModel(in, coatings, geo);

    // Set-up and contact (or impact) search: a failure leaves the model as it was.
    Calculations::SetAutoRange();
    const Model before = m;
    const int status = Calculations::AutoRangeCalculation();
    Fuzz::ExpectUnchangedOnFailure(status != Multilayer::csOk, before, "contact search failed and changed the model");
    if (status != Multilayer::csOk) return 0;
    const double a = m.Par.ak;
    Fuzz::ExpectFinite(in, a, "contact radius");
    if (in.inside() && !(a > 0)) Fuzz::Fail("contact radius not positive", a);

    double wwi0 = 0, ww0 = 0, wwa = 0;
    Multilayer::GetDepthMulti(wwi0, ww0, wwa);
    Fuzz::ExpectFinite(in, wwi0, "indenter deflection");
    Fuzz::ExpectFinite(in, ww0, "largest surface displacement");
    Fuzz::ExpectFinite(in, wwa, "edge displacement");

    // Up to two points, then the quantities taken at them.
    const Fuzz::Points points = Fuzz::DecodePoints(in, a, 2);
    const Fuzz::Quantities quantities = Fuzz::DecodeQuantities(in);
    Multilayer::FieldContext ctx;
    Fuzz::ForEachQuantity(points, quantities, [&](const Fuzz::Point& p, bool subtract, std::uint8_t sel) {
        double v = 0;
        Multilayer::GetValueMulti(ctx, sel, p.r, p.z, p.f, subtract, v);
        Fuzz::ExpectFinite(in, v, "layered quantity");
    });
    return 0;
}

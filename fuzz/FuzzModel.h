#pragma once

// A model decoded from fuzzer bytes: geometry, contact mode, indenter, substrate and coatings,
// load, and a few points relative to the contact. Inside the field limits unless a value's
// selector asks for raw bits (Input::inside()).

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "FuzzInput.h"
#include "Parameter.h"

namespace Fuzz {

/// The field limits of the main window.
struct Limits {
    static constexpr double EMin = 0.001, EMax = 10000;     ///< coating and substrate modulus, GPa
    static constexpr double EIndMax = 1e6;                  ///< indenter modulus, GPa
    static constexpr double NuMin = 0.01, NuMax = 0.49999;  ///< Poisson's ratio
    static constexpr double DMin = 0.001, DMax = 1e6;       ///< thickness, µm
    static constexpr double LoadMin = 1e-6, LoadMax = 1e6;  ///< radius (µm) and force (mN)
    static constexpr int OrderMin = 3, OrderMax = 14;       ///< series order
};

inline void DecodeMaterial(Input& in, Parameter::Materialtyp3& m, double eMax)
{
    m.E = in.Value(Limits::EMin, eMax);
    m.n = in.Value(Limits::NuMin, Limits::NuMax);
}

/// Fills the current model with coatings coatings (0..3) and the load case; returns the model.
inline Parameter::Model& DecodeModel(Input& in, int coatings, Parameter::TGeometrie geo)
{
    using namespace Parameter;
    Model& m = CurrentModel();
    m = Model{};
    context = Context{};
    context.model = true;
    m.geo = geo;
    m.spitze = SpitzeOf(geo);
    m.ContactMode = TContactmode(in.Byte() % 3);
    m.schichten = std::uint8_t(coatings);
    m.Mat.assign(coatings + 1, Materialtyp3{});
    m.Dicken.assign(coatings + 1, 0.0);
    m.IntStress.assign(coatings + 1, TIntStresses{});
    m.Dicken[0] = HalfSpaceDepth;
    for (int k = 0; k <= coatings; ++k) {
        DecodeMaterial(in, m.Mat[k], Limits::EMax);
        if (k > 0) m.Dicken[k] = in.Value(Limits::DMin, Limits::DMax);
    }
    DecodeMaterial(in, m.Ind, Limits::EIndMax);
    m.accuracy = std::uint8_t(in.Int(Limits::OrderMin, Limits::OrderMax));
    m.Par.radius = in.Value(Limits::LoadMin, Limits::LoadMax);
    m.Par.Fn = in.Value(Limits::LoadMin, Limits::LoadMax);
    m.Par.my = in.Value(0, 1);
    m.Par.Ft = (in.Byte() & 1) ? m.Par.my * m.Par.Fn : 0.0;
    m.Par.winkel = in.Value(1, 89);
    m.Par.m = in.Value(Limits::LoadMin, Limits::LoadMax);
    m.Par.v = in.Value(1e-3, 1e3);
    m.Par.Ui = ImpactEnergy(m.Par.m, m.Par.v);
    m.Par.ak = in.Value(Limits::LoadMin, Limits::LoadMax);
    m.TimesContact = 3;
    m.AutoRange = true;
    ResizeLayerArrays(coatings);
    CalcInterfaceDepths();
    static const bool describe = std::getenv("TENSORIA_FUZZ_DESCRIBE") != nullptr;  // for replaying a finding
    if (describe) DescribeModel();
    return m;
}

/// A point (r, z, φ) near the contact of radius a: on the axis, at the edge, on the surface, or
/// anywhere up to 20 a away and deep.
struct Point {
    double r, z, f;
};
inline Point DecodePoint(Input& in, double a)
{
    const double scale = a > 0 ? a : 1;
    const std::uint8_t kind = in.Byte();
    double r = in.Value(0, 20) * scale, z = in.Value(0, 20) * scale;
    const double f = in.Value(0, 6.283185307179586);
    switch (kind % 8) {
    case 0: r = 0; break;
    case 1: r = scale; break;
    case 2: z = 0; break;
    case 3: r = scale, z = 0; break;
    default: break;
    }
    context.r = r, context.z = z, context.f = f;
    return {r, z, f};
}

/// Up to three points as the input gives them, each with whether its stresses are taken without the
/// hydrostatic stress.
struct Points {
    Point at[3] = {};
    bool subtract[3] = {};
    int count = 0;
};
inline Points DecodePoints(Input& in, double a, int most)
{
    Points p;
    for (; p.count < std::min(most, 3) && !in.empty(); ++p.count) {
        p.at[p.count] = DecodePoint(in, a);
        p.subtract[p.count] = in.Byte() & 1;
    }
    return p;
}

/// Which of the 25 quantities a solver target takes at its points: a run of consecutive selectors
/// from the first selector byte, as many as the second (wrapping round after 25); without those
/// bytes, all 25. Every quantity stays reachable, while a run taking a few touches less of the solver
/// (and leaves the fuzzer less to count) than one taking all.
struct Quantities {
    int first = 0, count = 25;
    std::uint8_t selector(int q) const { return std::uint8_t(1 + (first + q) % 25); }
};
inline Quantities DecodeQuantities(Input& in)
{
    Quantities q;
    q.first = in.Byte() % 25;
    const int taken = in.Byte() % 26;
    if (taken != 0) q.count = taken;
    return q;
}

/// value(point, subtract, selector) for every quantity taken at every point, the failure context set.
template <class Value>
void ForEachQuantity(const Points& points, const Quantities& quantities, Value&& value)
{
    for (int k = 0; k < points.count; ++k) {
        const Point& p = points.at[k];
        context.r = p.r, context.z = p.z, context.f = p.f;
        for (int q = 0; q < quantities.count; ++q) {
            const std::uint8_t selector = quantities.selector(q);
            context.selector = selector;
            value(p, points.subtract[k], selector);
        }
    }
}

}  // namespace Fuzz

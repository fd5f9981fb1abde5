#pragma once

// Decoding of fuzzer bytes into model values, and the checks every target makes. A value is
// drawn inside its field limits (log-spaced for positive ranges, corners included) unless its
// selector byte asks for raw bits; inside() tells whether every value so far was within limits.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Parameter.h"

namespace Fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    /// The next byte; 0 once the input is used up.
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    /// The next eight bytes as one number.
    std::uint64_t Bits()
    {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(Byte()) << (8 * i);
        return v;
    }
    /// A value in [lo, hi]; about one in eight is any double instead (NaN and infinities included).
    double Value(double lo, double hi)
    {
        const std::uint8_t sel = Byte();
        if (sel >= 224) {
            const double v = std::bit_cast<double>(Bits());
            if (!(v >= lo && v <= hi)) inside_ = false;
            return v;
        }
        if (sel < 8) return lo;  // the corners
        if (sel < 16) return hi;
        const double t = double(Bits() >> 11) / double(std::uint64_t(1) << 53);  // [0, 1)
        const double v = lo > 0 && hi / lo > 100 ? lo * std::pow(hi / lo, t) : lo + t * (hi - lo);
        return v < lo ? lo : (v > hi ? hi : v);
    }
    /// An integer in [lo, hi]; one in eight is any int in [lo - 8, hi + 8] instead.
    int Int(int lo, int hi)
    {
        const std::uint8_t sel = Byte();
        const std::uint8_t b = Byte();
        if (sel >= 224) {
            const int v = lo - 8 + int(b % unsigned(hi - lo + 17));
            if (v < lo || v > hi) inside_ = false;
            return v;
        }
        return lo + int(b % unsigned(hi - lo + 1));
    }
    bool inside() const { return inside_; }
    bool empty() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool inside_ = true;
};

/// What a failure report adds: the model of a solver target, and the point and selector last used.
struct Context {
    bool model = false;
    double r = 0, z = 0, f = 0;
    int selector = 0;
};
inline Context context;

inline void DescribeModel()
{
    const Parameter::Model& m = Parameter::CurrentModel();
    std::fprintf(stderr, "geo %d mode %d order %d coatings %d R %.17g F %.17g Ft %.17g ak %.17g Ind %.17g/%.17g\n",
                 int(m.geo), int(m.ContactMode), int(m.accuracy), int(m.schichten), m.Par.radius, m.Par.Fn, m.Par.Ft,
                 m.Par.ak, m.Ind.E, m.Ind.n);
    for (std::size_t k = 0; k < m.Mat.size(); ++k)
        std::fprintf(stderr, "  layer %zu: E %.17g nu %.17g d %.17g\n", k, m.Mat[k].E, m.Mat[k].n,
                     k < m.Dicken.size() ? m.Dicken[k] : 0.0);
    std::fprintf(stderr, "  point r %.17g z %.17g f %.17g selector %d\n", context.r, context.z, context.f,
                 context.selector);
}

/// Stops the run with a message when a check fails (the fuzzer keeps the input).
[[noreturn]] inline void Fail(const char* what, double v = 0)
{
    std::fprintf(stderr, "fuzz check failed: %s (%g)\n", what, v);
    if (context.model) DescribeModel();
    std::abort();
}

/// A result must be finite when every input was inside the field limits.
inline void ExpectFinite(const Input& in, double v, const char* what)
{
    if (in.inside() && !std::isfinite(v)) Fail(what, v);
}

/// Bitwise equality of the solver-relevant part of two models (a NaN equals itself).
inline bool SameModel(const Parameter::Model& a, const Parameter::Model& b)
{
    const auto same = [](const void* x, const void* y, std::size_t n) { return std::memcmp(x, y, n) == 0; };
    const auto sameDoubles = [&](const std::vector<double>& x, const std::vector<double>& y) {
        return x.size() == y.size() && (x.empty() || same(x.data(), y.data(), x.size() * sizeof(double)));
    };
    const auto sameMaterial = [&](const Parameter::Materialtyp3& x, const Parameter::Materialtyp3& y) {
        return same(x.Material, y.Material, sizeof x.Material) &&
               same(&x.E, &y.E, sizeof x - offsetof(Parameter::Materialtyp3, E));
    };
    if (a.Mat.size() != b.Mat.size() || a.IntStress.size() != b.IntStress.size()) return false;
    for (std::size_t k = 0; k < a.Mat.size(); ++k)
        if (!sameMaterial(a.Mat[k], b.Mat[k])) return false;
    if (!a.IntStress.empty() &&
        !same(a.IntStress.data(), b.IntStress.data(), a.IntStress.size() * sizeof(Parameter::TIntStresses)))
        return false;
    const double wa[] = {a.wwi0, a.ww0, a.wwa, a.uu0, a.wmax, a.MaxIntStressDepth};
    const double wb[] = {b.wwi0, b.ww0, b.wwa, b.uu0, b.wmax, b.MaxIntStressDepth};
    return same(&a.Par, &b.Par, sizeof a.Par) && sameMaterial(a.Ind, b.Ind) && a.schichten == b.schichten &&
           sameDoubles(a.Dicken, b.Dicken) && sameDoubles(a.hh, b.hh) && same(wa, wb, sizeof wa) && a.geo == b.geo &&
           a.spitze == b.spitze && a.ContactMode == b.ContactMode && a.accuracy == b.accuracy &&
           a.InternalStressesDefined == b.InternalStressesDefined && same(&a.Pmin, &b.Pmin, sizeof a.Pmin) &&
           same(&a.Pmax, &b.Pmax, sizeof a.Pmax) && same(&a.Delta, &b.Delta, sizeof a.Delta);
}

/// A routine that reports failure must leave the model as it found it.
inline void ExpectUnchangedOnFailure(bool failed, const Parameter::Model& before, const char* what)
{
    if (failed && !SameModel(before, Parameter::CurrentModel())) Fail(what);
}

}  // namespace Fuzz

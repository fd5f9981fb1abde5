#pragma once

// The field of a coated half-space (one to three fully bonded coatings on a substrate) under the
// Hertz pressure p(r) = p0·sqrt(1 − r²/a²) and under the shear traction of the same distribution
// along +x, summed exactly in the transform domain instead of as an image series: per wavenumber k
// the layer amplitudes of the transfer solution (decaying exponentials only), the top coating's
// half-space solution taken out and added back in closed form, and the inverse Hankel transforms by
// Gauss panels on a grid of wavenumbers fixed per stack, whose amplitudes are held from the
// construction on. A point then costs exponentials and Bessel functions per node.
//
// Lengths are in units of the contact radius a; stresses come per p0 (tension positive),
// displacements per p0·a over the unit of the moduli given (uz positive into the body). The
// tangential part is that of a traction equal to the pressure's distribution (scale it by Ft/Fn).
// Immutable after construction; At reads only, from any number of threads (each with its own cache,
// if any), and allocates nothing but a cache's table on its first use.

#include "NoLayer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Multilayer {

struct Setup;

class TransformField {
public:
    /// One layer, top coating first, the substrate last: Young's modulus (any unit, the same for
    /// every layer), Poisson's ratio, thickness in contact radii (ignored for the substrate).
    struct Layer {
        double E = 0, nu = 0, thickness = 0;
    };

    /// One load part at a point: the Cartesian stresses and displacements.
    struct Part {
        double sxx = 0, syy = 0, szz = 0, sxy = 0, sxz = 0, syz = 0, ux = 0, uy = 0, uz = 0;
    };
    struct Point {
        Part normal, tangential;
    };

    /// Largest distance from the axis (contact radii) at which the wavenumber grid resolves the field.
    static constexpr double kMaxRadius = 8.0;
    /// Largest distance from the axis (contact radii) at which a point is evaluated at all.
    static constexpr double kMaxRefinedRadius = 8 * (kMaxRadius + 1) - 1;
    /// Most wavenumber nodes a stack may take; a thinner top coating is refused.
    static constexpr int kMaxNodes = 12288;

    /// The evaluator of a stack of two to four layers; nullptr where a constant is out of range
    /// (modulus not positive, Poisson's ratio outside (0, 0.5), a coating not thicker than 1e-3 a)
    /// or the grid would need more than kMaxNodes nodes.
    static std::shared_ptr<const TransformField> Build(std::span<const Layer> topDown);

    /// What one worker keeps between points (see At): the Bessel functions of the grid's nodes at the
    /// last radius, and the azimuth-free sums of the last point. A copy starts empty.
    class Cache {
    public:
        Cache() = default;
        Cache(const Cache&) {}
        Cache& operator=(const Cache&)
        {
            field_ = 0, sumsOf_ = 0;
            return *this;
        }

    private:
        friend class TransformField;
        // The evaluators are told apart by their ids, not their addresses: a context may outlive
        // an evaluator, and a new one may be allocated where it lived.
        std::uint64_t field_ = 0;  ///< id of the evaluator whose nodes J_ holds
        double r_ = 0;
        std::size_t filled_ = 0;  ///< nodes of J_ computed
        std::vector<double> J_;   ///< J0..J3(k·r) per node
        std::uint64_t sumsOf_ = 0;  ///< id of the evaluator of sums_
        double sr_ = 0, sz_ = 0;
        int slayer_ = 0;
        bool stangential_ = false;
        double sums_[15] = {};
    };

    /// The field at distance r from the axis, depth z ≥ 0 and azimuth phi (rad from +x), taken with
    /// the constants of `layer` (0 = top coating; a point on an interface may take either side);
    /// without `tangential` the tangential part is left 0. Beyond kMaxRadius the grid's panels are
    /// split and their amplitudes solved per point (some milliseconds). False (and `out` unchanged)
    /// where r > kMaxRefinedRadius or the layer does not hold z. With a cache, the Bessel functions of
    /// a radius met before and the sums of a point met last (its mirror at another azimuth) are taken
    /// from it; the result is the same to the bit (the first call for a stack allocates the cache).
    bool At(double r, double z, double phi, int layer, Point& out, bool tangential = true,
            Cache* cache = nullptr) const;

    /// The vertical surface displacement k·U of a pressure J0(kr) of unit amplitude on the stack (same
    /// unit of length for the thicknesses and 1/k), less that of the top coating as a half-space,
    /// 2(1 − ν²)/E, at each wavenumber k[i] > 0 into out[i]; false where a constant is out of range
    /// (as for Build, any positive thickness) or a system is singular.
    static bool SurfaceResponse(std::span<const Layer> topDown, std::span<const double> k, std::span<double> out);

    /// Index of the layer holding depth z (an interface belongs to the layer below it).
    int LayerAt(double z) const;
    int Layers() const { return int(layers_.size()); }
    const Layer& LayerData(int j) const { return layers_[std::size_t(j)]; }
    /// Number of wavenumber nodes of the grid.
    int Nodes() const { return int(k_.size()); }

    /// Bessel functions J0 .. J3 at x ≥ 0 (absolute error below 1e-11).
    static void Bessel0123(double x, double j[4]);

    TransformField(const TransformField&) = delete;
    TransformField& operator=(const TransformField&) = delete;

private:
    TransformField() = default;

    struct Material {
        double mu = 0, lambda = 0, kappa = 0, nu = 0, top = 0, bottom = 0;  ///< depths of the layer's faces
    };
    /// Takes the layers and their constants; false where one is out of range.
    bool SetStack(std::span<const Layer> topDown);
    bool Solve(double k, double* normal, double* tangential, double* shear) const;
    /// The azimuth-free sums of At at a point it takes; false where an amplitude cannot be solved.
    bool Sums(double r, double z, int layer, bool tangential, double (&sums)[15], Cache* cache) const;
    /// The field at azimuth phi from the sums, the top coating's half-space added in closed form.
    void Combine(double r, double z, double phi, int layer, bool tangential, const double (&sums)[15],
                 Point& out) const;

    std::uint64_t id_ = 0;  ///< unique in the process (from 1), what a Cache keeps its values under
    std::vector<Layer> layers_;
    std::vector<Material> mat_;
    // Per node: wavenumber, quadrature weight times the load's transform, and per layer the
    // amplitudes of the four spheroidal modes (normal load, then tangential) and of the two
    // torsional modes; the top coating's with its half-space solution taken out.
    std::vector<double> edges_;  ///< of the Gauss panels
    std::vector<double> k_, weight_;
    std::vector<double> ampN_, ampT_, ampS_;  ///< [node][layer][4], [node][layer][4], [node][layer][2]
    /// The top coating's material as a half-space, without and with the traction (closed forms).
    NoLayer::Setup halfNormal_, halfSliding_;
    double closedScale_ = 1;  ///< their stresses (GPa) per p0
};

/// The evaluator of set-up s's stack at its contact radius (moduli in TPa); nullptr where s is not a
/// sphere's on one to three coatings or Build refuses the stack.
std::shared_ptr<const TransformField> TransformFieldOf(const Setup& s);
/// The evaluator that s carries, where it was built for s's stack and contact radius.
const TransformField* UsableTransform(const Setup& s);

}  // namespace Multilayer

#pragma once

// The stack the transform-domain field of a set-up is built for, at the edges of the thicknesses
// it takes. A coating thinner than kThinnestCoating contact radii is taken at that
// thickness: its field is the thin-film limit, from which the field of a thinner coating differs by
// the thickness left out, relative to the contact radius (below a millionth of p0). A coating
// thicker than kHalfSpaceThickness contact radii acts as a half-space of its own material: the
// stack is cut below it (the layers beneath take its constants), what the layers beneath change at
// the surface being of the order of a/t relative. Depths are mapped so that a point keeps its
// distance from the top of its layer.

#include <array>
#include <cstddef>

namespace Multilayer {

struct Setup;

/// Thinnest coating the evaluator takes, in contact radii (TransformField::kMinThickness).
inline constexpr double kThinnestCoating = 1e-6;
/// Thickness, in contact radii, from which a coating acts as a half-space of its own material: just
/// below the thickest the evaluator takes (1e6). Up to it the evaluator takes the stack as it is (a
/// coating of 1e3 to 1e5 contact radii matched Huber's closed form at its surface to 1e-6 of p0);
/// beyond, the layers beneath change the surface displacement by some 1e-6 relative.
inline constexpr double kHalfSpaceThickness = 9.99e5;

struct EvaluatedStack {
    /// One layer as the evaluator takes it: modulus (the set-up's unit), Poisson's ratio, thickness
    /// in contact radii (TransformField::Layer).
    struct Layer {
        double E = 0, nu = 0, thickness = 0;
    };
    std::array<Layer, 4> layers{};     ///< top coating first
    int count = 0;                     ///< layers (coatings and substrate); 0: no stack
    int cut = -1;                      ///< the coating acting as a half-space with every layer beneath (-1: none)
    bool changed = false;              ///< a thickness differs from the set-up's (a depth is mapped)
    std::array<double, 4> top{};       ///< depth of each layer's top in the evaluator, contact radii
    std::array<double, 4> setupTop{};  ///< the same in the set-up
    /// What the limits leave out, relative: the thickness added to the thinnest coatings, or a/t of
    /// the coating cut below, in contact radii (0 where the stack is taken as it is).
    double limitError = 0;
};

/// The stack of set-up s (a sphere's or a flat punch's, one to three coatings) as its
/// transform-domain field takes it; count 0 where s is not valid or has no contact radius.
EvaluatedStack EvaluatedStackOf(const Setup& s);

/// The depth (contact radii) and the evaluator's layer (0 = top coating) of the set-up's depth zs
/// (contact radii) in its layer `layer` (0 = top coating): the distance from the layer's top kept;
/// from the cut on, the layer of the evaluator holding the depth (an interface belongs to the layer
/// below, as TransformField::LayerAt takes it).
inline void MapDepth(const EvaluatedStack& e, int layer, double zs, double& zz, int& fl)
{
    zz = zs;
    fl = layer;
    if (!e.changed || layer < 0 || layer >= e.count) return;
    const int from = e.cut >= 0 && layer > e.cut ? e.cut : layer;
    zz = zs + (e.top[std::size_t(from)] - e.setupTop[std::size_t(from)]);
    if (e.cut >= 0 && layer >= e.cut) {
        fl = e.cut;
        while (fl + 1 < e.count && zz >= e.top[std::size_t(fl + 1)]) ++fl;
    }
}

}  // namespace Multilayer

#pragma once

// The surface compliance of a coated half-space (one to three coatings on a substrate) under a Hertz
// pressure of any contact radius, exact in the transform domain: the vertical surface displacement
// of a pressure J0(kr) is the top coating's half-space response plus a transfer function c(k) of the
// physical wavenumber alone, which decays as e^{−2k·t} (t the top coating's thickness). c is held as
// a piecewise Chebyshev interpolant on a grid fixed per stack; the displacements under the pressure
// of radius a are then the closed form of the top coating's half-space plus integrals of c against
// the pressure's transform (3/2π)·(sin ka − ka·cos ka)/(ka)³, on panels fitted to a, and for a
// contact large against the top coating, beyond ka = 120 from the kernels' far forms, so that a
// radius costs some tens of microseconds whatever its size. Immutable after construction; read from
// any number of threads.
//
// Units: moduli TPa (N/µm²), lengths µm, displacements per unit force µm/N (those of the series,
// Multilayer::w0L and its siblings).

#include "TransformField.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Multilayer {

class StackCompliance {
public:
    /// The compliance of a stack of two to four layers (top coating first, thicknesses in µm, the
    /// substrate's ignored); nullptr where a constant is out of range or a transfer system is singular.
    static std::shared_ptr<const StackCompliance> Build(std::span<const TransformField::Layer> topDown);

    /// Vertical surface displacements per unit force of the Hertz pressure of contact radius a (µm):
    /// at the centre and at the contact edge, and their derivatives by a (the edge moving with a),
    /// without the indenter. NaN for a radius that is not positive and finite.
    struct Hertz {
        double centre = 0, edge = 0, dCentre = 0, dEdge = 0;
    };
    Hertz At(double a, bool derivatives = false) const;

    /// Largest contact radius, in top coating thicknesses, that the searches take the compliance at
    /// (beyond, the far integrals could lose their digits; At's cost does not grow with a/t).
    static constexpr double kMaxRadiusOverTop = 1e8;
    /// Whether the searches take the compliance at contact radius a (µm).
    bool Takes(double a) const { return a > 0 && a <= kMaxRadiusOverTop * top_thickness_; }

private:
    StackCompliance() = default;
    std::size_t PanelOf(double k) const;
    static double Clenshaw(const double* coefficients, double x);
    /// Adds the integrals against the four kernels (centre, edge and their derivatives) over
    /// [from, to] to s, by Gauss panels that resolve the kernels' oscillation.
    void Direct(double a, double from, double to, bool derivatives, double (&s)[4]) const;
    /// The quadrature of those panels for contact radius a as moments: per panel and Chebyshev
    /// term, the kernels at its nodes times the Gauss weights and the term there, summed. They
    /// depend on the panels and a alone, not on the moduli, so that stacks of the same thicknesses
    /// (the trial stacks of a fit) share them: At keeps those of the last radii evaluated.
    struct Nodes;
    void NodesOf(double a, double from, double to, bool derivatives, Nodes& out) const;
    /// Adds the integrals of the moments n to s: the Chebyshev coefficients of c against them.
    void Sum(const Nodes& n, bool derivatives, double (&s)[4]) const;
    /// The same from `from` on, where ka ≥ 40, from the kernels' far forms: what does not oscillate
    /// by quadrature over the panels of c, what does from its expansion at `from`; false (s
    /// unchanged) where that does not converge.
    bool FarTail(double a, double from, bool derivatives, double (&s)[4]) const;
    double scale_ = 0;            ///< of the integrals, times a: the largest |c| and the half-space's
    double top_ = 0;              ///< the top coating's half-space: 2(1 − ν²)/E, µm²/N
    double top_thickness_ = 0;    ///< µm
    std::vector<double> edges_;   ///< of the panels of c, 1/µm
    std::uint64_t geometry_ = 0xcbf29ce484222325u;  ///< a hash of edges_ (see At)
    std::vector<double> coeffs_;  ///< per panel, the Chebyshev coefficients of c
};

}  // namespace Multilayer

#pragma once

// An estimate of the error of a layered field from what the exact field obeys: σzz, τxz, τyz and uz
// are continuous across a bonded interface, σzz equals the contact pressure at the surface and the
// surface outside the contact is free of traction. An approximate field leaves each side of an
// interface its own remainder and misses the pressure at the surface: a truncated image series, for
// one, under a thin stiff coating on a soft one leaves σzz some 0.25 % of p0 off zero beside the
// contact, where the stresses are 0.6 to 0.8 % off.

#include "Status.h"

#include <memory>

namespace Multilayer {

struct Setup;

/// What the field of a set-up misses of the conditions it obeys, relative to the centre's pressure
/// (the stresses) and to |uz| at the centre of the surface (uz).
struct FieldResiduals {
    double jump = 0;     ///< largest jump of σzz, τxz, τyz or uz across an interface
    double surface = 0;  ///< largest difference of the surface traction from the contact pressure
    /// The estimated error of the field, relative: twice the largest jump, or two and a half times the
    /// largest surface difference. Over the stacks of the accuracy tests the error against the
    /// transform solution was 1.2 to 2.2 times the first wherever that exceeded 0.25 %, and 2.2 to
    /// 3.1 times the second under thin stiff top coatings, whose interfaces show no jump.
    double estimate() const
    {
        const double a = 2 * jump, b = 2.5 * surface;
        return a > b ? a : b;
    }
};

/// The residuals of set-up s (a sphere's or a flat punch's pressure): at 0, 0.5, 1 and 1.5 contact
/// radii from the axis on every interface, from each side (32 point evaluations per interface), and
/// at 0 to 0.9 contact radii on the surface (5), and σzz, τxz and τyz at 1.2 to 2 contact radii on
/// the surface, free of traction (15), azimuth π/4: 118 point evaluations for three coatings, a
/// 340th of the work of a 200 × 200 map.
FieldResiduals MeasureResiduals(const Setup& s);

/// The field summed in the transform domain is exact for the contact radius it is given; a contact
/// radius found from the stack's surface compliance in the transform domain (at every order) carries
/// the error of the search alone. This estimates what that leaves in the field: the contact condition
/// of a sphere under the normal load (a tangential force leaves the contact radius as it is), taken
/// with the surface displacements of the set-up's transform-domain field, misses by m relative to the
/// profile's height at the edge; the radius is then off by about m/3 and the pressure by 2m/3, the
/// estimate. 0 in pressure mode and for other tips.
double ContactRadiusEstimate(const Setup& s);

/// Estimated error above which a field is not shown without a warning.
inline constexpr double kAccuracyWarningLimit = 0.01;

/// A set-up with the estimated error of its field.
struct CheckedSetup {
    std::shared_ptr<const Setup> setup;
    double estimate = 0;
    /// Bad input where the set-up is not a sphere's or a flat punch's on one to three coatings,
    /// singular where the transform domain cannot solve its stack: no field is given then (the set-up
    /// is the one checked, for its contact state only).
    Tensoria::Status status;
};

/// A sphere's or a flat punch's field on one to three coatings, summed in the transform domain
/// (Setup::transform, see TransformField.h), with its estimated error: what it misses of the
/// conditions it obeys (MeasureResiduals), of the contact condition (ContactRadiusEstimate), and what
/// the limit of a coating thinner than the evaluator takes, or thick enough to act as a half-space,
/// leaves out (FieldLimits.h). Where the transform domain cannot solve the stack, the status says so
/// and no other field stands in.
CheckedSetup SelfChecked(const Setup& s);

}  // namespace Multilayer

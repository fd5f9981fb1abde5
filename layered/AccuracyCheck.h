#pragma once

// An estimate of the error of a layered field from what the exact field obeys: σzz, τxz, τyz and uz
// are continuous across a bonded interface, and σzz equals the contact pressure at the surface. A
// truncated image series leaves each side of an interface its own remainder; a series that does not
// resolve the passes through a thin stiff top coating misses the pressure at the surface.

namespace Multilayer {

struct Setup;

/// What the field of a set-up misses of the conditions it obeys, relative to the centre's pressure
/// (the stresses) and to |uz| at the centre of the surface (uz).
struct FieldResiduals {
    double jump = 0;     ///< largest jump of σzz, τxz, τyz or uz across an interface
    double surface = 0;  ///< largest difference of σzz at the surface from the contact pressure
    /// The estimated error of the field, relative: twice the largest jump, or two and a half times the
    /// largest surface difference. Over the stacks of the accuracy tests the error against the
    /// transform solution was 1.2 to 2.2 times the first wherever that exceeded 0.25 %, and 2.2 to
    /// 2.5 times the second under thin stiff top coatings, whose interfaces show no jump.
    double estimate() const
    {
        const double a = 2 * jump, b = 2.5 * surface;
        return a > b ? a : b;
    }
};

/// The residuals of set-up s (a sphere's or a flat punch's pressure): at 0, 0.5, 1 and 1.5 contact
/// radii from the axis on every interface, from each side (32 point evaluations per interface), and
/// at 0 to 0.9 contact radii on the surface (5), azimuth π/4: 103 point evaluations for three
/// coatings, a four-hundredth of the work of a 200 × 200 map.
FieldResiduals MeasureResiduals(const Setup& s);

/// Estimated error above which a field is not shown without a warning.
inline constexpr double kAccuracyWarningLimit = 0.01;

}  // namespace Multilayer

#pragma once

// The effective radius of two curved bodies in contact, R1 R2 / (R1 + R2), and the state of the
// dialog that computes it or the second radius for a wanted effective radius.

namespace EffRadius {

/// R1 R2 / (R1 + R2); 0 when the sum is 0 (no finite value).
double EffectiveRadius(double R1, double R2);
/// The second radius that gives Reff with R1: Reff R1 / (R1 - Reff).
double SecondRadius(double R1, double Reff);
/// True when two bodies of radii R1 and R2 (negative: concave) touch at a point: no radius is 0
/// and the curvatures add up to more than 0, so a concave body is wider than the convex one.
bool TouchAtPoint(double R1, double R2);

/// The smallest effective radius "Use" accepts (in the shown length unit).
inline constexpr double MinUsableRadius = 0.0005;

/// The three fields of the dialog, in the shown length unit, with the rules for leaving each.
struct TEffRadiusCalc {
    static constexpr double Limit = 1e8;
    double R1 = 0, R2 = 0, Reff = 0;
    double minR1 = -Limit, minR2 = -Limit;  ///< raised to 0.001 once the other radius was negative

    /// Both radii start at the indenter radius.
    explicit TEffRadiusCalc(double radius = 0);
    /// A radius left is kept as typed; false (and Reff as it was) when the two bodies would not
    /// touch at a point (TouchAtPoint).
    bool LeaveR1(double r1);
    bool LeaveR2(double r2);
    void LeaveReff(double reff);  ///< Reff within 0.001 of R1 is lowered by 1 %; R1 stays
    /// The radius "Use" writes (Reff); false while the radii do not touch at a point or Reff is
    /// below MinUsableRadius.
    bool Usable(double& radius) const;
};

}  // namespace EffRadius

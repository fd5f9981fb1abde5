/*
 * Relates the radii of two bodies in contact to their effective radius and keeps a dialog's three
 * values linked: leaving R1 or R2 recomputes Reff, while leaving Reff recomputes R2.
 */
#include "EffectiveRadius.h"

#include <cmath>

namespace EffRadius {

double EffectiveRadius(double R1, double R2)
{
    const double sum = R1 + R2;
    return sum != 0 ? R1 * R2 / sum : 0;
}

double SecondRadius(double R1, double Reff) { return Reff * R1 / (R1 - Reff); }

bool TouchAtPoint(double R1, double R2)
{
    return std::isfinite(R1) && std::isfinite(R2) && R1 != 0 && R2 != 0 && 1 / R1 + 1 / R2 > 0;
}

TEffRadiusCalc::TEffRadiusCalc(double radius) : R1(radius), R2(radius), Reff(EffectiveRadius(radius, radius)) {}

bool TEffRadiusCalc::LeaveR1(double r1)
{
    R1 = r1;
    // Two negative radii cannot pass TouchAtPoint, so a concave first body restricts the second to
    // positive values.
    if (R1 < 0) minR2 = 0.001;
    if (!TouchAtPoint(R1, R2)) return false;
    Reff = EffectiveRadius(R1, R2);
    return true;
}

bool TEffRadiusCalc::LeaveR2(double r2)
{
    R2 = r2;
    if (R2 < 0) minR1 = 0.001;
    if (!TouchAtPoint(R1, R2)) return false;
    Reff = EffectiveRadius(R1, R2);
    return true;
}

void TEffRadiusCalc::LeaveReff(double reff)
{
    Reff = reff;
    // Equal values would make SecondRadius divide by 0: R1 = Reff = 10 becomes Reff = 9.9 and R2 =
    // 990.
    if (std::abs(R1 - Reff) < 0.001) Reff *= 0.99;
    R2 = SecondRadius(R1, Reff);
}

bool TEffRadiusCalc::Usable(double& radius) const
{
    radius = Reff;
    return TouchAtPoint(R1, R2) && std::isfinite(radius) && radius >= MinUsableRadius;
}

}  // namespace EffRadius

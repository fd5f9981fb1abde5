#include "EffectiveRadius.h"

#include <cmath>

namespace EffRadius {

double EffectiveRadius(double R1, double R2)
{
    const double sum = R1 + R2;
    return sum != 0 ? R1 * R2 / sum : 0;
}

double SecondRadius(double R1, double Reff) { return Reff * R1 / (R1 - Reff); }

TEffRadiusCalc::TEffRadiusCalc(double radius) : R1(radius), R2(radius), Reff(EffectiveRadius(radius, radius)) {}

void TEffRadiusCalc::LeaveR1(double r1)
{
    R1 = r1;
    if (R1 < 0) minR2 = 0.001;
    if (std::abs(R1 + R2) < 0.001) R1 /= 2;
    Reff = EffectiveRadius(R1, R2);
}

void TEffRadiusCalc::LeaveR2(double r2)
{
    R2 = r2;
    if (R2 < 0) minR1 = 0.001;
    if (std::abs(R1 + R2) < 0.001) R2 /= 2;
    Reff = EffectiveRadius(R1, R2);
}

void TEffRadiusCalc::LeaveReff(double reff)
{
    Reff = reff;
    if (std::abs(R1 - Reff) < 0.001) Reff *= 0.99;
    R2 = SecondRadius(R1, Reff);
}

bool TEffRadiusCalc::Usable(double& radius) const
{
    radius = std::abs(Reff);
    return std::isfinite(radius) && radius >= MinUsableRadius;
}

}  // namespace EffRadius

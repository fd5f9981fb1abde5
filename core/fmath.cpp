/*
 * Implements the comparison, exchange and four-quadrant arctangent helpers.
 */
#include "fmath.h"

#include <cmath>
#include <numbers>

namespace fmath {

double Max(double X, double Y) { return X > Y ? X : Y; }

void Swap(double& X, double& Y)
{
    const double t = X;
    X = Y;
    Y = t;
}

double ArcTan2(double Y, double X)
{
    if (X == 0) {
        if (Y == 0) return 0;
        if (Y > 0) return std::numbers::pi / 2;
        if (Y < 0) return -std::numbers::pi / 2;
        return Y;  // NaN stays NaN
    }
    // atan covers only -pi/2..pi/2, so points with X < 0 are turned by pi: Y = 1, X = -1 gives
    // -pi/4 + pi = 3pi/4.
    const double t = std::atan(Y / X);
    if (X < 0) return Y >= 0 ? t + std::numbers::pi : t - std::numbers::pi;
    return t;
}

}  // namespace fmath

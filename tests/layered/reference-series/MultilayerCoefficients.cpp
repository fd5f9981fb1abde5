#include "MultilayerCoefficients.h"

#include "ImageSeries.h"

namespace Multilayer {

namespace {

/// Per unit amplitude, what a term of potential x (1) or y (2) of one medium adds to the
/// vertical displacement (a), the shear stress (b) and the normal stress (e); the horizontal
/// displacement is 1. Vertical displacement and shear stress change sign with the direction.
struct Medium {
    double a1, a2, b1, b2, e1, e2;
};

[[gnu::always_inline]] inline Medium MediumOf(int k)
{
    const auto n = static_cast<std::size_t>(k);
    const double e1 = A44[n] * (1 + m1[n]);
    const double e2 = A44[n] * (1 + m2[n]);
    return {m1[n] / G1[n], m2[n] / G2[n], e1 / G1[n], e2 / G2[n], e1, e2};
}

/// Determinant of a 4x4 matrix by expansion in the 2x2 minors of rows 0, 1 and rows 2, 3.
[[gnu::always_inline]] inline double Det4(const double m[4][4])
{
    auto p = [&](int a, int b) { return m[0][a] * m[1][b] - m[0][b] * m[1][a]; };
    auto q = [&](int a, int b) { return m[2][a] * m[3][b] - m[2][b] * m[3][a]; };
    return p(0, 1) * q(2, 3) - p(0, 2) * q(1, 3) + p(0, 3) * q(1, 2) + p(1, 2) * q(0, 3) - p(1, 3) * q(0, 2) +
           p(2, 3) * q(0, 1);
}

/// Component `which` of the solution of the four continuity conditions (horizontal and vertical
/// displacement, shear and normal stress) by Cramer's rule; cols holds the matrix column by column.
[[gnu::always_inline]] inline double Cramer(const double cols[4][4], const double rhs[4], int which)
{
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = cols[c][r];
    const double d = Det4(m);
    for (int r = 0; r < 4; ++r) m[r][which] = rhs[r];
    return Det4(m) / d;
}

/// Interface reached from above: unknowns Rx, Ry (up in medium i), Tx, Ty (down in medium j).
[[gnu::always_inline]] inline double FromAbove(double ax, double ay, int i, int j, int which)
{
    const Medium u = MediumOf(i);
    const Medium l = MediumOf(j);
    const double cols[4][4] = {
        {1, u.a1, u.b1, u.e1}, {1, u.a2, u.b2, u.e2}, {-1, l.a1, l.b1, -l.e1}, {-1, l.a2, l.b2, -l.e2}};
    const double rhs[4] = {-(ax + ay), u.a1 * ax + u.a2 * ay, u.b1 * ax + u.b2 * ay, -(u.e1 * ax + u.e2 * ay)};
    return Cramer(cols, rhs, which);
}

/// Interface reached from below: unknowns c1mx, c1my (up in medium j above), c2px, c2py (down in medium i).
[[gnu::always_inline]] inline double FromBelow(double ax, double ay, int i, int j, int which)
{
    const Medium l = MediumOf(i);
    const Medium u = MediumOf(j);
    const double cols[4][4] = {
        {1, u.a1, u.b1, u.e1}, {1, u.a2, u.b2, u.e2}, {-1, l.a1, l.b1, -l.e1}, {-1, l.a2, l.b2, -l.e2}};
    const double rhs[4] = {ax + ay, l.a1 * ax + l.a2 * ay, l.b1 * ax + l.b2 * ay, l.e1 * ax + l.e2 * ay};
    return Cramer(cols, rhs, which);
}

/// 2 amp A44[i] G3[j] / (A44[j] G3[i] + A44[i] G3[j]): the torsion term transmitted from medium i into j.
double TorsionT(double amp, int i, int j)
{
    const auto a = static_cast<std::size_t>(i);
    const auto b = static_cast<std::size_t>(j);
    return 2 * amp * A44[a] * G3[b] / (A44[b] * G3[a] + A44[a] * G3[b]);
}

}  // namespace

// ---- Free surface ----
double c1pxforx(double c1mx, int i)
{
    const auto n = static_cast<std::size_t>(i);
    return c1mx * (G1[n] + G2[n]) / (G2[n] - G1[n]);
}
double c1pyforx(double c1mx, int i)
{
    const auto n = static_cast<std::size_t>(i);
    return 2 * c1mx * (1 + m1[n]) * G2[n] / ((1 + m2[n]) * (G1[n] - G2[n]));
}
double c1pxfory(double c1my, int i)
{
    const auto n = static_cast<std::size_t>(i);
    return 2 * c1my * (1 + m2[n]) * G1[n] / ((1 + m1[n]) * (G2[n] - G1[n]));
}
double c1pyfory(double c1my, int i)
{
    const auto n = static_cast<std::size_t>(i);
    return c1my * (G1[n] + G2[n]) / (G1[n] - G2[n]);
}
double c1pxBCboth(double c1mx, double c1my, int i)
{
    const auto n = static_cast<std::size_t>(i);
    return c1mx + 2 * G1[n] * ((1 + m1[n]) * c1mx + (1 + m2[n]) * c1my) / ((1 + m1[n]) * (G2[n] - G1[n]));
}
double c1pyBCboth(double c1mx, double c1my, int i)
{
    const auto n = static_cast<std::size_t>(i);
    return (c1my * (1 + m2[n]) * G1[n] + (2 * c1mx * (1 + m1[n]) + c1my * (1 + m2[n])) * G2[n]) /
           ((1 + m2[n]) * (G1[n] - G2[n]));
}

// ---- Torsion potential ----
double c1m3(double c1p3a, int i, int j) { return c1p3a * (TorsionT(1, i, j) - 1); }
double c2p3(double c1p3a, int i, int j) { return TorsionT(c1p3a, i, j); }
double c1m3back(double c2m3a, int i, int j) { return TorsionT(c2m3a, i, j); }
double c2p3back(double c2m3a, int i, int j)
{
    const auto a = static_cast<std::size_t>(i);
    const auto b = static_cast<std::size_t>(j);
    return c2m3a * (A44[a] * G3[b] - A44[b] * G3[a]) / (A44[b] * G3[a] + A44[a] * G3[b]);
}
double c1p3(double c1m3a, int /*i*/) { return c1m3a; }

// ---- Interface from above ----
double c1mxforx(double c1px, int i, int j) { return FromAbove(c1px, 0, i, j, 0); }
double c1myforx(double c1px, int i, int j) { return FromAbove(c1px, 0, i, j, 1); }
double c2pxforx(double c1px, int i, int j) { return FromAbove(c1px, 0, i, j, 2); }
double c2pyforx(double c1px, int i, int j) { return FromAbove(c1px, 0, i, j, 3); }
double c1mxfory(double c1py, int i, int j) { return FromAbove(0, c1py, i, j, 0); }
double c1myfory(double c1py, int i, int j) { return FromAbove(0, c1py, i, j, 1); }
double c2pxfory(double c1py, int i, int j) { return FromAbove(0, c1py, i, j, 2); }
double c2pyfory(double c1py, int i, int j) { return FromAbove(0, c1py, i, j, 3); }
double c1mxboth(double c1px, double c1py, int i, int j) { return FromAbove(c1px, c1py, i, j, 0); }
double c1myboth(double c1px, double c1py, int i, int j) { return FromAbove(c1px, c1py, i, j, 1); }
double c2pxboth(double c1px, double c1py, int i, int j) { return FromAbove(c1px, c1py, i, j, 2); }
double c2pyboth(double c1px, double c1py, int i, int j) { return FromAbove(c1px, c1py, i, j, 3); }

// ---- Interface from below ----
double c1mxforxb(double c2mx, int i, int j) { return FromBelow(c2mx, 0, i, j, 0); }
double c1myforxb(double c2mx, int i, int j) { return FromBelow(c2mx, 0, i, j, 1); }
double c2pxforxb(double c2mx, int i, int j) { return FromBelow(c2mx, 0, i, j, 2); }
double c2pyforxb(double c2mx, int i, int j) { return FromBelow(c2mx, 0, i, j, 3); }
double c1mxforyb(double c2my, int i, int j) { return FromBelow(0, c2my, i, j, 0); }
double c1myforyb(double c2my, int i, int j) { return FromBelow(0, c2my, i, j, 1); }
double c2pxforyb(double c2my, int i, int j) { return FromBelow(0, c2my, i, j, 2); }
double c2pyforyb(double c2my, int i, int j) { return FromBelow(0, c2my, i, j, 3); }
double c1mxbackboth(double c2mx, double c2my, int i, int j) { return FromBelow(c2mx, c2my, i, j, 0); }
double c1mybackboth(double c2mx, double c2my, int i, int j) { return FromBelow(c2mx, c2my, i, j, 1); }
double c2pxbackboth(double c2mx, double c2my, int i, int j) { return FromBelow(c2mx, c2my, i, j, 2); }
double c2pybackboth(double c2mx, double c2my, int i, int j) { return FromBelow(c2mx, c2my, i, j, 3); }

}  // namespace Multilayer

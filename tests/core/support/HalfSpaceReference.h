#pragma once

// Test reference for half-space fields: Gauss–Legendre nodes by Newton iteration on the
// Legendre polynomials, the point-force solutions of Boussinesq (normal) and Cerruti
// (tangential, +x) after Johnson, Contact Mechanics (1985) §3.2, and their superposition over
// an axisymmetric surface traction. Units: µm, mN, GPa; z positive into the material.

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace HalfSpaceReference {

using std::numbers::pi;

/// Nodes and weights of n-point Gauss–Legendre on [-1, 1].
inline void GaussLegendre(int n, std::vector<double>& x, std::vector<double>& w)
{
    x.assign(n, 0.0);
    w.assign(n, 0.0);
    for (int i = 0; i < n; ++i) {
        long double t = std::cos(pi * (i + 0.75) / (n + 0.5));
        long double dp = 0;
        for (int it = 0; it < 100; ++it) {
            long double p0 = 1, p1 = t;
            for (int k = 2; k <= n; ++k) {
                const long double p2 = ((2 * k - 1) * t * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = n * (t * p1 - p0) / (t * t - 1);
            const long double dt = p1 / dp;
            t -= dt;
            if (std::fabs(static_cast<double>(dt)) < 1e-17) break;
        }
        x[i] = static_cast<double>(t);
        w[i] = static_cast<double>(2 / ((1 - t * t) * dp * dp));
    }
}

/// Field at a point: stresses (GPa) and displacements (µm).
struct Field {
    double sxx = 0, syy = 0, szz = 0, sxy = 0, sxz = 0, syz = 0, ux = 0, uy = 0, uz = 0;
    double operator[](int selector) const  // 1..9 in the program's selector order
    {
        const double v[9] = {sxx, syy, szz, sxy, sxz, syz, ux, uy, uz};
        return v[selector - 1];
    }
    void Add(const Field& f, double k)
    {
        sxx += k * f.sxx;
        syy += k * f.syy;
        szz += k * f.szz;
        sxy += k * f.sxy;
        sxz += k * f.sxz;
        syz += k * f.syz;
        ux += k * f.ux;
        uy += k * f.uy;
        uz += k * f.uz;
    }
};

/// Unit normal force pressing into the half-space at the origin (Boussinesq), field at (x, y, z).
inline Field Boussinesq(double x, double y, double z, double E, double nu)
{
    const double R = std::sqrt(x * x + y * y + z * z), R3 = R * R * R, R5 = R3 * R * R, Rz = R + z;
    const double c = (1 + nu) / (2 * pi * E);
    Field f;
    f.ux = c * (x * z / R3 - (1 - 2 * nu) * x / (R * Rz));
    f.uy = c * (y * z / R3 - (1 - 2 * nu) * y / (R * Rz));
    f.uz = c * (z * z / R3 + 2 * (1 - nu) / R);
    // σθθ and (σrr − σθθ)/r², the latter free of the axis singularity.
    const double st = (1 - 2 * nu) / (2 * pi) * (-1 / (R * Rz) + z / R3);
    const double Q = ((1 - 2 * nu) * (2 * R + z) / (R3 * Rz * Rz) - 3 * z / R5) / (2 * pi);
    f.sxx = st + Q * x * x;
    f.syy = st + Q * y * y;
    f.sxy = Q * x * y;
    f.szz = -3 * z * z * z / (2 * pi * R5);
    f.sxz = -3 * x * z * z / (2 * pi * R5);
    f.syz = -3 * y * z * z / (2 * pi * R5);
    return f;
}

/// Unit tangential force in +x on the surface at the origin (Cerruti), field at (x, y, z).
inline Field Cerruti(double x, double y, double z, double E, double nu)
{
    const double R = std::sqrt(x * x + y * y + z * z), R2 = R * R, R3 = R2 * R, R5 = R3 * R2, Rz = R + z;
    const double Rz2 = Rz * Rz, Rz3 = Rz2 * Rz, m = 1 - 2 * nu;
    const double c = (1 + nu) / (2 * pi * E), k = 1 / (2 * pi);
    Field f;
    f.ux = c * (1 / R + x * x / R3 + m * (1 / Rz - x * x / (R * Rz2)));
    f.uy = c * (x * y / R3 - m * x * y / (R * Rz2));
    f.uz = c * (x * z / R3 + m * x / (R * Rz));
    f.sxx = k * (-3 * x * x * x / R5 +
                 m * (x / R3 - 3 * x / (R * Rz2) + x * x * x / (R3 * Rz2) + 2 * x * x * x / (R2 * Rz3)));
    f.syy =
        k * (-3 * x * y * y / R5 + m * (x / R3 - x / (R * Rz2) + x * y * y / (R3 * Rz2) + 2 * x * y * y / (R2 * Rz3)));
    f.szz = -3 * k * x * z * z / R5;
    f.sxy = k * (-3 * x * x * y / R5 + m * (-y / (R * Rz2) + x * x * y / (R3 * Rz2) + 2 * x * x * y / (R2 * Rz3)));
    f.sxz = -3 * k * x * x * z / R5;
    f.syz = -3 * k * x * y * z / R5;
    return f;
}

/// Superposes `kernel` over the disc of radius a weighted by the axisymmetric traction.
/// The radius is parametrised as rho(t), t in [t0, t1] split into `panels`, with
/// dF(t) = traction · rho · drho/dt; the azimuth uses the periodic trapezoidal rule.
inline Field Superpose(double x, double y, double z, const std::function<double(double)>& rho,
                       const std::function<double(double)>& dF, const std::vector<double>& panels,
                       const std::function<Field(double, double, double)>& kernel, int nGauss = 24, int nAzimuth = 256)
{
    std::vector<double> gx, gw;
    GaussLegendre(nGauss, gx, gw);
    Field sum;
    for (size_t p = 0; p + 1 < panels.size(); ++p) {
        const double t0 = panels[p], t1 = panels[p + 1], h = (t1 - t0) / 2, m = (t1 + t0) / 2;
        for (int i = 0; i < nGauss; ++i) {
            const double t = m + h * gx[i], rr = rho(t), wr = gw[i] * h * dF(t);
            for (int j = 0; j < nAzimuth; ++j) {
                const double psi = 2 * pi * j / nAzimuth;
                const Field k = kernel(x - rr * std::cos(psi), y - rr * std::sin(psi), z);
                sum.Add(k, wr * 2 * pi / nAzimuth);
            }
        }
    }
    return sum;
}

}  // namespace HalfSpaceReference

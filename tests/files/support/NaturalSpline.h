#pragma once

// A reference natural cubic spline for the tests, built from its own tridiagonal system.

#include <cstddef>
#include <utility>
#include <vector>

namespace AvrTest {

// Natural cubic spline through (x[i], y[i]), from its tridiagonal system for the second
// derivatives (zero at both ends), continued by its end tangents outside the points.
struct NaturalSpline {
    std::vector<double> x, y, M;
    NaturalSpline(std::vector<double> xs, std::vector<double> ys) : x(std::move(xs)), y(std::move(ys)), M(x.size())
    {
        const std::size_t n = x.size();
        std::vector<double> a(n), b(n), c(n), r(n);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
            a[i] = h0;
            b[i] = 2 * (h0 + h1);
            c[i] = h1;
            r[i] = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
        }
        // Thomas algorithm on rows 1..n-2 (M[0] = M[n-1] = 0).
        for (std::size_t i = 2; i + 1 < n; ++i) {
            const double w = a[i] / b[i - 1];
            b[i] -= w * c[i - 1];
            r[i] -= w * r[i - 1];
        }
        for (std::size_t i = n - 2; i >= 1; --i) M[i] = (r[i] - (i + 2 < n ? c[i] * M[i + 1] : 0)) / b[i];
    }
    double Slope(std::size_t i, double t) const  // derivative on interval i at t
    {
        const double h = x[i + 1] - x[i], u = t - x[i], v = x[i + 1] - t;
        return -M[i] * v * v / (2 * h) + M[i + 1] * u * u / (2 * h) + (y[i + 1] - y[i]) / h - (M[i + 1] - M[i]) * h / 6;
    }
    double operator()(double t) const
    {
        const std::size_t n = x.size();
        if (t < x[0]) return y[0] + (t - x[0]) * Slope(0, x[0]);
        if (t >= x[n - 1]) return y[n - 1] + (t - x[n - 1]) * Slope(n - 2, x[n - 1]);
        std::size_t i = 0;
        while (t >= x[i + 1]) ++i;
        const double h = x[i + 1] - x[i], u = t - x[i], v = x[i + 1] - t;
        return (M[i] * v * v * v + M[i + 1] * u * u * u) / (6 * h) + (y[i] / h - M[i] * h / 6) * v +
               (y[i + 1] / h - M[i + 1] * h / 6) * u;
    }
};

}  // namespace AvrTest

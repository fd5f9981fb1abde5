// Natural cubic spline: coefficients, values and the sampled curve for any knots. Accepted knots
// give a finite spline that passes through them; refused knots leave the outputs untouched.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CubicSpline.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input in(data, size);
    const int n = in.Byte() % 40;
    // Knots 1..n (element 0 unused); inside the limits the abscissae increase by at least 1e-6.
    std::vector<double> x(n + 1, 0.0), y(n + 1, 0.0);
    double at = in.Value(-1e6, 1e6);
    for (int k = 1; k <= n; ++k) {
        x[k] = at;
        y[k] = in.Value(-1e6, 1e6);
        at += in.Value(1e-6, 1e3);
    }
    std::vector<double> A(n + 1, 7.0), B = A, C = A, D = A;
    const bool built = FitMath::Cub_coeff(n, x, y, A, B, C, D);
    if (!built) {
        if (std::any_of(A.begin(), A.end(), [](double v) { return v != 7.0; })) Fuzz::Fail("refused knots wrote A");
    } else if (in.inside()) {
        const double scale = std::max(1.0, *std::max_element(y.begin() + 1, y.end(), [](double a, double b) {
                                          return std::fabs(a) < std::fabs(b);
                                      }));
        for (int k = 1; k <= n; ++k) {
            const double s = FitMath::Cub_Spline(n, A, B, C, D, x, x[k]);
            Fuzz::ExpectFinite(in, s, "spline value at a knot");
            // Knots far apart in size lose digits in u³A; the spline still meets its knots closely.
            if (std::fabs(s - y[k]) > 1e-6 * scale + 1e-9 * std::fabs(y[k]))
                Fuzz::Fail("spline misses a knot", s - y[k]);
        }
        for (int k = 0; k < 8; ++k)
            Fuzz::ExpectFinite(in, FitMath::Cub_Spline(n, A, B, C, D, x, in.Value(-2e6, 2e6)), "spline value");
    }

    // The sampled curve of the same points, 0-based.
    const std::vector<double> dataX(x.begin() + std::min(1, n), x.end()), dataY(y.begin() + std::min(1, n), y.end());
    std::vector<double> fitX = {1}, fitY = {1};
    const int wanted = in.Int(0, 10000);
    if (FitMath::ShowSplineCurve(wanted, dataX, dataY, fitX, fitY)) {
        if (fitX.size() != fitY.size() || fitX.empty()) Fuzz::Fail("sampled curve sizes");
        if (fitX.size() > std::size_t(std::max(wanted, 0)) + 11u * std::size_t(n)) Fuzz::Fail("too many samples");
        if (in.inside())
            for (double v : fitY) Fuzz::ExpectFinite(in, v, "sampled spline value");
    } else if (!fitX.empty() || !fitY.empty()) {
        Fuzz::Fail("a refused curve left samples");
    }
    return 0;
}

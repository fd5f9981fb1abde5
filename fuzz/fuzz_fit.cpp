// Least-squares fit, evaluation of given coefficients and the small matrix inversion: any points,
// index ranges and formula numbers. A reported success must carry finite numbers when the data
// were finite and moderate, and the outputs must be sized by the range that was accepted.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "FitMath.h"
#include "FuzzInput.h"

namespace {

bool AllFinite(const std::vector<double>& v)
{
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

// An index: mostly inside the points, sometimes far outside (the extremes of int included).
int Index(Fuzz::Input& in, int points)
{
    const std::uint8_t sel = in.Byte();
    if (sel >= 240) {
        const int extremes[] = {std::numeric_limits<int>::min(), -1, points, std::numeric_limits<int>::max()};
        return extremes[sel % 4];
    }
    return in.Int(0, points > 0 ? points - 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input in(data, size);
    const int points = in.Byte() % 48;
    std::vector<double> x(points), y(points);
    // Limits of the data: abscissae where every formula's terms and their squares stay finite
    // (1 - exp(-x) overflows below x = -700), ordinates of any measured size.
    for (int i = 0; i < points; ++i) {
        x[i] = in.Value(-100, 1e4);
        y[i] = in.Value(-1e6, 1e6);
    }
    const int ia = Index(in, points), ie = Index(in, points);
    const std::uint8_t formel = in.Byte() % 32;
    const bool dofit = in.Byte() & 1;
    const bool rangeInside = ia >= 0 && ie >= ia && ie < points;

    FitMath::TMyDoubleArray yf;
    FitMath::TCoefficientArray ci;
    for (int k = in.Byte() % 10; k > 0; --k) ci.push_back(in.Value(-1e3, 1e3));
    FitMath::TTermArray term;
    double adif = 0, mdif = 0;
    int imdif = -1, npar = 0;
    bool io = false;
    FitMath::Fit(x, y, ia, ie, formel, yf, adif, mdif, imdif, npar, ci, term, dofit, io);
    if (io && !rangeInside && ie >= ia) Fuzz::Fail("a range outside the data was accepted");
    if (io && rangeInside) {
        if (yf.size() != std::size_t(ie - ia + 1)) Fuzz::Fail("fitted values not one per point");
        // With every deviation 0, imdif keeps the caller's value.
        if (dofit && mdif > 0 && (imdif < 0 || imdif > ie - ia)) Fuzz::Fail("imdif outside the range", imdif);
        if (in.inside() && (!AllFinite(yf) || !AllFinite(ci))) Fuzz::Fail("non-finite fit reported as success");
        if (dofit && in.inside() && !std::isfinite(mdif)) Fuzz::Fail("non-finite deviation", mdif);
    }

    FitMath::TCoefficientArray ca = {1.5};
    FitMath::TMyDoubleArray ya = {2.5};
    FitMath::FitArray(x, y, ia, ie, formel, ya, adif, mdif, imdif, npar, ca, io);
    if (!io && formel >= 1 && formel <= FitMath::MaxFormula && (ca != FitMath::TCoefficientArray{1.5}))
        if (!rangeInside || npar >= ie - ia + 1) Fuzz::Fail("a refused FitArray changed its coefficients");
    if (io && in.inside() && (!AllFinite(ya) || !AllFinite(ca))) Fuzz::Fail("non-finite FitArray reported as success");

    // Inversion of a small matrix from the remaining bytes.
    FitMath::Matrix m{};
    const int n = in.Int(1, 6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) m[i][j] = in.Value(-1e3, 1e3);
    bool richtig = false;
    FitMath::InvertMatrix(m, n, richtig);
    if (richtig && in.inside())
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (!std::isfinite(m[i][j])) Fuzz::Fail("non-finite inverse reported as success", m[i][j]);
    return 0;
}

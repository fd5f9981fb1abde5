/*
 * Turns the calibration records of an instrument and an indenter into two numbers: the frame
 * compliance at a force and the effective radius at a depth. TFrameCompliance copies the normal or
 * lateral side of the record once and prepares the spline for types 2 and 12, so evaluating a
 * force needs no further setup. Both results fall back to a plain stored value when the formula is
 * unknown or the spline could not be built.
 */
#include "InstrumentCalibration.h"

#include "CubicSpline.h"
#include "FitMath.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace ConfigFilesUnit {

namespace {

constexpr int MaxCalibrationPoints = 200;

// The fit's abscissa held within its range.
double Clamp(double x, double start, double end)
{
    // A NaN fails both comparisons and gives end.
    if (x <= start) return start;
    if (x < end) return x;
    return end;
}

bool UsableReciprocal(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

TFrameCompliance::TFrameCompliance(const TInstrumentType5& in, bool lateral)
{
    if (lateral) {
        const double s = in.Lstiffness();
        // The stored number is a compliance (divided by 1000) or a stiffness (inverted): a
        // stiffness of 500 gives 0.002, one of 1.0 or less the default 1/350.
        c0_ = in.Lcompliance() ? s / 1000 : (s > 1.0 ? 1 / s : 1.0 / 350);
        type_ = in.LCorType();
        formula_ = in.Lformula();
        start_ = in.Lstart();
        end_ = in.Lend();
        for (int i = 0; i < 10; ++i) coeff_[i] = in.cl(i);
        points_ = in.PointsL();
    } else {
        const double s = in.Nstiffness();
        c0_ = in.Ncompliance() ? s / 1000 : (s > 0.1 ? 1 / s : 0.0002);
        type_ = in.NCorType();
        formula_ = in.Nformula();
        start_ = in.Nstart();
        end_ = in.Nend();
        for (int i = 0; i < 10; ++i) coeff_[i] = in.cn(i);
        points_ = in.PointsN();
    }
    if (type_ != 2 && type_ != 12) return;
    points_ = std::clamp(points_, 0, MaxCalibrationPoints);
    if (points_ < 3) return;
    // Index 0 stays unused: the knots run from 1 to points_, hence one element more.
    std::vector<double> y(points_ + 1, 0.0);
    x_.assign(points_ + 1, 0.0);
    for (int i = 0; i < points_; ++i) {
        x_[i + 1] = lateral ? in.XdataL(i) : in.XdataN(i);
        y[i + 1] = lateral ? in.YdataL(i) : in.YdataN(i);
    }
    // Cub_coeff refuses fewer than 3 points and forces that do not increase strictly.
    splineOk_ = FitMath::Cub_coeff(points_, x_, y, A_, B_, C_, D_);
}

double TFrameCompliance::FitValue(double F) const
{
    return FitMath::FormulaValue(std::uint8_t(formula_), Clamp(F, start_, end_), coeff_);
}

double TFrameCompliance::operator()(double F) const
{
    if (std::fabs(F) < 1e-12) F = 1e-12;
    const bool formulaKnown = formula_ >= 1 && formula_ <= FitMath::MaxFormula;
    // Types 1 and 2 yield a stiffness, which is inverted; types 11 and 12 yield a compliance times
    // 1000.
    switch (type_) {
    case 0:
    case 10: return c0_;
    case 1: {
        if (!formulaKnown) return c0_;
        const double S = FitValue(F);
        return UsableReciprocal(S) ? 1 / S : c0_;
    }
    case 11: return formulaKnown ? FitValue(F) / 1000 : c0_;
    case 2: {
        if (!splineOk_) return c0_;
        const double s = FitMath::Cub_Spline(points_, A_, B_, C_, D_, x_, F);
        return UsableReciprocal(s) ? 1 / s : c0_;
    }
    case 12: return splineOk_ ? FitMath::Cub_Spline(points_, A_, B_, C_, D_, x_, F) / 1000 : c0_;
    // An unknown type gives 0, so a depth corrected with it stays as it was.
    default: return 0;
    }
}

double Compliance(const TInstrumentType5& Instrument, double F, bool lateral)
{
    // Each call copies the calibration and solves the spline again; a loop over many forces should
    // keep one TFrameCompliance instead.
    return TFrameCompliance(Instrument, lateral)(F);
}

double EffRadius(const TIndenterType5& indenter, double h)
{
    if (h < 1e-6) h = 1e-6;
    double ist = indenter.IstRadius();
    // A measured radius below 0.001 counts as not measured.
    if (ist < 0.001) ist = indenter.radius();
    if (indenter.Fittype() == 4 && indenter.Formula1() != 0) {
        std::array<double, 10> c;
        for (int i = 0; i < 10; ++i) c[i] = indenter.c1(i);
        // FormulaValue gives 0 for a formula number above 27: that falls back to the measured radius.
        const double r = FitMath::FormulaValue(indenter.Formula1(), Clamp(h, indenter.Start1(), indenter.End1()), c);
        return (std::isfinite(r) && r > 0) ? r : ist;
    }
    return ist;
}

}  // namespace ConfigFilesUnit

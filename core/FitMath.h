#pragma once

// Curve-fit formula library: 27 fit functions that are linear combinations of fixed basis terms,
// linear least-squares fitting of them, and a small in-place matrix inversion.
// The natural cubic spline of the same unit lives in CubicSpline.h.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace FitMath {

using TMyDoubleArray = std::vector<double>;     ///< 0-based array of doubles
using TCoefficientArray = std::vector<double>;  ///< basis values at one x, or fitted coefficients
using TTermArray = QStringList;                 ///< term names, in coefficient order
/// Fixed 6 x 6 matrix for InvertMatrix (0-based here: the leading n x n block is used).
using Matrix = std::array<std::array<double, 6>, 6>;

inline constexpr int MaxFormula = 27;  ///< formulas are numbered 1..27
inline constexpr int MaxTerms = 9;     ///< the largest term count of any formula

/// The two warnings of the fits; the window layer shows them in a message box.
enum class TFitWarning { NumberExceeded, NotEnoughData };
/// Name of the message string of a warning ("FitMath_NumberExceeded", "FitMath_NotEnoughData");
/// the box caption is the message string "General_Information".
const char* FitWarningName(TFitWarning w);
/// Receives a warning; an empty notifier shows nothing.
using TFitNotifier = std::function<void(TFitWarning)>;

/// npar := the term count of formula Formel; 0 outside 1..27.
void GetDimension(std::uint8_t Formel, int& npar);
/// npar and the term names; outside 1..27 one term "Numer exceeded".
void GetTerms(std::uint8_t Formel, int& npar, TTermArray& term);
/// Display evaluation: npar and phi[0..npar-1], the basis values at z. Outside 1..27 nothing is set.
/// Terms of fractional powers are 0 for z <= 0; 1/x terms are 0 for |z| <= 1e-32; formula 25 is
/// 0, 0 for z <= -0.999.
void GetResultArray(std::uint8_t Formel, double z, int& npar, TCoefficientArray& phi);
/// Fitting evaluation: phi[0] := 0 and phi[1..npar] the basis values at z (phi holds npar + 1).
void Formeln(std::uint8_t Formel, double z, std::span<double> phi);
/// Value of a stored fit: sum of c[k] times term k at x; 0 for an unknown formula or too few c.
double FormulaValue(std::uint8_t Formel, double x, std::span<const double> c);
/// Whether formula Formel with the coefficients c has a value at x: false when a term with a
/// non-zero coefficient has none there (1/x and 1/x^2 at 0, fractional powers below 0,
/// 1/(x+1)^2 at -1), for an unknown formula and for too few coefficients.
bool HasValueAt(std::uint8_t Formel, double x, std::span<const double> c);

/// Least-squares fit of formula formel to the points ia..ie (dofit), or evaluation of the given ci
/// at them (!dofit). See the fit window for the use of adif (mean relative deviation), mdif (largest
/// absolute deviation) and imdif (its offset from ia). io false after every failure; after too few
/// points (or a range outside the data) imdif = ie + 1 (INT_MAX for ie = INT_MAX). A range outside
/// the data is refused before anything is sized by it; evaluation then gives no values.
void Fit(std::span<const double> x1, std::span<const double> y1, int ia, int ie, std::uint8_t formel,
         TMyDoubleArray& yf, double& adif, double& mdif, int& imdif, int& npar, TCoefficientArray& ci, TTermArray& term,
         bool dofit, bool& io, const TFitNotifier& notify = {});
/// As Fit with dofit, on plain arrays, without term names; adif is the mean absolute deviation.
/// On failure ci and yf keep their contents.
void FitArray(std::span<const double> x1, std::span<const double> y1, int ia, int ie, std::uint8_t formel,
              TMyDoubleArray& yf, double& adif, double& mdif, int& imdif, int& npar, TCoefficientArray& ci, bool& io,
              const TFitNotifier& notify = {});

/// Square-root decomposition N = S^T D S of the augmented normal matrix m (rows 1..npar, columns
/// 1..2npar+1, 1-based) and back substitution into a (rows 1..npar, columns 1..npar+1).
/// False, with a untouched, when the pivot sum of any row is zero (|s| <= 1e-32) or not finite.
bool Rechnung1(int npar, std::vector<std::vector<double>>& m, std::vector<std::vector<double>>& a);

/// Inverts the leading n x n block of a in place (full pivoting). Richtig false when n is not in
/// 1..6 (a unchanged) or a pivot is at most 1e-9 (a then holds no inverse).
void InvertMatrix(Matrix& a, int n, bool& Richtig);

}  // namespace FitMath

#pragma once

// Unconstrained minimisers: golden-section search with bracketing, line minimisation, Nelder-Mead
// simplex, quasi-Newton (BFGS) and Marquardt, with finite-difference gradients and Hessians.
// Every routine is bounded by an iteration cap and reports failure by a result code.

#include <functional>

#include "Status.h"
#include "fmath.h"
#include "matrices.h"

namespace optim {

/// Result codes: success, singular matrix, damping factor above 1000, iteration budget used up.
inline constexpr int OptOk = 0;
inline constexpr int OptSingular = -1;
inline constexpr int OptLambda = -2;
inline constexpr int OptNonConv = -3;

/// Step factor of the finite differences.
inline constexpr double Eps = 0.02;

/// Objective of several variables; reads the entries Lbound..Ubound of its argument.
using TFuncNVar = std::function<double(const TDMathVector&)>;
/// Writes the gradient of Func at X into G (X may be moved temporarily and is restored).
using TGradient = std::function<void(const TFuncNVar& Func, TDMathVector& X, int Lbound, int Ubound, TDMathVector& G)>;
/// Writes the gradient into G and the Hessian into H.
using THessGrad =
    std::function<void(const TFuncNVar& Func, TDMathVector& X, int Lbound, int Ubound, TDMathVector& G, TMatrix& H)>;

/// Bracket of a minimum: A < B < C with Fb <= Fa and Fb <= Fc. Expands by the golden ratio at most
/// 200 times; false (bracket not found, the function still falling) after that.
bool MinBrack(const fmath::TFunc& Func, double& A, double& B, double& C, double& Fa, double& Fb, double& Fc);

/// Golden-section search from the bracket grown out of A and B. Xmin, Ymin always set. It stops when
/// the bracket is narrower than Tol relative to the abscissa or than AbsTol.
/// OptOk, or OptNonConv when MaxIter is used up or no bracket was found.
int GoldSearch(const fmath::TFunc& Func, double A, double B, int MaxIter, double Tol, double& Xmin, double& Ymin,
               double AbsTol = 0);

/// The objective restricted to the line X1 + R*DeltaX1: state of one line minimisation.
struct TLineFunction {
    TDMathVector X1, DeltaX1, Xt;
    int Lbound1 = 0, Ubound1 = -1;
    TFuncNVar LinObjFunc;
    /// The objective at X1 + R*DeltaX1.
    double F1dim(double R);
};

/// Minimises Func along DeltaX from X (golden section from R = 0 and 1). On OptOk X moves to the
/// minimum; F_min is set in either case.
int LinMin(const TFuncNVar& Func, TDMathVector& X, const TDMathVector& DeltaX, int Lbound, int Ubound, int MaxIter,
           double Tol, double& F_min);

/// Finite-difference step of a component: Eps*|x| for |x| >= Eps, else Eps.
double FDStep(double x);
/// Central-difference gradient; 2n evaluations.
void NumGradient(const TFuncNVar& Func, TDMathVector& X, int Lbound, int Ubound, TDMathVector& G);
/// Gradient and Hessian by finite differences; 1 + 2n + n(n-1)/2 evaluations.
void NumHessGrad(const TFuncNVar& Func, TDMathVector& X, int Lbound, int Ubound, TDMathVector& G, TMatrix& H);

/// True when every |X[I] - OldX[I]| < max(Tol, Tol*|OldX[I]|).
bool ParamConv(const TDMathVector& OldX, const TDMathVector& X, int Lbound, int Ubound, double Tol);

/// Nelder-Mead simplex from X (start vertices: one coordinate times 1.5, or Eps where it is 0);
/// X and F_min always set (the best vertex). OptOk or OptNonConv (SimplexSearch failed).
int Simplex(const TFuncNVar& Func, TDMathVector& X, int Lbound, int Ubound, int MaxIter, double Tol, double& F_min);
/// The simplex search itself. A NaN value counts as +inf; NoConvergence when MaxIter is used up or
/// the best value found is not finite (F_min is then +inf or -inf).
Tensoria::Status SimplexSearch(const TFuncNVar& Func, TDMathVector& X, int Lbound, int Ubound, int MaxIter, double Tol,
                               double& F_min);

/// Newton steps on a damped Hessian with line searches. H_inv: inverse of the last Hessian solved.
/// OptOk, OptSingular, OptLambda or OptNonConv; after a failure X is the last accepted point.
int Marquardt(const TFuncNVar& Func, const THessGrad& HessGrad, TDMathVector& X, int Lbound, int Ubound, int MaxIter,
              double Tol, double& F_min, TMatrix& H_inv);

/// Quasi-Newton minimisation with the BFGS update; H_inv: final inverse-Hessian approximation.
/// OptOk, or OptNonConv when MaxIter is used up or a line search fails.
int BFGS(const TFuncNVar& Func, const TGradient& Gradient, TDMathVector& X, int Lbound, int Ubound, int MaxIter,
         double Tol, double& F_min, TMatrix& H_inv);

}  // namespace optim

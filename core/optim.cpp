/*
 * Minimises functions of one or several variables, with or without derivatives. Marquardt and BFGS
 * choose a direction from the gradient and curvature and pass it to LinMin, which reduces the
 * problem to one step length and leaves that to GoldSearch, whose first act is to bracket the
 * minimum with MinBrack. SimplexSearch needs function values only. NumGradient and NumHessGrad
 * obtain derivatives by finite differences. In the multivariable searches X is both the start
 * point and the result, and only the entries Lbound..Ubound are varied.
 */
#include "optim.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace optim {

namespace {

constexpr double GOLD = 1.618033988749895;
constexpr double CGOLD = 0.38196601125010515;  // 2 - GOLD
constexpr double MachEp = 2.220446049250313e-16;
constexpr double SqrtMachEp = 1.4901161193847656e-08;
constexpr double MinLambda = 1e-16;  // smallest Marquardt damping factor (1 + 1e-16 == 1)
constexpr int MaxBrackSteps = 200;   // golden expansions: the bracket may grow to about 1e41 times its start

}  // namespace

// Walks downhill in growing steps until the function stops falling. On success A < C for a proper
// start interval, B lies between them, and Fb is not above Fa or Fc. For (x - 3)² started at 0 and
// 1 the first C is 2.618; the value still falls there, so the triple moves on to 1, 2.618, 5.236,
// where it rises and the walk ends.
bool MinBrack(const fmath::TFunc& Func, double& A, double& B, double& C, double& Fa, double& Fb, double& Fc)
{
    if (A > B) fmath::Swap(A, B);
    Fa = Func(A);
    Fb = Func(B);
    // The walk goes from A through B, so B must be the lower end; after this exchange it runs
    // towards smaller arguments.
    if (Fb > Fa) {
        fmath::Swap(A, B);
        fmath::Swap(Fa, Fb);
    }
    C = B + GOLD * (B - A);
    Fc = Func(C);
    bool found = true;
    for (int step = 0; Fc < Fb; ++step) {
        if (step >= MaxBrackSteps) {
            found = false;
            break;
        }
        A = B;
        B = C;
        Fa = Fb;
        Fb = Fc;
        C = B + GOLD * (B - A);
        Fc = Func(C);
    }
    // A walk to the left ends with A > C; callers get the triple in ascending order.
    if (A > C) {
        fmath::Swap(A, C);
        fmath::Swap(Fa, Fc);
    }
    return found;
}

// Narrows the bracket by golden sections: X0 and X3 are its ends, X1 and X2 the two inner probes.
// Each pass drops the end beside the worse probe and keeps about 0.618 of the width, at the cost
// of one new evaluation. A and B only start the bracketing, so the minimum may lie outside them.
int GoldSearch(const fmath::TFunc& Func, double A, double B, int MaxIter, double Tol, double& Xmin, double& Ymin,
               double AbsTol)
{
    // Near a minimum the function is flat: a relative shift of about the square root of the
    // machine precision changes the value by no more than rounding does, so a finer tolerance
    // gains nothing. The negated test also replaces a NaN.
    if (!(Tol >= SqrtMachEp)) Tol = SqrtMachEp;
    double C, Fa, Fb, Fc;
    if (!MinBrack(Func, A, B, C, Fa, Fb, Fc)) {
        // Still falling after the last expansion: report the lowest point seen, as a failure.
        Xmin = B, Ymin = Fb;
        if (Fa < Ymin) Xmin = A, Ymin = Fa;
        if (Fc < Ymin) Xmin = C, Ymin = Fc;
        return OptNonConv;
    }
    double X0 = A, X3 = C, X1, X2, F1, F2;
    // The new probe goes into the wider part. MinBrack leaves B at 0.382 of the bracket from one
    // end, so both probes then stand in golden proportion and each later pass can reuse one of
    // them.
    if (C - B > B - A) {
        X1 = B;
        F1 = Fb;
        X2 = B + CGOLD * (C - B);
        F2 = Func(X2);
    } else {
        X2 = B;
        F2 = Fb;
        X1 = B - CGOLD * (B - A);
        F1 = Func(X1);
    }
    // The absolute floor lets a minimum at (or very near) 0 converge as well.
    const double floor = std::max(1e-10 * (C - A), AbsTol);
    int Iter = 0;
    while (Iter <= MaxIter && std::fabs(X3 - X0) > Tol * (std::fabs(X1) + std::fabs(X2)) + floor) {
        if (F2 < F1) {
            X0 = X1;
            X1 = X2;
            X2 = X1 + CGOLD * (X3 - X1);
            F1 = F2;
            F2 = Func(X2);
        } else {
            X3 = X2;
            X2 = X1;
            X1 = X2 - CGOLD * (X2 - X0);
            F2 = F1;
            F1 = Func(X1);
        }
        ++Iter;
    }
    if (F1 < F2)
        Xmin = X1, Ymin = F1;
    else
        Xmin = X2, Ymin = F2;
    // Xmin and Ymin hold the better probe in either case, so a caller can still read them after
    // OptNonConv.
    return Iter > MaxIter ? OptNonConv : OptOk;
}

// Value of the objective at X1 + R * DeltaX1. Xt is scratch space rewritten on each call, which
// leaves the base point intact between probes.
double TLineFunction::F1dim(double R)
{
    for (int I = Lbound1; I <= Ubound1; ++I) Xt[I] = X1[I] + R * DeltaX1[I];
    return LinObjFunc(Xt);
}

// Minimises Func along X + R * DeltaX. The bracketing starts from R = 0 and R = 1, but R may end
// beyond 1 or below 0. X moves only on success, whereas F_min is overwritten on failure too, so
// callers that need the old value must keep it.
int LinMin(const TFuncNVar& Func, TDMathVector& X, const TDMathVector& DeltaX, int Lbound, int Ubound, int MaxIter,
           double Tol, double& F_min)
{
    TLineFunction line;
    matrices::DimVector(line.X1, Ubound);
    matrices::DimVector(line.DeltaX1, Ubound);
    matrices::DimVector(line.Xt, Ubound);
    line.Lbound1 = Lbound;
    line.Ubound1 = Ubound;
    line.LinObjFunc = Func;
    matrices::CopyVector(line.X1, X, Lbound, Ubound);
    matrices::CopyVector(line.DeltaX1, DeltaX, Lbound, Ubound);

    double R = 0;
    const int code = GoldSearch([&line](double r) { return line.F1dim(r); }, 0, 1, MaxIter, Tol, R, F_min);
    if (code == OptOk)
        for (int I = Lbound; I <= Ubound; ++I) X[I] += R * DeltaX[I];
    return code;
}

// The step scales with x so that it is not lost in rounding for large values; the lower limit Eps
// keeps it from vanishing at or near 0.
double FDStep(double x) { return (x != 0 && std::fabs(x) >= Eps) ? Eps * std::fabs(x) : Eps; }

// Central differences, two evaluations per variable. X is changed in place during the calls and
// must not be shared with other users meanwhile.
void NumGradient(const TFuncNVar& Func, TDMathVector& X, int Lbound, int Ubound, TDMathVector& G)
{
    matrices::EnsureSize(G, Ubound);
    for (int I = Lbound; I <= Ubound; ++I) {
        const double old = X[I];
        const double delta = FDStep(old);
        X[I] = old - delta;
        const double Fminus = Func(X);
        X[I] = old + delta;
        const double Fplus = Func(X);
        G[I] = (Fplus - Fminus) / (2 * delta);
        // Restored from the saved value, since adding and subtracting delta could leave a rounding
        // error behind.
        X[I] = old;
    }
}

// Gradient and Hessian from shared evaluations: the points moved in one variable serve the
// gradient, the diagonal and the mixed terms. That takes 1 + 2n + n(n - 1)/2 calls, for example 10
// with three variables.
void NumHessGrad(const TFuncNVar& Func, TDMathVector& X, int Lbound, int Ubound, TDMathVector& G, TMatrix& H)
{
    matrices::EnsureSize(G, Ubound);
    matrices::EnsureSize(H, Ubound);
    if (Ubound < Lbound) return;
    TDMathVector delta, Fplus, Fminus;
    matrices::DimVector(delta, Ubound);
    matrices::DimVector(Fplus, Ubound);
    matrices::DimVector(Fminus, Ubound);
    const double F = Func(X);
    for (int I = Lbound; I <= Ubound; ++I) delta[I] = FDStep(X[I]);
    for (int I = Lbound; I <= Ubound; ++I) {
        const double old = X[I];
        X[I] = old - delta[I];
        Fminus[I] = Func(X);
        X[I] = old + delta[I];
        Fplus[I] = Func(X);
        X[I] = old;
        G[I] = (Fplus[I] - Fminus[I]) / (2 * delta[I]);
        H[I][I] = (Fplus[I] + Fminus[I] - 2 * F) / (delta[I] * delta[I]);
    }
    for (int I = Lbound; I <= Ubound; ++I) {
        const double oldI = X[I];
        X[I] = oldI + delta[I];
        for (int J = I + 1; J <= Ubound; ++J) {
            const double oldJ = X[J];
            X[J] = oldJ + delta[J];
            const double F2plus = Func(X);
            // Forward difference in both variables. For f = x*y at the origin the single-step
            // values and F are 0 and F2plus is delta[I] * delta[J], which gives 1. Only the upper
            // triangle is evaluated; the lower is its mirror.
            H[I][J] = (F2plus - Fplus[I] - Fplus[J] + F) / (delta[I] * delta[J]);
            H[J][I] = H[I][J];
            X[J] = oldJ;
        }
        X[I] = oldI;
    }
}

// Each coordinate must have moved by less than Tol, taken relative to the old value once that
// exceeds 1 in size: with Tol = 0.001 the limit is 0.2 at 200 but 0.001 at 0.5. The negated
// comparison makes a NaN count as not converged.
bool ParamConv(const TDMathVector& OldX, const TDMathVector& X, int Lbound, int Ubound, double Tol)
{
    for (int I = Lbound; I <= Ubound; ++I)
        if (!(std::fabs(X[I] - OldX[I]) < fmath::Max(Tol, Tol * std::fabs(OldX[I])))) return false;
    return true;
}

int Simplex(const TFuncNVar& Func, TDMathVector& X, int Lbound, int Ubound, int MaxIter, double Tol, double& F_min)
{
    return SimplexSearch(Func, X, Lbound, Ubound, MaxIter, Tol, F_min).ok() ? OptOk : OptNonConv;
}

// Nelder-Mead search. Each pass replaces the worst vertex H by a point reflected, expanded or
// contracted through the centroid of the others, or else shrinks the whole simplex towards the
// best vertex L. F[I] must stay the value at P[I], which is why replacements go through update.
Tensoria::Status SimplexSearch(const TFuncNVar& Objective, TDMathVector& X, int Lbound, int Ubound, int MaxIter,
                               double Tol, double& F_min)
{
    // NaN ranks above every number, so the simplex leaves the points where the objective fails
    // instead of comparing false against them; the search fails unless its best value is finite.
    const auto Func = [&Objective](const TDMathVector& p) {
        const double v = Objective(p);
        return std::isnan(v) ? std::numeric_limits<double>::infinity() : v;
    };
    const auto outcome = [&F_min](int iterations, bool capReached) {
        if (capReached || !std::isfinite(F_min))
            return Tensoria::Status::Failure(Tensoria::StatusCode::NoConvergence, iterations);
        return Tensoria::Status::Success(iterations);
    };
    // With no variable to move, the value at X is the result; it still counts as a failure when
    // not finite.
    if (Ubound < Lbound) {
        F_min = Func(X);
        return outcome(0, false);
    }
    const int n = Ubound - Lbound + 1;
    const int last = Ubound + 1;  // vertices Lbound..Ubound+1
    // One vertex more than there are variables. All start as copies of X, and vertex last remains
    // the start point itself.
    std::vector<TDMathVector> P(static_cast<std::size_t>(last) + 1, X);
    TDMathVector F(static_cast<std::size_t>(last) + 1, 0.0);
    // Each start vertex moves one coordinate by half its value; a zero coordinate moves by Eps
    // instead, or the simplex would be flat in it and could never leave it.
    for (int I = Lbound; I <= Ubound; ++I) P[I][I] = P[I][I] != 0 ? 1.5 * P[I][I] : Eps;
    for (int I = Lbound; I <= last; ++I) F[I] = Func(P[I]);

    TDMathVector Pbar = X, Pstar = X, P2star = X;
    auto update = [&](int H, double y, const TDMathVector& p) {
        F[H] = y;
        matrices::CopyVector(P[H], p, Lbound, Ubound);
    };

    int Iter = 1, L = Lbound;
    double Corr;
    do {
        L = Lbound;
        int H = Lbound;
        for (int I = Lbound + 1; I <= last; ++I) {
            if (F[I] < F[L])
                L = I;
            else if (F[I] > F[H])
                H = I;
        }
        // Centroid of the n vertices other than H.
        for (int J = Lbound; J <= Ubound; ++J) {
            double s = 0;
            for (int I = Lbound; I <= last; ++I)
                if (I != H) s += P[I][J];
            Pbar[J] = s / n;
        }
        for (int J = Lbound; J <= Ubound; ++J) Pstar[J] = 2 * Pbar[J] - P[H][J];
        const double Ystar = Func(Pstar);

        if (Ystar < F[L]) {
            // Three times as far from the centroid as the old worst vertex, on the opposite side:
            // with H at 3 and the centroid at 2, Pstar is 1 and P2star is -1.
            for (int J = Lbound; J <= Ubound; ++J) P2star[J] = 3 * Pstar[J] - 2 * Pbar[J];
            const double Y2star = Func(P2star);
            // The expanded point is measured against the best vertex, not against Ystar.
            if (Y2star < F[L])
                update(H, Y2star, P2star);
            else
                update(H, Ystar, Pstar);
        } else {
            bool better = false;
            for (int I = Lbound; I <= last; ++I)
                if (I != H && Ystar < F[I]) {
                    better = true;
                    break;
                }
            if (better) {
                update(H, Ystar, Pstar);
            } else {
                // Taking the reflected point first when it is no worse lets the contraction below
                // start from the better side of the centroid.
                if (Ystar <= F[H]) update(H, Ystar, Pstar);
                for (int J = Lbound; J <= Ubound; ++J) P2star[J] = (P[H][J] + Pbar[J]) / 2;
                const double Y2star = Func(P2star);
                if (Y2star > F[H]) {
                    // Shrink towards the best vertex; the moved vertices get their new values.
                    for (int I = Lbound; I <= last; ++I) {
                        if (I == L) continue;
                        for (int J = Lbound; J <= Ubound; ++J) P[I][J] = (P[I][J] + P[L][J]) / 2;
                        F[I] = Func(P[I]);
                    }
                } else {
                    update(H, Y2star, P2star);
                }
            }
        }
        // Size test: the largest coordinate difference between the vertex in slot H after this
        // pass and vertex L.
        Corr = 0;
        for (int J = Lbound; J <= Ubound; ++J) Corr = fmath::Max(std::fabs(P[H][J] - P[L][J]), Corr);
        ++Iter;
    } while (!(Corr < Tol) && Iter <= MaxIter);

    matrices::CopyVector(X, P[L], Lbound, Ubound);
    F_min = F[L];
    // Iter is already one ahead of the passes made.
    return outcome(Iter - 1, Iter > MaxIter);
}

// Newton's method with a damped Hessian diagonal and a line search along each step. Lambda falls
// tenfold after an accepted step and rises tenfold after a rejected one. Once the parameters
// settle, one more pass takes an undamped step with fresh derivatives. Failures of the elimination
// or line search end the search with their own code.
int Marquardt(const TFuncNVar& Func, const THessGrad& HessGrad, TDMathVector& X, int Lbound, int Ubound, int MaxIter,
              double Tol, double& F_min, TMatrix& H_inv)
{
    matrices::EnsureSize(H_inv, Ubound);
    TDMathVector OldX = X, G, DeltaX;
    TMatrix H, A, Hn_inv;
    matrices::DimVector(G, Ubound);
    matrices::DimVector(DeltaX, Ubound);
    matrices::DimMatrix(H, Ubound, Ubound);

    double Lambda = 0.01;
    F_min = Func(X);
    int Iter = 1, code = OptOk;
    bool Conv = false, Done = false;
    do {
        matrices::CopyVector(OldX, X, Lbound, Ubound);
        HessGrad(Func, X, Lbound, Ubound, G, H);
        A = H;
        // The linear system solved for the step is H * DeltaX = -gradient.
        for (int I = Lbound; I <= Ubound; ++I) G[I] = -G[I];
        if (!Conv) {
            double F1 = F_min;
            bool Lambda_Ok = false;
            do {
                // The diagonal is rebuilt from H on each try, so that a raised Lambda replaces the
                // earlier damping instead of compounding it.
                for (int I = Lbound; I <= Ubound; ++I) A[I][I] = (Lambda + 1) * H[I][I];
                Lambda_Ok = false;
                code = matrices::GaussJordan(A, G, Lbound, Ubound, H_inv, DeltaX);
                // This test relies on OptOk and MatOk having the same value.
                if (code == OptOk) {
                    // A rejected try may have moved X, so each one starts again from the last
                    // accepted point.
                    matrices::CopyVector(X, OldX, Lbound, Ubound);
                    code = LinMin(Func, X, DeltaX, Lbound, Ubound, 100, 0.01, F1);
                    // Accept a step that does not raise the value by more than 1e-10 relative;
                    // the magnitude keeps the test valid for negative objectives.
                    Lambda_Ok = (F1 - F_min) <= std::fabs(F_min) * 1e-10;
                    if (!Lambda_Ok) Lambda *= 10;
                    if (Lambda > 1000) code = OptLambda;
                }
            } while (!Lambda_Ok && code == OptOk);
            if (code != OptOk) {
                // Keep the last accepted point and its value.
                matrices::CopyVector(X, OldX, Lbound, Ubound);
                return code;
            }
            Conv = ParamConv(OldX, X, Lbound, Ubound, Tol);
            // Below 1e-16 the damping no longer changes 1 + Lambda; the floor keeps the factor
            // from underflowing to 0, from where failed line searches could never raise it.
            Lambda = std::max(Lambda * 0.1, MinLambda);
            F_min = F1;
        } else {
            // A last undamped Newton step; H_inv keeps the damped inverse when H is singular.
            if (matrices::GaussJordan(H, G, Lbound, Ubound, Hn_inv, DeltaX) == OptOk) {
                for (int I = Lbound; I <= Ubound; ++I) X[I] = OldX[I] + DeltaX[I];
                matrices::CopyMatrix(H_inv, Hn_inv, Lbound, Lbound, Ubound, Ubound);
            }
            Done = true;
        }
        ++Iter;
        if (Iter > MaxIter) code = OptNonConv;
    } while (!Done && code == OptOk);
    return code;
}

// Quasi-Newton search that builds the inverse Hessian in H_inv from successive changes of position
// and gradient, without second derivatives. Starting from the identity makes the first direction
// steepest descent.
int BFGS(const TFuncNVar& Func, const TGradient& Gradient, TDMathVector& X, int Lbound, int Ubound, int MaxIter,
         double Tol, double& F_min, TMatrix& H_inv)
{
    matrices::EnsureSize(H_inv, Ubound);
    for (int I = Lbound; I <= Ubound; ++I)
        for (int J = Lbound; J <= Ubound; ++J) H_inv[I][J] = I == J ? 1 : 0;
    TDMathVector G, OldG, OldX = X, DeltaX, dX, dG, HdG, R1dX, R2HdG, U;
    for (TDMathVector* v : {&G, &OldG, &DeltaX, &dX, &dG, &HdG, &R1dX, &R2HdG, &U}) matrices::DimVector(*v, Ubound);

    int Iter = 0;
    F_min = Func(X);
    Gradient(Func, X, Lbound, Ubound, G);
    bool Conv = true;
    // A gradient that is zero to machine precision means the start is already stationary, and X is
    // returned unmoved.
    for (int I = Lbound; I <= Ubound; ++I)
        if (!(std::fabs(G[I]) <= MachEp)) Conv = false;
    if (!Conv)
        for (int I = Lbound; I <= Ubound; ++I) DeltaX[I] = -G[I];

    while (!Conv && Iter < MaxIter) {
        double DeltaXmax = 0;
        for (int I = Lbound; I <= Ubound; ++I) DeltaXmax = fmath::Max(std::fabs(DeltaX[I]), DeltaXmax);
        // Limits the largest component to 1, so the line search's first trial at R = 1 moves no
        // coordinate further than that: (4, -2) becomes (1, -0.5).
        if (DeltaXmax > 1)
            for (int I = Lbound; I <= Ubound; ++I) DeltaX[I] /= DeltaXmax;

        matrices::CopyVector(OldX, X, Lbound, Ubound);
        matrices::CopyVector(OldG, G, Lbound, Ubound);
        const double OldF = F_min;
        if (LinMin(Func, X, DeltaX, Lbound, Ubound, 100, 0.01, F_min) != OptOk) {
            // A failed line search leaves X where it was: that is no convergence.
            F_min = OldF;
            return OptNonConv;
        }

        Gradient(Func, X, Lbound, Ubound, G);
        for (int I = Lbound; I <= Ubound; ++I) {
            dX[I] = X[I] - OldX[I];
            dG[I] = G[I] - OldG[I];
        }
        double P1 = 0, P2 = 0;
        for (int I = Lbound; I <= Ubound; ++I) {
            double s = 0;
            for (int J = Lbound; J <= Ubound; ++J) s += H_inv[I][J] * dG[J];
            HdG[I] = s;
            P1 += dX[I] * dG[I];
        }
        for (int I = Lbound; I <= Ubound; ++I) P2 += dG[I] * HdG[I];
        // Both products are divisors below. A zero, as when the step did not move X or the
        // gradient did not change, leaves nothing to update from and ends the search as converged.
        if (P1 == 0 || P2 == 0) {
            Conv = true;
            break;
        }
        const double R1 = 1 / P1, R2 = 1 / P2;
        for (int I = Lbound; I <= Ubound; ++I) {
            R1dX[I] = R1 * dX[I];
            R2HdG[I] = R2 * HdG[I];
            U[I] = R1dX[I] - R2HdG[I];
        }
        // After this update H_inv maps dG onto dX. In one variable with H_inv = 1, dX = 2 and dG =
        // 4, P1 is 8, P2 is 16 and U is 0, so H_inv becomes 1 + 0.5 - 1 = 0.5, which is dX / dG.
        for (int I = Lbound; I <= Ubound; ++I)
            for (int J = Lbound; J <= Ubound; ++J)
                H_inv[I][J] += R1dX[I] * dX[J] - R2HdG[I] * HdG[J] + P2 * U[I] * U[J];
        // The next direction uses the updated H_inv and the gradient at the new point.
        for (int I = Lbound; I <= Ubound; ++I) {
            double s = 0;
            for (int J = Lbound; J <= Ubound; ++J) s += H_inv[I][J] * G[J];
            DeltaX[I] = -s;
        }
        Conv = ParamConv(OldX, X, Lbound, Ubound, Tol);
        ++Iter;
    }
    return Conv ? OptOk : OptNonConv;
}

}  // namespace optim

/*
 * Solves linear systems and inverts matrices by Gauss-Jordan elimination, with the sizing, copying
 * and exchange helpers this needs. GaussJordan and InvMat size the output, copy the input into it
 * and let Eliminate turn that copy into the inverse in place. Bounds are inclusive and element
 * access is unchecked, so the arrays must already reach Ubound wherever no sizing is done.
 */
#include "matrices.h"

#include <cmath>

#include "fmath.h"

namespace matrices {

namespace {

constexpr double MachEp = 2.220446049250313e-16;

// Full-pivoting Gauss-Jordan on A_inv (and X when given), in place.
int Eliminate(int Lbound, int Ubound, TMatrix& A_inv, TDMathVector* X)
{
    if (Ubound < Lbound) return MatOk;
    TInTDMathVector pivRow, pivCol;
    DimVector(pivRow, Ubound);
    DimVector(pivCol, Ubound);

    for (int K = Lbound; K <= Ubound; ++K) {
        double pivot = A_inv[K][K];
        int pr = K, pc = K;
        // The search starts at row and column K because the earlier ones already hold finished
        // pivots.
        for (int I = K; I <= Ubound; ++I)
            for (int J = K; J <= Ubound; ++J)
                if (std::fabs(A_inv[I][J]) > std::fabs(pivot)) {
                    pivot = A_inv[I][J];
                    pr = I;
                    pc = J;
                }
        // The negated >= makes a NaN pivot count as singular too. On this return A_inv and X are
        // left half eliminated.
        if (!(std::fabs(pivot) >= MachEp)) return MatSingular;
        pivRow[K] = pr;
        pivCol[K] = pc;
        if (pr != K) {
            SwapRows(pr, K, A_inv, Lbound, Ubound);
            if (X) fmath::Swap((*X)[pr], (*X)[K]);
        }
        if (pc != K) SwapCols(pc, K, A_inv, Lbound, Ubound);

        // The pivot's place is reused for the inverse: set to 1 before the division, it ends as
        // 1/pivot.
        A_inv[K][K] = 1;
        for (int J = Lbound; J <= Ubound; ++J) A_inv[K][J] /= pivot;
        if (X) (*X)[K] /= pivot;

        for (int I = Lbound; I <= Ubound; ++I) {
            if (I == K) continue;
            const double T = A_inv[I][K];
            // Cleared once T is saved, so that the loop below leaves -T/pivot here, as the inverse
            // needs; pivot 4 and T = 2 give -0.5.
            A_inv[I][K] = 0;
            for (int J = Lbound; J <= Ubound; ++J) A_inv[I][J] -= T * A_inv[K][J];
            if (X) (*X)[I] -= T * (*X)[K];
        }
    }

    // Undo the permutations: column exchanges of A are row exchanges of its inverse and
    // exchanges of the unknowns; row exchanges of A are column exchanges of the inverse.
    for (int I = Ubound; I >= Lbound; --I)
        if (pivCol[I] != I) {
            SwapRows(pivCol[I], I, A_inv, Lbound, Ubound);
            if (X) fmath::Swap((*X)[pivCol[I]], (*X)[I]);
        }
    // Both loops run downwards because the last exchange must be undone first. For [[0, 2], [4,
    // 0]] the rows were swapped at K = 0 and the elimination gave [[0.25, 0], [0, 0.5]];
    // exchanging the columns yields the inverse [[0, 0.25], [0.5, 0]].
    for (int I = Ubound; I >= Lbound; --I)
        if (pivRow[I] != I) SwapCols(pivRow[I], I, A_inv, Lbound, Ubound);
    return MatOk;
}

}  // namespace

void DimVector(TDMathVector& V, int Ubound) { V.assign(Ubound < 0 ? 0 : static_cast<std::size_t>(Ubound) + 1, 0.0); }

void DimVector(TInTDMathVector& V, int Ubound) { V.assign(Ubound < 0 ? 0 : static_cast<std::size_t>(Ubound) + 1, 0); }

void DimMatrix(TMatrix& A, int Ubound1, int Ubound2)
{
    if (Ubound1 < 0 || Ubound2 < 0) {
        A.clear();
        return;
    }
    A.assign(static_cast<std::size_t>(Ubound1) + 1, std::vector<double>(static_cast<std::size_t>(Ubound2) + 1, 0.0));
}

void EnsureSize(TDMathVector& V, int Ubound)
{
    if (V.size() < static_cast<std::size_t>(Ubound + 1)) V.resize(static_cast<std::size_t>(Ubound + 1));
}

void EnsureSize(TMatrix& A, int Ubound)
{
    const auto n = static_cast<std::size_t>(Ubound + 1);
    if (A.size() < n) A.resize(n);
    for (auto& row : A)
        if (row.size() < n) row.resize(n);
}

void SwapRows(int I, int K, TMatrix& A, int Lbound, int Ubound)
{
    for (int J = Lbound; J <= Ubound; ++J) fmath::Swap(A[I][J], A[K][J]);
}

void SwapCols(int J, int K, TMatrix& A, int Lbound, int Ubound)
{
    for (int I = Lbound; I <= Ubound; ++I) fmath::Swap(A[I][J], A[I][K]);
}

void CopyVector(TDMathVector& Dest, const TDMathVector& Source, int Lbound, int Ubound)
{
    for (int I = Lbound; I <= Ubound; ++I) Dest[I] = Source[I];
}

void CopyMatrix(TMatrix& Dest, const TMatrix& Source, int Lbound1, int Lbound2, int Ubound1, int Ubound2)
{
    for (int I = Lbound1; I <= Ubound1; ++I)
        for (int J = Lbound2; J <= Ubound2; ++J) Dest[I][J] = Source[I][J];
}

double Max(const TDMathVector& X, int Lbound, int Ubound)
{
    // Reads X[Lbound] unconditionally, so the range must not be empty.
    double m = X[Lbound];
    for (int I = Lbound + 1; I <= Ubound; ++I)
        if (X[I] > m) m = X[I];
    return m;
}

int GaussJordan(const TMatrix& A, const TDMathVector& B, int Lbound, int Ubound, TMatrix& A_inv, TDMathVector& X)
{
    EnsureSize(A_inv, Ubound);
    EnsureSize(X, Ubound);
    // The same object may serve as input and output; the copy is then skipped and the input is
    // overwritten.
    if (&A_inv != &A) CopyMatrix(A_inv, A, Lbound, Lbound, Ubound, Ubound);
    if (&X != &B) CopyVector(X, B, Lbound, Ubound);
    return Eliminate(Lbound, Ubound, A_inv, &X);
}

int InvMat(const TMatrix& A, int Lbound, int Ubound, TMatrix& A_inv)
{
    EnsureSize(A_inv, Ubound);
    if (&A_inv != &A) CopyMatrix(A_inv, A, Lbound, Lbound, Ubound, Ubound);
    return Eliminate(Lbound, Ubound, A_inv, nullptr);
}

}  // namespace matrices

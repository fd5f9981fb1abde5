#pragma once

// Dynamic vectors and matrices addressed by explicit index bounds, and Gauss-Jordan elimination
// with full pivoting. Every operation works on the index range Lbound..Ubound; the arrays hold at
// least Ubound + 1 entries per dimension.

#include <cstdint>
#include <vector>

/// Dynamic 0-based vector of doubles.
using TDMathVector = std::vector<double>;
/// Dynamic 0-based vector of 32-bit integers.
using TInTDMathVector = std::vector<std::int32_t>;
/// Dynamic matrix, indexed [row][column].
using TMatrix = std::vector<std::vector<double>>;

namespace matrices {

/// Result codes of the eliminations.
inline constexpr int MatOk = 0;
inline constexpr int MatSingular = -1;

/// Ubound < 0: V becomes empty; otherwise Ubound + 1 zeros.
void DimVector(TDMathVector& V, int Ubound);
void DimVector(TInTDMathVector& V, int Ubound);
/// Either bound < 0: A becomes empty; otherwise (Ubound1 + 1) x (Ubound2 + 1) zeros.
void DimMatrix(TMatrix& A, int Ubound1, int Ubound2);

/// Enlarges V to hold at least Ubound + 1 entries (new entries 0); never shrinks.
void EnsureSize(TDMathVector& V, int Ubound);
/// Enlarges A to at least (Ubound + 1) x (Ubound + 1) (new entries 0); never shrinks.
void EnsureSize(TMatrix& A, int Ubound);

/// Exchanges rows I and K over the columns Lbound..Ubound.
void SwapRows(int I, int K, TMatrix& A, int Lbound, int Ubound);
/// Exchanges columns J and K over the rows Lbound..Ubound.
void SwapCols(int J, int K, TMatrix& A, int Lbound, int Ubound);

/// Dest[I] := Source[I] for I = Lbound..Ubound.
void CopyVector(TDMathVector& Dest, const TDMathVector& Source, int Lbound, int Ubound);
/// Dest[I][J] := Source[I][J] over rows Lbound1..Ubound1 and columns Lbound2..Ubound2.
void CopyMatrix(TMatrix& Dest, const TMatrix& Source, int Lbound1, int Lbound2, int Ubound1, int Ubound2);

/// The largest of X[Lbound..Ubound].
double Max(const TDMathVector& X, int Lbound, int Ubound);

/// Solves A*X = B and writes the inverse of A to A_inv (A and B unchanged; A_inv and X are
/// enlarged when too small). MatOk, or MatSingular when a pivot falls below 2^-52 (or is NaN).
int GaussJordan(const TMatrix& A, const TDMathVector& B, int Lbound, int Ubound, TMatrix& A_inv, TDMathVector& X);
/// Writes the inverse of A to A_inv; MatOk or MatSingular.
int InvMat(const TMatrix& A, int Lbound, int Ubound, TMatrix& A_inv);

}  // namespace matrices

/*
 * Checks the matrix routines first on small cases that can be worked out by hand, then on random
 * systems judged by their residuals. Index bounds are inclusive throughout, so an upper bound of 1
 * with a lower bound of 0 means a 2x2 block. Results come back through output arguments, while the
 * returned code tells a solved system from a singular one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "matrices.h"

using namespace matrices;

namespace {

TMatrix M2(double a, double b, double c, double d) { return {{a, b}, {c, d}}; }

// B sets the range compared: A must be at least as large, and extra entries of A go unnoticed.
void ExpectMatrixNear(const TMatrix& A, const TMatrix& B, double tol)
{
    for (std::size_t i = 0; i < B.size(); ++i)
        for (std::size_t j = 0; j < B[i].size(); ++j) EXPECT_NEAR(A[i][j], B[i][j], tol) << i << "," << j;
}

}  // namespace

TEST(Matrices, AllocationCopyAndMax)
{
    TDMathVector v{1, 2};
    DimVector(v, -1);
    EXPECT_TRUE(v.empty());
    DimVector(v, 0);
    EXPECT_EQ(v, TDMathVector{0.0});
    TMatrix a;
    // Upper indices 1 and 2 give two rows of three zeros.
    DimMatrix(a, 1, 2);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1], (std::vector<double>{0, 0, 0}));
    DimMatrix(a, 2, -1);
    EXPECT_TRUE(a.empty());

    EXPECT_EQ(Max({1, 3, 3, 2}, 0, 3), 3);
    EXPECT_EQ(Max({9, 1, 3, 2}, 1, 3), 3);  // only the given range counts

    TMatrix s = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    SwapRows(0, 2, s, 1, 2);  // column 0 stays
    EXPECT_EQ(s, (TMatrix{{1, 8, 9}, {4, 5, 6}, {7, 2, 3}}));
    SwapCols(0, 1, s, 0, 1);  // row 2 stays
    EXPECT_EQ(s, (TMatrix{{8, 1, 9}, {5, 4, 6}, {7, 2, 3}}));
    TMatrix d(3, std::vector<double>(3, -1));
    // Copies rows 1..2, columns 0..1 to the same places; the -1 fill shows that nothing else is
    // written.
    CopyMatrix(d, s, 1, 0, 2, 1);
    EXPECT_EQ(d, (TMatrix{{-1, -1, -1}, {5, 4, -1}, {7, 2, -1}}));
}

TEST(Matrices, SmallInversesAndSolves)
{
    TMatrix inv;
    EXPECT_EQ(InvMat(M2(4, 7, 2, 6), 0, 1, inv), MatOk);  // det 10: ((6,-7),(-2,4))/10
    ExpectMatrixNear(inv, M2(0.6, -0.7, -0.2, 0.4), 1e-15);

    EXPECT_EQ(InvMat(M2(0, 1, 1, 0), 0, 1, inv), MatOk);  // needs an exchange; its own inverse
    ExpectMatrixNear(inv, M2(0, 1, 1, 0), 0);

    EXPECT_EQ(InvMat(M2(1, 2, 2, 4), 0, 1, inv), MatSingular);
    EXPECT_EQ(InvMat(M2(NAN, 0, 0, 0), 0, 1, inv), MatSingular);

    const TMatrix A = M2(2, 1, 1, 3);
    const TDMathVector B = {3, 5};
    TMatrix Ainv = M2(0, 0, 0, 0);
    TDMathVector X(2);
    EXPECT_EQ(GaussJordan(A, B, 0, 1, Ainv, X), MatOk);  // det 5: x = (4/5, 7/5)
    EXPECT_NEAR(X[0], 0.8, 1e-15);
    EXPECT_NEAR(X[1], 1.4, 1e-15);
    ExpectMatrixNear(Ainv, M2(0.6, -0.2, -0.2, 0.4), 1e-15);
    EXPECT_EQ(A, M2(2, 1, 1, 3));  // inputs untouched
    EXPECT_EQ(B, (TDMathVector{3, 5}));

    // Bounds 1..2 of a 3x3 array: the block ((4,7),(2,6)) alone is inverted.
    TMatrix big = {{99, 99, 99}, {99, 4, 7}, {99, 2, 6}};
    // The output already has its full size, so the -5 outside the block must survive the call.
    TMatrix binv(3, std::vector<double>(3, -5));
    EXPECT_EQ(InvMat(big, 1, 2, binv), MatOk);
    EXPECT_NEAR(binv[1][1], 0.6, 1e-15);
    EXPECT_NEAR(binv[2][1], -0.2, 1e-15);
    EXPECT_EQ(binv[0][0], -5);
}

TEST(Matrices, RandomSystemsHaveSmallResiduals)
{
    // Independent check: A·A_inv = I and A·X = B for random diagonally dominant and for
    // permuted (pivot-demanding) matrices of sizes 1..8.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 1 + trial % 8;
        TMatrix A(n, std::vector<double>(n));
        TDMathVector B(n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) A[i][j] = u(gen);
            // Adding n leaves the diagonal at n-1 or more, while the other n-1 entries of the row
            // sum to at most n-1 in magnitude.
            A[i][i] += (trial % 2 ? 0.0 : n);  // odd trials: plain random, pivoting matters
            B[i] = u(gen);
        }
        // These trials have n = 2 or 6, so the zeroed diagonal never meets a 1x1 matrix, which
        // would be singular.
        if (trial % 4 == 1)
            for (int i = 0; i < n; ++i) A[i][i] = 0;  // zero diagonal forces exchanges
        TMatrix Ainv;
        TDMathVector X;
        // A failure must end the test here, because the loops below index X and Ainv.
        ASSERT_EQ(GaussJordan(A, B, 0, n - 1, Ainv, X), MatOk) << trial;
        double cond = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) cond = std::max(cond, std::fabs(Ainv[i][j]));
        // Rounding errors grow with the inverse, so the tolerance does too: n = 2 with a largest
        // entry of 50 allows 1e-11.
        const double tol = 1e-13 * std::max(1.0, cond) * n;
        for (int i = 0; i < n; ++i) {
            double r = -B[i];
            for (int k = 0; k < n; ++k) r += A[i][k] * X[k];
            EXPECT_NEAR(r, 0, tol) << trial;
            for (int j = 0; j < n; ++j) {
                double s = 0;
                for (int k = 0; k < n; ++k) s += A[i][k] * Ainv[k][j];
                EXPECT_NEAR(s, i == j ? 1 : 0, tol) << trial;
            }
        }
    }
    // A 3x3 of rank 2 (row 2 = 2 x row 1) is caught.
    TMatrix sing = {{1, 2, 3}, {2, 4, 6}, {0, 1, 5}};
    TMatrix inv;
    EXPECT_EQ(InvMat(sing, 0, 2, inv), MatSingular);
}

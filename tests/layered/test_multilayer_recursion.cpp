// Image-series recursions of the layered solver (normal and tangential load).

#include "MultilayerCoefficients.h"
#include "MultilayerRecursion.h"
#include "MultilayerSetup.h"
#include "multilayer_test_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace multilayer_recursion_test {

using namespace MultilayerTest;
namespace ML = Multilayer;

namespace {

// The recursion takes the coefficients of each interface at unit amplitude and applies them to its
// sources (the outgoing amplitudes are linear in them): against the coefficient functions applied
// to the sources themselves, its terms differ by the rounding of those few operations, amplified
// over the passes where a cell's contributions cancel (up to 5e-11 of a term here). A residue of an
// earlier run would differ by the term itself.
constexpr double kRounding = 1e-9;

const std::vector<Layer> kStack = {{400, 0.25, 1}, {150, 0.2, 2}, {300, 0.28, 1.5}, {200, 0.3, 0}};

/// Set-up with `coatings` coatings of kStack (over its substrate), then the recursion rerun at `cap`.
void RunAtCap(int coatings, int cap, double Ft = 100)
{
    std::vector<Layer> layers(kStack.begin(), kStack.begin() + coatings);
    layers.push_back(kStack.back());
    SetUpModel(layers, 8, 1000, Ft);
    ML::l1max = cap;
    ML::l2max = coatings >= 2 ? cap : 0;
    ML::l3max = coatings >= 3 ? cap : 0;
    ML::l1dim = ML::l1max + 1;
    ML::l2dim = ML::l2max + 1;
    ML::l3dim = ML::l3max + 1;
    ML::BuildImageSeries();
}

std::size_t Terms(const ML::ImageArray& a)
{
    std::size_t n = 0;
    for (const auto& r : a) n += r.size();
    return n;
}

// ---- A plain dense evaluation of the recursion, used as reference for the sparse one ----

struct Dense {
    int D[3] = {1, 1, 1};
    std::vector<double> v;
    void Init(int rows, const int caps[3])
    {
        for (int j = 0; j < 3; ++j) D[j] = caps[j] + 1;
        v.assign(static_cast<std::size_t>(rows * D[0] * D[0] * D[1] * D[1] * D[2] * D[2]), 0.0);
    }
    double& at(int i, const int k[3], const int l[3])
    {
        int c = i;
        for (int j = 0; j < 3; ++j) c = (c * D[j] + k[j]) * D[j] + l[j];
        return v[static_cast<std::size_t>(c)];
    }
};

struct DenseSet {
    Dense p1, p2, m1, m2, p3, m3;  // p3 and m3 use k = 0
};

/// Straight from the tables of the recursion: start terms, then every step by increasing total
/// pass count, coatings of one total taken from the lowest up (another allowed order).
void DenseRecursion(DenseSet& s, bool tangential)
{
    const int caps[3] = {ML::l1max, ML::l2max, ML::l3max};
    for (Dense* d : {&s.p1, &s.p2, &s.m1, &s.m2, &s.p3, &s.m3}) d->Init(ML::lay + 2, caps);
    const int z[3] = {0, 0, 0};
    const double Ha = ML::Ha[0], G1 = ML::G1[0], G2 = ML::G2[0];
    s.p1.at(1, z, z) = tangential ? Ha * G1 * G2 / 2 / (ML::m1[0] - 1) : Ha * G1 / (ML::m1[0] - 1);
    s.p2.at(1, z, z) = tangential ? Ha * G2 * G1 / 2 / (ML::m2[0] - 1) : Ha * G2 / (ML::m2[0] - 1);
    s.p3.at(1, z, z) = tangential ? (1 / ML::A44[0]) * ML::G3[0] / 12.566370614359172 : 0;  // 4π
    for (int t = 1; t <= caps[0] + caps[1] + caps[2]; ++t)
        for (int n = ML::lay; n >= 1; --n) {
            int l[3];
            for (l[0] = 0; l[0] <= caps[0]; ++l[0])
                for (l[1] = 0; l[1] <= caps[1]; ++l[1])
                    for (l[2] = 0; l[2] <= caps[2]; ++l[2]) {
                        if (l[0] + l[1] + l[2] != t || l[n - 1] < 1) continue;
                        bool ok = true;
                        for (int j = 0; j < n - 1; ++j) ok = ok && l[j] % 2 == 1;
                        for (int j = n; j < 3; ++j) ok = ok && l[j] % 2 == 0;
                        if (!ok) continue;
                        const int ln = l[n - 1];
                        int ls[3] = {l[0], l[1], l[2]};
                        ls[n - 1] = ln - 1;
                        const bool bottom = ln % 2 == 1, surface = !bottom && n == 1;
                        int k[3];
                        for (k[0] = 0; k[0] <= l[0]; ++k[0])
                            for (k[1] = 0; k[1] <= l[1]; ++k[1])
                                for (k[2] = 0; k[2] <= l[2]; ++k[2]) {
                                    const int kn = k[n - 1];
                                    int kx[3] = {k[0], k[1], k[2]};
                                    kx[n - 1] = kn - 1;
                                    Dense& sx = bottom ? s.p1 : s.m1;
                                    Dense& sy = bottom ? s.p2 : s.m2;
                                    const double a = kn >= 1 ? sx.at(n, kx, ls) : 0;
                                    const double b = kn < ln ? sy.at(n, k, ls) : 0;
                                    const int c = kn == ln ? 0 : kn == 0 ? 1 : 2;
                                    if (bottom) {
                                        const int i = n - 1, j = n;
                                        const double o[4][3] = {
                                            {ML::c1mxforx(a, i, j), ML::c1mxfory(b, i, j), ML::c1mxboth(a, b, i, j)},
                                            {ML::c1myforx(a, i, j), ML::c1myfory(b, i, j), ML::c1myboth(a, b, i, j)},
                                            {ML::c2pxforx(a, i, j), ML::c2pxfory(b, i, j), ML::c2pxboth(a, b, i, j)},
                                            {ML::c2pyforx(a, i, j), ML::c2pyfory(b, i, j), ML::c2pyboth(a, b, i, j)}};
                                        s.m1.at(n, k, l) += o[0][c];
                                        s.m2.at(n, k, l) += o[1][c];
                                        s.p1.at(n + 1, k, l) += o[2][c];
                                        s.p2.at(n + 1, k, l) += o[3][c];
                                    } else if (surface) {
                                        const double o[2][3] = {
                                            {ML::c1pxforx(a, 0), ML::c1pxfory(b, 0), ML::c1pxBCboth(a, b, 0)},
                                            {ML::c1pyforx(a, 0), ML::c1pyfory(b, 0), ML::c1pyBCboth(a, b, 0)}};
                                        s.p1.at(1, k, l) += o[0][c];
                                        s.p2.at(1, k, l) += o[1][c];
                                    } else {
                                        const int i = n - 1, j = n - 2;
                                        const double o[4][3] = {{ML::c1mxforxb(a, i, j), ML::c1mxforyb(b, i, j),
                                                                 ML::c1mxbackboth(a, b, i, j)},
                                                                {ML::c1myforxb(a, i, j), ML::c1myforyb(b, i, j),
                                                                 ML::c1mybackboth(a, b, i, j)},
                                                                {ML::c2pxforxb(a, i, j), ML::c2pxforyb(b, i, j),
                                                                 ML::c2pxbackboth(a, b, i, j)},
                                                                {ML::c2pyforxb(a, i, j), ML::c2pyforyb(b, i, j),
                                                                 ML::c2pybackboth(a, b, i, j)}};
                                        s.m1.at(n - 1, k, l) += o[0][c];
                                        s.m2.at(n - 1, k, l) += o[1][c];
                                        s.p1.at(n, k, l) += o[2][c];
                                        s.p2.at(n, k, l) += o[3][c];
                                    }
                                }
                        if (bottom) {
                            const double src = s.p3.at(n, z, ls);
                            s.m3.at(n, z, l) += ML::c1m3(src, n - 1, n);
                            s.p3.at(n + 1, z, l) += ML::c2p3(src, n - 1, n);
                        } else if (surface) {
                            s.p3.at(1, z, l) += ML::c1p3(s.m3.at(1, z, ls), 0);
                        } else {
                            const double src = s.m3.at(n, z, ls);
                            s.m3.at(n - 1, z, l) += ML::c1m3back(src, n - 1, n - 2);
                            s.p3.at(n, z, l) += ML::c2p3back(src, n - 1, n - 2);
                        }
                    }
        }
}

/// Every listed term equals its dense cell exactly, rows are in strictly ascending key order,
/// and the dense array has no non-zero cell that is not listed.
void ExpectSame(const ML::ImageArray& sparse, Dense& dense, const char* name)
{
    std::size_t nonZero = 0;
    for (double v : dense.v) nonZero += v != 0.0;
    EXPECT_EQ(Terms(sparse), nonZero) << name;
    for (std::size_t i = 0; i < sparse.size(); ++i)
        for (std::size_t t = 0; t < sparse[i].size(); ++t) {
            const auto& e = sparse[i][t];
            if (t > 0) {
                EXPECT_LT(ML::ImageKey(sparse[i][t - 1]), ML::ImageKey(e)) << name;
            }
            const int k[3] = {e.k1, e.k2, e.k3}, l[3] = {e.l1, e.l2, e.l3};
            EXPECT_NEAR(e.value, dense.at(static_cast<int>(i), k, l), kRounding * std::fabs(e.value))
                << name << " row " << i;
        }
}

}  // namespace

TEST(MultilayerRecursion, CellsWrittenAndCoefficientCalls)
{
    struct Case {
        int coatings, cap;
        std::size_t steps, normalCalls, normalCells, tangentialCalls, tangentialCells;
    };
    // 0 for a count the case does not fix.
    const Case cases[] = {{1, 0, 0, 0, 2, 0, 3},   {1, 1, 1, 8, 10, 10, 13},       {1, 3, 3, 30, 32, 35, 38},
                          {2, 2, 0, 0, 74, 0, 83}, {2, 9, 90, 10680, 0, 10840, 0}, {3, 7, 336, 128960, 0, 129584, 0}};
    for (const Case& c : cases) {
        RunAtCap(c.coatings, c.cap);
        const auto& n = ML::Counters;
        if (c.steps || c.normalCalls) {
            EXPECT_EQ(n.steps, c.steps) << c.coatings << "/" << c.cap;
            EXPECT_EQ(n.normalCalls, c.normalCalls) << c.coatings << "/" << c.cap;
            EXPECT_EQ(n.tangentialCalls, c.tangentialCalls) << c.coatings << "/" << c.cap;
        }
        if (c.normalCells) {
            EXPECT_EQ(n.normalCells, c.normalCells) << c.coatings << "/" << c.cap;
            EXPECT_EQ(n.tangentialCells, c.tangentialCells) << c.coatings << "/" << c.cap;
            // None of these cells is zero, so every written cell is listed.
            EXPECT_EQ(Terms(ML::cp1) + Terms(ML::cp2) + Terms(ML::cm1) + Terms(ML::cm2), c.normalCells);
        }
    }
}

TEST(MultilayerRecursion, TorsionSeriesOfOneCoating)
{
    // 400 GPa / ν 0.25 on 200 GPa / ν 0.3: A44 = 0.16 and 0.0769231 TPa, start term 1 / (4π A44) = 0.497359,
    // R = (0.16 - 0.0769231) / (0.16 + 0.0769231) = 0.350649, T = 1 + R. Listed to six decimals.
    SetUpModel({{400, 0.25, 1}, {200, 0.3, 0}}, 12, 1000, 50);
    EXPECT_NEAR(CellOf(ML::sp3, 1, 0, 0), 0.497359, 5e-7);
    EXPECT_NEAR(CellOf(ML::sm3, 1, 0, 1), 0.174399, 5e-7);
    EXPECT_NEAR(CellOf(ML::sp3, 1, 0, 2), 0.174399, 5e-7);
    EXPECT_NEAR(CellOf(ML::sp3, 2, 0, 1), 0.671758, 5e-7);
    EXPECT_NEAR(CellOf(ML::sm3, 1, 0, 3), 0.061153, 5e-7);
    EXPECT_NEAR(CellOf(ML::sp3, 2, 0, 3), 0.235551, 5e-7);
    // Multiple reflection between interface and free surface: sp3[1][2m] = R^m s0,
    // sm3[1][2m+1] = R^(m+1) s0, sp3[2][2m+1] = T R^m s0 (geometric series).
    const double a0 = 0.16, a1 = 0.2 / 2.6, s0 = 1 / (4 * std::numbers::pi * a0);
    const double R = (a0 - a1) / (a0 + a1), T = 2 * a0 / (a0 + a1);
    for (int m = 0; 2 * m + 1 <= ML::l1max; ++m) {
        EXPECT_NEAR(CellOf(ML::sp3, 1, 0, 2 * m), std::pow(R, m) * s0, 1e-14) << m;
        EXPECT_NEAR(CellOf(ML::sm3, 1, 0, 2 * m + 1), std::pow(R, m + 1) * s0, 1e-14) << m;
        EXPECT_NEAR(CellOf(ML::sp3, 2, 0, 2 * m + 1), T * std::pow(R, m) * s0, 1e-14) << m;
    }
    EXPECT_EQ(Terms(ML::sp3) + Terms(ML::sm3), 13u + 6u);  // l1 = 0..12 down in 1 and 2, 6 up
}

TEST(MultilayerRecursion, NegligibleTangentialForceWritesNothing)
{
    SetUpModel({{400, 0.25, 1}, {200, 0.3, 0}}, 8, 1000, 100);
    const ML::ImageArray withFt = ML::cp2;
    SetUpModel({{400, 0.25, 1}, {200, 0.3, 0}}, 8, 1000, 0);
    for (const ML::ImageArray* a : {&ML::sp1, &ML::sp2, &ML::sm1, &ML::sm2, &ML::sp3, &ML::sm3}) {
        ASSERT_EQ(a->size(), 1u);
        EXPECT_TRUE(a->front().empty());
    }
    EXPECT_EQ(ML::Counters.tangentialCalls, 0u);
    // The normal-load terms do not depend on the tangential force.
    ASSERT_EQ(ML::cp2[1].size(), withFt[1].size());
    for (std::size_t t = 0; t < withFt[1].size(); ++t) EXPECT_EQ(ML::cp2[1][t].value, withFt[1][t].value);

    // |Ft| of exactly 1e-8 N: the arrays get their rows but stay empty; a negative force counts by magnitude.
    for (double ft : {1e-8, -1e-8}) {
        ML::Ft = ft;
        ML::BuildImageSeries();
        EXPECT_EQ(ML::sp3.size(), 3u);
        EXPECT_EQ(ML::sm1.size(), 2u);
        EXPECT_EQ(Terms(ML::sp1) + Terms(ML::sp3) + Terms(ML::sm3), 0u);
        EXPECT_EQ(ML::Counters.tangentialCells, 0u);
    }
    ML::Ft = -2e-8;
    ML::BuildImageSeries();
    EXPECT_GT(Terms(ML::sp3), 0u);
}

TEST(MultilayerRecursion, IdenticalMaterialsOnlyPassTheStartTermsDown)
{
    // Without contrast nothing is reflected at an interface: only the start terms and their copies
    // carried through every coating remain (x terms with k = l = 1, y terms with k = 0, the torsion term).
    for (int coatings = 1; coatings <= 3; ++coatings) {
        std::vector<Layer> layers(static_cast<std::size_t>(coatings) + 1, {210, 0.29, 1});
        SetUpModel(layers, 6, 1000, 40);
        auto expectOnly = [&](const ML::ImageArray& a, bool potentialX, bool torsion, const char* name) {
            std::size_t big = 0;
            const double start = std::fabs(a[1].front().value);
            for (std::size_t i = 0; i < a.size(); ++i)
                for (const auto& t : a[i]) {
                    if (std::fabs(t.value) < 1e-12 * start) continue;  // rounding of zero reflections
                    ++big;
                    const int passes = static_cast<int>(i) - 1;  // layer i is reached after i - 1 coatings
                    const int l[3] = {t.l1, t.l2, t.l3}, k[3] = {t.k1, t.k2, t.k3};
                    for (int j = 0; j < 3; ++j) {
                        EXPECT_EQ(l[j], j < passes ? 1 : 0) << name << " row " << i;
                        EXPECT_EQ(k[j], potentialX && !torsion && j < passes ? 1 : 0) << name << " row " << i;
                    }
                    EXPECT_NEAR(t.value, a[1].front().value, 1e-13 * start) << name;
                }
            EXPECT_EQ(big, static_cast<std::size_t>(coatings) + 1) << name;
        };
        expectOnly(ML::cp1, true, false, "cp1");
        expectOnly(ML::cp2, false, false, "cp2");
        expectOnly(ML::sp1, true, false, "sp1");
        expectOnly(ML::sp2, false, false, "sp2");
        expectOnly(ML::sp3, false, true, "sp3");
        for (const ML::ImageArray* up : {&ML::cm1, &ML::cm2, &ML::sm1, &ML::sm2, &ML::sm3})
            for (const auto& r : *up)
                for (const auto& t : r) EXPECT_LT(std::fabs(t.value), 1e-12 * std::fabs(ML::cp1[1].front().value));
    }
}

TEST(MultilayerRecursion, TermsKeepParityAndRows)
{
    RunAtCap(3, 5);
    struct A {
        const ML::ImageArray* a;
        bool down, torsion;
    };
    const A arrays[] = {{&ML::cp1, true, false},  {&ML::cp2, true, false},  {&ML::cm1, false, false},
                        {&ML::cm2, false, false}, {&ML::sp1, true, false},  {&ML::sp2, true, false},
                        {&ML::sm1, false, false}, {&ML::sm2, false, false}, {&ML::sp3, true, true},
                        {&ML::sm3, false, true}};
    for (const A& x : arrays) {
        ASSERT_EQ(x.a->size(), x.down || x.torsion ? 5u : 4u);
        EXPECT_TRUE((*x.a)[0].empty());
        if (!x.down) {  // nothing travels up in the substrate
            EXPECT_TRUE(x.a->size() < 5 || (*x.a)[4].empty());
        }
        for (std::size_t i = 1; i < x.a->size(); ++i)
            for (const auto& t : (*x.a)[i]) {
                const int l[3] = {t.l1, t.l2, t.l3}, k[3] = {t.k1, t.k2, t.k3};
                for (int j = 0; j < 3; ++j) {
                    EXPECT_LE(k[j], l[j]);
                    if (x.torsion) {
                        EXPECT_EQ(k[j], 0);
                    }
                    const int n = j + 1;  // coating number
                    if (n < static_cast<int>(i)) {
                        EXPECT_EQ(l[j] % 2, 1) << "above layer " << i;
                    }
                    if (n > static_cast<int>(i)) {
                        EXPECT_EQ(l[j] % 2, 0) << "below layer " << i;
                    }
                    if (n == static_cast<int>(i)) {
                        EXPECT_EQ(l[j] % 2, x.down ? 0 : 1) << "own layer " << i;
                    }
                }
            }
    }
    // Terms that go down into coating 2 and back up without reaching coating 3, after the free surface.
    EXPECT_NE(CellOf(ML::sp3, 1, 0, 2, 0, 2), 0);
    EXPECT_NE(CellOf(ML::cp1, 1, 1, 2, 1, 2), 0);
    EXPECT_NE(CellOf(ML::sp1, 1, 1, 2, 1, 2), 0);
}

TEST(MultilayerRecursion, CellFedByTwoStepsHoldsTheSumOnce)
{
    // Two coatings: cp2[2] at (k1, l1, k2, l2) = (0, 3, 0, 2) is fed by the transmission at the bottom
    // of coating 1 and by the reflection from below at its top; the next step reflects that sum once.
    RunAtCap(2, 4);
    const double fromAbove = ML::c2pyfory(CellOf(ML::cp2, 1, 0, 2, 0, 2), 0, 1);
    const double fromBelow = ML::c2pyforyb(CellOf(ML::cm2, 2, 0, 3, 0, 1), 1, 0);
    EXPECT_NE(fromAbove, 0);
    EXPECT_NE(fromBelow, 0);
    const double sum = CellOf(ML::cp2, 2, 0, 3, 0, 2);
    EXPECT_NEAR(sum, fromAbove + fromBelow, kRounding * std::fabs(sum));
    EXPECT_NEAR(CellOf(ML::cm1, 2, 0, 3, 0, 3), ML::c1mxfory(sum, 1, 2), kRounding * std::fabs(sum));
    // The same for the torsion potential.
    const double t =
        ML::c2p3(CellOf(ML::sp3, 1, 0, 2, 0, 2), 0, 1) + ML::c2p3back(CellOf(ML::sm3, 2, 0, 3, 0, 1), 1, 0);
    EXPECT_EQ(CellOf(ML::sp3, 2, 0, 3, 0, 2), t);
    EXPECT_EQ(CellOf(ML::sm3, 2, 0, 3, 0, 3), ML::c1m3(t, 1, 2));
}

TEST(MultilayerRecursion, SparseArraysMatchADenseRecursionWithoutResidue)
{
    // Largest first, so that smaller set-ups run on scratch used before: nothing may be left over.
    struct Case {
        int coatings, cap;
        double Ft;
    };
    const Case cases[] = {{3, 5, 100}, {3, 4, 0}, {1, 6, 100}, {2, 4, -30}, {1, 2, 100}};
    for (const Case& c : cases) {
        RunAtCap(c.coatings, c.cap, c.Ft);
        DenseSet normal, tangential;
        DenseRecursion(normal, false);
        ExpectSame(ML::cp1, normal.p1, "cp1");
        ExpectSame(ML::cp2, normal.p2, "cp2");
        ExpectSame(ML::cm1, normal.m1, "cm1");
        ExpectSame(ML::cm2, normal.m2, "cm2");
        if (c.Ft == 0) continue;
        DenseRecursion(tangential, true);
        ExpectSame(ML::sp1, tangential.p1, "sp1");
        ExpectSame(ML::sp2, tangential.p2, "sp2");
        ExpectSame(ML::sm1, tangential.m1, "sm1");
        ExpectSame(ML::sm2, tangential.m2, "sm2");
        ExpectSame(ML::sp3, tangential.p3, "sp3");
        ExpectSame(ML::sm3, tangential.m3, "sm3");
    }
}

// Recursions of different stacks running at once on several threads, each with working storage of
// its own, give every term of their serial runs bit for bit (a shared accumulator or layout would
// mix the stacks' terms).
TEST(MultilayerRecursion, ConcurrentRunsEqualSerialOnes)
{
    std::vector<ML::RecursionInput> inputs;
    for (const auto& stack : {kStack, std::vector<Layer>{{100, 0.3, 0.5}, {600, 0.22, 1}, {200, 0.3, 0}},
                              std::vector<Layer>{{400, 0.25, 1}, {200, 0.3, 0}}}) {
        SetUpModel(stack, 7, 1000, 100);
        inputs.push_back(ML::RecursionInput::FromGlobals());
    }
    std::vector<ML::RecursionOutput> serial(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) ML::RunImageSeries(inputs[i], serial[i]);
    constexpr int kRounds = 3;
    std::vector<ML::RecursionOutput> parallel(inputs.size() * kRounds);
    std::vector<std::thread> threads;
    for (std::size_t j = 0; j < parallel.size(); ++j)
        threads.emplace_back([&, j] { ML::RunImageSeries(inputs[j % inputs.size()], parallel[j]); });
    for (auto& t : threads) t.join();
    for (std::size_t j = 0; j < parallel.size(); ++j) {
        const ML::RecursionOutput &a = serial[j % inputs.size()], &b = parallel[j];
        EXPECT_EQ(a.counters.normalCells + a.counters.tangentialCells,
                  b.counters.normalCells + b.counters.tangentialCells);
        const ML::ImageArray* x[] = {&a.cp1, &a.cp2, &a.cm1, &a.cm2, &a.sp1, &a.sp2, &a.sm1, &a.sm2, &a.sp3, &a.sm3};
        const ML::ImageArray* y[] = {&b.cp1, &b.cp2, &b.cm1, &b.cm2, &b.sp1, &b.sp2, &b.sm1, &b.sm2, &b.sp3, &b.sm3};
        for (int n = 0; n < 10; ++n) {
            ASSERT_EQ(x[n]->size(), y[n]->size()) << j << ' ' << n;
            for (std::size_t row = 0; row < x[n]->size(); ++row) {
                ASSERT_EQ((*x[n])[row].size(), (*y[n])[row].size()) << j << ' ' << n << ' ' << row;
                for (std::size_t t = 0; t < (*x[n])[row].size(); ++t) {
                    EXPECT_EQ(ML::ImageKey((*x[n])[row][t]), ML::ImageKey((*y[n])[row][t]));
                    EXPECT_EQ((*x[n])[row][t].value, (*y[n])[row][t].value);
                }
            }
        }
    }
}

// Pass counts beyond the 64 a block mask keeps apart (one coating at 70 passes): every row's terms
// are still taken out once, in ascending key order, and only from blocks the steps write.
TEST(MultilayerRecursion, ManyPassesKeepTheirOrder)
{
    SetUpModel({{400, 0.25, 1}, {200, 0.3, 0}}, 8, 1000, 0);
    ML::RecursionInput in = ML::RecursionInput::FromGlobals();
    in.caps[0] = 70;
    ML::RecursionOutput out;
    ML::RunImageSeries(in, out);
    std::size_t terms = 0;
    for (const ML::ImageArray* a : {&out.cp1, &out.cp2, &out.cm1, &out.cm2})
        for (const auto& row : *a) {
            terms += row.size();
            for (std::size_t t = 1; t < row.size(); ++t) EXPECT_LT(ML::ImageKey(row[t - 1]), ML::ImageKey(row[t]));
        }
    EXPECT_GT(terms, 2000u);
    EXPECT_EQ(terms, out.counters.normalCells);
}

}  // namespace multilayer_recursion_test

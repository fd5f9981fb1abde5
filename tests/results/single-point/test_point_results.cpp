// The row of every quantity at one point, against Hertz's closed forms on the axis.

#include "PointResults.h"
#include "single_point_test_util.h"
#include "support/LayeredSetUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace Parameter;
using Results::ComputePointRow;

// Hertz contact of the standard parameters, computed here from the inputs alone.
struct Hertz {
    // Moduli and pressures are in GPa, lengths in µm. The constructor fills the members in this
    // order because each later one needs an earlier one.
    double Estar, a, pm, pmax, depth, indenter;
    explicit Hertz(const Model& m)
    {
        const double Ei = m.Ind.E, ni = m.Ind.n, Es = m.Mat[0].E, ns = m.Mat[0].n;
        // Each body's compliance, (1 − ν²)/E. For the standard case ci = 0.9951/1140 = 8.729e-4
        // and cs = 0.91/200 = 4.55e-3, so Estar = 1/5.423e-3, about 184.4 GPa.
        const double ci = (1 - ni * ni) / Ei, cs = (1 - ns * ns) / Es;
        Estar = 1 / (ci + cs);                                      // GPa
        const double F = m.Par.Fn * 1e-3, R = m.Par.radius * 1e-6;  // N, m
        // Force and radius enter in SI units, so Estar is raised to Pa and the result brought back
        // from m to µm: cbrt(3 · 0.05 · 1e-5 / (4 · 184.4e9)) is about 1.267e-6 m.
        a = std::cbrt(3 * F * R / (4 * Estar * 1e9)) * 1e6;         // µm
        pm = F / (std::numbers::pi * a * a * 1e-12) * 1e-9;         // GPa
        pmax = 1.5 * pm;
        // Hertz's approach of the two bodies, a²/R, with both lengths in µm: 1.6051/10 = 0.16051.
        depth = a * a / m.Par.radius;
        // Both bodies carry the same pressure, so the depth is shared in proportion to their
        // compliances: 8.729e-4/5.423e-3 = 0.161 of it goes to the indenter.
        indenter = depth * ci / (ci + cs);
    }
    // Johnson's stresses on the axis at depth z.
    double SigmaZ(double z) const { return -pmax / (1 + z * z / (a * a)); }
    double SigmaR(double z, double nu) const
    {
        // At z = a/2 and ν = 0.3 the bracket is 1.3 · (1 − 0.5 · atan 2) − 0.5/1.25 = 0.5804 − 0.4
        // = 0.1804, which times −14.873 gives −2.682 GPa.
        return -pmax * ((1 + nu) * (1 - z / a * std::atan(a / z)) - 0.5 / (1 + z * z / (a * a)));
    }
};

class PointResultsTest : public ::testing::Test {
protected:
    // The tests write into the shared current model, so each one starts from the standard
    // parameters with the contact already computed.
    void SetUp() override { singlepointtest::StandardModel(); }
};

TEST_F(PointResultsTest, AxisRowOfTheStandardSphereFollowsHertz)
{
    Model& m = CurrentModel();
    const Hertz h(m);
    // The stated figures of the standard case, so that the closed forms above are the right ones.
    EXPECT_NEAR(h.a, 1.26693, 2e-5);
    EXPECT_NEAR(h.pm, 9.9154, 2e-4);
    EXPECT_NEAR(h.pmax, 14.873, 1e-3);

    // Half a contact radius below the surface the stress is well away from both pmax and zero:
    // SigmaZ is −pmax/1.25.
    const double z = 0.5 * h.a;
    const Results::PointRow row = ComputePointRow(m, 0, z, 0);
    EXPECT_EQ(row.value[1], double(geSphere));
    EXPECT_NEAR(row.value[4], z, 1e-12);
    EXPECT_NEAR(row.value[10], h.a, 1e-4 * h.a);
    EXPECT_NEAR(row.value[14], h.pm, 1e-4 * h.pm);
    EXPECT_NEAR(row.value[15], h.pmax, 1e-4 * h.pmax);
    EXPECT_NEAR(row.value[16], h.depth, 1e-4 * h.depth);                       // 0.160512
    // The tolerance is taken from the whole depth, not from this smaller share, so it is the same
    // absolute length in all three depth checks.
    EXPECT_NEAR(row.value[18], h.indenter, 1e-4 * h.depth);                    // 0.025837
    // In Hertz's solution the sample's surface at the contact edge sinks half as far as at the
    // centre, hence half of what is left after the indenter's share.
    EXPECT_NEAR(row.value[17], 0.5 * (h.depth - h.indenter), 1e-4 * h.depth);  // 0.067338
    const double sz = h.SigmaZ(z), sr = h.SigmaR(z, m.Mat[0].n);
    EXPECT_NEAR(sz, -11.8985, 2e-3);
    EXPECT_NEAR(sr, -2.68242, 2e-3);
    EXPECT_NEAR(row.value[27], sz, 1e-3 * h.pmax);  // σzz, selector 3
    EXPECT_NEAR(row.value[25], sr, 1e-3 * h.pmax);  // σxx = σrr on the axis
    EXPECT_NEAR(row.value[26], sr, 1e-3 * h.pmax);
    // On the axis the two lateral principal stresses are equal, so von Mises and Tresca both
    // reduce to the same difference: 11.8985 − 2.6824 = 9.216 GPa.
    EXPECT_NEAR(row.value[38], std::fabs(sr - sz), 1e-3 * h.pmax);  // von Mises, selector 13
    EXPECT_NEAR(row.value[41], std::fabs(sr - sz), 1e-3 * h.pmax);  // Tresca, selector 17
    // Model values.
    EXPECT_EQ(row.value[55], m.Mat[0].E);
    EXPECT_EQ(row.value[59], m.Mat[0].n);
    EXPECT_EQ(row.value[63], m.Ind.E);
    EXPECT_EQ(row.value[64], m.Ind.n);
    // These IDs must stay unwritten, which is not the same as holding 0: StorePointRow leaves the
    // table cell alone for an ID that was never set.
    for (int id = 19; id <= 24; ++id) EXPECT_FALSE(row.written[id]) << id;
    // The solver write-backs reach the model.
    EXPECT_NEAR(m.ww0 + m.wwi0, h.depth, 1e-4 * h.depth);
    EXPECT_EQ(m.wmax, m.ww0);
}

TEST_F(PointResultsTest, NormalizedDividesStressesByPmAndLengthsByA)
{
    Model& m = CurrentModel();
    const Hertz h(m);
    const double z = 0.5 * h.a;
    // The point lies off the axis, so the comparison isn't limited to the special case where the
    // lateral stresses coincide. The plain row must be taken before the flag is set, as both rows
    // come from the same model.
    const Results::PointRow plain = ComputePointRow(m, 0.3 * h.a, z, 0.4);
    m.Normalized = true;
    const Results::PointRow norm = ComputePointRow(m, 0.3 * h.a, z, 0.4);
    // The divisors come from the model, not from Hertz: the solver matches the closed forms only
    // to about 1e-4, far too coarse for the 1e-9 used below. The factor brings ak into the
    // selected length unit.
    const double a = m.Par.ak * LengthFak[m.BasicUnits.iLength], pm = m.Par.pm;
    EXPECT_EQ(norm.value[50], 1);
    EXPECT_EQ(plain.value[50], 0);
    // The fixed 1e-12 in the tolerance keeps components that are zero or nearly so from demanding
    // an exact match.
    for (int id : {25, 26, 27, 28, 29, 30, 35, 36, 37, 38, 39, 40, 41})  // stresses, Tresca included
        EXPECT_NEAR(norm.value[id], plain.value[id] / pm, 1e-12 + 1e-9 * std::fabs(plain.value[id] / pm)) << id;
    for (int id : {31, 32, 33, 34})  // displacements
        EXPECT_NEAR(norm.value[id], plain.value[id] / a, 1e-12 + 1e-9 * std::fabs(plain.value[id] / a)) << id;
    // Strains have no dimension to divide out. The comparison is exact because the flag must not
    // touch these columns at all.
    for (int id : {42, 43, 44, 45, 46, 47, 48, 49})  // strains and energy stay
        EXPECT_EQ(norm.value[id], plain.value[id]) << id;
}

// Every coating of the stack fills its own columns (1 on the substrate), the others hold 0;
// geometries without a depth routine give depth 0.
TEST_F(PointResultsTest, CoatingColumnsAndDepthsByGeometry)
{
    struct Case {
        TGeometrie geo;
        int coatings;
        // Whether the geometry fills the depth columns 16 to 18.
        bool depths;
    };
    const Case cases[] = {
        {gePoint, 0, false}, {gePCrack, 1, false}, {geCone, 2, false}, {gePoint, 3, false}, {geSphere, 0, true}};
    for (const Case& c : cases) {
        // The previous case changed geometry, layer count and materials, so the fixture's single
        // reset isn't enough.
        singlepointtest::StandardModel();
        Model& m = CurrentModel();
        SetGeometry(c.geo);
        m.schichten = static_cast<std::uint8_t>(c.coatings);
        // At least one layer is kept, so index 1 exists even with no coating. The loop then fills
        // it too, which shows that schichten, not leftover layer data, decides which columns are
        // filled. Resizing has to come before the writes.
        ResizeLayerArrays(std::max(c.coatings, 1));
        for (int k = 1; k <= std::max(c.coatings, 1); ++k) {
            // Values differ per layer (100, 200, 300 for the modulus), so a swapped column can't
            // pass unnoticed.
            m.Mat[k].E = 100.0 * k;
            m.Mat[k].n = 0.2 + 0.01 * k;
            m.Dicken[k] = 1.5 * k;
        }
        // Stale write-backs of an earlier calculation must not show.
        m.ww0 = m.wwi0 = m.wwa = 7;
        const Results::PointRow row = ComputePointRow(m, 0.5, 0.5, 0);
        for (int k = 1; k <= 3; ++k) {
            // Coatings 1 to 3 own columns 52 to 54 for thickness, 56 to 58 for modulus and 60 to
            // 62 for Poisson's ratio. Columns 55 and 59 between them belong to the substrate.
            const bool filled = k <= c.coatings;
            EXPECT_EQ(row.value[51 + k], filled ? 1.5 * k : 0.0) << c.geo << " coating " << k;
            EXPECT_EQ(row.value[55 + k], filled ? 100.0 * k : 0.0) << c.geo << " coating " << k;
            EXPECT_EQ(row.value[59 + k], filled ? 0.2 + 0.01 * k : 0.0) << c.geo << " coating " << k;
        }
        if (!c.depths)
            for (int id : {16, 17, 18}) EXPECT_EQ(row.value[id], 0.0) << c.geo << " ID " << id;
        else
            EXPECT_GT(row.value[16], 0.0);
    }
}

// A coating of the substrate's own material: the layered solver's row is the half-space's.
TEST_F(PointResultsTest, CoatingOfTheSubstrateMaterialGivesTheHertzRow)
{
    // A copy, not a reference: the layered set-up below changes the current model, while the
    // reference values must stay.
    const Model hertz = CurrentModel();
    const Hertz h(hertz);
    // An interface between two identical materials has no mechanical effect, so the 1 µm coating
    // must leave Hertz's solution unchanged.
    Model m = TensoriaTest::ModelBuilder()
                  .coating(hertz.Mat[0].E, hertz.Mat[0].n, 1.0)
                  .substrate(hertz.Mat[0].E, hertz.Mat[0].n)
                  .indenter(hertz.Ind.E, hertz.Ind.n)
                  .sphere(hertz.Par.radius)
                  .load(hertz.Par.Fn)
                  .mode(cmContact)
                  .order(8)
                  .build();
    // The units are copied so that the row is expressed as in the reference case.
    m.BasicUnits = hertz.BasicUnits;
    TensoriaTest::SetUpLayered(m);
    std::uint8_t code = 0;
    Multilayer::CalcContactRadius(code);
    Model& cur = CurrentModel();
    // Contact radius first, and fatal: every stress and depth below depends on it. The layered
    // solution is held to 1 % here, against 0.01 % for the half-space radius.
    ASSERT_NEAR(cur.Par.ak, h.a, 0.01 * h.a);
    const double z = 0.5 * h.a;
    const Results::PointRow row = ComputePointRow(cur, 0, z, 0);
    EXPECT_NEAR(row.value[16], h.depth, 0.01 * h.depth);
    EXPECT_NEAR(row.value[18], h.indenter, 0.01 * h.depth);
    EXPECT_NEAR(row.value[27], h.SigmaZ(z), 0.01 * h.pmax);
    EXPECT_NEAR(row.value[25], h.SigmaR(z, hertz.Mat[0].n), 0.01 * h.pmax);
    EXPECT_NEAR(row.value[38], std::fabs(h.SigmaR(z, hertz.Mat[0].n) - h.SigmaZ(z)), 0.01 * h.pmax);
    EXPECT_EQ(row.value[52], 1.0);  // one coating: its thickness, modulus and ratio
    EXPECT_EQ(row.value[56], hertz.Mat[0].E);
    EXPECT_EQ(row.value[53], 0.0);
}

// The headers stand in a different order from the set calls. The table is indexed by column, then
// row, and 9.0 marks cells that must survive: only row 1 may change, and only where the header's
// ID was set.
TEST(PointRows, StoredByIdWhateverTheOrder)
{
    Results::PointRow row;
    row.set(4, 2.5);
    row.set(27, -3.0);
    TResultHeaderArray headers(4);
    headers[0].ID = 27;
    headers[1].ID = 99;  // named by nothing: keeps its value
    headers[2].ID = 4;
    headers[3].ID = 20;  // never written
    TResultArray values(4, std::vector<double>(2, 9.0));
    Results::StorePointRow(row, headers, values, 1);
    EXPECT_EQ(values[0][1], -3.0);
    EXPECT_EQ(values[1][1], 9.0);
    EXPECT_EQ(values[2][1], 2.5);
    EXPECT_EQ(values[3][1], 9.0);
    EXPECT_EQ(values[0][0], 9.0);
}

// Columns are the outer index, rows the inner one. The second column is ten times the first, so a
// row that isn't moved or deleted as a whole shows up.
TEST(PointRows, DeleteAndMoveRows)
{
    const auto table = [] { return TResultArray{{1, 2, 3, 4}, {10, 20, 30, 40}}; };
    struct Case {
        const char* what;
        // Returns true when the operation behaved as expected, so the lambdas for moves that must
        // be refused at the table's edge negate the result.
        std::function<bool(TResultArray&)> op;
        std::vector<double> first;
    };
    // Row indices count from 0. Moving a block by one place carries the neighbouring row past it:
    // rows 2-3 up turns 1 2 3 4 into 2 3 1 4.
    const Case cases[] = {
        {"delete row 2 of 4",
         [](TResultArray& v) {
             Results::DeleteResultRows(v, 1, 1);
             return true;
         },
         {1, 3, 4}},
        {"delete 2 from row 3",
         [](TResultArray& v) {
             // The last argument reaches beyond the four rows and is cut at the end of the table,
             // so only rows 3 and 4 go.
             Results::DeleteResultRows(v, 2, 5);
             return true;
         },
         {1, 2}},
        {"move rows 2-3 up", [](TResultArray& v) { return Results::MoveResultRowsUp(v, 1, 2); }, {2, 3, 1, 4}},
        {"move row 1 up", [](TResultArray& v) { return !Results::MoveResultRowsUp(v, 0, 0); }, {1, 2, 3, 4}},
        {"move rows 1-2 down", [](TResultArray& v) { return Results::MoveResultRowsDown(v, 0, 1); }, {3, 1, 2, 4}},
        {"move last row down", [](TResultArray& v) { return !Results::MoveResultRowsDown(v, 3, 3); }, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TResultArray v = table();
        EXPECT_TRUE(c.op(v)) << c.what;
        EXPECT_EQ(v[0], c.first) << c.what;
        // Fatal, because the loop below indexes the second column by the expected length.
        ASSERT_EQ(v[1].size(), c.first.size()) << c.what;
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(v[1][i], 10 * c.first[i]) << c.what;
    }
}

}  // namespace

// Polycrystal averages of single-crystal constants, checked against closed forms and bounds.

#include "CrystalAverage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CrystalAverage::Average;
using Constants = std::array<double, CrystalAverage::ConstantCount>;

// Constant n (1..21) of the stored order.
void Set(Constants& c, int n, double v) { c[static_cast<std::size_t>(n - 1)] = v; }

Constants Cubic(double c11, double c12, double c44)
{
    Constants c{};
    Set(c, 1, c11);
    Set(c, 2, c12);
    Set(c, 3, c44);
    return c;
}

TEST(CrystalAverage, CopperMatchesTheTabulatedAverages)
{
    const auto a = Average(Cubic(168.4, 121.4, 75.4), 0, 8.96);
    ASSERT_TRUE(a.status.ok());
    const struct {
        const CrystalAverage::TAverage* v;
        double E, nu, G, ct, cl, cR;
    } rows[] = {
        {&a.Reuss, 109.446, 0.367, 40.034, 2113.8, 4610.3, 1981.7},
        {&a.Hill, 127.350, 0.345, 47.337, 2298.5, 4726.7, 2147.5},
        {&a.Voigt, 144.693, 0.324, 54.640, 2469.5, 4840.3, 2299.4},
    };
    for (const auto& r : rows) {
        EXPECT_NEAR(r.v->E, r.E, 5e-4);
        EXPECT_NEAR(r.v->nu, r.nu, 5e-4);
        EXPECT_NEAR(r.v->G, r.G, 5e-4);
        EXPECT_NEAR(r.v->K, 137.067, 5e-4);
        ASSERT_TRUE(r.v->HasSpeeds);
        EXPECT_NEAR(r.v->ct, r.ct, 0.05);
        EXPECT_NEAR(r.v->cl, r.cl, 0.05);
        EXPECT_NEAR(r.v->cR, r.cR, 0.05);
    }
    // Closed forms of the cubic bounds: G_V = (C11 - C12 + 3 C44)/5,
    // G_R = 5 (C11 - C12) C44 / (4 C44 + 3 (C11 - C12)).
    EXPECT_NEAR(a.Voigt.G, (168.4 - 121.4 + 3 * 75.4) / 5, 1e-9);
    EXPECT_NEAR(a.Reuss.G, 5 * (168.4 - 121.4) * 75.4 / (4 * 75.4 + 3 * (168.4 - 121.4)), 1e-9);
}

TEST(CrystalAverage, AnIsotropicSetGivesItsOwnModuliInEveryClass)
{
    // E = 200 GPa, nu = 0.3: mu = E/(2(1+nu)), lambda = E nu / ((1+nu)(1-2nu)).
    const double E = 200, nu = 0.3, mu = E / (2 * (1 + nu)), lambda = E * nu / ((1 + nu) * (1 - 2 * nu));
    const double c11 = lambda + 2 * mu, c12 = lambda, c44 = mu;
    Constants full{};
    Set(full, 1, c11), Set(full, 2, c12), Set(full, 3, c44), Set(full, 4, c12), Set(full, 5, c11);
    Set(full, 6, c44), Set(full, 10, c11), Set(full, 11, c12), Set(full, 12, c44);
    for (int k = 0; k < CrystalAverage::ClassCount; ++k) {
        SCOPED_TRACE(k);
        const auto a = Average(full, k, 7.8);
        ASSERT_TRUE(a.status.ok());
        for (const auto* v : {&a.Reuss, &a.Hill, &a.Voigt}) {
            EXPECT_NEAR(v->E, E, 1e-9);
            EXPECT_NEAR(v->nu, nu, 1e-12);
            EXPECT_NEAR(v->G, mu, 1e-9);
            EXPECT_NEAR(v->K, lambda + 2 * mu / 3, 1e-9);
        }
    }
}

TEST(CrystalAverage, ClassesTakeTheirOwnConstants)
{
    // A hexagonal crystal (titanium-like) uses C13 and C33 from their own entries and gets
    // K_V != K_R; the cubic class ignores them.
    Constants c = Cubic(162.4, 92.0, 46.7);
    Set(c, 4, 69.0);
    Set(c, 5, 180.7);
    const auto hex = Average(c, 1, 4.5);
    const auto cubic = Average(c, 0, 4.5);
    ASSERT_TRUE(hex.status.ok() && cubic.status.ok());
    EXPECT_GT(std::fabs(hex.Voigt.K - hex.Reuss.K), 0.01);
    // K_V of a hexagonal crystal: (2 C11 + C33 + 2 C12 + 4 C13) / 9.
    EXPECT_NEAR(hex.Voigt.K, (2 * 162.4 + 180.7 + 2 * 92.0 + 4 * 69.0) / 9, 1e-9);
    EXPECT_NEAR(cubic.Voigt.K, (162.4 + 2 * 92.0) / 3, 1e-9);
    EXPECT_NEAR(cubic.Voigt.K, cubic.Reuss.K, 1e-9);

    const auto S = CrystalAverage::BuildStiffness(c, 1);
    EXPECT_DOUBLE_EQ(S[5][5], (162.4 - 92.0) / 2);  // C66 of the hexagonal class
    EXPECT_DOUBLE_EQ(S[1][2], 69.0);                // C23 = C13
    Constants t{};
    Set(t, 8, 5);  // C14
    Set(t, 9, 3);  // C15
    const auto T7 = CrystalAverage::BuildStiffness(t, 5);
    EXPECT_DOUBLE_EQ(T7[1][3], -5);  // C24 = -C14
    EXPECT_DOUBLE_EQ(T7[4][5], 5);   // C56 = C14
    EXPECT_DOUBLE_EQ(T7[1][4], -3);  // C25 = -C15
    EXPECT_DOUBLE_EQ(T7[5][3], -3);  // C46 = -C15, symmetric
}

TEST(CrystalAverage, EnabledConstantsPerClass)
{
    // Count of constants each class takes from its input.
    const int expected[CrystalAverage::ClassCount] = {3, 5, 6, 7, 6, 7, 9, 13, 21};
    for (int k = 0; k < CrystalAverage::ClassCount; ++k) {
        int n = 0;
        for (int i = 1; i <= 21; ++i) n += CrystalAverage::TakesConstant(k, i) ? 1 : 0;
        EXPECT_EQ(n, expected[k]) << k;
    }
    EXPECT_TRUE(CrystalAverage::TakesConstant(7, 6));  // monoclinic uses C66
    EXPECT_FALSE(CrystalAverage::TakesConstant(-1, 1));
}

TEST(CrystalAverage, ClassNamesAreComparedTrimmedAndWithoutCase)
{
    const struct {
        const char16_t* text;
        int index;
    } cases[] = {{u"Cubic", 0},       {u" cubic ", 0},   {u"HEXAGONAL", 1}, {u"Trigonal (7)", 5},
                 {u"Triclinic\t", 8}, {u"Trigonal", -1}, {u"", -1},         {u"Cubic x", -1}};
    for (const auto& c : cases) EXPECT_EQ(CrystalAverage::ClassIndex(c.text), c.index);
}

TEST(CrystalAverage, RefusesWhatItCannotAverage)
{
    // No class, all constants zero (singular), and a matrix that inverts but is not positive
    // definite (C12 > C11 gives a negative bulk-like eigenvalue C11 - C12 < 0).
    EXPECT_EQ(Average(Cubic(168.4, 121.4, 75.4), -1, 8.96).status.code, Tensoria::StatusCode::BadInput);
    EXPECT_EQ(Average(Constants{}, 0, 8.96).status.code, Tensoria::StatusCode::Singular);
    EXPECT_EQ(Average(Cubic(100, 150, 50), 0, 8.96).status.code, Tensoria::StatusCode::Singular);
    EXPECT_EQ(Average(Cubic(100, 20, -30), 0, 8.96).status.code, Tensoria::StatusCode::Singular);
    Constants nan = Cubic(168.4, 121.4, 75.4);
    Set(nan, 1, std::nan(""));
    EXPECT_FALSE(Average(nan, 0, 8.96).status.ok());
}

TEST(CrystalAverage, WithoutDensityOnlyTheModuli)
{
    for (double rho : {0.0, -1.0}) {
        const auto a = Average(Cubic(168.4, 121.4, 75.4), 0, rho);
        ASSERT_TRUE(a.status.ok());
        EXPECT_FALSE(a.Hill.HasSpeeds);
        EXPECT_NEAR(a.Hill.E, 127.350, 5e-4);
    }
}

}  // namespace

// Every delivered crystal averages, with Reuss <= Hill <= Voigt for the bulk and shear moduli.
#include "../ui-services/db_test_support.h"
#include "MaterialRecord.h"

#include <QSqlQuery>

namespace {

TEST_F(DatabaseFolderTest, DeliveredCrystalsLieBetweenTheBounds)
{
    QString error;
    ASSERT_TRUE(MaterialsDatabase::EnsureMaterialsDatabase(dir.path(), error)) << error.toStdString();
    ASSERT_TRUE(module->ConnectToDB(module->ADOConnection_MaterialsDB));
    QSqlQuery q(module->ADOConnection_MaterialsDB.Database());
    ASSERT_TRUE(q.exec(QStringLiteral("select * from SingleCrystals")));
    int crystals = 0;
    bool classSeen[CrystalAverage::ClassCount] = {};
    while (q.next()) {
        ++crystals;
        const QString name = q.value(QStringLiteral("Material")).toString();
        SCOPED_TRACE(name.toStdString());
        Constants c{};
        for (int n = 1; n <= 21; ++n)
            c[static_cast<std::size_t>(n - 1)] =
                q.value(QStringLiteral("ElaConst%1").arg(n, 2, 10, QLatin1Char('0'))).toDouble();
        const int k = CrystalAverage::ClassIndex(q.value(QStringLiteral("Class")).toString().toStdU16String());
        ASSERT_GE(k, 0);
        classSeen[k] = true;
        const auto a = Average(c, k, q.value(QStringLiteral("Density")).toDouble());
        ASSERT_TRUE(a.status.ok());
        EXPECT_LE(a.Reuss.K, a.Hill.K + 1e-9);
        EXPECT_LE(a.Hill.K, a.Voigt.K + 1e-9);
        EXPECT_LT(a.Reuss.G, a.Hill.G);
        EXPECT_LT(a.Hill.G, a.Voigt.G);
        EXPECT_GT(a.Reuss.E, 0);
        EXPECT_GT(a.Hill.cR, 0);
    }
    EXPECT_GE(crystals, 8);
    for (int k : {0, 1, 2, 4}) EXPECT_TRUE(classSeen[k]) << k;
}

}  // namespace

// Point geometry on measured profiles, against the closed forms of a cosine profile and a
// circular bump: curvature radius of A cos(kx) at a crest 1/(A k^2), effective radius
// R Rs / (R + Rs), load split by the slope.

#include "NumberFormat.h"
#include "ProfileGeometry.h"
#include "RessourceStringUnit.h"
#include "../support/CosineProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Profile::SurfaceRadiusCalculation;
using Profile::TPointGeometry;
using Tensoria::StatusCode;

struct TestProfile {
    std::vector<double> x, y;
};

// h = A cos(2 pi x / lambda), sampled every dx from 0.
TestProfile Cosine(int n, double dx, double A, double lambda)
{
    TestProfile p;
    for (int i = 0; i < n; ++i) {
        p.x.push_back(i * dx);
        p.y.push_back(A * std::cos(2 * std::numbers::pi * p.x.back() / lambda));
    }
    return p;
}

// Upper half of a circle of radius Rs about x = 0, sampled every dx over [-half, half].
TestProfile Bump(double Rs, double half, double dx)
{
    TestProfile p;
    const int n = static_cast<int>(std::lround(2 * half / dx)) + 1;
    for (int i = 0; i < n; ++i) {
        const double x = -half + i * dx;
        p.x.push_back(x);
        p.y.push_back(std::sqrt(Rs * Rs - x * x) - Rs);
    }
    return p;
}

// 401 points half a micrometre apart, lambda 100, A 1: a crest at 100, valleys at 50 and 150, their
// radius 1/(A k^2) = 253.3; seven or more points lie within a contact radius of 2.
constexpr double A = 1, Lambda = 100, R = 100, a = 2, F = 50;
const double k = 2 * std::numbers::pi / Lambda;
const double CrestRadius = 1 / (A * k * k);

TEST(ProfileGeometry, CosineProfileAgainstClosedForms)
{
    const TestProfile p = Cosine(401, 0.5, A, Lambda);
    struct Case {
        const char* where;
        int i;
        double Rsurf;  // expected signed surface radius
    };
    const Case cases[] = {
        {"crest", 200, CrestRadius},
        {"valley", 100, -CrestRadius},
        {"valley", 300, -CrestRadius},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TPointGeometry g;
        ASSERT_TRUE(SurfaceRadiusCalculation(p.x, p.y, c.i, R, a, F, g).ok());
        EXPECT_EQ(g.ic, c.i);
        // The polyline between samples rises a little above a valley: the contact may move by
        // less than a sample spacing, with the slope of that place.
        EXPECT_LT(std::abs(g.xc - p.x[c.i]), 0.5);
        EXPECT_NEAR(g.Anstieg, -A * k * std::sin(k * g.xc), 1e-3 * A * k);
        if (c.Rsurf > 0) {
            // A symmetric crest has no slope: what the fit leaves of it is round-off, taken as 0.
            EXPECT_EQ(g.xc, p.x[c.i]);
            EXPECT_EQ(g.yc, p.y[c.i]);
            EXPECT_EQ(g.Anstieg, 0);
            EXPECT_EQ(g.Ft, 0);
            EXPECT_EQ(g.Ratio, 0);
            EXPECT_EQ(g.Fn, F);
        }
        EXPECT_NEAR(g.Rsurf, c.Rsurf, 0.01 * CrestRadius);
        const double Reff = R * c.Rsurf / (R + c.Rsurf);
        EXPECT_NEAR(g.Reff, Reff, 0.01 * std::abs(Reff));
        if (c.Rsurf < 0) {
            EXPECT_GT(g.Reff, R);
        }
        EXPECT_NEAR(g.Ft, F * g.Anstieg, 1e-12);
        EXPECT_FALSE(g.SmallRadius);
    }
}

TEST(ProfileGeometry, EffectiveRadiusFollowsTheCurvatureWhereTheSphereTouches)
{
    // λ 40, A 0.5 sampled every 0.5 under a sphere of 10: from three to nine points lie within a
    // contact radius, so the fit takes spline samples or the points themselves. At every point,
    // crests, flanks and profile ends alike, Reff = 1 / (1/R + κ) with κ where the sphere touches
    // (radius of the crests 81.06), within a few tenths of a percent. The arc reaches the contact
    // from a = 0.6 on.
    const TensoriaTest::CosineProfile cosine{0.5, 40};
    const double r = 10;
    TestProfile p;
    for (int i = 0; i < 161; ++i) {
        p.x.push_back(i * 0.5);
        p.y.push_back(cosine.Height(p.x.back()));
    }
    for (double ak : {0.6, 1.0, 1.4, 2.0}) {
        double worst = 0;
        int at = -1;
        for (int i = 1; i < 160; ++i) {
            TPointGeometry g;
            ASSERT_TRUE(SurfaceRadiusCalculation(p.x, p.y, i, r, ak, F, g).ok()) << i;
            const double diff = g.Reff / cosine.EffectiveRadius(p.x[i], r) - 1;
            if (std::abs(diff) > std::abs(worst)) worst = diff, at = i;
        }
        EXPECT_LT(std::abs(worst), 3e-3) << "a " << ak << " worst at x " << p.x[std::size_t(std::max(at, 0))];
        // Away from the profile's ends, flanks included, within 0.1 % while the fitted window
        // (2.4 a wide) stays below a tenth of the wavelength; at a = 2 the parabola over almost
        // 5 µm of the valleys is 0.13 % off. On the flank at x = 10, where the curvature is 0, the
        // sphere touches 0.78 µm up the slope, where the profile is curved: the effective radius
        // there is 9.85, not R = 10.
        for (int i = 10; i < 150 && ak <= 1.4; ++i) {
            TPointGeometry g;
            ASSERT_TRUE(SurfaceRadiusCalculation(p.x, p.y, i, r, ak, F, g).ok()) << i;
            EXPECT_NEAR(g.Reff / cosine.EffectiveRadius(p.x[i], r), 1, 1e-3) << "a " << ak << ", x " << p.x[i];
        }
        EXPECT_NEAR(cosine.EffectiveRadius(10, r), 9.85, 0.005);

        // At the crest the parabola fitted over the window [-h, h] takes in the cosine's quartic
        // term A k⁴ x⁴ / 24: by the normal equations of a + b x² over the m equally spaced fit
        // points, x⁴ adds b x², so the fitted curvature is A k² − A k⁴ b / 12 (the sextic term is
        // below 1e-4 of it). The fit points are the profile's own (spacing 0.5) when seven or more
        // lie in the window, else seven spline samples.
        TPointGeometry crest;
        ASSERT_TRUE(SurfaceRadiusCalculation(p.x, p.y, 80, r, ak, F, crest).ok());
        const double h = (crest.fitX.back() - crest.fitX.front()) / 2;
        const double own = 2 * h / 0.5 + 1;
        const int m = std::abs(own - std::round(own)) < 1e-9 && own >= 7 ? int(std::round(own)) : 7;
        double s0 = 0, s2 = 0, s4 = 0, s6 = 0;
        for (int i = 0; i < m; ++i) {
            const double u = -h + 2 * h * i / (m - 1), u2 = u * u;
            s0 += 1, s2 += u2, s4 += u2 * u2, s6 += u2 * u2 * u2;
        }
        const double b = (s0 * s6 - s2 * s4) / (s0 * s4 - s2 * s2);
        const double k = cosine.k(), fitted = 1 / (cosine.A * k * k - cosine.A * k * k * k * k * b / 12);
        EXPECT_NEAR(crest.Rsurf, fitted, 1e-3 * fitted) << "a " << ak << ", window " << h << ", " << m << " points";
        EXPECT_NEAR(crest.Rsurf, 1 / cosine.Curvature(40), 1e-2 / cosine.Curvature(40)) << "a " << ak;
    }
}

TEST(ProfileGeometry, FlanksSplitTheLoadByTheSlopeAtTheContact)
{
    const TestProfile p = Cosine(401, 0.5, A, Lambda);
    for (int i : {50, 150, 230, 260, 330, 370}) {
        SCOPED_TRACE(i);
        TPointGeometry g;
        ASSERT_TRUE(SurfaceRadiusCalculation(p.x, p.y, i, R, a, F, g).ok());
        const double slope = -A * k * std::sin(k * g.xc);  // h'(x) at the returned contact
        EXPECT_NEAR(g.Anstieg, slope, 2e-3 * A * k);
        EXPECT_NEAR(g.yc, A * std::cos(k * g.xc), 1e-3 * A);  // the contact lies on the profile
        // The sphere would touch R s uphill; the arc reaches 1.5 a either side.
        EXPECT_LE(std::abs(g.xc - p.x[i]), 1.5 * a + 1e-9);
        EXPECT_DOUBLE_EQ(g.Ft, F * g.Anstieg);
        EXPECT_DOUBLE_EQ(g.Fn, std::sqrt(F * F - g.Ft * g.Ft));
        EXPECT_DOUBLE_EQ(g.Ratio, g.Ft / g.Fn);
    }
}

TEST(ProfileGeometry, CircularBumpGivesItsRadiusEverywhere)
{
    // Rs 200 sampled every 0.5 and 0.25 (the points themselves are fitted); slopes up to 0.33.
    const double Rs = 200;
    for (double dx : {0.5, 0.25}) {
        const TestProfile p = Bump(Rs, 90, dx);
        const int n = static_cast<int>(p.x.size());
        for (double xs : {-60.0, -30.0, -3.0, 0.0, 12.0, 45.0, 60.0}) {
            SCOPED_TRACE(testing::Message() << "dx " << dx << " x " << xs);
            const int i = static_cast<int>(std::lround((xs + 90) / dx));
            ASSERT_GT(i, 0);
            ASSERT_LT(i, n - 1);
            TPointGeometry g;
            ASSERT_TRUE(SurfaceRadiusCalculation(p.x, p.y, i, R, a, F, g).ok());
            EXPECT_NEAR(g.Rsurf, Rs, 0.01 * Rs);
            EXPECT_NEAR(g.Reff, R * Rs / (R + Rs), 0.01 * R * Rs / (R + Rs));
            EXPECT_NEAR(g.Anstieg, -g.xc / std::sqrt(Rs * Rs - g.xc * g.xc), 2e-3);
        }
    }
}

TEST(ProfileGeometry, NarrowValleyIsTakenAsSlightlyWiderThanTheSphere)
{
    // Valley radius 0.8 R: the sphere rests on its sides, the fitted radius is raised to 1.05 R.
    const double lambda = std::sqrt(0.8 * R * A) * 2 * std::numbers::pi;
    const TestProfile p = Cosine(401, lambda / 100, A, lambda);
    TPointGeometry g;
    ASSERT_TRUE(SurfaceRadiusCalculation(p.x, p.y, 150, R, a, F, g).ok());
    EXPECT_GT(g.Kruemmung, 0);
    EXPECT_DOUBLE_EQ(g.Rsurf, 1.05 * R);
    EXPECT_NEAR(g.Reff, 1.05 / 2.05 * R, 1e-9);  // 0.512 R
    EXPECT_TRUE(g.SmallRadius);
    RessourceStringUnit::SetDefaultResourceStrings(false);
    const QStringList text = Profile::PointText(150, p.x[150], g, {}, u',');
    ASSERT_EQ(text.size(), 8);
    EXPECT_EQ(text[0], QStringLiteral("Point: \t151"));
    EXPECT_EQ(text[2], QStringLiteral("Surface radius: \t105\u00B5m"));
    EXPECT_EQ(text[3], QStringLiteral("Effective radius: \t51,22\u00B5m"));  // 100 * 1.05 / 2.05
    EXPECT_EQ(text[7], QStringLiteral("Surface radius too small. Calculation not possible!"));
    // In nm and N: lengths times 1000 with every integer digit written (four significant ones),
    // forces divided by 1000.
    const QStringList nm = Profile::PointText(150, p.x[150], g, {1000, QStringLiteral("nm"), 0.001, QStringLiteral("N")});
    EXPECT_EQ(nm[2], QStringLiteral("Surface radius: \t105000nm"));
    EXPECT_EQ(nm[3], QStringLiteral("Effective radius: \t51220nm"));  // 51219.5 to four digits
    g.Reff = 40;
    g.Rsurf = 81.4627;
    g.Fn = 0.0125;
    const QStringList round = Profile::PointText(150, 9.99996, g, {1000, QStringLiteral("nm"), 0.001, QStringLiteral("N")});
    EXPECT_EQ(round[1], QStringLiteral("Position: \t10000nm"));  // 9999.96 rounds up a digit
    EXPECT_EQ(round[2], QStringLiteral("Surface radius: \t81460nm"));
    EXPECT_EQ(round[3], QStringLiteral("Effective radius: \t40000nm"));
    EXPECT_EQ(round[5], QStringLiteral("Normal force:  \t1.25E-5N"));  // small numbers keep the exponent
}

TEST(ProfileGeometry, SteepSlopesZeroLoadAndFlatStretchesGiveFiniteResults)
{
    // A straight ramp y = s x with a bump at its end so that the arc has samples.
    struct Case {
        const char* what;
        double slope, load;
        double Ft, Fn;
    };
    const Case cases[] = {
        {"rising slope 2", 2, F, 0, F},       {"falling slope -2", -2, F, 0, F}, {"falling slope -1.5", -1.5, F, 0, F},
        {"slope 0.5, no load", 0.5, 0, 0, 0}, {"level, load", 0, F, 0, F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProfile p;
        for (int i = 0; i < 61; ++i) {
            p.x.push_back(i * 0.5);
            p.y.push_back(5 + c.slope * p.x.back() + (i == 60 ? 3 : 0));
        }
        TPointGeometry g;
        ASSERT_TRUE(SurfaceRadiusCalculation(p.x, p.y, 20, R, a, c.load, g).ok());
        EXPECT_NEAR(g.Anstieg, c.slope, 1e-6);
        EXPECT_EQ(g.Ft, c.Ft);
        EXPECT_DOUBLE_EQ(g.Fn, c.Fn);
        EXPECT_EQ(g.Ratio, 0);
        // A straight stretch has no curvature (what the fit leaves of it is round-off): the surface
        // radius is infinite, Reff is R.
        EXPECT_EQ(g.Kruemmung, 0);
        EXPECT_TRUE(std::isinf(g.Rsurf));
        EXPECT_EQ(g.Reff, R);
        RessourceStringUnit::SetDefaultResourceStrings(false);
        EXPECT_EQ(Profile::PointText(20, p.x[20], g)[2], QStringLiteral("Surface radius: \tinfinite"));
    }
}

TEST(ProfileGeometry, RefusesWhatItCannotAnalyse)
{
    const TestProfile p = Cosine(401, 0.5, A, Lambda);
    TPointGeometry g;
    EXPECT_EQ(SurfaceRadiusCalculation(p.x, p.y, 0, R, a, F, g).code, StatusCode::BadInput);
    EXPECT_EQ(SurfaceRadiusCalculation(p.x, p.y, 400, R, a, F, g).code, StatusCode::BadInput);
    EXPECT_EQ(SurfaceRadiusCalculation(p.x, p.y, 100, 0, a, F, g).code, StatusCode::BadInput);
    EXPECT_EQ(SurfaceRadiusCalculation(p.x, p.y, 100, R, std::nan(""), F, g).code, StatusCode::BadInput);
    const TestProfile shortOne = Cosine(8, 1.0, A, Lambda);
    EXPECT_EQ(SurfaceRadiusCalculation(shortOne.x, shortOne.y, 4, R, a, F, g).code, StatusCode::BadInput);
    // Constant height: the arc has no samples to rest on the profile.
    const std::vector<double> xs{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, flat(10, 2.0);
    EXPECT_EQ(SurfaceRadiusCalculation(xs, flat, 5, R, a, F, g).code, StatusCode::NoConvergence);
}

TEST(ProfileGeometry, EveryPointOfShortAndIrregularProfilesStaysInside)
{
    // The smallest accepted profile, coarse and fine against the contact radius, with repeated
    // abscissae and steps: every interior point gives a finite result or a refusal.
    const std::vector<std::vector<double>> xs{
        {0, 1, 2, 3, 4, 5, 6, 7, 8},
        {0, 0.1, 0.2, 0.2, 0.3, 5, 5, 9, 20},
        {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110},
    };
    const std::vector<std::vector<double>> ys{
        {0, 1, 0, 2, 0, 1, 3, 0, 1},
        {0, 0.05, 0.02, 0.04, 0, 2, 2.1, 0, 0.5},
        {0, 5, 1, 8, 0, 0.2, 4, 4, 0, 7, 1, 3},
    };
    for (std::size_t t = 0; t < xs.size(); ++t)
        for (double ak : {0.05, 2.0, 30.0})
            for (int i = 1; i + 1 < static_cast<int>(xs[t].size()); ++i) {
                SCOPED_TRACE(testing::Message() << "profile " << t << " a " << ak << " point " << i);
                TPointGeometry g;
                const auto st = SurfaceRadiusCalculation(xs[t], ys[t], i, R, ak, F, g);
                if (!st.ok()) continue;
                EXPECT_GE(g.ic, 0);
                EXPECT_LT(g.ic, static_cast<int>(xs[t].size()));
                EXPECT_TRUE(std::isfinite(g.Anstieg));
                EXPECT_FALSE(std::isnan(g.Reff));
                EXPECT_TRUE(std::isfinite(g.Fn) && std::isfinite(g.Ft) && std::isfinite(g.Ratio));
            }
}

TEST(ProfileGeometry, DrawnCurvesFollowTheFit)
{
    const TestProfile p = Cosine(401, 0.5, A, Lambda);
    TPointGeometry g;
    ASSERT_TRUE(SurfaceRadiusCalculation(p.x, p.y, 200, R, a, F, g).ok());
    ASSERT_EQ(g.fitX.size(), 101u);
    for (std::size_t i = 0; i < g.fitX.size(); ++i) EXPECT_NEAR(g.fitY[i], A * std::cos(k * g.fitX[i]), 1e-3 * A);
    ASSERT_EQ(g.arc.x.size(), 201u);
    // At a crest the normal points down (towards the centre of curvature), the circle too.
    ASSERT_EQ(g.normalY.size(), 2u);
    EXPECT_LT(g.normalY[1], g.normalY[0]);
    ASSERT_FALSE(g.circleY.empty());
    for (double v : g.circleY) EXPECT_LE(v, g.yc);
}

}  // namespace

TEST(ProfileGeometry, SparseFitIntervalIsCentredOnTheContact)
{
    // A jagged profile one micrometre apart with a contact radius of 2: fewer than seven points lie
    // in the fit window, so the fit takes seven spline samples over 2.4 a centred on the contact,
    // whether the contact is the analysed point or lies before or after it.
    TestProfile p;
    for (int i = 0; i < 40; ++i) {
        p.x.push_back(i);
        p.y.push_back(0.4 * std::sin(1.7 * i) + 0.25 * std::cos(0.9 * i * i));
    }
    int before = 0, after = 0, same = 0;
    for (int i = 4; i < 36; ++i) {
        TPointGeometry g;
        if (!SurfaceRadiusCalculation(p.x, p.y, i, R, a, F, g).ok()) continue;
        if (g.ic < 3 || g.ic > 36) continue;
        SCOPED_TRACE(testing::Message() << "point " << i << " contact " << g.ic);
        ASSERT_EQ(g.fitX.size(), 101u);
        EXPECT_NEAR(g.fitX.front(), g.xc - 1.2 * a, 1e-12);
        EXPECT_NEAR(g.fitX.back(), g.xc + 1.2 * a, 1e-12);
        (g.ic < i ? before : g.ic > i ? after : same)++;
    }
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
    EXPECT_GT(same, 0);
}

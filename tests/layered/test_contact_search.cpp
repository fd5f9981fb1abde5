#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "AccuracyCheck.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "Parameter.h"
#include "contact_test_util.h"

namespace contact_search_test {

using namespace contact_test;

namespace {

constexpr double pi = std::numbers::pi;

Parameter::Paramtyp Load(double R, double F, double Ft = 0, double my = 0)
{
    Parameter::Paramtyp p;
    p.radius = R;
    p.Fn = F;
    p.Ft = Ft;
    p.my = my;
    return p;
}

// Hertz (Johnson, Contact Mechanics §4.2): a = (3FR/4E*)^(1/3), F mN, R µm, E* GPa.
double HertzRadius(double F, double R, double E, double n) { return std::cbrt(0.75 * F * R * InvEstar(E, n) / 1000); }

}  // namespace

TEST(ContactSearch, IdenticalCoatingIsHertz)
{
    // Within the 1 % bias of the layered constants; depths: approach a²/R at the centre, half at the edge.
    const double R = 100, F = 500;
    for (int coatings : {1, 2, 3}) {
        std::vector<Layer> stack(coatings, Layer{210, 0.3, 3.0});
        stack.push_back({210, 0.3, 0});
        SetUpModel(stack, Load(R, F), DefaultOrder(coatings), Parameter::cmContact);
        int status = -1;
        const double a = Multilayer::GetAkMulti(F, R, 0, &status);
        EXPECT_EQ(status, Multilayer::csOk);
        const double aH = HertzRadius(F, R, 210, 0.3);
        EXPECT_NEAR(a, aH, 0.01 * aH) << coatings;
        double wwi0 = 0, ww0 = 0, wwa = 0;
        Multilayer::GetDepthMulti(wwi0, ww0, wwa);
        EXPECT_NEAR(ww0 + wwi0, a * a / R, 0.01 * a * a / R) << coatings;
        EXPECT_NEAR(wwa + wwi0 / 2, (ww0 + wwi0) / 2, 0.01 * a * a / R) << coatings;
        // The indenter's own share of the approach: (1 − νi²)/Ei of the total compliance.
        EXPECT_NEAR(wwi0 / (ww0 + wwi0), (1 - kNi * kNi) / kEi * 1000 / InvEstar(210, 0.3), 0.01) << coatings;
        // The search from a known radius lands on the same contact.
        EXPECT_NEAR(Multilayer::GetAkMulti(F, R, 1.05 * a), a, 2e-4 * a) << coatings;
    }
}

TEST(ContactSearch, ThinAndThickCoatingLimits)
{
    const double R = 100, F = 500;
    const double aSub = HertzRadius(F, R, 200, 0.3), aCoat = HertzRadius(F, R, 400, 0.25);
    // A coating much thinner than the contact: the substrate's radius.
    SetUpModel({{400, 0.25, 0.02 * aSub}, {200, 0.3, 0}}, Load(R, F), 8, Parameter::cmContact);
    EXPECT_NEAR(Multilayer::GetAkMulti(F, R, 0), aSub, 0.02 * aSub);
    // One 100 contact radii thick: the coating's.
    SetUpModel({{400, 0.25, 100 * aCoat}, {200, 0.3, 0}}, Load(R, F), 8, Parameter::cmContact);
    EXPECT_NEAR(Multilayer::GetAkMulti(F, R, 0), aCoat, 0.01 * aCoat);
}

TEST(ContactSearch, ScaleInvariantAcrossLengthScales)
{
    // R = 0.5, 50 and 2000 µm with F ∝ R² and coatings ∝ R: a ∝ R, stresses unchanged, depths ∝ R
    // (elastic similarity). R = 0.5 refines the length unit during the search, R = 2000 starts in mm.
    // The sphere slides (Ft = 0.3 F), so the depth search along the radius is scaled too.
    for (std::uint8_t tip : {1, 2}) {
        double ref_a = 0, ref_s[3] = {}, ref_d[3] = {};
        for (double R : {50.0, 0.5, 2000.0}) {
            const double F = 400 * (R / 50) * (R / 50);
            Parameter::Paramtyp p = tip == 1 ? Load(R, F, 0.3 * F, 0.3) : Load(R, F);
            p.ak = tip == 2 ? R : 0;
            SetUpModel({{400, 0.25, 0.04 * R}, {200, 0.3, 0}}, p, 8, Parameter::cmContact, tip);
            int status = -1;
            const double a = Multilayer::GetAkMulti(F, R, 0, &status);
            ASSERT_EQ(status, Multilayer::csOk);
            const double pts[3][2] = {{0, 0.5}, {0.5, 0.3}, {1.3, 0.2}};  // (r, z) / a
            double s[3];
            for (int k = 0; k < 3; ++k) {
                Multilayer::GetValueMulti(tip == 2 ? 3 : 13, pts[k][0] * a, pts[k][1] * a, 0, false, s[k]);
            }
            double d[3] = {};  // wwi0, ww0, wwa in µm
            Multilayer::GetDepthMulti(d[0], d[1], d[2]);
            if (R == 50) {
                ref_a = a / R;
                for (int k = 0; k < 3; ++k) ref_s[k] = s[k], ref_d[k] = d[k] / R;
                if (tip == 2) {
                    EXPECT_EQ(a, R);
                }
                continue;
            }
            EXPECT_NEAR(a / R, ref_a, 1e-4 * ref_a) << int(tip) << ' ' << R;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(s[k], ref_s[k], 1e-3 * std::fabs(ref_s[0])) << int(tip) << ' ' << R << ' ' << k;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(d[k] / R, ref_d[k], 1e-3 * ref_d[1]) << int(tip) << ' ' << R << " depth " << k;
        }
    }
}

TEST(ContactSearch, SmallContactRefinesLengthUnit)
{
    // Two coatings (top 0.02 µm, then 0.05 µm) under a 0.5 µm sphere: the contact is below 0.9 µm, so
    // the search ends in nm; interface depths follow in the finer unit, the radius in µm is unchanged.
    SetUpModel({{400, 0.25, 0.02}, {150, 0.3, 0.05}, {200, 0.3, 0}}, Load(0.5, 0.4), 6, Parameter::cmContact);
    ASSERT_EQ(Multilayer::ifak, 1);
    const double a = Multilayer::GetAkMulti(0.4, 0.5, 0);
    EXPECT_EQ(Multilayer::ifak, 1e-3);
    EXPECT_NEAR(Multilayer::h[1], 20, 1e-9);
    EXPECT_NEAR(Multilayer::h[2], 70, 1e-9);
    EXPECT_EQ(Multilayer::h[3], 1e12);
    EXPECT_NEAR(Multilayer::ak0, a * 1000, 1e-9 * a);
    EXPECT_DOUBLE_EQ(Multilayer::vorf, 1.5 * 0.4e-3 / (pi * Multilayer::ak3 * Multilayer::ifak2));
    // A second search in the finer unit finds the same contact.
    EXPECT_NEAR(Multilayer::GetAkMulti(0.4, 0.5, 0), a, 2e-4 * a);
    EXPECT_EQ(Multilayer::ifak, 1e-3);
}

TEST(ContactSearch, FlatPunchTakesItsRadius)
{
    SetUpModel({{400, 0.25, 2}, {200, 0.3, 0}}, Load(20, 300), 8, Parameter::cmContact, 2);
    EXPECT_EQ(Multilayer::GetAkMulti(300, 20, 0), 20);
    EXPECT_DOUBLE_EQ(Multilayer::vorf, 0.3 / (2 * pi * Multilayer::ifak2 * Multilayer::ak0));
    // Rigid-punch approach F/(2aE*) (Sneddon) for a coating of substrate material, within the bias.
    SetUpModel({{210, 0.3, 2}, {210, 0.3, 0}}, Load(20, 300), 8, Parameter::cmContact, 2);
    Multilayer::GetAkMulti(300, 20, 0);
    double wwi0 = 0, ww0 = 0, wwa = 0;
    Multilayer::GetDepthMulti(wwi0, ww0, wwa);
    const double d = 0.3 / (2 * 20) * InvEstar(210, 0.3);
    EXPECT_NEAR(ww0 + wwi0, d, 0.015 * d);
}

TEST(ContactSearch, RejectsBadInputAndStaysBounded)
{
    SetUpModel({{400, 0.25, 2}, {200, 0.3, 0}}, Load(100, 500), 8, Parameter::cmContact);
    const double a = Multilayer::GetAkMulti(500, 100, 0);
    const double ak0 = Multilayer::ak0, vorf = Multilayer::vorf;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        double F, R;
    } bad[] = {{0, 100}, {-5, 100}, {500, 0}, {500, -1}, {nan, 100}, {500, inf}, {inf, 100}};
    for (const Case& c : bad) {
        int status = -1;
        EXPECT_TRUE(std::isnan(Multilayer::GetAkMulti(c.F, c.R, 0, &status))) << c.F << ' ' << c.R;
        EXPECT_EQ(status, Multilayer::csBadInput);
        EXPECT_EQ(Multilayer::ak0, ak0);
        EXPECT_EQ(Multilayer::vorf, vorf);
    }
    // A start far off the answer (a tenth of it per step) still ends, at the same radius.
    int status = -1;
    EXPECT_NEAR(Multilayer::GetAkMulti(500, 100, 1e-4 * a, &status), a, 2e-4 * a);
    EXPECT_EQ(status, Multilayer::csOk);
    EXPECT_NEAR(Multilayer::GetAkMulti(500, 100, nan, &status), a, 2e-4 * a);
    // An indenter without stiffness is refused: a status and NaN, not a radius.
    Multilayer::Setup stiff = Multilayer::Current(), soft = stiff;
    const double held = Multilayer::ak0;
    soft.Ei = 0;
    Multilayer::MakeCurrent(soft);
    EXPECT_TRUE(std::isnan(Multilayer::GetAkMulti(500, 100, 0, &status)));
    EXPECT_EQ(status, Multilayer::csBadInput);
    EXPECT_EQ(Multilayer::ak0, held);
    EXPECT_EQ(Multilayer::Fn, 0.5);
    Multilayer::MakeCurrent(stiff);
}

// Where the stack's exact surface compliance stops: a top coating thinner than a hundred-millionth of
// the contact radius is taken at the thin-film limit the field takes (a millionth of the contact
// radius), so that the contact is that of the stack beneath it (one coating: Hertz on the substrate,
// Johnson §4.2); a stack whose transfer system the transform domain cannot solve (a Poisson's ratio
// of 0.5) is refused, its field too: nothing else stands in.
TEST(ContactSearch, PastTheExactSurfaceTheThinFilmLimitOrARefusal)
{
    const double R = 100, F = 500;
    const double aSub = HertzRadius(F, R, 200, 0.3);
    // The stack beneath the top coating: one coating on the substrate (exact compliance), and the
    // substrate alone (Hertz: approach a²/R).
    SetUpModel({{300, 0.25, 1}, {200, 0.3, 0}}, Load(R, F), 8, Parameter::cmContact);
    const double aBeneath = Multilayer::GetAkMulti(F, R, 0);
    double wwi0 = 0, ww0 = 0, wwa = 0;
    Multilayer::GetDepthMulti(wwi0, ww0, wwa);
    const double hBeneath = ww0 + wwi0;
    struct Row {
        std::vector<Layer> stack;
        double a, h;  // the contact and approach of the stack without its top coating
    };
    for (const double t : {1e-9 * aSub, 1e-13 * aSub}) {
        const Row rows[] = {{{{600, 0.25, t}, {200, 0.3, 0}}, aSub, aSub * aSub / R},
                            {{{600, 0.25, t}, {300, 0.25, 1}, {200, 0.3, 0}}, aBeneath, hBeneath}};
        for (const Row& row : rows) {
            SetUpModel(row.stack, Load(R, F), 8, Parameter::cmContact);
            int status = -1;
            const double a = Multilayer::GetAkMulti(F, R, 0, &status);
            EXPECT_EQ(status, Multilayer::csOk) << t << ' ' << row.stack.size();
            EXPECT_NEAR(a, row.a, 2e-5 * row.a) << t << ' ' << row.stack.size();
            Multilayer::GetDepthMulti(wwi0, ww0, wwa);
            EXPECT_NEAR(ww0 + wwi0, row.h, 2e-5 * row.h) << t << ' ' << row.stack.size();
        }
    }
    SetUpModel({{400, 0.25, 2}, {200, 0.5, 0}}, Load(R, F), 8, Parameter::cmContact);
    const Multilayer::Setup incompressible = Multilayer::Current();
    // The searches refuse the ratio, outside the range the program takes, before its stack.
    EXPECT_EQ(Multilayer::SearchContact(incompressible, F, R).status.code, Tensoria::StatusCode::BadInput);
    Multilayer::Depths d;
    EXPECT_EQ(Multilayer::SurfaceDepths(incompressible, d).code, Tensoria::StatusCode::BadInput);
    EXPECT_EQ(Multilayer::SelfChecked(incompressible).status.code, Tensoria::StatusCode::Singular);
    double v = 0;
    Multilayer::GetValueMulti(Tensoria::SigmaXX, 1, 1, 0, false, v);
    EXPECT_TRUE(std::isnan(v));
}

TEST(ContactSearch, RadiusAndDepthsDependOnTheForceAloneInFewTrials)
{
    // Three coatings (400/150/300 on 200 GPa, 0.5 µm each, order 7) under a sphere of 100 µm. The
    // searches of a thread keep the displacements of the radii they tried: a search on a thread
    // that has tried none, one after neighbouring forces and one from another start find the same
    // radius and depths, bit for bit. Each takes at most six trial radii (the bracket on the coarse
    // grid took eight).
    SetUpModel({{400, 0.25, 0.5}, {150, 0.3, 0.5}, {300, 0.22, 0.5}, {200, 0.3, 0}}, Load(100, 200), 7,
               Parameter::cmContact);
    const Multilayer::Setup s = Multilayer::Current();
    struct Found {
        double a = 0, ww0 = 0, wwa = 0;
        int trials = 0;
    };
    const auto search = [&s](double F, double start) {
        const Multilayer::ContactResult c = Multilayer::SearchContact(s, F, 100, start);
        Multilayer::Depths d;
        EXPECT_TRUE(c.status.ok() && Multilayer::SurfaceDepths(c.setup, d).ok()) << F;
        return Found{c.ak, d.ww0, d.wwa, c.status.iterations};
    };
    Found fresh;
    std::thread([&] { fresh = search(200, 0); }).join();
    for (const double F : {199.0, 201.0, 200.5, 150.0}) EXPECT_LE(search(F, 0).trials, 6) << F;
    for (const Found& f : {search(200, 0), search(200, 0.7 * fresh.a)}) {
        EXPECT_EQ(f.a, fresh.a);
        EXPECT_EQ(f.ww0, fresh.ww0);
        EXPECT_EQ(f.wwa, fresh.wwa);
    }
    EXPECT_LE(fresh.trials, 6);
    // The root of the contact condition, evaluated from the field directly.
    EXPECT_GT(ContactCondition(s, (1 - 1e-5) * fresh.a, 200, 100), 0);
    EXPECT_LT(ContactCondition(s, (1 + 1e-5) * fresh.a, 200, 100), 0);
}

TEST(ContactSearch, DepthUnderFrictionFollowsForceDirection)
{
    // Coating of substrate material under a sliding sphere: the homogeneous solver's depths
    // (searched along the force direction there too), within the bias.
    const double R = 100, F = 500, Ft = 150, my = 0.3;
    SetUpModel({{210, 0.3, 3}, {210, 0.3, 0}}, Load(R, F, Ft, my), 8, Parameter::cmContact);
    const double a = Multilayer::GetAkMulti(F, R, 0);
    double v;
    Multilayer::GetValueMulti(9, 0.5 * a, 0.1, pi / 2, false, v);  // leaves no azimuth behind
    double wwi0 = 0, ww0 = 0, wwa = 0;
    Multilayer::GetDepthMulti(wwi0, ww0, wwa);

    Parameter::Paramtyp p = Load(R, F, Ft, my);
    p.ak = a;
    NoLayer::SetConstantsNL(p, 210, kEi, 0.3, kNi);
    double hw0 = 0, hww0 = 0, hwa = 0;
    NoLayer::GetDepthNL(1, hw0, hww0, hwa);
    EXPECT_NEAR(ww0, hww0, 0.01 * hww0);
    EXPECT_NEAR(wwa, hwa, 0.01 * hww0);
    EXPECT_NEAR(wwi0, hw0, 1e-9 * hw0);
    // Under friction the deepest point lies ahead of the axis: deeper than the axis itself.
    Multilayer::GetValueMulti(9, 0, 0, 0, false, v);
    EXPECT_GT(ww0, v);
}

}  // namespace contact_search_test

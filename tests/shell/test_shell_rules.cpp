// Rules of the main window without widgets: step buttons, series order, arrangement texts,
// coordinates, interface depths, fallbacks and the force search.
#include <QtTest>
#include "../support/ModelEdit.h"

#include "ConfigFilesUnit.h"
#include "ForceSearch.h"
#include "MainGeometry.h"
#include "MainInput.h"
#include "MainLoad.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using namespace Parameter;
using MainLoad::StepKind;
// Checks the calculation functions of MainLoad, MainGeometry, MainInput and ForceSearch against
// numbers worked out by hand or from closed formulas, without opening a window. Several tests read
// or change global parameters such as Par, Mat, Ind, schichten and accuracy, and init puts the
// standard set back before each test and each data row. CurrentModel hands those globals to a test
// as a Model, which the test can then alter on its own. The force searches are checked against
// Hertz's formula on the bare substrate and by a round trip through the multilayer solver on three
// coatings.
Q_DECLARE_METATYPE(StepKind)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// Effective modulus of two elastic bodies (Johnson, Contact Mechanics, eq. 4.22), GPa.
double EffectiveModulus(double E1, double n1, double E2, double n2)
{
    // Each body adds its compliance (1 - n²)/E. Steel with 200 GPa and 0.3 gives 0.00455, diamond
    // with 1140 GPa and 0.07 gives 0.000873, and the inverse of the sum is 184.403 GPa. The order
    // of the two bodies does not matter.
    return 1.0 / ((1 - n1 * n1) / E1 + (1 - n2 * n2) / E2);
}
}  // namespace

class TestShellRules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the strings and the number format stay in
    // force for all of them, while the parameters are set anew by init.
    void initTestCase()
    {
        RessourceStringUnit::SetDefaultResourceStrings(true);
        SetFormatSettings();
    }
    // Runs before every test function and every data row. Tests such as forceSearchThreeCoatings
    // change globals and do not restore them, so they rely on this to leave nothing behind.
    void init() { ConfigFilesUnit::SetStandardParameter(); }

    void stepButtons_data()
    {
        QTest::addColumn<StepKind>("kind");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("expected");  // NaN: the press does nothing
        const double none = std::nan("");
        // The step follows from the base value: 1500 lies between 1000 and 10000, so the step is
        // 100.
        QTest::newRow("force up at 1500") << StepKind::ForceUp << 1500.0 << 1500.0 << 1600.0;
        QTest::newRow("force down at 1500") << StepKind::ForceDown << 1500.0 << 1500.0 << 1400.0;
        QTest::newRow("force down at 0.5") << StepKind::ForceDown << 0.5 << 0.5 << 0.49;
        // 0.01 - 0.01 would be 0, which is below the lower limit of 0.000001 that stepButtons
        // passes for a normal force.
        QTest::newRow("force down at 0.01") << StepKind::ForceDown << 0.01 << 0.01 << none;
        QTest::newRow("force up at the limit") << StepKind::ForceUp << 1000000.0 << 1000000.0 << none;
        // The lateral force takes its step from the normal force given as base: 0.5 gives 0.01, so
        // 0.05 becomes 0.04.
        QTest::newRow("lateral down 0.05 (normal 0.5)") << StepKind::LForceDown << 0.05 << 0.5 << 0.04;
        QTest::newRow("lateral down 0.005 (normal 0.5)") << StepKind::LForceDown << 0.005 << 0.5 << none;
        // Zero is a valid lateral force, so the step that lands exactly on the limit is taken; the
        // row above would land on -0.005 and is refused.
        QTest::newRow("lateral down to 0") << StepKind::LForceDown << 0.01 << 0.5 << 0.0;
        // 0.06 - 0.01 = 0.05 is above the limit passed in, yet no step is expected, so Step has to
        // keep a higher lower bound of its own for the radius.
        QTest::newRow("radius down at 0.06") << StepKind::RadiusDown << 0.06 << 0.06 << none;
        QTest::newRow("radius up at 10") << StepKind::RadiusUp << 10.0 << 10.0 << 11.0;
    }
    void stepButtons()
    {
        QFETCH(StepKind, kind);
        QFETCH(double, x);
        QFETCH(double, base);
        QFETCH(double, expected);
        // Only the lateral force may go down to zero; the other kinds must stay positive.
        const double lo = kind == StepKind::LForceDown ? 0 : 0.000001;
        const auto next = MainLoad::Step(kind, x, base, lo, 1000000);
        if (std::isnan(expected)) {
            QVERIFY2(!next, qPrintable(QString::number(next.value_or(-1))));
        } else {
            QVERIFY(next);
            // The tolerance is relative above 1 and absolute below, because decimal steps such as
            // 0.05 - 0.01 are not exact in binary and an expected 0 allows no relative comparison.
            QCOMPARE_LE(std::abs(*next - expected), 1e-12 * std::max(1.0, expected));
        }
    }

    void stepSizes()
    {
        // Each power of ten belongs to the range above it: 1000 steps by 100, but 999.9 by 10.
        // Below 1 the step stays at 0.01, even at 0.
        const std::pair<double, double> table[] = {{1000, 100}, {999.9, 10}, {100, 10},    {99, 1},  {10, 1},
                                                   {9.99, 0.1}, {1, 0.1},    {0.99, 0.01}, {0, 0.01}};
        for (const auto& [x, s] : table) QCOMPARE(MainLoad::StepSize(x), s);
    }

    void seriesOrder_data()
    {
        QTest::addColumn<int>("geo");
        QTest::addColumn<int>("coatings");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("spinMax");
        // A sphere on coatings takes the order from which its field stops changing, whatever was set.
        QTest::newRow("sphere, 1 coating") << int(geSphere) << 1 << 5 << 8 << 14;
        QTest::newRow("sphere, 2 coatings") << int(geSphere) << 2 << 5 << 9 << 10;
        // The order set before is 12 and the result is 7, so the sphere's order can be lowered as
        // well as raised.
        QTest::newRow("sphere, 3 coatings") << int(geSphere) << 3 << 12 << 7 << 8;
        QTest::newRow("punch raises to 10") << int(gePunch) << 1 << 6 << 10 << 14;
        // For the punch 10 is only a minimum: 6 is raised to it, and a higher order stays.
        QTest::newRow("punch keeps 14") << int(gePunch) << 1 << 14 << 14 << 14;
        QTest::newRow("cone unchanged") << int(geCone) << 0 << 9 << 9 << 0;
    }
    void seriesOrder()
    {
        QFETCH(int, geo);
        QFETCH(int, coatings);
        QFETCH(int, before);
        QFETCH(int, order);
        QFETCH(int, spinMax);
        const auto c = MainGeometry::SeriesOrder(TGeometrie(geo), coatings, before);
        QCOMPARE(c.accuracy, order);
        QCOMPARE(c.spinMax, spinMax);
    }

    void modulusRatio()
    {
        MatArray m(2);
        m[0].E = 200;
        struct Row {
            double top;
            bool high;
        };
        // With one coating the limit is a factor of 8 in either direction, and exactly 8 is still
        // allowed: 1600/200 and 200/25 pass, 1700/200 = 8.5 and 200/24 = 8.33 do not.
        for (const Row& r : {Row{1700, true}, Row{1600, false}, Row{25, false}, Row{24, true}}) {
            m[1].E = r.top;
            QCOMPARE(MainGeometry::HighModulusRatio(1, m), r.high);
        }
        MatArray three(4);
        for (auto& x : three) x.E = 100;
        three[3].E = 650;  // 6.5 > 6 with three coatings, < 7 allowed for two
        QVERIFY(MainGeometry::HighModulusRatio(3, three));
        three[1].E = 650;
        three[2].E = 650;
        three[3].E = 100;  // substrate 100 under 650: 6.5
        QVERIFY(MainGeometry::HighModulusRatio(3, three));
    }

    // Covers three outcomes: a text built from geometry, layer count and mode, the word
    // "undefined" for a combination without a meaning, and the caller's own text handed back
    // unchanged.
    void arrangementTexts()
    {
        struct Row {
            TGeometrie geo;
            int coatings;
            TContactmode mode;
            const char* text;
        };
        const Row rows[] = {
            {geSphere, 0, cmPressure, "Hertzian pressure on uncoated substrate"},
            {geSphere, 1, cmContact, "Spherical indenter on substrate with 1 Layer"},
            {geSphere, 3, cmImpact, "Sphere impact on substrate with 3 Layers"},
            {gePunch, 1, cmContact, "Circular flat punch on substrate with 1 layer"},
            {gePunch, 1, cmImpact, "undefined"},
            {gePunch, 2, cmContact, "kept"},
            {geCone, 0, cmPressure, "Conical indenter like pressure on uncoated substrate"},
            {gePCrack, 1, cmPressure, "Penny shaped crack at interface under homogeneous tension"},
            {gePoint, 0, cmContact, "undefined"},
            {geCantilever, 2, cmContact, "kept"},
        };
        for (const Row& r : rows)
            QCOMPARE(MainGeometry::ArrangementText(r.geo, r.coatings, r.mode, QStringLiteral("kept")),
                     QString::fromUtf8(r.text));
    }

    void coordinateSwitch()
    {
        TPosition p;
        p.X = 3;
        p.Y = 4;
        p.Z = 7;
        MainGeometry::SwitchCoordinates(p, koZyl);
        QCOMPARE(p.R, 5.0);
        QVERIFY(std::abs(p.F - 0.927295218001612) < 1e-12);  // atan2(4, 3)
        // Clearing X and Y makes sure the way back is computed from R and F: 5·cos(0.9273) = 3 and
        // 5·sin(0.9273) = 4.
        p.X = p.Y = 0;
        MainGeometry::SwitchCoordinates(p, koKart);
        QVERIFY(std::abs(p.X - 3) < 1e-12 && std::abs(p.Y - 4) < 1e-12);
        QCOMPARE(p.Z, 7.0);
    }

    void interfaceDepths()
    {
        const DickenArray d{1e6, 1, 2, 3};
        // Thicknesses are stored from the substrate up, and depths are summed from the surface
        // down: 0, then 3, 3 + 2 = 5 and 5 + 1 = 6. The substrate's entry is 1e12 and not a sum.
        QCOMPARE(MainInput::InterfaceDepths(d, 3, false, 50), (DickenArray{1e12, 6, 5, 3, 0}));
        // Without coatings only two entries remain, and with the flag set the first is the depth
        // passed in, 50.
        QCOMPARE(MainInput::InterfaceDepths(d, 0, true, 50), (DickenArray{50, 0}));
    }

    void fallbacksAndNames()
    {
        Materialtyp3 zero;
        // A ratio of 0.5 is outside the allowed range and must be replaced just like a missing
        // one, with 0.3 or, for the indenter, 0.07.
        zero.n = 0.5;
        const auto s = MainInput::WithFallbacks(zero, false);
        const auto i = MainInput::WithFallbacks(zero, true);
        QCOMPARE(s.E, 200.0);
        QCOMPARE(s.n, 0.3);
        QCOMPARE(s.rho, 7.5);
        QCOMPARE(i.E, 1140.0);
        QCOMPARE(i.n, 0.07);
        // Strengths are never invented: a missing one stays undefined (0) for the tools to report.
        for (const auto& m : {s, i}) {
            QCOMPARE(m.Y, 0.0);
            QCOMPARE(m.T, 0.0);
        }
        Materialtyp3 negative = zero;
        negative.Y = -1;
        QCOMPARE(MainInput::WithFallbacks(negative, false).Y, 0.0);
        Materialtyp3 set;
        // The many digits show that a valid modulus passes through without being rounded.
        set.E = 123.456789123;
        set.n = 0.25;
        set.Y = set.T = set.rho = 1;
        QCOMPARE(MainInput::WithFallbacks(set, false).E, set.E);
        QCOMPARE(MainInput::CutName(QString(60, u'x')).size(), 50);
        QCOMPARE(MainInput::LimitText(QStringLiteral("Min: "), 0).left(5), QStringLiteral("Min: "));
    }

    // A model whose modulus or ratio is out of its physical range is named, never computed as another.
    void elasticProblemsAreNamed()
    {
        Model m;
        m.geo = geSphere;
        m.schichten = 1;
        m.Ind.E = 1140, m.Ind.n = 0.07;
        TensoriaTest::Adopt();
        m.Mat.assign(2, {});
        for (auto& x : m.Mat) x.E = 200, x.n = 0.3;
        QCOMPARE(MainInput::ElasticProblem(m), QString());
        // Zero, NaN and infinity are reported as undefined, while a finite value out of range is
        // quoted together with its limits. The limits themselves are valid.
        const struct {
            int row;  // -1 the indenter
            double E, n;
            const char* expected;
        } cases[] = {
            {0, 0, 0.3, "Young´s modulus of Substrate is undefined!"},
            {1, -5, 0.3, "Young´s modulus of Top layer: -5\nMin: 0.001   Max: 1000000"},
            {1, 0.0005, 0.3, "Young´s modulus of Top layer: 0.0005\nMin: 0.001   Max: 1000000"},
            {0, 1e308, 0.3, "Young´s modulus of Substrate: 1E0308\nMin: 0.001   Max: 1000000"},
            {-1, 1000001, 0.07, "Young´s modulus of Indenter: 1000001\nMin: 0.001   Max: 1000000"},
            {1, std::numeric_limits<double>::infinity(), 0.3, "Young´s modulus of Top layer is undefined!"},
            {0, 200, 0.5, "Poisson´s ratio of Substrate: 0.5\nMin: 0.01   Max: 0.49999"},
            {0, 200, 0.4999995, "Poisson´s ratio of Substrate: 0.4999995\nMin: 0.01   Max: 0.49999"},
            {0, 200, 0, "Poisson´s ratio of Substrate is undefined!"},
            {1, 200, -1, "Poisson´s ratio of Top layer: -1\nMin: 0.01   Max: 0.49999"},
            {-1, 200, std::nan(""), "Poisson´s ratio of Indenter is undefined!"},
            {1, 0.001, 0.49999, ""},  // the range's ends
            {-1, 1000000, 0.01, ""},
        };
        for (const auto& c : cases) {
            // Each case starts from a fresh copy of the valid model, so the one changed material
            // is the only possible cause of the message.
            Model k = m;
            Materialtyp3& x = c.row < 0 ? k.Ind : k.Mat[std::size_t(c.row)];
            x.E = c.E, x.n = c.n;
            QCOMPARE(MainInput::ElasticProblem(k), QString::fromUtf8(c.expected));
        }
        // A layer not in use is not looked at.
        Model hidden = m;
        // schichten is still 1, so this third entry lies beyond the substrate and the single
        // layer.
        hidden.Mat.push_back({});
        QCOMPARE(MainInput::ElasticProblem(hidden), QString());
    }

    void positionTexts()
    {
        QCOMPARE(MainInput::PositionText(0, 2, geSphere), QStringLiteral("Substrate"));
        QCOMPARE(MainInput::PositionText(1, 2, geSphere), QStringLiteral("Layer 1"));
        QCOMPARE(MainInput::PositionText(2, 2, geSphere), QStringLiteral("Top layer"));
        // For the crack geometry index 1 is the second half space, although with one layer it
        // would otherwise be the top layer.
        QCOMPARE(MainInput::PositionText(1, 1, gePCrack), QStringLiteral("Halfspace 2"));
    }

    void loadFactor()
    {
        Model m = CurrentModel();
        m.BasicUnits.iForce = 3;   // µN
        m.BasicUnits.iStress = 1;  // MPa
        TensoriaTest::Adopt();
        // 1 mN is 1000 µN; the stress unit has no part in the factor here.
        QCOMPARE(MainLoad::LoadFactor(m), 1000.0);
        m.geo = gePCrack;  // the crack's loads are stresses
        TensoriaTest::Adopt();
        QCOMPARE(MainLoad::LoadFactor(m), StressFak[1]);
    }

    void fallHeight()
    {
        // Energy balance m g h = m v²/2 with g = 9.80665 m/s².
        QVERIFY(std::abs(MainLoad::FallHeight(1) - 1 / (2 * 9.80665)) < 1e-15);
        // The two functions must be inverse: 3.7 m/s corresponds to about 0.698 m, which has to
        // give 3.7 m/s again.
        QVERIFY(std::abs(MainLoad::SpeedOfFallHeight(MainLoad::FallHeight(3.7)) - 3.7) < 1e-12);
        // A diamond sphere of 10 µm: 4/3 π r³ ρ = 1.4702e-8 g.
        QVERIFY(std::abs(MainLoad::SphereMass(3.51, 10) - 4.0 / 3.0 * M_PI * 1e-9 * 3.51) < 1e-20);
    }

    // Hertz: F = 4 E* a³ / (3 R), E* of diamond on steel 184.403 GPa (GPa·µm² = mN).
    void forceSearchHertz()
    {
        const Model m = CurrentModel();
        const double Es = EffectiveModulus(m.Mat[0].E, m.Mat[0].n, m.Ind.E, m.Ind.n);
        QVERIFY(std::abs(Es - 184.403) < 1e-3);
        const double a = 1.5;
        const double reference = 4 * Es * a * a * a / (3 * m.Par.radius);
        // Pins the reference itself: 4 · 184.403 · 1.5³ / (3 · 10) = 82.98 mN. If the standard
        // materials or radius change, the test fails here and not in the search.
        QVERIFY(std::abs(reference - 82.98) < 0.005);
        const auto r = ForceSearch::FindForce(m, a);
        QVERIFY2(r.status.ok(), std::string(Tensoria::ToString(r.status.code)).c_str());
        QVERIFY(std::abs(r.ak - a) <= 1e-4 * a);
        // Force grows with the cube of the contact radius, so the 1e-4 allowed for the radius
        // becomes about 3e-4 for the force.
        QVERIFY2(std::abs(r.Fn - reference) <= 3.1e-4 * reference, qPrintable(QString::number(r.Fn, 'g', 10)));
        QVERIFY(r.status.iterations <= 10);
    }

    void forceSearchThreeCoatings()
    {
        ConfigFilesUnit::SetFilmDimensions(3, 0);
        schichten = 3;
        accuracy = 4;
        TensoriaTest::Adopt();
        // Taken after the globals have been changed, so the search sees the same three coatings
        // that the check below reads straight from the globals.
        const Model m = CurrentModel();
        const double at = 1.5;
        const auto r = ForceSearch::FindForce(m, at);
        QVERIFY2(r.status.ok(), std::string(Tensoria::ToString(r.status.code)).c_str());
        // A fresh set-up and search at the found force gives the typed radius back.
        Multilayer::SetConstantsMulti(Par, schichten, Mat, Ind, Dicken, IntStress, accuracy);
        int status = -1;
        const double a = Multilayer::GetAkMulti(r.Fn, Par.radius, 0, &status);
        QCOMPARE(status, int(Multilayer::csOk));
        QVERIFY2(std::abs(a - at) <= 1e-4 * at, qPrintable(QString::number(a, 'g', 10)));
    }

    void forceSearchFailures()
    {
        Model m = CurrentModel();
        // A byte copy of Par, so that a change to any of its members by the cancelled search is
        // noticed.
        const QByteArray before(reinterpret_cast<const char*>(&Par), sizeof Par);
        int polls = 0;
        // The first poll answers no and the second yes, so the search is stopped after it has
        // begun.
        const auto cancelled = ForceSearch::FindForce(m, 1.5, [&] { return ++polls >= 2; });
        QCOMPARE(cancelled.status.code, Tensoria::StatusCode::Cancelled);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&Par), sizeof Par), before);
        QCOMPARE(ForceSearch::FindForce(m, 0).status.code, Tensoria::StatusCode::BadInput);
        QCOMPARE(ForceSearch::FindForce(m, -1).status.code, Tensoria::StatusCode::BadInput);
        ForceSearch::Options one;
        // One step cannot reach a radius of 3.0, so the search must report that it did not
        // converge and not return its last guess as a success.
        one.maxSteps = 1;
        QCOMPARE(ForceSearch::FindForce(m, 3.0, {}, one).status.code, Tensoria::StatusCode::NoConvergence);
        // The radius 1.5 is valid, so here the geometry alone is the reason for the refusal.
        m.geo = gePoint;
        TensoriaTest::Adopt();
        QCOMPARE(ForceSearch::FindForce(m, 1.5).status.code, Tensoria::StatusCode::BadInput);
    }
};

// Creates only a QCoreApplication, so these tests need no display, and no widget may be created in
// them.
QTEST_GUILESS_MAIN(TestShellRules)
#include "test_shell_rules.moc"

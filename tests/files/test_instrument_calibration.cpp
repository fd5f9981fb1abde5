// Frame compliance and effective indenter radius from the calibrations of a test-data file.

#include "InstrumentCalibration.h"

#include "files/support/AvrImage.h"
#include "files/support/NaturalSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace ConfigFilesUnit;
using namespace AvrTest;

namespace {

// Records written byte by byte at the documented offsets.
struct Instr {
    // The buffer has the full record size and is zero-filled, so a case sets the fields it is
    // about and the others read as 0.
    QByteArray b = QByteArray(8176, '\0');
    // T decides how many bytes are written, so callers name it explicitly: Set<double>(offset, 3)
    // writes 8 bytes, while a deduced int would write 4. Returning the object allows calls to be
    // chained.
    template <class T> Instr& Set(int offset, T v)
    {
        Put(b, offset, v);
        return *this;
    }
    // Copies the whole buffer into the type under test, which needs b to keep its initial size.
    TInstrumentType5 Record() const
    {
        TInstrumentType5 r;
        std::memcpy(r.bytes.data(), b.constData(), 8176);
        return r;
    }
};

// The same builder for the indenter record, which has its own size and offsets.
struct Ind {
    QByteArray b = QByteArray(4200, '\0');
    template <class T> Ind& Set(int offset, T v)
    {
        Put(b, offset, v);
        return *this;
    }
    TIndenterType5 Record() const
    {
        TIndenterType5 r;
        std::memcpy(r.bytes.data(), b.constData(), 4200);
        return r;
    }
};

// Builds a record with spline points for the normal or the lateral direction. x and y must be of
// equal length, since y is read by the index of x, and the file's arrays hold 200 points.
Instr WithSpline(int corType, const std::vector<double>& x, const std::vector<double>& y, bool lateral = false)
{
    Instr in;
    in.Set<std::uint8_t>(lateral ? LCorType : NCorType, std::uint8_t(corType));
    // The single value 2.5 gives a compliance of 1 / 2.5 = 0.4, which is how the tests recognise
    // that a spline was rejected.
    in.Set<double>(lateral ? Lstiffness : Nstiffness, 2.5);
    in.Set<double>(lateral ? Lstiffness : Nstiffness, 2.5);
    in.Set<std::int32_t>(lateral ? PointsL : PointsN, std::int32_t(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) {
        in.Set<double>((lateral ? XdataL : XdataN) + 8 * int(i), x[i]);
        in.Set<double>((lateral ? YdataL : YdataN) + 8 * int(i), y[i]);
    }
    return in;
}

}  // namespace

TEST(InstrumentCalibration, SingleValueAndFitCompliance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Coefficients lie 8 bytes apart from cn on, in the order of the formula's terms. The single
    // value of 2.5 stays behind the fit as the fallback, again 0.4.
    auto fit = [](int type, int formula, float start, float end, std::vector<double> c) {
        Instr in;
        in.Set<double>(Nstiffness, 2.5).Set<std::uint8_t>(NCorType, std::uint8_t(type));
        in.Set<std::uint8_t>(Nformula, std::uint8_t(formula)).Set<float>(Nstart, start).Set<float>(Nend, end);
        for (std::size_t i = 0; i < c.size(); ++i) in.Set<double>(cn + 8 * int(i), c[i]);
        return in;
    };
    // S(F) = 1 + 2 F + 0.5 F² (formula 2: const, x, x²).
    auto S = [](double F) { return 1 + 2 * F + 0.5 * F * F; };
    // A stiffness of 0.05 does not give 1/0.05 = 20 but a fixed 0.0002, and a lateral 0.8 gives
    // 1/350. Values flagged as compliance are divided by 1000. A fit with an unusable formula or
    // result falls back to the single value, whereas type 5 gives 0.
    struct Case {
        const char* what;
        Instr in;
        double F;
        bool lateral;
        double expected;
    } cases[] = {
        {"stiffness 2.5", Instr().Set<double>(Nstiffness, 2.5), 3, false, 0.4},
        {"stiffness 0.05", Instr().Set<double>(Nstiffness, 0.05), 3, false, 0.0002},
        {"compliance 0.5 nm/mN", Instr().Set<double>(Nstiffness, 0.5).Set<std::uint8_t>(Ncompliance, 1), 3, false,
         0.0005},
        {"type 10", Instr().Set<double>(Nstiffness, 4).Set<std::uint8_t>(NCorType, 10), 3, false, 0.25},
        {"lateral stiffness 0.8", Instr().Set<double>(Lstiffness, 0.8), 3, true, 1.0 / 350},
        {"lateral stiffness 2", Instr().Set<double>(Lstiffness, 2).Set<double>(Nstiffness, 8), 3, true, 0.5},
        {"lateral compliance 3", Instr().Set<double>(Lstiffness, 3).Set<std::uint8_t>(Lcompliance, 1), 3, true, 0.003},
        {"fit inside its range", fit(1, 2, 1, 10, {1, 2, 0.5}), 4, false, 1 / S(4)},
        {"fit below its start", fit(1, 2, 1, 10, {1, 2, 0.5}), 0.25, false, 1 / S(1)},
        {"fit above its end", fit(1, 2, 1, 10, {1, 2, 0.5}), 50, false, 1 / S(10)},
        {"fit as compliance", fit(11, 2, 1, 10, {1, 2, 0.5}), 4, false, S(4) / 1000},
        {"lateral fit",
         Instr()
             .Set<std::uint8_t>(LCorType, 1)
             .Set<std::uint8_t>(Lformula, 1)
             .Set<float>(Lstart, 0)
             .Set<float>(Lend, 100)
             .Set<double>(cl, 3.0)
             .Set<double>(cl + 8, 0.5),
         6, true, 1 / (3 + 0.5 * 6)},
        {"formula 0", fit(1, 0, 1, 10, {1, 2, 0.5}), 4, false, 0.4},
        {"formula 28", fit(11, 28, 1, 10, {1, 2, 0.5}), 4, false, 0.4},
        {"type 5", Instr().Set<double>(Nstiffness, 2.5).Set<std::uint8_t>(NCorType, 5), 4, false, 0},
        // F = 0 is evaluated at 1e-12: S(F) = F gives 1e12, not the single value.
        {"force 0", fit(1, 1, 0, 10, {0, 1}), 0, false, 1e12},
        {"negative fit value", fit(1, 2, 1, 10, {-5, 0, 0}), 4, false, 0.4},
        {"zero fit value", fit(1, 2, 1, 10, {0, 0, 0}), 4, false, 0.4},
        {"fit not finite", fit(1, 2, 1, 10, {nan, 0, 0}), 4, false, 0.4},
    };
    for (const Case& c : cases) {
        const double C = Compliance(c.in.Record(), c.F, c.lateral);
        // The tolerance is relative, so small compliances are checked as strictly as large ones.
        // Where 0 is expected the tolerance is 0 too, and the result must be exactly 0.
        EXPECT_NEAR(C, c.expected, 1e-14 * std::fabs(c.expected)) << c.what;
    }
}

TEST(InstrumentCalibration, SplineComplianceAgainstANaturalSpline)
{
    // Stiffness over force, unevenly spaced; compliance 1/s(F) inside, between and outside the points.
    const std::vector<double> x = {0.5, 1, 2.5, 4, 7, 10}, y = {1.2, 1.9, 2.6, 3.4, 3.9, 4.1};
    const AvrTest::NaturalSpline s(x, y);
    const TInstrumentType5 normal = WithSpline(2, x, y).Record();
    // Type 12 uses the same points as type 2 but reads the values as compliances, hence s / 1000
    // instead of 1 / s below.
    const TInstrumentType5 asCompliance = WithSpline(12, x, y).Record();
    const TInstrumentType5 lateral = WithSpline(2, x, y, true).Record();
    double worst = 0;
    // Covers forces below the first point at 0.5, on points, between them and beyond the last
    // point at 10.
    for (double F : {0.0, 0.3, 0.5, 0.75, 1.0, 1.7, 2.5, 3.3, 5.5, 9.99, 10.0, 12.0}) {
        // Mirrors the lower limit the code puts on the force, so that force 0 is compared at the
        // same abscissa.
        const double t = std::max(F, 1e-12);
        for (double got : {Compliance(normal, F, false), Compliance(lateral, F, true)}) {
            EXPECT_NEAR(got, 1 / s(t), 1e-12) << "F " << F;
            worst = std::max(worst, std::fabs(got - 1 / s(t)));
        }
        EXPECT_NEAR(Compliance(asCompliance, F, false), s(t) / 1000, 1e-15) << "F " << F;
    }
    // The spline passes through its points.
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(Compliance(normal, x[i], false), 1 / y[i], 1e-14);
    // Puts the largest deviation into the test report; it does not decide the result.
    RecordProperty("worst", std::to_string(worst));
    // At 3.3 the straight line from (2.5, 2.6) to (4, 3.4) gives 2.6 + 0.8 * 0.8 / 1.5, about
    // 3.027. The spline must differ from it clearly.
    EXPECT_GT(std::fabs(Compliance(normal, 3.3, false) - 1 / (2.6 + 0.8 * 0.8 / 1.5)), 1e-4);  // not a polyline

    // One object evaluates like the function.
    const TFrameCompliance C(normal, false);
    EXPECT_EQ(C(3.3), Compliance(normal, 3.3, false));
}

TEST(InstrumentCalibration, UnusableSplinesGiveTheSingleValue)
{
    const std::vector<double> x = {1, 2, 3, 4}, y = {2, 3, 3.5, 4};
    // Each case must end at 0.4: fewer than three points, forces that do not rise strictly, or a
    // spline value that is not positive. In the last case the points lie on 4 - F, which continues
    // to -6 at force 10.
    struct Case {
        const char* what;
        Instr in;
        double F, expected;
    } cases[] = {
        {"two points", WithSpline(2, {1, 2}, {2, 3}), 1.5, 0.4},
        {"no points", WithSpline(2, {}, {}), 1.5, 0.4},
        {"negative count", WithSpline(2, x, y).Set<std::int32_t>(PointsN, -3), 1.5, 0.4},
        {"forces not increasing", WithSpline(2, {1, 2, 2, 4}, y), 1.5, 0.4},
        {"forces falling", WithSpline(12, {4, 3, 2, 1}, y), 1.5, 0.4},
        {"value zero", WithSpline(2, {1, 2, 3}, {0, 0, 0}), 1.5, 0.4},
        {"value negative", WithSpline(2, x, {-2, -3, -3.5, -4}), 1.5, 0.4},
        {"negative beyond the points", WithSpline(2, {1, 2, 3}, {3, 2, 1}), 10, 0.4},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Compliance(c.in.Record(), c.F, false), c.expected) << c.what;

    // More than 200 points: the first 200 (the count field beyond the arrays is not followed).
    std::vector<double> xs(200), ys(200);
    for (int i = 0; i < 200; ++i) {
        xs[i] = 1 + i;
        ys[i] = 2 + 0.01 * i;
    }
    Instr many = WithSpline(2, xs, ys);
    const double ref = Compliance(many.Record(), 57.5, false);
    // The points stay the same and the count alone changes, so the result must be exactly equal to
    // the one before.
    many.Set<std::int32_t>(PointsN, 5000);
    EXPECT_EQ(Compliance(many.Record(), 57.5, false), ref);
    // The points follow 2 + 0.01 (F - 1), which at 57.5 is 2.565.
    EXPECT_NEAR(ref, 1 / (2 + 0.01 * 56.5), 1e-12);  // a straight line stays straight
}

TEST(InstrumentCalibration, EffectiveRadius)
{
    // Sets the nominal and the measured radius; with no fit type set, the choice is between these
    // two.
    auto ind = [](double nominal, double ist) {
        return Ind().Set<std::uint8_t>(IndTyp, 2).Set<double>(IndRadius, nominal).Set<double>(IstRadius, ist);
    };
    // R(h) = 40 + 2 h over 0.5..5 µm (formula 1).
    auto fitted = [&](double ist, int formula, double c0, double c1v) {
        return ind(50, ist)
            .Set<std::uint8_t>(Fittype, 4)
            .Set<std::uint8_t>(Formula1, std::uint8_t(formula))
            .Set<double>(Start1, 0.5)
            .Set<double>(End1, 5)
            .Set<double>(c1, c0)
            .Set<double>(c1 + 8, c1v);
    };
    // A usable fit comes first, then a measured radius, then the nominal one. At depth 2 the fit
    // gives 40 + 4 = 44, and at depth 0 it is held at 0.5 and gives 41. With -40 as constant it
    // would give -36, so the measured 48.5 is taken.
    struct Case {
        const char* what;
        Ind in;
        double h, expected;
    } cases[] = {
        {"no measured radius", ind(50, 0), 1, 50},
        {"measured radius", ind(50, 48.5), 1, 48.5},
        {"measured radius below 0.001", ind(50, 0.0009), 1, 50},
        {"fit type 4 without formula", fitted(48.5, 0, 40, 2).Set<std::uint8_t>(Formula1, 0), 1, 48.5},
        {"fit type 4 without formula or radius", fitted(0, 0, 40, 2), 1, 50},
        {"fit type 3 ignored", fitted(48.5, 1, 40, 2).Set<std::uint8_t>(Fittype, 3), 1, 48.5},
        {"fit inside its range", fitted(48.5, 1, 40, 2), 2, 44},
        {"fit above its range", fitted(48.5, 1, 40, 2), 9, 50},
        {"depth 0 held at the fit's start", fitted(48.5, 1, 40, 2), 0, 41},
        {"depth 0 evaluated at 1e-6", fitted(48.5, 1, 40, 2).Set<double>(Start1, 0), 0, 40 + 2e-6},
        {"negative fitted radius", fitted(48.5, 1, -40, 2), 2, 48.5},
        {"formula 30", fitted(48.5, 30, 40, 2), 2, 48.5},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(EffRadius(c.in.Record(), c.h), c.expected) << c.what;
}

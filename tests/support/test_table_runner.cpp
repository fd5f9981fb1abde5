// The table runner: which rows pass, what a failure prints and which row it names as the worst.

#include "support/TableRunner.h"

#include <limits>

namespace {

using TensoriaTest::TableRunner;
using TensoriaTest::Tolerance;

// Gives the table runner rows whose outcome is known and checks the pass flag, the failure text
// and the choice of the worst row. Single rows are judged first, each in a table of its own, then
// tables with several rows, where scores relative to the tolerance decide, and last the RunTable
// shortcut.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TableRunner, RowPassesWithinAbsolutePlusRelativeTolerance)
{
    struct Case {
        const char* label;
        double expected, actual;
        Tolerance tol;
        bool pass;
    };
    // The allowed difference is abs + rel·|expected|: 0.005 · 200 = 1 for the relative rows, 0.5 +
    // 0.001 · 100 = 0.6 where the bounds add up. Rows with a NaN or an unequal infinity fail even
    // with the huge tolerance 1e300.
    const Case cases[] = {
        {"equal, no tolerance", 0.25, 0.25, {}, true},
        {"one ulp off, no tolerance", 1.0, 1.0 + 2.3e-16, {}, false},
        {"on the absolute bound", 0.0, 0.5, {0.5, 0}, true},
        {"past the absolute bound", 0.0, 0.5000001, {0.5, 0}, false},
        {"on the relative bound", -200.0, -201.0, {0, 0.005}, true},
        {"past the relative bound", -200.0, -201.01, {0, 0.005}, false},
        {"bounds add up", 100.0, 100.6, {0.5, 0.001}, true},
        {"NaN against NaN", kNaN, kNaN, {}, true},
        {"NaN result", 1.0, kNaN, {1e300, 1}, false},
        {"NaN expected", kNaN, 1.0, {1e300, 1}, false},
        {"same infinity", kInf, kInf, {}, true},
        {"opposite infinities", kInf, -kInf, {1e300, 1}, false},
        {"infinity against a large number", 1e300, kInf, {1e300, 1}, false},
    };
    for (const Case& c : cases) {
        // A new table for each case, so that result() speaks for this row alone.
        TableRunner t("case");
        EXPECT_EQ(t.row(c.label, c.expected, c.actual, c.tol), c.pass) << c.label;
        EXPECT_EQ(bool(t.result()), c.pass) << c.label;
    }
}

TEST(TableRunner, FailureListsFailingRowsAndNamesTheWorstRelativeToItsTolerance)
{
    TableRunner t("stresses", {0, 1e-3});
    // Allowed is 0.001 · 5 = 0.005, the difference only 0.001.
    t.row("passes", 5.0, 5.001);
    t.row("large", 1000.0, 1002.0);  // 2 × allowed
    t.row("small", 1.0, 1.003);      // 3 × allowed, the smaller difference
    const ::testing::AssertionResult r = t.result();
    ASSERT_FALSE(r);
    const std::string text = r.message();
    EXPECT_NE(text.find("stresses: 2 of 3 rows outside the tolerance"), std::string::npos) << text;
    EXPECT_EQ(text.find("passes"), std::string::npos) << text;
    EXPECT_NE(text.find("large"), std::string::npos) << text;
    EXPECT_NE(text.find("1002"), std::string::npos) << text;   // actual
    // The difference column is padded on the left and followed by two spaces, so this finds the 2
    // there and not the one in "2 of 3".
    EXPECT_NE(text.find("  2  "), std::string::npos) << text;  // difference
    EXPECT_NE(text.find("worst row: small (difference 3 × allowed)"), std::string::npos) << text;
    EXPECT_EQ(t.failures(), 2);
    EXPECT_EQ(t.worst()->label, "small");
}

TEST(TableRunner, NaNIsTheWorstRowAndAnEmptyTableFails)
{
    TableRunner t("field", {1e-9, 0});
    t.row("far off", 0.0, 1.0);
    t.row("lost", 0.0, kNaN);
    t.row("far off too", 0.0, 2.0);
    // The NaN scores infinity, above the 1e9 and 2e9 of its neighbours; it stands in the middle so
    // that its position cannot decide.
    EXPECT_EQ(t.worst()->label, "lost");
    EXPECT_NE(std::string(t.result().message()).find("worst row: lost (difference not within any tolerance)"),
              std::string::npos);

    EXPECT_FALSE(TableRunner("nothing").result());
}

TEST(TableRunner, RunTableTakesCasesWithLabelAndExpectedValue)
{
    struct Case {
        std::string label;
        double x, expected;
    };
    const std::vector<Case> cases = {{"x = 1", 1, 1}, {"x = 2", 2, 4}, {"x = 3", 3, 9}};
    EXPECT_TRUE(TensoriaTest::RunTable("squares", cases, {}, [](const Case& c) { return c.x * c.x; }));
    // 3x gives 3, 6 and 9 against 1, 4 and 9: only the last row passes. With no tolerance both
    // misses score infinity, and the first of equals, x = 1, is named.
    const auto r = TensoriaTest::RunTable("squares", cases, {}, [](const Case& c) { return c.x * 3; });
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("worst row: x = 1"), std::string::npos) << r.message();
}

}  // namespace

// Level values of the level dialog: equal steps, rounding, shown texts, typed texts and files.

#include "Levels.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Results;

// Covers the level dialog from its arithmetic to its state. EquallySpacedLevels divides a range
// into equal steps and can round them by RoundingStep, FormatLevel and CheckLevelText turn values
// and typed input into grid texts, and LevelEditor combines these with level files. The editor
// keeps count and range as its state and derives the levels from them; typed texts change the grid
// without touching the levels. A saved file takes the grid's texts, and reading it sets count and
// range again.
TEST(Levels, EqualStepsRoundedBySpan)
{
    struct Case {
        double from, to;
        int count;
        bool round;
        std::vector<double> expected;
    };
    // The step is (to - from) / (count - 1), and rounding comes after: 100 / 6 = 16.667 becomes
    // 16.7 on a grid of 0.1. Rounding applies to the end values too, so 0.5 turns into 0.
    const Case cases[] = {
        {0, 100, 7, true, {0, 16.7, 33.3, 50, 66.7, 83.3, 100}},  // span 100 rounds to 0.1
        {0, 1500, 4, true, {0, 500, 1000, 1500}},                 // step 10
        {0, 100, 7, false, {0, 100.0 / 6, 200.0 / 6, 50, 400.0 / 6, 500.0 / 6, 100}},
        {-1, 1, 5, true, {-1, -0.5, 0, 0.5, 1}},
        {0, 0.125, 2, true, {0, 0.125}},       // span 0.125 rounds to 0.001
        {0.5, 200.5, 3, true, {0, 100, 200}},  // step 1, halves go to the even neighbour
        {1.5, 201.5, 3, true, {2, 102, 202}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = EquallySpacedLevels(c.from, c.to, c.count, c.round);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9) << c.from << ".." << c.to << " level " << i;
    }
}

TEST(Levels, RoundingStepComparesStrictly)
{
    // A span equal to a limit still takes the finer step: 100 gives 0.1, while 100.001 gives 1. A
    // zero span gets the smallest step and not zero, so it can be divided by.
    const std::pair<double, double> cases[] = {{1e7, 1e4},   {1e6, 1000},  {100, 0.1},   {100.001, 1}, {1, 0.001},
                                               {0.5, 0.001}, {1e-4, 1e-7}, {2e-4, 1e-6}, {0, 1e-7}};
    for (const auto& [span, step] : cases) EXPECT_EQ(RoundingStep(span), step) << span;
}

TEST(Levels, ShownWithFiveSignificantDigits)
{
    const struct {
        double v;
        QChar sep;
        const char* text;
    } cases[] = {
        {100.0 / 6, u'.', "16.667"},
        {50, u'.', "50"},
        {0.5, u',', "0,5"},
        {12345, u'.', "12345"},
        {123456, u'.', "1.2346E5"},
        {100000, u'.', "1E5"},
        {1e-7, u'.', "1E-7"},
        {-2.5e-6, u',', "-2,5E-6"},
        {1e-5, u'.', "1E-5"},
        {0, u'.', "0"},
        {-0.0001234567, u'.', "-0.00012346"},
    };
    // From 1E5 upwards the text changes to an exponent without plus sign or leading zeros: 12345
    // stays plain, 123456 becomes 1.2346E5.
    for (const auto& c : cases) EXPECT_EQ(FormatLevel(c.v, c.sep).toStdString(), c.text) << c.v;
}

TEST(Levels, TypedTextsAreCheckedCharacterByCharacter)
{
    const struct {
        QChar sep;
        const char* typed;
        const char* shown;  // null: refused
    } cases[] = {
        {u'.', "E5", nullptr}, {u'.', "1E5", "1E5"},  {u'.', "0,5", "0.5"},     {u'.', ".5", nullptr},
        {u'.', ",5", ".5"},    {u'.', "1x", nullptr}, {u'.', "-2e-3", "-2e-3"}, {u',', "0.5", "0,5"},
        {u',', ",5", nullptr}, {u'.', "e5", "e5"},
    };
    for (const auto& c : cases) {
        // The foreign separator is replaced by the chosen one, so 0,5 comes back as 0.5 when the
        // point is set. The spelling of an exponent is kept.
        const auto got = CheckLevelText(QString::fromLatin1(c.typed), c.sep);
        if (!c.shown)
            EXPECT_FALSE(got.has_value()) << c.typed;
        else
            EXPECT_EQ(got.value_or(QStringLiteral("<refused>")).toStdString(), c.shown) << c.typed;
    }
}

// The level dialog's state: what the grid shows, what files and typed texts change.
TEST(LevelEditor, GridTextsFollowCountRangeAndRounding)
{
    LevelEditor e(7, 0, 100, true);
    EXPECT_EQ(e.texts(), (QStringList{"0", "16.7", "33.3", "50", "66.7", "83.3", "100"}));
    e.setRound(false);
    EXPECT_EQ(e.texts().at(1), QStringLiteral("16.667"));
    e.setCount(60);  // the count field holds 5..50, as the graph window's
    EXPECT_EQ(e.count(), 50);
    EXPECT_EQ(e.levels().size(), 50u);
    // Equal ends would make all levels the same, so the upper end is moved up by kMinSpan.
    e.setRange(5, 5);  // to stays above from
    EXPECT_EQ(e.to(), 5 + LevelEditor::kMinSpan);
    e.setRange(-1e15, 1e15);
    EXPECT_EQ(e.from(), -LevelEditor::kRangeLimit);
    EXPECT_EQ(e.to(), LevelEditor::kRangeLimit);
}

TEST(LevelEditor, TypedTextsStayInTheGridOnly)
{
    LevelEditor e(5, 0, 4, false);
    EXPECT_TRUE(e.editText(1, QStringLiteral("1E5")));
    EXPECT_EQ(e.texts().at(1), QStringLiteral("1E5"));
    // The level stays at 0 + 1 * 4 / 4 = 1, although its cell now shows 1E5.
    EXPECT_EQ(e.levels().at(1), 1.0);
    EXPECT_FALSE(e.editText(2, QStringLiteral("E5")));
    EXPECT_EQ(e.texts().at(2), QStringLiteral("2"));
    // A row beyond the five levels is refused like a bad text.
    EXPECT_FALSE(e.editText(7, QStringLiteral("1")));
}

TEST(LevelEditor, FilesSetCountAndRangeOnlyWhenReadInFull)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("typed.LEV"));
    LevelEditor e(5, 0, 4, false);
    e.decimalSeparator = u',';
    ASSERT_TRUE(e.editText(4, QStringLiteral("20.5")));  // typed, written as shown: "20,5"
    ASSERT_TRUE(e.saveFile(name).ok());

    // Starts with another count and range, so the values checked below can only come from the
    // file.
    LevelEditor r(30, -1, 1, false);
    ASSERT_TRUE(r.readFile(name).ok());
    EXPECT_EQ(r.count(), 5);
    EXPECT_EQ(r.from(), 0.0);
    EXPECT_EQ(r.to(), 20.5);
    // The file holds 2 in this place, but the level is recomputed from the ends: 2 * 20.5 / 4 =
    // 10.25.
    EXPECT_EQ(r.levels().at(2), 10.25);

    // The largest count of the graph window goes through a file whole.
    LevelEditor most(50, 0, 49, false);
    const QString fifty = dir.filePath(QStringLiteral("fifty.LEV"));
    ASSERT_TRUE(most.saveFile(fifty).ok());
    LevelEditor back(5, 0, 1, false);
    ASSERT_TRUE(back.readFile(fifty).ok());
    EXPECT_EQ(back.count(), 50);
    EXPECT_EQ(back.levels().back(), 49.0);

    QFile bad(dir.filePath(QStringLiteral("bad.LEV")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("51\r\n1\r\n2\r\n");
    bad.close();
    const QStringList before = r.texts();
    EXPECT_EQ(r.readFile(bad.fileName()).code, Tensoria::StatusCode::IoError);
    EXPECT_EQ(r.count(), 5);
    EXPECT_EQ(r.to(), 20.5);
    EXPECT_EQ(r.texts(), before);
}

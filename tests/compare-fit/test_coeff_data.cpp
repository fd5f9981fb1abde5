// The coefficient dialog's cell rules.

#include "CoeffData.h"

#include <gtest/gtest.h>

using namespace CoeffForm;

// A rejected entry must give back the third argument, here "7.25", unchanged. An accepted one
// returns as typed except for its separator, so "1.5" becomes "1,5" for a comma user.
TEST(CoeffCells, TypedTextChecks)
{
    struct Case {
        const char* typed;
        QChar sep;
        bool accepted;
        const char* shown;
    } cases[] = {
        {"1,5", u'.', true, "1.5"},   // the other separator becomes the user's
        {".5", u'.', false, "7.25"},  // the separator may not come first
        {"E5", u'.', false, "7.25"},     {"2.5E-3", u'.', true, "2.5E-3"},
        {"2.5e-3", u'.', false, "7.25"},  // lower-case e is no accepted character
        {"1.5", u',', true, "1,5"},      {"-3", u',', true, "-3"},
        {"1 5", u'.', false, "7.25"},
    };
    for (const Case& c : cases) {
        const TCellCheck r = CheckCell(QString::fromLatin1(c.typed), c.sep, QStringLiteral("7.25"));
        EXPECT_EQ(r.accepted, c.accepted) << c.typed;
        EXPECT_EQ(r.text, QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST(CoeffCells, OkStoresNothingWithAnUnreadableCell)
{
    FitMath::TCoefficientArray c{1, 2, 3};
    // The result is the zero-based index of the unreadable cell, here 1 for "1..5"; an empty cell
    // is unreadable too.
    EXPECT_EQ(ReadCells({QStringLiteral("4"), QStringLiteral("1..5"), QStringLiteral("6")}, u'.', c), 1);
    EXPECT_EQ(ReadCells({QStringLiteral("4"), QStringLiteral("5"), QString()}, u'.', c), 2);
    // Cells ahead of the bad one were valid, yet none of them may reach the array.
    EXPECT_EQ(c, (FitMath::TCoefficientArray{1, 2, 3}));
    // -1 reports success, and the array shrinks from three entries to the two cells given.
    EXPECT_EQ(ReadCells({QStringLiteral("4,5"), QStringLiteral("-1E2")}, u',', c), -1);
    EXPECT_EQ(c, (FitMath::TCoefficientArray{4.5, -100}));
}

// The number formatter: general and fixed format rounded on the exact decimal value of the double.
// Expected texts follow from the exact binary values (e.g. 2.675 is 2.67499999999999982236...,
// 0.125 and 99999.5 are exact ties), not from the formatter's output.

#include "NumberFormat.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct GeneralCase {
    double value;
    int precision, digits;
    char16_t sep;
    const char* expected;
};

TEST(NumberFormat, GeneralFormatTable)
{
    const GeneralCase cases[] = {
        {99999.5, 5, 4, u'.', "1E0005"},  // exact tie rounds away from zero, carries into a 6th digit
        {99999.4, 5, 4, u'.', "99999"},
        {0.00001, 5, 4, u'.', "1E-0005"},  // e = -4 < -3: scientific
        {0.0001, 5, 4, u'.', "0.0001"},    // e = -3: still fixed
        {1234567, 5, 4, u'.', "1.2346E0006"},
        {1234567, 5, 2, u'.', "1.2346E06"},  // Digits 2 pads to two places
        {1234567, 5, 6, u'.', "1.2346E6"},   // Digits above 4: no padding
        {1234567, 5, 4, u',', "1,2346E0006"},
        {12.5, 5, 4, u',', "12,5"},
        {12.5, 5, 4, u'.', "12.5"},
        {3, 5, 4, u'.', "3"},
        {0.5, 5, 4, u'.', "0.5"},
        {12345, 5, 4, u'.', "12345"},         // e = precision: fixed
        {123456, 5, 4, u'.', "1.2346E0005"},  // e = 6 > 5
        {100000, 6, 4, u'.', "100000"},
        {0.125, 2, 4, u'.', "0.13"},  // exact tie
        {2.675, 3, 4, u'.', "2.67"},  // below the tie in binary
        {1.005, 3, 4, u'.', "1"},     // 1.00499999999999989...
        {0.15, 1, 4, u'.', "0.1"},    // 0.1499999999999999944...
        {-0.00012345, 3, 4, u'.', "-0.000123"},
        {-1234567, 5, 4, u'.', "-1.2346E0006"},
        {1e21, 15, 4, u'.', "1E0021"},
        {1e-300, 5, 4, u'.', "1E-0300"},
        {1.0 / 3.0, 15, 4, u'.', "0.333333333333333"},
        {0.1, 15, 4, u'.', "0.1"},
        {0.0, 5, 4, u'.', "0"},
        {9.99995, 5, 4, u'.', "10"},  // 9.99995000000000011...: up, with a carry
        {std::numeric_limits<double>::quiet_NaN(), 5, 4, u'.', "NAN"},
        {-std::numeric_limits<double>::infinity(), 5, 4, u'.', "-INF"},
    };
    for (const GeneralCase& c : cases)
        EXPECT_EQ(NumberFormat::FormatGeneral(c.value, c.precision, c.digits, QChar(c.sep)).toStdString(), c.expected)
            << "value " << c.value << " precision " << c.precision << " digits " << c.digits;
}

TEST(NumberFormat, FixedFormatTable)
{
    const struct {
        double value;
        int decimals;
        char16_t sep;
        const char* expected;
    } cases[] = {
        {2.675, 2, u'.', "2.67"},
        {0.125, 2, u'.', "0.13"},
        {9.995, 2, u'.', "9.99"},  // 9.99499999999999921...
        {0.5, 0, u'.', "1"},
        {-2.5, 0, u'.', "-3"},
        {1234.5678, 1, u',', "1234,6"},
        {-0.004, 2, u'.', "0.00"},  // rounds to zero: no sign
        {999.996, 2, u'.', "1000.00"},
        {1e20, 3, u'.', "100000000000000000000.000"},
        {0.0, 3, u'.', "0.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::FormatFixed(c.value, c.decimals, QChar(c.sep)).toStdString(), c.expected)
            << "value " << c.value << " decimals " << c.decimals;
}

TEST(NumberFormat, ReadingNumbers)
{
    const struct {
        const char* text;
        char16_t sep;
        bool ok;
        double value;
    } floats[] = {
        {"1.5", u'.', true, 1.5},   {" 1,5 ", u',', true, 1.5},
        {"1,5", u'.', false, 0},    {"-1.5e-3", u'.', true, -0.0015},
        {"+2E+2", u'.', true, 200}, {".5", u'.', true, 0.5},
        {"", u'.', false, 0},       {"1e", u'.', false, 0},
        {"-", u'.', false, 0},      {"1.2.3", u'.', false, 0},
        {"1 000", u'.', false, 0},  {"e5", u'.', false, 0},
    };
    for (const auto& c : floats) {
        double v = -99;
        EXPECT_EQ(NumberFormat::TextToFloat(QString::fromLatin1(c.text), QChar(c.sep), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    const struct {
        const char* text;
        bool ok;
        int value;
    } ints[] = {
        {"42", true, 42},         {" -7", true, -7},
        {"+3", true, 3},          {"$1F", true, 31},
        {"0x10", true, 16},       {"1.0", false, 0},
        {"", false, 0},           {"--1", false, 0},
        {"2147483648", false, 0}, {"-2147483648", true, std::numeric_limits<int>::min()},
    };
    for (const auto& c : ints) {
        int v = -99;
        EXPECT_EQ(NumberFormat::TextToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Thousands grouping of the integer part only; exponent forms and a separator equal to the
// decimal one leave the text alone.
TEST(NumberFormat, GroupThousandsTable)
{
    const struct {
        const char* in;
        char decimal, group;
        const char* out;
    } cases[] = {
        {"1234567.891", '.', ',', "1,234,567.891"}, {"-123456", '.', ',', "-123,456"},
        {"-123", '.', ',', "-123"},                 {"999.5", '.', ',', "999.5"},
        {"1000,25", ',', '.', "1.000,25"},          {"1000.25", '.', '.', "1000.25"},
        {"1.5E+0003", '.', ',', "1.5E+0003"},       {"", '.', ',', ""},
        {"123456E+3", '.', ',', "123456E+3"},       {"INF", '.', ',', "INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::GroupThousands(QString::fromLatin1(c.in), QChar::fromLatin1(c.decimal),
                                               QChar::fromLatin1(c.group)),
                  QString::fromLatin1(c.out))
            << c.in;
}

}  // namespace

#pragma once

// Table checks for GoogleTest: rows of expected and actual values, reported as one assertion that
// prints expected, actual and difference for every failing row and names the worst row.
//
//     TensoriaTest::TableRunner t("σzz on the axis (Johnson 3.4)", {.abs = 1e-9, .rel = 1e-6});
//     for (const Case& c : cases) t.row(c.label, c.expected, Compute(c));
//     EXPECT_TRUE(t.result());

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TensoriaTest {

/// A row passes when |actual − expected| ≤ abs + rel·|expected|; a NaN passes only against a NaN.
struct Tolerance {
    double abs = 0;
    double rel = 0;
};

class TableRunner {
public:
    struct Row {
        std::string label;
        double expected = 0, actual = 0;
        double allowed = 0;  ///< abs + rel·|expected|
        double score = 0;    ///< |difference| / allowed: above 1 fails; infinite for a NaN or a miss at 0 allowed
        bool pass() const { return score <= 1; }
    };

    explicit TableRunner(std::string title, Tolerance tol = {}) : m_title(std::move(title)), m_tol(tol) {}

    /// Adds a row with the table's tolerance; true when it passes.
    bool row(std::string_view label, double expected, double actual) { return row(label, expected, actual, m_tol); }
    /// Adds a row with its own tolerance; true when it passes.
    bool row(std::string_view label, double expected, double actual, Tolerance tol)
    {
        Row r{std::string(label), expected, actual, tol.abs + tol.rel * std::abs(expected), 0};
        const double diff = std::abs(actual - expected);
        constexpr double inf = std::numeric_limits<double>::infinity();
        if (std::isnan(expected) || std::isnan(actual))
            r.score = std::isnan(expected) && std::isnan(actual) ? 0 : inf;
        else if (expected == actual)  // also the same infinity
            r.score = 0;
        else if (std::isnan(diff) || std::isinf(diff))
            r.score = inf;
        else
            r.score = r.allowed > 0 ? diff / r.allowed : inf;
        m_rows.push_back(std::move(r));
        return m_rows.back().pass();
    }

    const std::vector<Row>& rows() const { return m_rows; }
    /// The row with the largest difference relative to its tolerance (the first of equals); null when empty.
    const Row* worst() const
    {
        const auto it = std::max_element(m_rows.begin(), m_rows.end(),
                                         [](const Row& a, const Row& b) { return a.score < b.score; });
        return it == m_rows.end() ? nullptr : &*it;
    }
    int failures() const
    {
        return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return !r.pass(); }));
    }

    /// Success when every row passes (an empty table fails: its cases were lost); otherwise the failing
    /// rows with expected, actual, difference and allowed difference, and the worst row.
    ::testing::AssertionResult result() const
    {
        if (m_rows.empty()) return ::testing::AssertionFailure() << m_title << ": the table has no rows";
        const int failed = failures();
        const Row& w = *worst();
        if (failed == 0) return ::testing::AssertionSuccess() << m_title << ": worst row " << w.label;
        std::size_t width = 3;
        for (const Row& r : m_rows)
            if (!r.pass()) width = std::max(width, r.label.size());
        std::string text = m_title + ": " + std::to_string(failed) + " of " + std::to_string(m_rows.size()) +
                           " rows outside the tolerance\n";
        text += Line(width, "row", "expected", "actual", "difference", "allowed");
        for (const Row& r : m_rows)
            if (!r.pass())
                text += Line(width, r.label, Number(r.expected, 17), Number(r.actual, 17),
                             Number(r.actual - r.expected, 3), Number(r.allowed, 3));
        text += "worst row: " + w.label + " (difference " +
                (std::isinf(w.score) ? std::string("not within any tolerance") : Number(w.score, 3) + " × allowed") +
                ")";
        return ::testing::AssertionFailure() << text;
    }

private:
    static std::string Number(double v, int digits)
    {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        return buf;
    }
    static std::string Line(std::size_t width, const std::string& label, const std::string& expected,
                            const std::string& actual, const std::string& diff, const std::string& allowed)
    {
        char buf[512];
        std::snprintf(buf, sizeof buf, "  %-*s  %24s  %24s  %10s  %10s\n", int(width), label.c_str(), expected.c_str(),
                      actual.c_str(), diff.c_str(), allowed.c_str());
        return buf;
    }

    std::string m_title;
    Tolerance m_tol;
    std::vector<Row> m_rows;
};

/// Runs a table of cases, each with members `label` and `expected`, through `actual(case)` and checks
/// the results within tol.
template <class Cases, class Actual>
::testing::AssertionResult RunTable(std::string title, const Cases& cases, Tolerance tol, Actual&& actual)
{
    TableRunner t(std::move(title), tol);
    for (const auto& c : cases) t.row(c.label, c.expected, actual(c));
    return t.result();
}

}  // namespace TensoriaTest

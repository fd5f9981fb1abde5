/*
 * Lets a test ask with one call whether two models are identical in what the solvers read and
 * write. SameModel goes through the fields in a fixed order and returns at the first mismatch,
 * leaving the comparison of doubles and vectors to the helpers in detail. The answer is a
 * GoogleTest AssertionResult, so EXPECT_TRUE around the call prints the field's name on failure.
 */
#pragma once

// Equality of two model values for the tests: the solver-facing part (load case, stack, options
// and the values the solvers write back) compared through the records' byte images, naming the
// first field that differs.

#include "Parameter.h"
#include "ParameterRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace TensoriaTest {

namespace detail {
// Comparing bytes is stricter than == in one way and looser in another: 0.0 and -0.0 differ, while
// a NaN equals a NaN with the same bits.
inline bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The sizes are compared first because the loop indexes b by the length of a. Two empty vectors
// count as equal.
template <class T> bool SameRecords(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Parameter::RecordBytes(a[i]) != Parameter::RecordBytes(b[i])) return false;
    return true;
}

// Not written as a == b, which would compare the elements with the == of double and lose the
// bitwise rule.
inline bool SameDoubles(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameDouble(a[i], b[i])) return false;
    return true;
}
}  // namespace detail

/// Success when the two models agree bit for bit in every field a solver reads or writes; otherwise
/// the name of the first field that differs.
inline ::testing::AssertionResult SameModel(const Parameter::Model& a, const Parameter::Model& b)
{
    using namespace detail;
    const auto differs = [](const char* field) {
        return ::testing::AssertionFailure() << "model differs in " << field;
    };
    // The order decides what is reported: if both Par and Mat differ, only Par is named, so a
    // mismatch further down can stay hidden until the first is resolved.
    if (Parameter::RecordBytes(a.Par) != Parameter::RecordBytes(b.Par)) return differs("Par");
    if (Parameter::RecordBytes(a.Ind) != Parameter::RecordBytes(b.Ind)) return differs("Ind");
    if (a.schichten != b.schichten) return differs("schichten");
    if (!SameRecords(a.Mat, b.Mat)) return differs("Mat");
    if (!SameDoubles(a.Dicken, b.Dicken)) return differs("Dicken");
    if (!SameDoubles(a.hh, b.hh)) return differs("hh");
    if (!SameRecords(a.LastMat, b.LastMat)) return differs("LastMat");
    if (!SameDoubles(a.Lastdi, b.Lastdi)) return differs("Lastdi");
    if (!SameRecords(a.IntStress, b.IntStress)) return differs("IntStress");
    if (a.InternalStressesDefined != b.InternalStressesDefined) return differs("InternalStressesDefined");
    if (!SameDouble(a.MaxIntStressDepth, b.MaxIntStressDepth)) return differs("MaxIntStressDepth");
    if (a.geo != b.geo) return differs("geo");
    if (a.spitze != b.spitze) return differs("spitze");
    if (a.ContactMode != b.ContactMode) return differs("ContactMode");
    if (a.KoordinateType != b.KoordinateType) return differs("KoordinateType");
    if (a.stress != b.stress) return differs("stress");
    if (a.accuracy != b.accuracy) return differs("accuracy");
    // Both flags share one message, so the name does not tell which of them differs.
    if (a.SubtractHyd != b.SubtractHyd || a.Normalized != b.Normalized) return differs("SubtractHyd/Normalized");
    // The first entry fixes the tuple type and the braced ones are converted to it, so a further
    // value needs just its pair and its name.
    for (auto [x, y, n] : {std::tuple{a.wwi0, b.wwi0, "wwi0"},
                           {a.ww0, b.ww0, "ww0"},
                           {a.wwa, b.wwa, "wwa"},
                           {a.uu0, b.uu0, "uu0"},
                           {a.wmax, b.wmax, "wmax"}})
        if (!SameDouble(x, y)) return differs(n);
    // Lower and upper limits, Delta and aPos are reported together as the plot range.
    if (Parameter::RecordBytes(a.Pmin) != Parameter::RecordBytes(b.Pmin) ||
        Parameter::RecordBytes(a.Pmax) != Parameter::RecordBytes(b.Pmax) ||
        Parameter::RecordBytes(a.Delta) != Parameter::RecordBytes(b.Delta) ||
        Parameter::RecordBytes(a.aPos) != Parameter::RecordBytes(b.aPos))
        return differs("plot range");
    // A difference in TimesContact is reported as AutoRange too, so look at both when this name
    // appears.
    if (a.AutoRange != b.AutoRange || !SameDouble(a.TimesContact, b.TimesContact)) return differs("AutoRange");
    return ::testing::AssertionSuccess();
}

}  // namespace TensoriaTest

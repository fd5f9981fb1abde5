#pragma once

// The series orders of the layered solver: the highest each coating count resolves, and the order
// the program runs by default.

namespace Multilayer {

/// Highest series order of one, two and three coatings: above it the image amplitudes cancel beyond
/// what the summation resolves (one coating loses its digits above 14; two and three coatings sum as
/// at 10 and 8), so a larger order is lowered to it. Two and three coatings default one order below:
/// the self-check (SelfChecked) takes the highest where the default leaves a field estimated off.
constexpr int HighestSeriesOrder(int coatings) { return coatings <= 1 ? 14 : coatings == 2 ? 10 : 8; }

/// Series order of a sphere's field by default: the lowest order from which the field stops
/// changing over the grid of the accuracy tests for most stacks (one coating 8; two coatings 9 and
/// three coatings 7, where the extrapolations over the round trips and the raise of A11 take effect:
/// below it two coatings are up to 28 % of the largest |uz| off, three coatings up to 50 %). A
/// tangential load sums the same passes: it takes the same order. A sphere's or a flat punch's field
/// is summed in the transform domain instead, at this order and at every other (SelfChecked): the
/// order governs only the fields the transform-domain evaluator refuses.
constexpr int DefaultSeriesOrder(int coatings) { return coatings <= 1 ? 8 : coatings == 2 ? 9 : 7; }

}  // namespace Multilayer

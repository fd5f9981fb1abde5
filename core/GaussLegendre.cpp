/*
 * Integrates F over an interval with a fixed Gauss-Legendre rule. The point count N picks a slice
 * of the node and weight tables, the nodes on -1..1 are mapped onto A..B, and the weighted values
 * are summed. Root and Weight must match entry by entry, and PointKey must follow any change in
 * their length.
 */
#include "GaussLegendre.h"

#include <string>

namespace GaussLegendre {

namespace {

// Supported point counts; rule k uses the entries PointKey[k] .. PointKey[k+1]-1 of Root/Weight.
constexpr int PointCount[7] = {2, 3, 4, 5, 6, 10, 15};
// For N = 5, k is 3 and the slice is entries 5..7: the node 0 once and two pairs, which makes 1 +
// 2 * 2 = 5 calls of F.
constexpr int PointKey[8] = {0, 1, 3, 5, 8, 11, 16, 24};

// Non-negative nodes on -1..1 and their weights, rounded to 15 decimals. A node 0 stands for
// itself, every other node for the pair +-node.
constexpr double Root[24] = {
    0.577350269189626,  // 2
    0.0,
    0.774596669241483,  // 3
    0.339981043584856,
    0.861136311594053,  // 4
    0.0,
    0.538469310105683,
    0.906179845938664,  // 5
    0.238619186083197,
    0.661209386466265,
    0.932469514203152,  // 6
    0.148874338981631,
    0.433395394129247,
    0.679409568299024,
    0.865063366688985,
    0.973906528517172,  // 10
    0.0,
    0.201194093997435,
    0.394151347077563,
    0.570972172608539,
    0.724417731360170,
    0.848206583410427,
    0.937273392400706,
    0.987992518020485,  // 15
};
constexpr double Weight[24] = {
    1.0,
    0.888888888888889,
    0.555555555555556,
    0.652145154862546,
    0.347854845137454,
    0.568888888888889,
    0.478628670499366,
    0.236926885056189,
    0.467913934572691,
    0.360761573048139,
    0.171324492379170,
    0.295524224714753,
    0.269266719309996,
    0.219086362515982,
    0.149451349150581,
    0.066671344308688,
    0.202578241925561,
    0.198431485327112,
    0.186161000015562,
    0.166269205816994,
    0.139570677926154,
    0.107159220467172,
    0.070366047488108,
    0.030753241996117,
};

}  // namespace

double GaussLegendreQuadrature(double A, double B, int N, const TRealFunction& F)
{
    int k = -1;
    for (int i = 0; i < 7; ++i)
        if (PointCount[i] == N) {
            k = i;
            break;
        }
    if (k < 0) throw EQuadratureError("GaussLegendre:  " + std::to_string(N) + "-point formula not implemented.");

    const double half = (B - A) / 2;
    const double mid = (B + A) / 2;
    double sum = 0;
    for (int i = PointKey[k]; i < PointKey[k + 1]; ++i) {
        // The centre node is stored as an exact 0, so the comparison is reliable; taken as a pair
        // it would count F(mid) twice.
        if (Root[i] != 0) {
            const double up = F(mid + Root[i] * half);
            const double down = F(mid - Root[i] * half);
            sum += Weight[i] * (up + down);
        } else {
            sum += Weight[i] * F(mid);
        }
    }
    // The weights of a rule add up to 2 over its full set of nodes, so F = 1 gives half * 2 = B -
    // A, up to rounding.
    return half * sum;
}

}  // namespace GaussLegendre

/*
 * Works out where an extremum search looks in each layer and where it starts. DepthTable adds up
 * the thicknesses from the surface down, and GetSearchRange reads that table, in which layer j
 * lies between hh[j + 1] and hh[j]. Both take a negative layer count as zero, and both need the
 * same count, since the table has exactly two entries more than there are coatings.
 */
#include "SearchRange.h"

#include <algorithm>

namespace Tools {

std::vector<double> DepthTable(const std::vector<double>& thickness, int schichten)
{
    const int top = std::max(schichten, 0);
    std::vector<double> hh(std::size_t(top) + 2, 0.0);
    hh[0] = 1e12;
    // Runs from the top coating down because each depth builds on the one above; a missing
    // thickness counts as 0. With d[1] = 2 and d[2] = 1 the table becomes 1e12, 3, 1, 0.
    for (int j = top; j >= 1; --j)
        hh[std::size_t(j)] =
            hh[std::size_t(j) + 1] + (std::size_t(j) < thickness.size() ? thickness[std::size_t(j)] : 0);
    return hh;
}

std::vector<LayerRange> GetSearchRange(RangeRules rules, std::uint8_t astress, double a, double my, int schichten,
                                       const std::vector<double>& hh)
{
    const int top = std::max(schichten, 0);
    const bool crit = rules == RangeRules::CritLoad;
    const double w = crit ? 2.2 : 2.0;
    std::vector<LayerRange> out(std::size_t(top) + 1);
    for (int j = top; j >= 0; --j) {
        const double layTop = hh[std::size_t(j) + 1], bottom = hh[std::size_t(j)];
        const double d = bottom - layTop;
        LayerRange& L = out[std::size_t(j)];
        L.rect.l = -w * a;
        L.rect.r = w * a;
        L.rect.t = layTop;
        L.rect.b = j > 0 ? bottom : hh.size() > 1 && top > 0 ? hh[1] + 2 * a : 2 * a;
        // Only a coating can be cut here, as the substrate's rectangle is just 2a deep: with a =
        // 1, a coating from 0 to 10 is searched down to 2.5.
        if (L.rect.b > L.rect.t + 2.5 * a) L.rect.b = L.rect.t + 2.5 * a;
        double& x = L.startX;
        double& z = L.startY;
        if (astress == 1) {
            if (top == 0) {
                x = crit ? -1.1 * a : -a;
                z = crit ? 0.002 : a / 50;
            } else if (j == top) {
                x = crit ? -1.2 * a : -a;
                z = crit ? layTop + 0.003 : bottom / 20;
            } else if (j > 0) {
                x = a / 50;
                z = crit ? bottom - d / 50 : layTop + d / 10;
            } else {
                x = a / 50;
                z = crit ? hh[1] + 0.003 : hh[1] + a / 10;
            }
        } else {
            if (top == 0) {
                // Above 0.25 the start moves from below the contact centre to about x = -a, close
                // to the surface.
                if (my > 0.25) {
                    x = crit ? -1.1 * a : -a;
                    z = crit ? 0.002 : 0;
                } else {
                    x = a / 50;
                    z = a / 2;
                }
            } else if (j == top) {
                if (my > 0.25) {
                    x = -a;
                    z = bottom > a / 50 ? a / 50 : layTop + d / 10;
                } else {
                    x = a / 50;
                    z = bottom > a / 2 ? a / 2 : layTop + d / 2;
                }
            } else if (j > 0) {
                x = a / 50;
                z = layTop + d / 10;
            } else {
                x = a / 50;
                z = hh[1] + a / 10;
            }
        }
    }
    return out;
}

}  // namespace Tools

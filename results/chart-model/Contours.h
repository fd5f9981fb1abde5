#pragma once

// Contour lines and filled bands of a map on a regular grid (marching squares). Each cell is
// split into four triangles around its centre, whose value is the mean of the corners; this
// resolves saddle cells the same way for lines and bands. A cell with a non-finite corner is
// left out, so gaps stay empty. Results are flat arrays: no object per point.

#include "ChartModel.h"

#include <QPointF>

#include <span>
#include <vector>

namespace Results {

/// n levels in equal steps from the smallest to the largest finite value of the grid
/// (n >= 2; one level when all values are equal; none without a finite value).
std::vector<double> AutomaticLevels(const MapGrid& grid, int n);

/// The levels a contour series draws, ascending: its own (finite, distinct) when automatic levels
/// are off, else automatic.
std::vector<double> LevelsOf(const Series& series);

/// Polylines in chart coordinates (x, z); polyline k is points [start[k], start[k + 1]).
struct IsoLines {
    std::vector<QPointF> points;
    std::vector<int> start{0};
    std::vector<int> level;    ///< index of the polyline's level
    std::vector<char> closed;  ///< 1 when the polyline returns to its first point

    int count() const { return int(level.size()); }
    std::span<const QPointF> polyline(int k) const
    {
        return {points.data() + start[k], std::size_t(start[k + 1] - start[k])};
    }
};

/// Iso-lines of every level (levels ascending). Crossings join into polylines across cells.
IsoLines ComputeIsoLines(const MapGrid& grid, std::span<const double> levels);

/// Filled polygons; polygon k is points [start[k], start[k + 1]) in band band[k]. With n levels
/// band 0 lies below levels[0], band i between levels[i − 1] and levels[i], band n above the last.
struct Bands {
    std::vector<QPointF> points;
    std::vector<int> start{0};
    std::vector<int> band;

    int count() const { return int(band.size()); }
    std::span<const QPointF> polygon(int k) const
    {
        return {points.data() + start[k], std::size_t(start[k + 1] - start[k])};
    }
};

/// The band index of a value: the number of levels not above it.
int BandOf(std::span<const double> levels, double value);

/// Band polygons covering every cell without a gap (levels ascending).
Bands ComputeBands(const MapGrid& grid, std::span<const double> levels);

}  // namespace Results

/*
 * Turns a grid of values into iso-line polylines and filled band polygons. Both paths walk the
 * cells, take corners and centre from the same helper and treat a mixed cell as four triangles, so
 * lines and band borders rest on the same linear interpolation. Lines are gathered as loose
 * segments per level and joined afterwards by integer keys, not by comparing coordinates; bands
 * come from clipping triangles between two neighbouring levels. Both search the levels by
 * bisection and so need them ascending, which is how LevelsOf delivers them.
 */
#include "Contours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Results {

std::vector<double> AutomaticLevels(const MapGrid& grid, int n)
{
    const ValueRange r = FiniteRange(grid);
    if (!r.found) return {};
    // Without this exit a flat grid would get n copies of one value, since the step would be 0.
    if (r.maximum == r.minimum) return {r.minimum};
    // At least two levels keep n - 1 from being zero in the division. A range of 0 to 10 with n =
    // 5 gives the step 2.5 and the levels 0, 2.5, 5, 7.5, 10.
    n = std::max(n, 2);
    std::vector<double> levels(static_cast<std::size_t>(n));
    const double step = (r.maximum - r.minimum) / double(n - 1);
    for (int i = 0; i < n; ++i) levels[std::size_t(i)] = r.minimum + i * step;
    // Rounding in minimum + i * step can miss the maximum, and a last level slightly above it
    // would cross no cell.
    levels.back() = r.maximum;
    return levels;
}

std::vector<double> LevelsOf(const Series& series)
{
    if (series.contour.autoLevels || series.contour.levels.empty())
        return AutomaticLevels(series.grid, series.contour.levelCount);
    // Levels from elsewhere (a template, a copy) may come unordered: ascending, finite, distinct.
    std::vector<double> levels;
    // NaN breaks the ordering std::sort relies on, so it has to go before sorting. A list without
    // a finite value ends up empty; it does not fall back to automatic levels.
    for (double v : series.contour.levels)
        if (std::isfinite(v)) levels.push_back(v);
    std::sort(levels.begin(), levels.end());
    // std::unique drops only neighbouring duplicates, hence the sort first.
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

// A value equal to a level belongs to the band above it: with levels 1, 2, 3 the value 0.5 is in
// band 0, 2 in band 2 and 3 in band 3.
int BandOf(std::span<const double> levels, double value)
{
    return int(std::upper_bound(levels.begin(), levels.end(), value) - levels.begin());
}

namespace {

// A vertex of the triangle fan of one cell: position, value and a key that names the grid
// node or the cell centre it is, so that crossings found by neighbouring cells share keys.
struct Vertex {
    double x, z, v;
    std::uint64_t key;
};

enum KeyKind : std::uint64_t { kNode = 0, kEdgeX = 1, kEdgeZ = 2, kSpoke = 3, kCentre = 4 };

// The low three bits hold the kind, so a node, an edge and a cell with the same id get different
// keys; dividing by 8 gives the id back.
std::uint64_t Key(std::uint64_t id, KeyKind kind) { return id * 8 + kind; }

// A piece of an iso-line and the keys of the edges (or vertices) its ends lie on.
struct Segment {
    QPointF a, b;
    std::uint64_t ka, kb;
};

// The four corners (counter-clockwise) and the centre of cell (i, j); false when a corner is
// not finite.
bool CellVertices(const MapGrid& g, std::size_t i, std::size_t j, Vertex corner[4], Vertex& centre)
{
    const std::size_t nz = g.nz();
    // Node indices run fastest along z. With nz = 4, cell (1, 2) has the nodes 6, 10, 11, 7.
    const std::size_t n[4] = {i * nz + j, (i + 1) * nz + j, (i + 1) * nz + j + 1, i * nz + j + 1};
    const double xs[4] = {g.x[i], g.x[i + 1], g.x[i + 1], g.x[i]};
    const double zs[4] = {g.z[j], g.z[j], g.z[j + 1], g.z[j + 1]};
    double sum = 0;
    for (int k = 0; k < 4; ++k) {
        const double v = g.y[n[k]];
        // On this exit the corners before k are already overwritten and the centre is stale, so
        // callers must skip the cell.
        if (!std::isfinite(v)) return false;
        corner[k] = {xs[k], zs[k], v, Key(n[k], kNode)};
        sum += v;
    }
    const std::uint64_t cell = i * (nz - 1) + j;
    centre = {0.5 * (g.x[i] + g.x[i + 1]), 0.5 * (g.z[j] + g.z[j + 1]), 0.25 * sum, Key(cell, kCentre)};
    return true;
}

// Key of the grid edge between two corners, named by its lower node.
std::uint64_t GridEdgeKey(const Vertex& p, const Vertex& q)
{
    // Corners one apart are neighbours along z, corners nz apart neighbours along x; nz >= 2 keeps
    // the cases distinct. With nz = 4, nodes 6 and 7 give Key(6, kEdgeZ) = 50, nodes 6 and 10 give
    // Key(6, kEdgeX) = 49.
    const std::uint64_t a = std::min(p.key, q.key) / 8, b = std::max(p.key, q.key) / 8;
    return b - a == 1 ? Key(a, kEdgeZ) : Key(a, kEdgeX);
}

// Crossing of level L on the edge (p, q) whose ends lie on different sides (above: v >= L).
// Computed from the lower end upwards, so both cells sharing an edge find the same point.
void Crossing(const Vertex& p, const Vertex& q, double level, std::uint64_t edgeKey, QPointF& pt, std::uint64_t& key)
{
    const Vertex& lo = p.v < q.v ? p : q;
    const Vertex& hi = p.v < q.v ? q : p;
    // The ends lie on different sides, so lo.v < level <= hi.v: the divisor is not zero and t is
    // above 0. Ends 1 and 3 with level 2 give t = 0.5.
    const double t = (level - lo.v) / (hi.v - lo.v);
    // The level equals the upper vertex. Taking the vertex's own key lets segments arriving over
    // different edges join there; with edge keys the line would break at that vertex.
    if (t >= 1) {
        pt = QPointF(hi.x, hi.z);
        key = hi.key;
        return;
    }
    pt = QPointF(lo.x + t * (hi.x - lo.x), lo.z + t * (hi.z - lo.z));
    key = edgeKey;
}

// Segment of level L through triangle (a, b, c) with edge keys kab, kbc, kca; false when none.
bool TriangleSegment(const Vertex& a, const Vertex& b, const Vertex& c, std::uint64_t kab, std::uint64_t kbc,
                     std::uint64_t kca, double level, Segment& s)
{
    // The same "at or above" test as in BandOf, so a vertex exactly on a level counts as above it
    // for lines and bands alike.
    const bool ua = a.v >= level, ub = b.v >= level, uc = c.v >= level;
    if (ua == ub && ub == uc) return false;
    QPointF p[2];
    std::uint64_t k[2];
    int n = 0;
    if (ua != ub) Crossing(a, b, level, kab, p[n], k[n]), ++n;
    if (ub != uc) Crossing(b, c, level, kbc, p[n], k[n]), ++n;
    if (n < 2 && uc != ua) Crossing(c, a, level, kca, p[n], k[n]), ++n;
    // Both crossings fell on the same vertex, as with values 1, 1, 2 and level 2: the triangle
    // only touches the level, and the segment would have no length.
    if (n < 2 || k[0] == k[1]) return false;
    s = {p[0], p[1], k[0], k[1]};
    return true;
}

// Joins segments that share end keys into polylines and appends them to out.
void JoinSegments(const std::vector<Segment>& segs, int level, IsoLines& out)
{
    // Each segment is listed under both end keys in a sorted array, so a continuation is found by
    // binary search. A chain grows from its b end, then from its a end unless it has closed, and
    // each segment is used once.
    const std::size_t n = segs.size();
    if (n == 0) return;
    struct End {
        std::uint64_t key;
        std::uint32_t ref;  // segment * 2 + end
    };
    std::vector<End> ends(2 * n);
    for (std::size_t s = 0; s < n; ++s) {
        ends[2 * s] = {segs[s].ka, std::uint32_t(2 * s)};
        ends[2 * s + 1] = {segs[s].kb, std::uint32_t(2 * s + 1)};
    }
    // Ordering equal keys by ref makes the choice at a point where several segments meet
    // repeatable.
    std::sort(ends.begin(), ends.end(),
              [](const End& l, const End& r) { return l.key != r.key ? l.key < r.key : l.ref < r.ref; });
    std::vector<char> used(n, 0);
    // Next unused segment with an end at key; returns its ref or -1.
    auto next = [&](std::uint64_t key) -> long {
        auto it =
            std::lower_bound(ends.begin(), ends.end(), key, [](const End& e, std::uint64_t k) { return e.key < k; });
        for (; it != ends.end() && it->key == key; ++it)
            if (!used[it->ref / 2]) return long(it->ref);
        return -1;
    };
    std::vector<QPointF> head, tail;
    for (std::size_t s0 = 0; s0 < n; ++s0) {
        if (used[s0]) continue;
        used[s0] = 1;
        tail.assign({segs[s0].a, segs[s0].b});
        head.clear();
        const std::uint64_t firstKey = segs[s0].ka;
        std::uint64_t tailKey = segs[s0].kb, headKey = firstKey;
        for (long r; (r = next(tailKey)) >= 0;) {
            const Segment& s = segs[std::size_t(r / 2)];
            used[std::size_t(r / 2)] = 1;
            // An even ref means the segment was met at its a end, so the chain goes on to b; ref 7
            // is segment 3 met at b, which leads to a.
            const bool atA = r % 2 == 0;
            tail.push_back(atA ? s.b : s.a);
            tailKey = atA ? s.kb : s.ka;
        }
        // A closed ring has its first point again as its last, so the points can be drawn as they
        // stand.
        const bool closed = tailKey == firstKey && tail.size() > 2;
        if (!closed) {
            for (long r; (r = next(headKey)) >= 0;) {
                const Segment& s = segs[std::size_t(r / 2)];
                used[std::size_t(r / 2)] = 1;
                const bool atA = r % 2 == 0;
                head.push_back(atA ? s.b : s.a);
                headKey = atA ? s.kb : s.ka;
            }
        }
        // The head was collected outwards from the first segment, so it is written in reverse to
        // run into the tail.
        out.points.insert(out.points.end(), head.rbegin(), head.rend());
        out.points.insert(out.points.end(), tail.begin(), tail.end());
        out.start.push_back(int(out.points.size()));
        out.level.push_back(level);
        out.closed.push_back(closed ? 1 : 0);
    }
}

}  // namespace

IsoLines ComputeIsoLines(const MapGrid& grid, std::span<const double> levels)
{
    IsoLines out;
    if (!grid.valid() || grid.nx() < 2 || grid.nz() < 2 || levels.empty()) return out;
    const std::size_t nx = grid.nx(), nz = grid.nz();
    // Segments are kept apart by level because two levels crossing the same edge share its key and
    // would otherwise be joined.
    std::vector<std::vector<Segment>> perLevel(levels.size());
    Vertex c[4], m;
    for (std::size_t i = 0; i + 1 < nx; ++i) {
        for (std::size_t j = 0; j + 1 < nz; ++j) {
            if (!CellVertices(grid, i, j, c, m)) continue;
            const double lo = std::min({c[0].v, c[1].v, c[2].v, c[3].v});
            const double hi = std::max({c[0].v, c[1].v, c[2].v, c[3].v});
            // Levels with lo < L <= hi cross the cell.
            auto first = std::upper_bound(levels.begin(), levels.end(), lo);
            // The centre is the mean of the corners, so the corner range also bounds the four
            // triangles. A flat cell gives an empty range, and a level equal to the grid's
            // smallest value draws no line.
            auto last = std::upper_bound(levels.begin(), levels.end(), hi);
            if (first == last) continue;
            const std::uint64_t cell = i * (nz - 1) + j;
            std::uint64_t edge[4], spoke[4];
            for (int k = 0; k < 4; ++k) {
                edge[k] = GridEdgeKey(c[k], c[(k + 1) % 4]);
                // Four ids per cell, one for each spoke from the centre to corner k; the two
                // triangles beside a spoke thus agree on its key.
                spoke[k] = Key(cell * 4 + std::uint64_t(k), kSpoke);
            }
            for (auto it = first; it != last; ++it) {
                const std::size_t l = std::size_t(it - levels.begin());
                Segment s;
                for (int k = 0; k < 4; ++k) {
                    const int k1 = (k + 1) % 4;
                    if (TriangleSegment(m, c[k], c[k1], spoke[k], edge[k], spoke[k1], *it, s)) perLevel[l].push_back(s);
                }
            }
        }
    }
    for (std::size_t l = 0; l < levels.size(); ++l) JoinSegments(perLevel[l], int(l), out);
    return out;
}

namespace {

struct ClipVertex {
    double x, z, v;
};

// Keeps the part of the polygon with v >= bound (keepAbove) or v < bound.
void Clip(const std::vector<ClipVertex>& in, double bound, bool keepAbove, std::vector<ClipVertex>& out)
{
    out.clear();
    const std::size_t n = in.size();
    auto inside = [&](const ClipVertex& p) { return keepAbove ? p.v >= bound : p.v < bound; };
    for (std::size_t k = 0; k < n; ++k) {
        const ClipVertex& p = in[k];
        const ClipVertex& q = in[(k + 1) % n];
        const bool ip = inside(p), iq = inside(q);
        if (ip) out.push_back(p);
        if (ip != iq) {
            const double t = (bound - p.v) / (q.v - p.v);
            // The new point gets exactly the bound as its value, not an interpolated one, so a
            // following clip at another level judges it without rounding error.
            out.push_back({p.x + t * (q.x - p.x), p.z + t * (q.z - p.z), bound});
        }
    }
}

void AddPolygon(Bands& out, int band, std::initializer_list<QPointF> pts)
{
    out.points.insert(out.points.end(), pts);
    out.start.push_back(int(out.points.size()));
    out.band.push_back(band);
}

}  // namespace

Bands ComputeBands(const MapGrid& grid, std::span<const double> levels)
{
    Bands out;
    // Unlike for lines, an empty level list is no reason to stop: the finite cells then fall into
    // band 0.
    if (!grid.valid() || grid.nx() < 2 || grid.nz() < 2) return out;
    const std::size_t nx = grid.nx(), nz = grid.nz();
    const int nLevels = int(levels.size());
    Vertex c[4], m;
    std::vector<ClipVertex> poly, tmp;
    for (std::size_t i = 0; i + 1 < nx; ++i) {
        // A run of whole cells of one band along z becomes one rectangle.
        int runBand = -1;
        std::size_t runStart = 0;
        // Closes the run at node jEnd, the near edge of the first cell outside it. Cells 2 to 4 in
        // one band end with flush(5) and give a rectangle from z[2] to z[5]. Without an open run
        // it does nothing.
        auto flush = [&](std::size_t jEnd) {
            if (runBand >= 0)
                AddPolygon(out, runBand,
                           {QPointF(grid.x[i], grid.z[runStart]), QPointF(grid.x[i + 1], grid.z[runStart]),
                            QPointF(grid.x[i + 1], grid.z[jEnd]), QPointF(grid.x[i], grid.z[jEnd])});
            runBand = -1;
        };
        for (std::size_t j = 0; j + 1 < nz; ++j) {
            if (!CellVertices(grid, i, j, c, m)) {
                flush(j);
                continue;
            }
            const double lo = std::min({c[0].v, c[1].v, c[2].v, c[3].v});
            const double hi = std::max({c[0].v, c[1].v, c[2].v, c[3].v});
            const int bLo = BandOf(levels, lo), bHi = BandOf(levels, hi);
            // Lowest and highest corner share a band, and so does the centre between them; no
            // clipping is needed.
            if (bLo == bHi) {
                if (runBand != bLo) {
                    flush(j);
                    runBand = bLo;
                    runStart = j;
                }
                continue;
            }
            flush(j);
            for (int k = 0; k < 4; ++k) {
                const Vertex& p = c[k];
                const Vertex& q = c[(k + 1) % 4];
                const double tlo = std::min({m.v, p.v, q.v}), thi = std::max({m.v, p.v, q.v});
                const int b0 = BandOf(levels, tlo), b1 = BandOf(levels, thi);
                for (int b = b0; b <= b1; ++b) {
                    // Each band starts again from the whole triangle. With levels 1 and 2, a
                    // triangle from 0.5 to 2.5 is cut three times: below 1, from 1 to below 2, and
                    // from 2 up.
                    poly.assign({{m.x, m.z, m.v}, {p.x, p.z, p.v}, {q.x, q.z, q.v}});
                    if (b > 0) {
                        Clip(poly, levels[std::size_t(b - 1)], true, tmp);
                        poly.swap(tmp);
                    }
                    if (b < nLevels && poly.size() >= 3) {
                        Clip(poly, levels[std::size_t(b)], false, tmp);
                        poly.swap(tmp);
                    }
                    // Two equal levels leave nothing between them, for example; such a remainder
                    // encloses no area.
                    if (poly.size() < 3) continue;
                    for (const ClipVertex& v : poly) out.points.emplace_back(v.x, v.z);
                    out.start.push_back(int(out.points.size()));
                    out.band.push_back(b);
                }
            }
        }
        // A run reaching the last cell has no successor to close it; this must happen before i
        // moves on, as the rectangle uses the column's x values.
        flush(nz - 1);
    }
    return out;
}

}  // namespace Results

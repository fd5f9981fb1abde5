/*
 * Moves a model's intrinsic stresses between their stored form, a top and a bottom value per
 * material and component, and the grid and depth profile that show them. Material 0 is the
 * substrate and the highest number the top coating, whereas the profile runs from the surface
 * down, so the profile functions walk the materials backwards. ShowLayers sets MaxIntStressDepth,
 * which ProfilePoints uses as the substrate's lower end, so it must run first after the layers or
 * the depth edit change.
 */
#include "IntStressLayers.h"

#include "ParameterUnits.h"

#include <algorithm>

namespace IntStressLayers {

using Parameter::Model;
using Parameter::TIntStresses;

double* Component(TIntStresses& s, int c)
{
    double* const all[ComponentCount] = {s.XX, s.YY, s.ZZ, s.XY, s.XZ, s.YZ};
    // An index outside 0..5 falls back to the nearest component instead of reading past the table.
    return all[std::clamp(c, 0, ComponentCount - 1)];
}

const double* Component(const TIntStresses& s, int c) { return Component(const_cast<TIntStresses&>(s), c); }

namespace {

// Materials present in the stress array: 0..schichten, as far as the array reaches.
int Materials(const Model& m) { return std::min<int>(m.schichten + 1, static_cast<int>(m.IntStress.size())); }

}  // namespace

int Rows(const Model& m) { return std::min(Materials(m), MaxRows); }

double StressFactor(const Model& m)
{
    const int i = m.BasicUnits.iStress;
    // A unit index beyond the table leaves the values in GPa.
    return i < static_cast<int>(Parameter::StressFak.size()) ? Parameter::StressFak[i] : 1.0;
}

std::vector<TRow> GridRows(const Model& m, int c)
{
    const double f = StressFactor(m);
    std::vector<TRow> rows(Rows(m));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const double* v = Component(m.IntStress[i], c);
        rows[i] = {v[0] * f, i == 0 ? 0 : v[1] * f};
    }
    return rows;
}

void StoreGridRows(Model& m, int c, const std::vector<TRow>& rows)
{
    const double f = StressFactor(m);
    // Takes the shorter of both lists, so materials without an edited row keep their stresses.
    const int n = std::min(Rows(m), static_cast<int>(rows.size()));
    for (int i = 0; i < n; ++i) {
        double* v = Component(m.IntStress[i], c);
        v[0] = rows[i].top / f;
        v[1] = i == 0 ? 0 : rows[i].bottom / f;
    }
}

TLayerExtent ShowLayers(Model& m, double depthEdit)
{
    TLayerExtent e;
    bool substrate = false;
    for (int i = 0; i < Materials(m); ++i)
        for (int c = 0; c < ComponentCount; ++c)
            for (int k = 0; k < 2; ++k) {
                const double v = Component(m.IntStress[i], c)[k];
                e.MinStress = std::min(e.MinStress, v);
                e.MaxStress = std::max(e.MaxStress, v);
                if (i == 0 && v != 0) substrate = true;
            }
    const int coatings = m.schichten;
    // Without a coating, or without an interface depth in hh, the edit alone decides the depth.
    if (coatings == 0 || m.hh.size() < 2) {
        m.MaxIntStressDepth = depthEdit;
    } else {
        // Counts down through hh because the top coating has the highest number: two coatings give
        // hh[2], then hh[1].
        for (int k = 1; k <= std::min(coatings, MaxRows - 1); ++k)
            if (coatings + 1 - k < static_cast<int>(m.hh.size())) e.interfaces.push_back(m.hh[coatings + 1 - k]);
        m.MaxIntStressDepth = m.hh[1];
        // With 5 µm of coating and an edit of 8, a stressed substrate gives a depth of 8 and an
        // axis from -0.8 to 8.8; an unstressed one stays at 5, while the edit keeps its 8.
        if (substrate && depthEdit > m.MaxIntStressDepth) m.MaxIntStressDepth = depthEdit;
    }
    e.depthEdit = std::max(depthEdit, m.MaxIntStressDepth);
    e.axisMin = -m.MaxIntStressDepth / 10;
    e.axisMax = 1.1 * m.MaxIntStressDepth;
    return e;
}

namespace {

// Depth of the top of material i (i >= 1 a coating), µm.
double Depth(const Model& m, int i) { return i < static_cast<int>(m.hh.size()) ? m.hh[i] : 0; }

}  // namespace

std::vector<TPoint> ProfilePoints(const Model& m, int c, double stressFactor, double lengthFactor)
{
    std::vector<TPoint> p;
    const int last = Materials(m) - 1;
    if (last < 0) return p;
    for (int i = last; i >= 1; --i) {
        const double* v = Component(m.IntStress[i], c);
        // Material i reaches from hh[i + 1] down to hh[i]. Neighbours therefore share a depth, and
        // a stress jump at an interface shows as two points at the same y.
        p.push_back({v[0] * stressFactor, Depth(m, i + 1) * lengthFactor});
        p.push_back({v[1] * stressFactor, Depth(m, i) * lengthFactor});
    }
    const double* v = Component(m.IntStress[0], c);
    p.push_back({v[0] * stressFactor, (last >= 1 ? Depth(m, 1) : 0) * lengthFactor});
    p.push_back({v[1] * stressFactor, m.MaxIntStressDepth * lengthFactor});
    return p;
}

void StoreProfile(Model& m, int c, const std::vector<TPoint>& points, double stressFactor)
{
    const int last = Materials(m) - 1;
    // The index arithmetic below relies on exactly two points per material; a list from another
    // layer count is ignored as a whole.
    if (last < 0 || static_cast<int>(points.size()) != 2 * (last + 1)) return;
    for (int i = last; i >= 1; --i) {
        double* v = Component(m.IntStress[i], c);
        // With two coatings, points 0 and 1 belong to material 2, points 2 and 3 to material 1,
        // and point 4 is the substrate's top.
        v[0] = points[2 * (last - i)].x / stressFactor;
        v[1] = points[2 * (last - i) + 1].x / stressFactor;
    }
    Component(m.IntStress[0], c)[0] = points[points.size() - 2].x / stressFactor;
}

QString CheckAvailableStresses(Model& m)
{
    static const char* const names[ComponentCount] = {"XX ", "YY ", "ZZ ", "XY ", "XZ ", "YZ"};
    QString label;
    m.InternalStressesDefined = false;
    for (int c = 0; c < ComponentCount; ++c) {
        bool set = false;
        for (int i = 0; i < Materials(m); ++i) {
            const double* v = Component(m.IntStress[i], c);
            set = set || v[0] != 0 || v[1] != 0;
        }
        if (set) {
            label += QLatin1String(names[c]);
            m.InternalStressesDefined = true;
        }
    }
    return label;
}

void RemoveAll(Model& m)
{
    // Covers the whole array, including entries beyond the current number of coatings, so old
    // values cannot reappear when a coating is added.
    for (auto& s : m.IntStress)
        for (int c = 0; c < ComponentCount; ++c) {
            Component(s, c)[0] = 0;
            Component(s, c)[1] = 0;
        }
    m.InternalStressesDefined = false;
}

void ZeroTop(Model& m, int c)
{
    // InternalStressesDefined stays as it was; CheckAvailableStresses brings it up to date.
    for (auto& s : m.IntStress) Component(s, c)[0] = 0;
}

void ZeroBottom(Model& m, int c)
{
    for (auto& s : m.IntStress) Component(s, c)[1] = 0;
}

}  // namespace IntStressLayers

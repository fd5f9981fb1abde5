#pragma once

// Where the model's sphere touches a measured height profile at one point, and the local slope,
// curvature, surface and effective radius and split of the load there. Lengths in µm, forces in mN.

#include "Status.h"

#include <QChar>
#include <QStringList>

#include <span>
#include <vector>

namespace Profile {

/// The indenter arc placed on a profile point: up to 201 samples over 1.5 contact radii each side.
struct TArc {
    std::vector<double> x, y;
    double maxh = 0;  ///< height range of the profile
};

/// The geometry of one analysed profile point.
struct TPointGeometry {
    int ic = 0;                      ///< index of the profile point nearest the contact
    double xc = 0, yc = 0;           ///< contact point
    double Anstieg = 0;              ///< slope dz/dx at the contact
    double Kruemmung = 0;            ///< curvature at the contact, 1/µm
    double Rsurf = 0;                ///< signed surface radius (peak positive, valley negative; infinite when flat)
    double Reff = 0;                 ///< effective radius of sphere and surface
    double Fn = 0, Ft = 0;           ///< normal and lateral part of the load
    double Ratio = 0;                ///< Ft / Fn (0 without normal load)
    bool SmallRadius = false;        ///< a valley narrower than the sphere was raised to 1.05 R
    TArc arc;                        ///< the arc, lifted onto the profile
    std::vector<double> fitX, fitY;  ///< the fitted surface polynomial, 101 points
    std::vector<double> normalX, normalY;  ///< contact point and the end of the normal line
    std::vector<double> circleX, circleY;  ///< the circle of the surface radius at the contact
};

/// The fewest profile points the point analysis works with.
inline constexpr int MinProfilePoints = 9;

/// The arc of radius R for contact radius a on profile point iPos (unlifted). BadInput for an index
/// outside the profile or x and y of different lengths.
Tensoria::Status SphereShapeCalculation(std::span<const double> x, std::span<const double> y, int iPos, double R,
                                        double a, TArc& arc);

/// The geometry at interior point iPos for sphere radius R, contact radius a and load F. BadInput
/// for the first or last point, fewer than MinProfilePoints points or non-positive R or a;
/// NoConvergence when the arc has no samples (a flat profile) or the surface fit fails. g holds
/// the values of the steps reached.
Tensoria::Status SurfaceRadiusCalculation(std::span<const double> x, std::span<const double> y, int iPos, double R,
                                          double a, double F, TPointGeometry& g);

/// The units a point's text is written in: factors from µm and mN and the unit names.
struct TTextUnits {
    double length = 1;
    QString lengthName = QStringLiteral("\u00B5m");
    double force = 1;
    QString forceName = QStringLiteral("mN");
};

/// The lines shown for a point analysed alone: point number (1-based iPos + 1), position, surface
/// and effective radius, lateral and normal force, their ratio, and the note on a narrow valley.
/// Numbers with 4 significant digits (the ratio with 3) in the given units, the unit right after
/// the number; a flat surface's radius is "infinite".
QStringList PointText(int iPos, double position, const TPointGeometry& g, const TTextUnits& units = {},
                      QChar decimalSeparator = u'.');

}  // namespace Profile

#pragma once

// Shared pieces of the chart view tests: a map with a hole, pixel counts of colours,
// and an optional picture of a view for a look by eye (TENSORIA_SCREENSHOT_DIR).

#include "ChartModel.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <limits>

namespace ViewTest {

/// A hill exp(−(x² + (z − 1)²)) on x −2..2, z 0..2 with a NaN hole at (1, 1).
inline Results::MapGrid Hill(std::size_t nx, std::size_t nz)
{
    Results::MapGrid g = Results::MapGrid::Regular(nx, -2, 2, nz, 0, 2);
    for (std::size_t i = 0; i < nx; ++i)
        for (std::size_t j = 0; j < nz; ++j) {
            const double x = g.x[i], z = g.z[j];
            g.at(i, j) = std::hypot(x - 1, z - 1) < 0.2 ? std::numeric_limits<double>::quiet_NaN()
                                                        : std::exp(-(x * x + (z - 1) * (z - 1)));
        }
    return g;
}

/// Saves the image when TENSORIA_SCREENSHOT_DIR is set.
inline void Keep(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("TENSORIA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) image.save(QDir(dir).filePath(name));
}

/// Number of pixels of the image close to a colour (each channel within 8).
inline int CountNear(const QImage& image, const QColor& c)
{
    int n = 0;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) <= 8 && std::abs(p.green() - c.green()) <= 8 &&
                std::abs(p.blue() - c.blue()) <= 8)
                ++n;
        }
    return n;
}

/// Number of pixels in which one channel (0 red, 1 green, 2 blue) exceeds both others by 50:
/// survives antialiasing and shading, which change the exact colour.
inline int CountDominant(const QImage& image, int channel)
{
    int n = 0;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            const int c[3] = {p.red(), p.green(), p.blue()};
            if (c[channel] > c[(channel + 1) % 3] + 50 && c[channel] > c[(channel + 2) % 3] + 50) ++n;
        }
    return n;
}

}  // namespace ViewTest

#pragma once

// A surface profile file for the tests of the profile page.

#include <QFile>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <numbers>

namespace TensoriaTest {

// A surface profile of `n` points (a cosine of period 100 µm, 0.5 µm apart) after 19 title lines,
// written to profile.txt in `folder`; empty when the file cannot be written.
inline QString WriteProfile(const QString& folder, int n)
{
    const QString path = folder + QStringLiteral("/profile.txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return {};
    QTextStream out(&f);
    for (int i = 0; i < 19; ++i) out << "title line " << i << '\n';
    for (int i = 0; i < n; ++i) out << i * 0.5 << '\t' << std::cos(2 * std::numbers::pi * i * 0.5 / 100) << '\n';
    return path;
}

}  // namespace TensoriaTest

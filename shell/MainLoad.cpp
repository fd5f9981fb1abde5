/*
 * Arithmetic behind the load panel: stepping a value by its arrow button, converting between
 * speed, fall height and mass, and finding the factor of the chosen display unit. A button name
 * goes through StepKindOf to a StepKind, which Step then applies. Nothing here changes the model.
 */
#include "MainLoad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MainLoad {

using namespace Parameter;

double StepSize(double x)
{
    if (x >= 1000) return 100;
    if (x >= 100) return 10;
    if (x >= 10) return 1;
    if (x >= 1) return 0.1;
    return 0.01;
}

std::optional<StepKind> StepKindOf(const QString& name)
{
    static const std::pair<const char*, StepKind> names[] = {
        {"ForceUp", StepKind::ForceUp},       {"ForceDown", StepKind::ForceDown}, {"LForceUp", StepKind::LForceUp},
        {"LForceDown", StepKind::LForceDown}, {"RadiusUp", StepKind::RadiusUp},   {"RadiusDown", StepKind::RadiusDown}};
    for (const auto& [n, k] : names)
        if (name == QLatin1String(n)) return k;
    return std::nullopt;
}

std::optional<double> Step(StepKind kind, double x, double stepBase, double lo, double hi)
{
    // The step follows stepBase, not x, so the caller decides which magnitude sets it: a base of
    // 250 gives steps of 10.
    const double s = StepSize(stepBase);
    double next = x;
    switch (kind) {
    case StepKind::ForceUp:
    case StepKind::LForceUp:
    case StepKind::RadiusUp: next = std::min(x + s, hi); break;
    case StepKind::ForceDown:
        // Refuses a step that would bring the force to practically zero: 0.01 less 0.01 gives no
        // value, while 0.02 can still go to 0.01.
        if (!(x - s > 0.00001)) return std::nullopt;
        next = std::max(x - s, lo);
        break;
    case StepKind::LForceDown:
        // A small negative remainder of the decimal step counts as 0.
        if (x - s < -1e-12 * std::max(1.0, s)) return std::nullopt;
        // Unlike the normal force, this one may reach 0; the outer max turns a tiny negative
        // remainder into exactly 0.
        next = std::max(std::max(x - s, lo), 0.0);
        break;
    case StepKind::RadiusDown:
        if (!(x - s > 0.05)) return std::nullopt;
        next = std::max(x - s, lo);
        break;
    }
    // At a limit the clamped value equals x, so the caller gets no value instead of a change that
    // changes nothing.
    if (next == x) return std::nullopt;
    return next;
}

double FallHeight(double v) { return v * v / FallAcceleration2; }
double SpeedOfFallHeight(double h) { return h > 0 ? std::sqrt(FallAcceleration2 * h) : 0.0; }

double SphereMass(double rho, double radius)
{
    // The radius is in µm, and 1e-12 converts µm³ to cm³.
    return rho * 4.0 / 3.0 * std::numbers::pi * radius * radius * radius * 1e-12;
}

namespace {
template <std::size_t N> double Pick(const std::array<double, N>& table, int i)
{
    // A unit index outside the table takes the nearest entry instead of reading past it.
    return table[std::size_t(std::clamp(i, 0, int(N) - 1))];
}
}  // namespace

double LoadFactor(const Model& m)
{
    // The penny crack's load is a stress, so it follows the stress unit.
    if (m.geo == gePCrack) return Pick(StressFak, m.BasicUnits.iStress);
    return Pick(ForceFak, m.BasicUnits.iForce);
}
double LengthFactor(const Model& m) { return Pick(LengthFak, m.BasicUnits.iLength); }
double MassFactor(const Model& m) { return Pick(MassFak, m.BasicUnits.iMass); }
double EnergyFactor(const Model& m) { return ImpactEnergyFak(m.BasicUnits.iEnergy); }

}  // namespace MainLoad

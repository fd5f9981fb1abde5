#pragma once

// Averaging of single-crystal stiffness constants into the moduli and sound speeds of a randomly
// oriented polycrystal after Voigt, Reuss and Hill. Qt-free.

#include "Status.h"

#include <array>
#include <string_view>

namespace CrystalAverage {

inline constexpr int ConstantCount = 21;
inline constexpr int ClassCount = 9;

/// The constants in the stored order (n = 1..21 is entry n-1): C11, C12, C44, C13, C33, C66, C16, ...
/// as 0-based Voigt index pairs.
extern const std::array<std::array<int, 2>, ConstantCount> ConstantOrder;
/// Names of the crystal classes, index 0 "Cubic" to 8 "Triclinic".
extern const std::array<std::string_view, ClassCount> ClassNames;

/// The class of a stored name, compared trimmed and without case; -1 when none matches.
int ClassIndex(std::u16string_view name);
/// True when a class takes constant n (1..21) from its input (the other ones are derived or 0).
bool TakesConstant(int classIndex, int n);

using Stiffness = std::array<std::array<double, 6>, 6>;
/// The symmetric 6 x 6 stiffness matrix of a class from the 21 constants (GPa).
Stiffness BuildStiffness(const std::array<double, ConstantCount>& constants, int classIndex);

/// One average: moduli in GPa, speeds in m/s (speeds only when HasSpeeds).
struct TAverage {
    double E = 0, nu = 0, G = 0, K = 0;
    double ct = 0, cl = 0, cR = 0;
    bool HasSpeeds = false;
};

/// The three averages, or a failure (no class, singular or not positive definite stiffness).
struct TAverages {
    Tensoria::Status status;
    TAverage Reuss, Hill, Voigt;
};

/// Averages the constants of a class; density in g/cm³ (0 or less: no speeds).
TAverages Average(const std::array<double, ConstantCount>& constants, int classIndex, double density);

}  // namespace CrystalAverage

#pragma once

// Starting values of the model: the default indenter and sample materials, the resizing of the
// layer stack with its memory of removed coatings, and the standard parameters.

#include <QString>

#include <functional>

namespace ConfigFilesUnit {

/// Diamond indenter in Ind; DemoMat/DemoThickness: steel substrate (1e6) and TiN, CrN, AlN
/// coatings (1 display length unit each, stored in µm).
void DefineDemoMaterial();
/// Sets DemoMat/DemoThickness as DefineDemoMaterial does when they are not set yet (Ind stays).
void EnsureDemoLayers();

/// Resizes the layer stack from aschichten to nschichten coatings (0..7): keeps what was entered,
/// brings back coatings removed earlier, fills new or incomplete ones from the defaults (above the
/// third coating: a copy of the third), refreshes LastMat/Lastdi and hh, then announces a change of
/// the layers (callers set `schichten` inside one batch with it). Does not change `schichten`.
void SetFilmDimensions(int nschichten, int aschichten);

/// The whole model state to the standard parameters (units, cantilever, geometry, sphere on steel
/// at 50 mN, plot range from the contact radius, no intrinsic stresses).
void SetStandardParameter();

/// Texts and value of the graph window's strength-limit controls for the top material.
struct LimitTexts {
    QString limitLabel;      ///< "Limit" with the unit in parentheses when there is one
    QString limitTypeLabel;  ///< tensile strength, yield strength or undefined
    double value = 0;        ///< the strength in the display unit of the selected quantity
};
/// The limit texts for the top material and the selected quantity `stress` (UnitFak, UnitString).
LimitTexts TopLayerLimit();

}  // namespace ConfigFilesUnit

#pragma once

// Setting the layered solver up from a model value (programs linking the layered library).

#include "MultilayerSetup.h"
#include "Parameter.h"
#include "support/ModelBuilder.h"

namespace TensoriaTest {

/// Makes m the current model and sets the layered solver up from it.
inline void SetUpLayered(const Parameter::Model& m)
{
    Parameter::CurrentModel() = m;
    using namespace Parameter;
    Multilayer::SetConstantsMulti(Par, schichten, Mat, Ind, Dicken, IntStress, accuracy);
}

/// Builds the model, makes it current and sets the layered solver up from it.
inline void SetUpLayered(const ModelBuilder& b) { SetUpLayered(b.build()); }

}  // namespace TensoriaTest

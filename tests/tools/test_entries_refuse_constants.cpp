// Elastic constants outside the ranges the fields take (only a model built past the windows holds
// them): every run that computes from the stack refuses them with its "bad input", as the line, map,
// curve and field source do, and the automatic range keeps the model as it was instead of computing
// a contact from them.

#include "AutoRange.h"
#include "CritLoadSearch.h"
#include "MultilayerContact.h"
#include "OptimSearch.h"
#include "Parameter.h"
#include "ProfileStress.h"

#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A sphere pressed on a coated substrate whose strengths are defined, every value inside its range.
Parameter::Model Coated()
{
    Parameter::Model m = TensoriaTest::ModelBuilder()
                             .substrate(210, 0.3)
                             .coating(400, 0.25, 2)
                             .sphere(100)
                             .load(200)
                             .mode(Parameter::cmContact)
                             .build();
    for (Parameter::Materialtyp3& mat : m.Mat) mat.Y = 5, mat.T = 2;
    m.Par.ak = 5;
    m.AutoRange = true;
    m.TimesContact = 3;
    return m;
}

}  // namespace

TEST(SolverEntries, RefuseConstantsOutsideTheirRanges)
{
    const struct {
        const char* label;
        std::function<void(Parameter::Model&)> change;
    } constants[] = {
        {"substrate modulus 0.0005 GPa", [](Parameter::Model& m) { m.Mat[0].E = 0.0005; }},
        {"substrate ratio 0.49999995", [](Parameter::Model& m) { m.Mat[0].n = 0.49999995; }},
        {"coating modulus 0.0005 GPa", [](Parameter::Model& m) { m.Mat[1].E = 0.0005; }},
        {"coating ratio 0.49999995", [](Parameter::Model& m) { m.Mat[1].n = 0.49999995; }},
        {"indenter modulus 2e6 GPa", [](Parameter::Model& m) { m.Ind.E = 2e6; }},
        {"half-space ratio 0.005", [](Parameter::Model& m) { m.schichten = 0, m.Mat[0].n = 0.005; }},
    };
    const struct {
        const char* label;
        // True where the entry refuses model m as bad input.
        std::function<bool(const Parameter::Model&)> refuses;
    } entries[] = {
        {"critical load",
         [](const Parameter::Model& m) {
             CritLoad::TCritInput in;
             in.Rmin = 50, in.Rmax = 100, in.Rsteps = 2;
             const CritLoad::TCritResult r = CritLoad::Calculate(in, m);
             return r.status == CritLoad::CritStatus::BadInput && r.points.empty() && r.trials == 0;
         }},
        {"optimisation",
         [](const Parameter::Model& m) {
             return Optimization::Calculate(Optimization::LoadCheck, 0, m).status ==
                    Optimization::OptimStatus::BadInput;
         }},
        {"profile point",
         [](const Parameter::Model& m) {
             Profile::TPointGeometry g;
             g.Reff = 100, g.Fn = 200;
             Profile::TPointStress s;
             return Profile::PointStress(m, g, {}, s).code == Tensoria::StatusCode::BadInput;
         }},
        {"profile point, extremum in its layer",
         [](const Parameter::Model& m) {
             Profile::TPointGeometry g;
             g.Reff = 100, g.Fn = 200;
             Profile::TStressChoice layer;
             layer.searchInLayer = true;
             Profile::TPointStress s;
             return Profile::PointStress(m, g, layer, s).code == Tensoria::StatusCode::BadInput;
         }},
        {"automatic range",
         [](const Parameter::Model& m) {
             Parameter::CurrentModel() = m;
             const bool refused = Calculations::AutoRangeCalculation() == Multilayer::csBadInput;
             // Nothing computed from the constants reaches the model.
             const Parameter::Model& after = Parameter::CurrentModel();
             return refused && std::memcmp(&after.Par, &m.Par, sizeof m.Par) == 0 && after.Pmax.X == m.Pmax.X &&
                    after.Pmin.X == m.Pmin.X && after.Pmax.Z == m.Pmax.Z;
         }},
    };
    const Parameter::Model good = Coated();
    for (const auto& e : entries) {
        // Inside every range, each entry computes.
        EXPECT_FALSE(e.refuses(good)) << e.label;
        for (const auto& c : constants) {
            Parameter::Model m = good;
            c.change(m);
            EXPECT_TRUE(e.refuses(m)) << e.label << ", " << c.label;
        }
    }
}

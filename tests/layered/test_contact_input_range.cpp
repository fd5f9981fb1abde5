// The contact, impact and depth searches refuse a stack or a load outside the ranges the program
// takes them in, as a calculation refuses its model: bad input, and no search over constants no
// field can enter (a force of 1e176 mN took seconds to search; moduli and ratios outside their
// ranges ended with a radius, or with a failure that said nothing).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "InputRanges.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "support/ModelBuilder.h"

namespace contact_input_range_test {

namespace {

using Tensoria::StatusCode;

// One coating of 2 µm on a substrate under a sphere of 10 µm: in range everywhere.
struct Stack {
    double Ec = 300, nc = 0.25, tc = 2;   // coating
    double Es = 200, ns = 0.3;            // substrate
    double Ei = 1141, ni = 0.07;          // indenter
    double R = 10, F = 50, mass = 1e-3, speed = 1;
};

Parameter::Model ModelOf(const Stack& k, Parameter::TContactmode mode, bool punch = false)
{
    TensoriaTest::ModelBuilder b;
    b.coating(k.Ec, k.nc, k.tc).substrate(k.Es, k.ns).indenter(k.Ei, k.ni).load(k.F).contactRadius(1).order(8);
    if (punch)
        b.punch(k.R);
    else
        b.sphere(k.R);
    if (mode == Parameter::cmImpact)
        b.impact(k.mass, k.speed);
    else
        b.mode(mode);
    return b.build();
}

Multilayer::Setup SetupOf(const Parameter::Model& m) { return Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(m)); }

// Every entry that takes a set-up: its status for the stack and load k, and what of them it takes.
enum Takes { kStack = 1, kForce = 2, kRadius = 4, kMass = 8 };
struct Entry {
    const char* name;
    std::function<StatusCode(const Stack&)> run;
    int takes;
};

const std::vector<Entry>& Entries()
{
    static const std::vector<Entry> entries{
        {"sphere contact",
         [](const Stack& k) {
             const Parameter::Model m = ModelOf(k, Parameter::cmContact);
             return Multilayer::SearchContact(SetupOf(m), k.F, k.R).status.code;
         },
         kStack | kForce | kRadius},
        {"punch contact",
         [](const Stack& k) {
             const Parameter::Model m = ModelOf(k, Parameter::cmContact, true);
             return Multilayer::SearchContact(SetupOf(m), k.F, k.R).status.code;
         },
         kStack | kForce | kRadius},
        {"impact",
         [](const Stack& k) {
             const Parameter::Model m = ModelOf(k, Parameter::cmImpact);
             return Multilayer::SearchImpact(SetupOf(m), m.Par.Ui).status.code;
         },
         kStack | kRadius | kMass},
        {"contact check",
         [](const Stack& k) {
             const Parameter::Model m = ModelOf(k, Parameter::cmContact);
             return Multilayer::CheckContact(SetupOf(m), m.Par, m.ContactMode).status.code;
         },
         kStack | kForce | kRadius},
        {"surface depths",
         [](const Stack& k) {
             Multilayer::Depths d;
             return Multilayer::SurfaceDepths(SetupOf(ModelOf(k, Parameter::cmPressure)), d).code;
         },
         kStack},
        {"normal depths",
         [](const Stack& k) {
             Multilayer::Depths d;
             return Multilayer::FieldNormalDepths(SetupOf(ModelOf(k, Parameter::cmPressure)), d).code;
         },
         kStack},
    };
    return entries;
}

}  // namespace

TEST(ContactInputRange, EveryEntryRefusesWhatTheFieldsRefuse)
{
    struct Case {
        const char* what;
        std::function<void(Stack&)> edit;
        Takes load;
    };
    const std::vector<Case> cases{
        {"substrate E 0.0005 GPa", [](Stack& k) { k.Es = 0.0005; }, kStack},
        {"coating E 1e-77 GPa", [](Stack& k) { k.Ec = 1e-77; }, kStack},
        {"coating E 2e6 GPa", [](Stack& k) { k.Ec = 2e6; }, kStack},
        {"coating nu 0.49999995", [](Stack& k) { k.nc = 0.49999995; }, kStack},
        {"substrate nu 0.005", [](Stack& k) { k.ns = 0.005; }, kStack},
        {"indenter E 0.0005 GPa", [](Stack& k) { k.Ei = 0.0005; }, kStack},
        {"indenter nu 0.49999995", [](Stack& k) { k.ni = 0.49999995; }, kStack},
        {"coating E NaN", [](Stack& k) { k.Ec = std::nan(""); }, kStack},
        {"force 1e176 mN", [](Stack& k) { k.F = 1e176; }, kForce},
        {"radius 1e176 um", [](Stack& k) { k.R = 1e176; }, kRadius},
        {"mass 1e176 g", [](Stack& k) { k.mass = 1e176; }, kMass},
    };
    for (const Entry& e : Entries()) {
        EXPECT_EQ(e.run(Stack{}), StatusCode::Ok) << e.name << " in range";
        for (const Case& c : cases) {
            if (!(e.takes & c.load)) continue;
            Stack k;
            c.edit(k);
            EXPECT_EQ(e.run(k), StatusCode::BadInput) << e.name << ", " << c.what;
        }
    }
}

// The edges of the ranges are taken: the softest and stiffest materials, the extreme ratios and
// the largest load of each field; and coatings of any thickness.
TEST(ContactInputRange, TheEdgesOfTheRangesAreTaken)
{
    using namespace InputRanges;
    const std::vector<std::function<void(Stack&)>> edges{
        [](Stack& k) { k.Ei = Modulus.hi, k.ni = Ratio.lo; },
        [](Stack& k) { k.Ec = 1000, k.Es = 100, k.nc = Ratio.hi, k.ns = Ratio.hi; },
        [](Stack& k) { k.Ec = Modulus.lo, k.Es = Modulus.lo; },
        [](Stack& k) { k.tc = 1e-306; },  // any thickness: taken at the thin-film limit
        [](Stack& k) { k.tc = 1e9; },     // and as a half-space of the coating
        [](Stack& k) { k.F = NormalForce.hi, k.R = Radius.hi; },
    };
    const Entry& sphere = Entries().front();
    const Entry& depths = Entries()[4];
    for (std::size_t i = 0; i < edges.size(); ++i) {
        Stack k;
        edges[i](k);
        EXPECT_NE(sphere.run(k), StatusCode::BadInput) << "edge " << i;
        EXPECT_NE(depths.run(k), StatusCode::BadInput) << "edge " << i;
    }
}

}  // namespace contact_input_range_test

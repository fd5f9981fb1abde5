#pragma once

// One builder of model values for the tests and benchmarks: layer stack, indenter, load, contact
// mode and series order, filled into a Parameter::Model that can be made the current model.
//
//     const Parameter::Model m = TensoriaTest::ModelBuilder()
//                                    .coating(400, 0.25, 1.0)  // top coating first
//                                    .substrate(200, 0.3)
//                                    .sphere(100)
//                                    .load(1000, 100)
//                                    .build();

#include "ModelDocument.h"
#include "Parameter.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace TensoriaTest {

/// One layer: modulus GPa, Poisson's ratio, thickness µm (for the substrate: the depth of its bottom).
struct Layer {
    double E = 0;
    double nu = 0;
    double t = 0;
};

/// Series order used when none is given: 8 for one coating, 6 for two, 4 otherwise.
constexpr int DefaultOrder(int coatings) { return coatings == 1 ? 8 : (coatings == 2 ? 6 : 4); }

/// Fluent builder of a Parameter::Model. Starts from a default model with a sphere in pressure mode
/// and an indenter of 1141 GPa / 0.07; coatings are added from the top down.
class ModelBuilder {
public:
    ModelBuilder()
    {
        m_model.geo = Parameter::geSphere;
        m_model.spitze = 1;
        m_model.ContactMode = Parameter::cmPressure;
        m_model.Ind.E = 1141;
        m_model.Ind.n = 0.07;
    }

    /// The substrate; its thickness is the depth of its bottom (a half-space by default).
    ModelBuilder& substrate(double E, double nu, double t = Parameter::HalfSpaceDepth)
    {
        m_substrate = {E, nu, t};
        return *this;
    }
    /// Adds a coating below the coatings given so far.
    ModelBuilder& coating(double E, double nu, double t)
    {
        m_coatings.push_back({E, nu, t});
        return *this;
    }
    /// The whole stack: coatings from the top down, the substrate last (its thickness kept as given).
    ModelBuilder& stack(const std::vector<Layer>& topFirst)
    {
        m_coatings.assign(topFirst.begin(), topFirst.empty() ? topFirst.end() : topFirst.end() - 1);
        if (!topFirst.empty()) m_substrate = topFirst.back();
        return *this;
    }
    ModelBuilder& indenter(double E, double nu)
    {
        m_model.Ind.E = E;
        m_model.Ind.n = nu;
        return *this;
    }

    /// Indenter shapes; each sets the geometry and the indenter code together.
    ModelBuilder& sphere(double radius) { return geometry(Parameter::geSphere).radius(radius); }
    ModelBuilder& punch(double radius) { return geometry(Parameter::gePunch).radius(radius); }
    ModelBuilder& cone(double halfAngleDeg)
    {
        m_model.Par.winkel = halfAngleDeg;
        return geometry(Parameter::geCone);
    }
    ModelBuilder& point() { return geometry(Parameter::gePoint); }
    /// Indenter code as the field solvers take it: 1 sphere, 2 punch, 3 cone, 4 point load.
    ModelBuilder& tip(int code)
    {
        static constexpr Parameter::TGeometrie kOf[] = {Parameter::geSphere, Parameter::geSphere, Parameter::gePunch,
                                                        Parameter::geCone, Parameter::gePoint};
        m_model.geo = code >= 0 && code <= 4 ? kOf[code] : Parameter::geSphere;
        m_model.spitze = static_cast<std::uint8_t>(code);
        return *this;
    }
    ModelBuilder& geometry(Parameter::TGeometrie g)
    {
        m_model.geo = g;
        if (g != Parameter::geCantilever) m_model.spitze = Parameter::SpitzeOf(g);
        return *this;
    }
    ModelBuilder& radius(double r)
    {
        m_model.Par.radius = r;
        return *this;
    }

    /// Normal and tangential force, mN; the friction coefficient stays as set by friction().
    ModelBuilder& load(double Fn, double Ft = 0)
    {
        m_model.Par.Fn = Fn;
        m_model.Par.Ft = Ft;
        return *this;
    }
    ModelBuilder& friction(double my)
    {
        m_model.Par.my = my;
        return *this;
    }
    /// Contact radius, µm (the start of the search in contact and impact mode).
    ModelBuilder& contactRadius(double a)
    {
        m_model.Par.ak = a;
        return *this;
    }
    /// Impact of a mass (g) at a speed (m/s); sets the impact energy and impact mode.
    ModelBuilder& impact(double mass, double speed)
    {
        m_model.Par.m = mass;
        m_model.Par.v = speed;
        Parameter::UpdateImpactEnergy(m_model.Par);
        return mode(Parameter::cmImpact);
    }
    /// The whole load case at once (the geometry and indenter code stay).
    ModelBuilder& loadCase(const Parameter::Paramtyp& p)
    {
        m_model.Par = p;
        return *this;
    }
    ModelBuilder& mode(Parameter::TContactmode cm)
    {
        m_model.ContactMode = cm;
        return *this;
    }
    /// Series order of the layered solver; DefaultOrder(coatings) when not given.
    ModelBuilder& order(int n)
    {
        m_order = n;
        return *this;
    }
    /// Intrinsic stresses in model order (0 = substrate); missing layers have none.
    ModelBuilder& intrinsicStresses(Parameter::TIntStressArray s, double maxDepth = 0)
    {
        m_intStress = std::move(s);
        m_model.MaxIntStressDepth = maxDepth;
        return *this;
    }
    /// Any other change of the model, applied last by build().
    ModelBuilder& edit(std::function<void(Parameter::Model&)> f)
    {
        m_edits.push_back(std::move(f));
        return *this;
    }

    int coatings() const { return static_cast<int>(m_coatings.size()); }

    /// The model: layers in model order (0 = substrate), interface depths, last layers and flags filled.
    Parameter::Model build() const
    {
        Parameter::Model m = m_model;
        const int n = coatings();
        m.schichten = static_cast<std::uint8_t>(n);
        m.Mat.assign(std::size_t(n) + 1, Parameter::Materialtyp3{});
        m.Dicken.assign(std::size_t(n) + 1, 0.0);
        for (int k = 0; k <= n; ++k) {
            const Layer& l = k == 0 ? m_substrate : m_coatings[std::size_t(n - k)];
            m.Mat[std::size_t(k)].E = l.E;
            m.Mat[std::size_t(k)].n = l.nu;
            m.Dicken[std::size_t(k)] = l.t;
        }
        // As Parameter::CalcInterfaceDepths: summed from the top coating downwards.
        m.hh.assign(std::size_t(n) + 2, 0.0);
        m.hh[0] = m.geo == Parameter::geCantilever ? m.CantDicke : Parameter::HalfSpaceDepth;
        double depth = 0;
        for (int k = n; k >= 1; --k) m.hh[std::size_t(k)] = depth += m.Dicken[std::size_t(k)];
        m.LastMat = m.Mat;
        m.Lastdi = m.Dicken;
        m.IntStress = m_intStress;
        m.IntStress.resize(std::size_t(n) + 1);
        m.InternalStressesDefined = false;
        for (const Parameter::TIntStresses& s : m.IntStress)
            for (const auto* c : {s.XX, s.YY, s.ZZ, s.XY, s.XZ, s.YZ})
                for (int i = 0; i < 5; ++i) m.InternalStressesDefined |= c[i] != 0;
        m.accuracy = static_cast<std::uint8_t>(m_order >= 0 ? m_order : DefaultOrder(n));
        for (const auto& f : m_edits) f(m);
        return m;
    }

    /// Makes the built model the program's current model (a test's starting point, announced to none).
    void apply() const
    {
        Parameter::CurrentModel() = build();
        Parameter::ModelDocument::Instance().adoptUnannounced();
    }

private:
    Parameter::Model m_model;
    Layer m_substrate{};
    std::vector<Layer> m_coatings;  ///< top first
    Parameter::TIntStressArray m_intStress;
    int m_order = -1;
    std::vector<std::function<void(Parameter::Model&)>> m_edits;
};

/// The map benchmarks' standard stack: TiN / CrN / AlN, 1 µm each, on steel; diamond sphere
/// R 10 µm, 50 mN normal and 10 mN lateral force; von Mises on a 200 × 200 XZ map, 3 µm either
/// side and 4 µm deep. `topThickness` (µm) sets the top coating's thickness.
inline Parameter::Model StandardMapModel(int order, double topThickness = 1)
{
    Parameter::Model m = ModelBuilder()
                             .coating(600, 0.25, topThickness)
                             .coating(400, 0.28, 1)
                             .coating(340, 0.24, 1)
                             .substrate(210, 0.3)
                             .indenter(1141, 0.07)
                             .sphere(10)
                             .load(50, 10)
                             .mode(Parameter::cmContact)
                             .order(order)
                             .build();
    m.stress = 13;
    m.schnitt = Parameter::XZ;
    m.Points = {200, 2, 200, 2, 2};
    m.Pmin = {-3, 0, 0.001, 0, 0};
    m.Pmax = {3, 0, 4, 0, 0};
    return m;
}

/// The standard map model with a top coating of 1e-7 µm, thinner than the transform-domain evaluator
/// takes (1e-6 contact radii): its field is summed as image series at the order given (the
/// benchmarks of the series' maps and of stopping a long one).
inline Parameter::Model SeriesMapModel(int order) { return StandardMapModel(order, 1e-7); }

/// Keeps a copy of the current model and puts it back when the scope ends.
class ScopedModel {
public:
    ScopedModel() : m_saved(Parameter::CurrentModel()) {}
    ~ScopedModel()
    {
        Parameter::CurrentModel() = m_saved;
        Parameter::ModelDocument::Instance().adoptUnannounced();
    }
    ScopedModel(const ScopedModel&) = delete;
    ScopedModel& operator=(const ScopedModel&) = delete;

private:
    Parameter::Model m_saved;
};

}  // namespace TensoriaTest

#pragma once

// The field of a coated half-space (one to three fully bonded coatings on a substrate) under the
// Hertz pressure p(r) = p0·sqrt(1 − r²/a²) and under the shear traction of the same distribution
// along +x, or under a flat punch's pressure p(r) = pm/(2·sqrt(1 − r²/a²)), summed exactly in the
// transform domain instead of as an image series: per wavenumber k the layer amplitudes of the
// transfer solution (decaying exponentials only), the top coating's half-space solution taken out
// and added back in closed form (more than 1e3 contact radii deep in a thick top coating, where the
// closed forms' terms cancel, in the transform domain), and the inverse Hankel transforms on a grid
// of wavenumbers fixed per stack, whose amplitudes are held from the construction on. A point's
// sums are a product of two rows over the nodes: the coefficients of its depth (exponentials and
// mode functions) and the factors of its radius that weight the nodes (see Radii); points that
// share a depth share the first, points that share a radius the second (MakeRow, SetRadii, SumsAt).
//
// The grid's panels widen with the wavenumber (each half as wide as its lower edge), so that the
// amplitudes are smooth polynomials on every panel whatever the coatings' thicknesses; what
// oscillates, the load's transform and the Bessel functions J_n(k·r), is integrated against those
// polynomials exactly (Filon's rule), with Hankel's expansion of J_n where k·r is large. So every
// distance from the axis and every coating down to a millionth of the contact radius takes the
// same few hundred nodes.
//
// Deep in the substrate the sums are made of its first panel's wavenumbers, where e^{−k·depth} is
// no longer a polynomial on that panel: a point whose depth below the substrate's top is beyond a
// few times the panel's width takes in place of it panels that shrink towards k = 0 by the same
// ratio as the grid widens (its level: how many), down to one over which its exponential changes
// little; their amplitudes are those of the first panel's polynomial. So the field is the same
// sum at every depth, the 1/depth² decay of the far field included.
//
// Lengths are in units of the contact radius a; stresses come per p0 (the punch: per its mean
// pressure pm; tension positive), displacements per p0·a over the unit of the moduli given (uz
// positive into the body). The tangential part is that of a traction equal to the Hertz pressure's
// distribution (scale it by Ft/Fn); a punch has none.
// Immutable after construction; At reads only, from any number of threads (each with its own cache,
// if any), and allocates nothing but a cache's row and factors on its first use.

#include "NoLayer.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Multilayer {

struct Setup;

class TransformField {
public:
    /// One layer, top coating first, the substrate last: Young's modulus (any unit, the same for
    /// every layer), Poisson's ratio, thickness in contact radii (ignored for the substrate).
    struct Layer {
        double E = 0, nu = 0, thickness = 0;
    };

    /// One load part at a point: the Cartesian stresses and displacements.
    struct Part {
        double sxx = 0, syy = 0, szz = 0, sxy = 0, sxz = 0, syz = 0, ux = 0, uy = 0, uz = 0;
    };
    struct Point {
        Part normal, tangential;
    };

    /// The surface load: a sphere's Hertz pressure (with its traction) or a flat punch's pressure.
    enum class Load { Hertz, Punch };

    /// Most wavenumber nodes a stack may take (a guard: the thinnest coating accepted takes some 1000).
    static constexpr int kMaxNodes = 12288;
    /// Most levels of panels towards k = 0 (a guard: the last reaches some 1e35 contact radii deep).
    static constexpr int kMaxLevels = 200;
    /// Thinnest coating accepted, in contact radii.
    static constexpr double kMinThickness = 1e-6;

    /// The evaluator of a stack of two to four layers under `load`; nullptr where a constant is out
    /// of range (modulus not positive, Poisson's ratio outside (0, 0.5), a coating thinner than
    /// kMinThickness or thicker than 1e6 contact radii) or an amplitude cannot be solved.
    static std::shared_ptr<const TransformField> Build(std::span<const Layer> topDown, Load load = Load::Hertz);
    /// The largest ratio of a layer's shear modulus to that of a layer below it (1 where none is
    /// stiffer than a layer below): under a stiff layer on a softer one the transfer functions change
    /// from about 1/(ratio·depth) on, the inverse of its membrane length, where their grids start.
    static double ShearContrast(std::span<const Layer> topDown);

    /// Which of a point's sums a caller reads: those the stresses take, those the displacements
    /// take, or all of them. A sum read is the same to the bit whatever else is read.
    enum Reads : unsigned { ReadsStresses = 1, ReadsDisplacements = 2, ReadsAll = 3 };

    /// Storage of doubles that a resize leaves unset: a row's coefficients and a block's factors are
    /// written in full before they are read, and large ones would be cleared first for nothing.
    template <class T> struct Unset : std::allocator<T> {
        template <class U> struct rebind {
            using other = Unset<U>;
        };
        Unset() = default;
        template <class U> Unset(const Unset<U>&) noexcept {}
        template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <class U, class... A> void construct(U* p, A&&... a) { ::new (static_cast<void*>(p)) U(std::forward<A>(a)...); }
    };
    using Doubles = std::vector<double, Unset<double>>;

    /// What the points at one depth share: per node of the grid, the layer's modes at that depth,
    /// one coefficient per sum read (see MakeRow). Read by any thread.
    class DepthRow {
    public:
        double depth() const { return z_; }
        int layer() const { return layer_; }
        /// Panels towards k = 0 that the depth takes in place of the grid's first (0: none).
        int level() const { return level_; }
        std::size_t bytes() const { return coef_.capacity() * sizeof(double); }

    private:
        friend class TransformField;
        /// Nodes of the grid [node, node + count) summed in a row, in the order of coef_.
        struct Segment {
            std::uint32_t node = 0, count = 0;
        };
        static constexpr int kMaxSegments = 16;
        std::uint64_t field_ = 0;  ///< id of the evaluator (0: none)
        double z_ = -1;
        int layer_ = -1;
        int level_ = 0;
        bool tangential_ = false;
        unsigned reads_ = 0;
        int layout_ = 0;
        std::size_t used_ = 0;      ///< nodes summed at this depth
        int segments_ = 0;
        Segment segment_[kMaxSegments];
        Doubles coef_;  ///< [node][sum read]
    };

    /// Lanes of a block of radii.
    static constexpr int kLanes = 8;
    /// What the points at up to kLanes radii share: the radial factors of the panels met so far
    /// (see SumsAt). Node i's share of ∫ f(k)·p̂(k)·J_n(k·r) dk is its factor of J_n times f(k_i) for
    /// every f smooth on the panels (the coefficients of a depth), p̂ the load's transform: where
    /// k·r and p̂ vary little over a panel, the quadrature's weight times p̂(k_i)·J_n(k_i·r), elsewhere
    /// the Filon weights of their oscillating parts. A copy starts empty.
    class Radii {
    public:
        Radii() = default;
        Radii(const Radii&) {}
        Radii& operator=(const Radii&)
        {
            field_ = 0, count_ = 0, filled_ = 0;
            return *this;
        }
        int count() const { return count_; }
        double radius(int lane) const { return r_[lane]; }
        /// Nodes whose factors the block holds (whole panels).
        std::size_t filled() const { return filled_; }
        std::size_t bytes() const { return J_.capacity() * sizeof(double); }

    private:
        friend class TransformField;
        std::uint64_t field_ = 0;
        double r_[kLanes] = {};
        int count_ = 0;
        std::size_t filled_ = 0;  ///< nodes whose factors J_ holds (whole panels)
        Doubles J_;               ///< [node][order 0..3][lane]
    };

    /// Depth rows shared by the workers of one set-up up to a budget of bytes: a row asked for
    /// and absent is made by the caller and offered; beyond the budget it stays the caller's. A row
    /// once taken is kept as long as the table lives. Thread-safe; the rows are spread over shards
    /// of their own locks, so that workers at different depths do not wait for each other, and a
    /// kept row is found without a lock: finding writes nothing that other workers read.
    class RowTable {
    public:
        explicit RowTable(std::size_t budget = std::size_t(64) << 20)
            : budget_(budget), slots_(new std::atomic<const DepthRow*>[kSlots]())
        {
        }
        /// The row kept for these keys (valid while the table lives), nullptr where none is.
        const DepthRow* Find(std::uint64_t field, double z, int layer, bool tangential, unsigned reads) const;
        void Offer(std::shared_ptr<const DepthRow> row);

    private:
        struct Key {
            std::uint64_t field, z;
            int layer;
            unsigned flags;
            bool operator==(const Key&) const = default;
        };
        struct Hash {
            std::size_t operator()(const Key& k) const;
        };
        static constexpr std::size_t kShards = 16;
        struct alignas(64) Shard {
            mutable std::mutex mutex;
            std::unordered_map<Key, std::shared_ptr<const DepthRow>, Hash> rows;
        };
        const Shard& ShardOf(const Key& k) const;
        static Key KeyOf(const DepthRow& row);
        std::array<Shard, kShards> shards_;
        std::size_t budget_;
        std::atomic<std::size_t> bytes_ = 0;
        // The kept rows by the hash of their keys, each in the first free slot from its home slot
        // on (at most kProbes on): filled once and never emptied, so that a search may stop at the
        // first empty slot. A row that finds no free slot is found through its shard.
        static constexpr std::size_t kSlots = 8192, kProbes = 32;
        std::unique_ptr<std::atomic<const DepthRow*>[]> slots_;
    };

    /// Blocks of radial factors shared by the workers of one set-up up to a budget of bytes, found by
    /// their evaluator and their radii lane by lane: a block asked for and absent is made by the
    /// caller and offered; one that holds fewer nodes than a caller needs is extended on a copy
    /// (ExtendRadii) and offered again, and then takes the place of the shorter one. A block's
    /// factors are the same to the bit whoever made it and however far it was filled. Thread-safe.
    class RadiiTable {
    public:
        explicit RadiiTable(std::size_t budget = std::size_t(64) << 20) : budget_(budget) {}
        std::shared_ptr<const Radii> Find(std::uint64_t field, std::span<const double> r) const;
        void Offer(std::shared_ptr<const Radii> radii);

    private:
        struct Key {
            std::uint64_t field;
            int count;
            std::uint64_t r[kLanes];
            bool operator==(const Key&) const = default;
        };
        struct Hash {
            std::size_t operator()(const Key& k) const;
        };
        static Key KeyOf(std::uint64_t field, std::span<const double> r);
        mutable std::mutex mutex_;
        std::unordered_map<Key, std::shared_ptr<const Radii>, Hash> blocks_;
        std::size_t budget_, bytes_ = 0;
    };

    /// What one worker keeps between points (see At): the row of its last depth, the radial factors
    /// of its last radius, and the azimuth-free sums of its last point. A copy starts empty.
    class Cache {
    public:
        Cache() = default;
        Cache(const Cache&) {}
        Cache& operator=(const Cache&)
        {
            sumsOf_ = 0;
            row_ = DepthRow{};
            radius_ = Radii{};
            return *this;
        }

    private:
        friend class TransformField;
        DepthRow row_;
        Radii radius_;
        // The evaluators are told apart by their ids, not their addresses: a context may outlive
        // an evaluator, and a new one may be allocated where it lived.
        std::uint64_t sumsOf_ = 0;  ///< id of the evaluator of sums_
        double sr_ = 0, sz_ = 0;
        int slayer_ = 0;
        bool stangential_ = false;
        double sums_[15] = {};
    };

    /// The field at distance r ≥ 0 from the axis (any distance), depth z ≥ 0 and azimuth phi (rad
    /// from +x), taken with the constants of `layer` (0 = top coating; a point on an interface may
    /// take either side); without `tangential` (or under a punch) the tangential part is left 0.
    /// False (and `out` unchanged) where r or z is not finite or the layer does not hold z. With a
    /// cache, the row of a depth and the radial factors of a radius met before and the sums of a
    /// point met last (its mirror at another azimuth) are taken from it; the result is the same to
    /// the bit (the first call for a stack allocates the cache, for every depth and radius).
    bool At(double r, double z, double phi, int layer, Point& out, bool tangential = true,
            Cache* cache = nullptr) const;

    /// The vertical surface displacement k·U of a pressure J0(kr) of unit amplitude on the stack (same
    /// unit of length for the thicknesses and 1/k), less that of the top coating as a half-space,
    /// 2(1 − ν²)/E, at each wavenumber k[i] > 0 into out[i]; false where a constant is out of range
    /// (as for Build, any positive thickness) or a system is singular.
    static bool SurfaceResponse(std::span<const Layer> topDown, std::span<const double> k, std::span<double> out);

    /// Whether At takes depth z in `layer` (slack 1e-6 at its faces).
    bool Holds(double z, int layer) const;

    /// The row of depth z in `layer` for the sums `reads` (with or without the tangential ones);
    /// false (row unchanged) where the layer does not hold z. A punch's row has no tangential sums.
    bool MakeRow(double z, int layer, bool tangential, unsigned reads, DepthRow& row) const;
    /// Starts a block with radii r (at most kLanes, each finite and ≥ 0).
    void SetRadii(std::span<const double> r, Radii& radii) const;
    /// The azimuth-free sums at the row's depth and each radius of the block: sums[lane] as At
    /// sums them, bit for bit (those not read 0). Extends the block's radial factors to the
    /// row's panels.
    void SumsAt(const DepthRow& row, Radii& radii, double (*sums)[15]) const;
    /// Nodes of the row's sums in whole panels: what a block of radii must hold for SumsAt to only
    /// read it (a deep row's panels towards k = 0 lie past the grid's nodes, those of each level
    /// after those of the levels above it).
    std::size_t FactorsFor(const DepthRow& row) const;
    /// Extends the block's radial factors to at least `nodes` (whole panels, at most every node).
    void ExtendRadii(Radii& radii, std::size_t nodes) const;
    /// A block with the radii and the factors of `from` (a copy of a Radii starts empty).
    static std::shared_ptr<Radii> CopyRadii(const Radii& from);
    /// SumsAt on a block that already holds the row's nodes (FactorsFor): reads it only.
    void SumsAt(const DepthRow& row, const Radii& radii, double (*sums)[15]) const;
    /// The field at azimuth phi from a point's sums (At is Combine of its sums); with `reads`
    /// ReadsStresses the displacements are left out.
    void Combine(double r, double z, double phi, int layer, bool tangential, const double (&sums)[15], Point& out,
                 unsigned reads = ReadsAll) const;
    std::uint64_t Id() const { return id_; }

    /// Index of the layer holding depth z (an interface belongs to the layer below it).
    int LayerAt(double z) const;
    /// Panels towards k = 0 that a point at depth z of `layer` takes in place of the grid's first:
    /// 0 but deep in the substrate; −1 beyond the last level (Holds then refuses the depth).
    int LevelAt(double z, int layer) const;
    int Layers() const { return int(layers_.size()); }
    const Layer& LayerData(int j) const { return layers_[std::size_t(j)]; }
    /// Number of wavenumber nodes of the grid (16 per panel).
    int Nodes() const { return int(k_.size()); }
    Load LoadOf() const { return load_; }

    /// Bessel functions J0 .. J3 at x ≥ 0 (absolute error below 1e-11).
    static void Bessel0123(double x, double j[4]);

    TransformField(const TransformField&) = delete;
    TransformField& operator=(const TransformField&) = delete;

private:
    TransformField() = default;

    struct Material {
        double mu = 0, lambda = 0, kappa = 0, nu = 0, top = 0, bottom = 0;  ///< depths of the layer's faces
    };
    /// Takes the layers and their constants; false where one is out of range.
    bool SetStack(std::span<const Layer> topDown);
    bool Solve(double k, double* normal, double* tangential, double* shear) const;
    /// The coefficients of the 15 sums of one node at depth z of `layer` from its amplitudes.
    void NodeCoefficients(int layer, double z, double k, const double* an, const double* at, const double* as,
                          bool tangential, double (&c)[15]) const;
    /// Whether panel p takes J_n(k·r) at its nodes at radius r (else RadialFactors).
    bool Plain(std::size_t p, double r) const;
    /// The radial factors of J0..J3 of panel p's nodes at radius r where it is not Plain, into
    /// R[4·node + order] (Filon's weights). Allocates nothing.
    void RadialFactors(double r, std::size_t p, double (&R)[64]) const;
    /// The radial factors of panels [from, to) at the kLanes radii r (count of them real, the rest
    /// 0) into J, [node from panel from on][order][lane]; each lane the same bits whatever the others.
    void FillFactors(std::size_t from, std::size_t to, const double* r, int count, double* J) const;
    /// Nodes summed at depth z of `layer` (those before the remainder has decayed).
    std::size_t NodesAt(double z, int layer) const;
    /// Panels of the grid: those of the wavenumbers (Nodes()/16), then per level m ≥ 1 one of the
    /// panels towards k = 0 above it, [e_m, e_{m−1}], and the last one, [0, e_m] (e_m = deepEdge_[m]).
    /// Its lower edge and width, and its nodes and their weights (as k_ and weight_ hold them).
    void PanelBounds(std::size_t p, double& lo, double& width) const;
    void PanelNodes(std::size_t p, double (&k)[16], double (&w)[16]) const;
    /// The segments of nodes that a point at depth z of `layer` sums, in the order of the wavenumber,
    /// into row (its level, segments and used_).
    void Segments(double z, int layer, DepthRow& row) const;
    /// The coefficients of node i of panel p (wavenumber k) at depth z of `layer`: those of a panel
    /// towards k = 0 from the substrate's amplitudes on the first panel (their polynomial).
    void PanelCoefficients(std::size_t p, int i, double k, int layer, double z, bool tangential, double (&c)[15]) const;
    /// The azimuth-free sums of At at a point it takes; false where an amplitude cannot be solved.
    bool Sums(double r, double z, int layer, bool tangential, double (&sums)[15], Cache* cache) const;

    std::uint64_t id_ = 0;  ///< unique in the process (from 1), what a Cache keeps its values under
    Load load_ = Load::Hertz;
    std::vector<Layer> layers_;
    std::vector<Material> mat_;
    // Per node: wavenumber, the weight of the load's transform where J_n(k·r) varies little over the
    // panel (a plain Gauss weight times p̂(k), or Filon's of p̂'s oscillation), and per layer the
    // amplitudes of the four spheroidal modes (normal load, then tangential) and of the two
    // torsional modes; the top coating's with its half-space solution taken out.
    std::vector<double> edges_;  ///< of the Gauss panels
    std::vector<double> deepEdge_;  ///< e_0 = edges_[1], e_m = e_{m−1}/1.5 up to kMaxLevels
    std::vector<double> k_, weight_;
    std::vector<double> ampN_, ampT_, ampS_;  ///< [node][layer][4], [node][layer][4], [node][layer][2]
    /// The top coating's material as a half-space, without and with the traction (closed forms).
    NoLayer::Setup halfNormal_, halfSliding_;
    /// Depth (contact radii) in the top coating from which its half-space is summed with the rest
    /// in the transform domain instead of added in closed form (HUGE_VAL: a coating no thicker);
    /// the half-space's spheroidal amplitudes (a, b) of the pressure and of the traction, which
    /// do not depend on the wavenumber (the torsional one is c = 1).
    double wholeFrom_ = HUGE_VAL;
    double halfN_[2] = {}, halfT_[2] = {};
    std::uint8_t tip_ = 1;  ///< the closed forms' indenter code (Tensoria::Sphere or Punch)
    double closedScale_ = 1;   ///< their stresses (GPa) per p0
    double closedLength_ = 1;  ///< their lengths (µm) per contact radius
};

/// The evaluator of set-up s's stack at its contact radius (moduli in TPa); nullptr where s is not a
/// sphere's or a flat punch's on one to three coatings or Build refuses the stack.
std::shared_ptr<const TransformField> TransformFieldOf(const Setup& s);
/// The evaluator that s carries, where it was built for s's stack and contact radius.
const TransformField* UsableTransform(const Setup& s);

}  // namespace Multilayer

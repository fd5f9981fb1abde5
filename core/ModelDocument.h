#pragma once

// The observable current model: the model value the model names refer to, a revision and typed
// change notifications. Whoever changes the model says what changed, once per user action; a
// batch holds the notifications back and emits their union once when the outermost batch ends.
// Windows subscribe to it in their constructors.

#include <QFlags>
#include <QObject>

#include <cstdint>

namespace Parameter {

struct Model;

/// What a change touched.
enum class Change : std::uint32_t {
    None = 0,
    Units = 1u << 0,           ///< display units
    Layers = 1u << 1,          ///< number of coatings, thicknesses
    Materials = 1u << 2,       ///< indenter, substrate or coating materials
    Geometry = 1u << 3,        ///< indenter geometry, cantilever
    ContactMode = 1u << 4,     ///< pressure, contact or impact
    LoadCase = 1u << 5,        ///< forces, radius, angle, friction, contact radius, impact
    Coordinates = 1u << 6,     ///< Cartesian or cylindrical
    Quantity = 1u << 7,        ///< selected quantity, deviatoric and normalised output
    PlotRange = 1u << 8,       ///< range, points, section plane, graph mode
    Levels = 1u << 9,          ///< contour levels
    IntStresses = 1u << 10,    ///< intrinsic stresses
    ResultList = 1u << 11,     ///< result definitions of the single-point table
    Replaced = 1u << 12,       ///< the whole model (project read, standard parameters)
    Language = 1u << 13,       ///< the program's language (no model value)
    SolverResult = 1u << 14,   ///< contact radius, pressures and depths written back by a calculation
};
Q_DECLARE_FLAGS(Changes, Change)
Q_DECLARE_OPERATORS_FOR_FLAGS(Changes)

/// Every kind of change at once (what a new subscriber, or a replaced model, must take in).
inline constexpr Changes AllChanges()
{
    return Changes(Change::Units) | Change::Layers | Change::Materials | Change::Geometry | Change::ContactMode |
           Change::LoadCase | Change::Coordinates | Change::Quantity | Change::PlotRange | Change::Levels |
           Change::IntStresses | Change::ResultList | Change::Replaced | Change::Language;
}

/// The program's one model document.
class ModelDocument : public QObject {
    Q_OBJECT
public:
    /// The document of the program's current model.
    static ModelDocument& Instance();

    /// The current model (the value Parameter::CurrentModel() returns).
    Model& model();
    /// Counts announced changes: two equal revisions mean no announced change between them.
    std::uint64_t revision() const { return revision_; }

    /// Announces a change: one `changed` now, or at the end of the outermost batch.
    void notify(Changes what);

    /// Collects the notifications made while it lives into one. Batches nest.
    class Batch {
    public:
        explicit Batch(ModelDocument& document = Instance()) : document_(document) { ++document_.batches_; }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch() { document_.endBatch(); }

    private:
        ModelDocument& document_;
    };

    /// The main window fills its inputs from the model (or is not ready for edits: before its
    /// first show ends, while it closes). A window that would start work on an edit of an input
    /// (a recalculation, the extrema text) leaves it meanwhile. Counted: fills nest.
    bool filling() const { return fills_ > 0; }

    /// Marks the main window as filling while it lives; restores the previous state when it ends.
    class Filling {
    public:
        explicit Filling(ModelDocument& document = Instance()) : document_(document) { ++document_.fills_; }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;
        ~Filling() { --document_.fills_; }

    private:
        ModelDocument& document_;
    };

signals:
    /// The model changed; `revision` is the revision after the change.
    void changed(Parameter::Changes what, quint64 revision);

private:
    ModelDocument() = default;
    void endBatch();

    std::uint64_t revision_ = 0;
    int batches_ = 0;
    int fills_ = 0;
    Changes pending_;
};

/// Shorthand: ModelDocument::Instance().notify(what).
inline void NotifyModel(Changes what) { ModelDocument::Instance().notify(what); }

}  // namespace Parameter

Q_DECLARE_METATYPE(Parameter::Changes)

#pragma once

// The observable current model: the model value the model names refer to, revisions and typed
// change announcements. The model is changed only inside an edit: the edit names the kinds of
// parts it may change; at the end of the outermost edit the document compares those parts with
// what they held before and announces exactly what changed, once. A write outside an edit is
// found at the next edit (in debug builds and in the tests): it would reach no window.
// Windows subscribe to it in their constructors.

#include <QFlags>
#include <QObject>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace Parameter {

struct Model;

/// What a change touched. A part of the model may belong to several kinds (the series order is
/// the user's choice, follows the layers and is lowered by a map): an edit announces a changed
/// part under the kinds it named of those the part belongs to.
enum class Change : std::uint32_t {
    None = 0,
    Units = 1u << 0,           ///< display units
    Layers = 1u << 1,          ///< number of coatings, thicknesses (the cantilever's thickness too)
    Materials = 1u << 2,       ///< indenter, substrate or coating materials (their elastic constants above all)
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
    Language = 1u << 13,       ///< the program's language: announced by the application, no model part
    SolverResult = 1u << 14,   ///< contact radius, pressures, depths and order written back by a calculation
    SeriesOrder = 1u << 15,    ///< the "Accuracy" value the user chose, stored in files; no solver reads it
    Deviatoric = 1u << 16,     ///< the switch that subtracts the hydrostatic stress
    Tools = 1u << 17,          ///< parameters of the tools (critical-load radius range, steps, friction)
    Immediate = 1u << 18,      ///< the immediate-calculation switch
    Strengths = 1u << 19,      ///< the materials' names, strengths and densities, which no solver reads
    Cantilever = 1u << 20,     ///< the cantilever's dimensions, which only the cantilever's window reads
};
Q_DECLARE_FLAGS(Changes, Change)
Q_DECLARE_OPERATORS_FOR_FLAGS(Changes)

/// Every kind of change at once (what a new subscriber, or a replaced model, must take in); the
/// values a calculation writes back are not among them.
inline constexpr Changes AllChanges()
{
    return Changes(Change::Units) | Change::Layers | Change::Materials | Change::Geometry | Change::ContactMode |
           Change::LoadCase | Change::Coordinates | Change::Quantity | Change::PlotRange | Change::Levels |
           Change::IntStresses | Change::ResultList | Change::Replaced | Change::Language | Change::SeriesOrder |
           Change::Deviatoric | Change::Tools | Change::Immediate | Change::Strengths | Change::Cantilever;
}

/// A material as a whole: its elastic constants and the rest.
inline constexpr Changes MaterialChanges() { return Changes(Change::Materials) | Change::Strengths; }

/// The kinds whose parts the solvers read: a change of one of them outdates a calculation.
inline constexpr Changes SolverInputs()
{
    return Changes(Change::Layers) | Change::Materials | Change::Geometry | Change::ContactMode | Change::LoadCase |
           Change::IntStresses | Change::Replaced;
}

/// The program's one model document.
class ModelDocument : public QObject {
    Q_OBJECT
public:
    /// The document of the program's current model.
    static ModelDocument& Instance();
    ~ModelDocument() override;

    /// The current model (the value Parameter::CurrentModel() returns).
    Model& model();
    /// Counts announcements: two equal revisions mean no announced change between them.
    std::uint64_t revision() const { return revision_; }
    /// Counts the announcements that named `kind` (one kind).
    std::uint64_t revision(Change kind) const;
    /// The sum of the revisions of `kinds`: it moves when any of them is announced.
    std::uint64_t revision(Changes kinds) const;

    /// Marks an edit while it lives; edits nest, and the outermost one announces.
    class Edit {
    public:
        explicit Edit(Changes kinds, ModelDocument& document = Instance()) : document_(document)
        {
            document_.beginEdit(kinds);
        }
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;
        ~Edit() { document_.endEdit(); }

    private:
        ModelDocument& document_;
    };
    /// Adds kinds to the edit that runs (an edit that finds out on its way what it changes).
    void declare(Changes kinds) { declared_ |= kinds; }
    /// Runs `fn` as an edit of the parts named by `kinds`.
    template <class Fn> void edit(Changes kinds, Fn&& fn)
    {
        const Edit edit(kinds, *this);
        fn();
    }
    /// Replaces the whole model (an edit of every part).
    void replace(const Model& m);
    /// An edit runs.
    bool editing() const { return depth_ > 0; }

    /// Whether a write outside an edit, or a change of a part the edit did not name, is a fault.
    /// On in debug builds and where the environment sets TENSORIA_CHECK_EDITS (the tests).
    bool checksWrites() const { return checks_; }
    /// Switches the check; switching it on takes the model as it is as announced.
    void setChecksWrites(bool on);
    /// Takes the model as it is now as announced, announcing nothing: for a test that sets a model
    /// up by writing it before it runs the program on it. The program itself never calls it.
    void adoptUnannounced();
    /// Receives the faults the check finds (default: a fatal error naming the parts).
    using FaultHandler = std::function<void(const QString& fault)>;
    void setFaultHandler(FaultHandler handler);

    /// The parts the document compares (defined where they are compared).
    struct State;


signals:
    /// The model changed; `revision` is the revision after the change. An edit made while
    /// subscribers hear a change is announced after them, in order.
    void changed(Parameter::Changes what, quint64 revision);
    /// Every subscriber has heard the changes `what` (the union of what was announced since the
    /// last time): what follows a change as a whole (a recalculation) starts here.
    void settled(Parameter::Changes what);

private:
    ModelDocument();
    void beginEdit(Changes kinds);
    void endEdit();
    void announce(Changes what);
    void fault(const QString& text);

    std::unique_ptr<State> before_;    ///< the parts as the outermost edit found them
    std::unique_ptr<State> baseline_;  ///< the parts as last announced (checked at the next edit)
    std::uint64_t revision_ = 0;
    std::array<std::uint64_t, 32> kindRevisions_{};
    int depth_ = 0;
    Changes declared_;
    bool checks_ = false;
    FaultHandler faultHandler_;
    std::deque<std::pair<Changes, std::uint64_t>> queue_;
    bool emitting_ = false;
};

/// Shorthand: ModelDocument::Instance().edit(kinds, fn).
template <class Fn> void EditModel(Changes kinds, Fn&& fn) { ModelDocument::Instance().edit(kinds, std::forward<Fn>(fn)); }

}  // namespace Parameter

Q_DECLARE_METATYPE(Parameter::Changes)

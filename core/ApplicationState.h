#pragma once

// What the program is doing, as distinct from the model it works on: whether the main window
// fills its inputs from the model (or is not ready for edits), and the language it speaks. A
// language switch is announced here, once; windows hear it through their subscription.

#include <QObject>

namespace Parameter {

class ApplicationState : public QObject {
    Q_OBJECT
public:
    static ApplicationState& Instance();

    /// The main window fills its inputs from the model (or is not ready for edits: before its
    /// first show ends, while it closes). A window that would start work on an edit of an input
    /// (a recalculation, the extrema text) leaves it meanwhile. Counted: fills nest.
    bool filling() const { return fills_ > 0; }

    /// Marks the main window as filling while it lives; restores the previous state when it ends.
    class Filling {
    public:
        explicit Filling(ApplicationState& state = Instance()) : state_(state) { ++state_.fills_; }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;
        ~Filling() { --state_.fills_; }

    private:
        ApplicationState& state_;
    };

    /// The program's language is now Parameter::ProgramLanguage, with its message strings loaded:
    /// every window translates itself once.
    void announceLanguage();

signals:
    void languageChanged();

private:
    ApplicationState() = default;
    int fills_ = 0;
};

}  // namespace Parameter

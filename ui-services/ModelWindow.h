#pragma once

// What every window of the program does with the model document: it subscribes in its own
// constructor and turns a change into its routines (UpdateUnits, FormShow, UpdateLayers, ...).
// A change that arrives while the window is hidden waits and is applied when the window is shown;
// several waiting changes are applied once, together. A window that takes the language is told
// Change::Language when it is first shown (it translates itself then) and after every switch:
// this is the one place where a window hears of the language.

#include "ModelDocument.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class TModelSubscription : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(Parameter::Changes what)>;
    /// Subscribes `window` (which owns this object) to the changes in `interest`; `apply` gets them.
    /// The changes in `deferred` wait while the window is hidden, the others are applied at once.
    TModelSubscription(QWidget* window, Parameter::Changes interest, Apply apply,
                       Parameter::Changes deferred = Parameter::AllChanges());

    /// Changes waiting for the window to be shown.
    Parameter::Changes pending() const { return pending_; }
    /// Applies the waiting changes of `part` now (nothing when none wait).
    void flush(Parameter::Changes part = ~Parameter::Changes());

    /// The subscription of a window, or null.
    static TModelSubscription* Of(const QWidget* window);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void receive(Parameter::Changes what);

    QPointer<QWidget> window_;
    Parameter::Changes interest_;
    Parameter::Changes deferred_;
    Apply apply_;
    Parameter::Changes pending_;
    bool applying_ = false;
};

/// A window whose only model is the language: it is translated when first shown and once for
/// every switch; `after` then writes again the texts the window sets itself.
void FollowLanguage(QWidget* window, std::function<void()> after = {});

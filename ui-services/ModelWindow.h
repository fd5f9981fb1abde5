#pragma once

// What every window of the program does with the model document: it subscribes in its own
// constructor and turns a change into its routines (UpdateUnits, FormShow, UpdateLayers, ...).
// A change that arrives while the window is hidden waits and is applied when the window is shown;
// several waiting changes are applied once, together.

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
    TModelSubscription(QWidget* window, Parameter::Changes interest, Apply apply);

    /// Changes waiting for the window to be shown.
    Parameter::Changes pending() const { return pending_; }
    /// Applies the waiting changes now (nothing when none wait).
    void flush();

    /// The subscription of a window, or null.
    static TModelSubscription* Of(const QWidget* window);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void receive(Parameter::Changes what);

    QPointer<QWidget> window_;
    Parameter::Changes interest_;
    Apply apply_;
    Parameter::Changes pending_;
    bool applying_ = false;
};

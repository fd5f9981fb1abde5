#pragma once

// Graph window stand-in docked into the main window: its calculation entry and the methods the
// main window calls, which do nothing yet.

#include <QPointer>
#include <QWidget>

class QCheckBox;

class TGraphForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "GraphWindow")
public:
    explicit TGraphForm(QWidget* parent = nullptr);

    void NewCalculation() {}
    void SetSchnitt() {}
    void SetGraphMode() {}
    void UpdateUnits() {}
    void FillLimitSeries() {}
    void EnableLimits() {}

    QCheckBox* ShowLimits = nullptr;  ///< the strength-limit box
};

/// The graph window (null while none exists).
extern QPointer<TGraphForm> GraphForm;

#pragma once

// The effective-radius dialog: two radii and their effective radius, or the second radius for a
// wanted effective radius; "Use" writes the magnitude into the model's indenter radius.

#include "EffectiveRadius.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class TRealEdit;

class TEffRadiusForm : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("Module", "EffRadius")

public:
    explicit TEffRadiusForm(QWidget* parent = nullptr);
    ~TEffRadiusForm() override;

    TRealEdit* Radius1RealEdit;
    TRealEdit* Radius2RealEdit;
    TRealEdit* EffRadiusRealEdit;
    QPushButton* CloseBtn;  ///< "Use"
    QPushButton* Button1;   ///< "Cancel"

signals:
    /// "Use" wrote a new indenter radius (µm) into the model; the main window takes it up here.
    void RadiusChanged(double radius);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Radius1RealEditExit();
    void Radius2RealEditExit();
    void EffRadiusRealEditExit();
    void CloseBtnClick();
    void Fill();
    /// A radius with which the bodies would not touch at a point: the message, the field kept.
    void Refuse(TRealEdit* typed);

    EffRadius::TEffRadiusCalc calc;

    bool recalc = true;
};

#pragma once

// The coefficient dialog of the curve-fit window: formula number, X interval and coefficients.

#include "FitMath.h"

#include <QDialog>
#include <QPointer>

class QPushButton;
class QSpinBox;
class QTableWidget;
class TRealEdit;

class TCoeffForm : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("Module", "CoeffForm")
public:
    explicit TCoeffForm(QWidget* parent = nullptr);

    /// Fills the dialog (nothing for a formula outside 1..27); results start as the given values.
    void SetPresentation(bool editable, int fno, double xstart, double xend, const FitMath::TCoefficientArray& c);
    void FNrEditChange();
    void Button1Click();

    QTableWidget* StringGrid1;
    QSpinBox* FNrEdit;
    TRealEdit *MinXEdit, *MaxXEdit;
    QPushButton *Button1, *Button2;

    int Fno = 1, params = 2;
    FitMath::TTermArray term;
    double Xstart = 0, Xend = 1;
    FitMath::TCoefficientArray ca1;
    // Results.
    int FitFunction = 1, npar = 2;
    double XRangeMin = 0, XRangeMax = 1;
    FitMath::TCoefficientArray c1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FillGrid();
    void CellChanged(int row, int column);
    bool filling_ = false;
};


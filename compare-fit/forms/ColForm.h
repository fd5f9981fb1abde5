#pragma once

// The column dialog of the comparison window: which curves of a column file to take and whether
// every third column holds error bars.

#include "Parameter.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace Tools {
class RadioGroup;
}

class TColForm : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("Module", "ColForm")
public:
    explicit TColForm(QWidget* parent = nullptr);
    /// Prepares the dialog for a file of `no` columns.
    void TransmitData(int no);
    /// The choice as OK stores it.
    Parameter::TMatrixCol Choice() const;

    void RadioGroup1Click();
    void WithErrorBoxClick();

    Tools::RadioGroup* RadioGroup1;
    QComboBox* XComboBox;
    QCheckBox* WithErrorBox;
    QLabel *Label1, *Label2;
    QPushButton* Button1;

private:
    void FillList();
    int ano_ = 0;
    int sets_ = 1;
};


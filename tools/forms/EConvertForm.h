#pragma once

// The modulus converter: indenter and sample constants, reduced, bulk and shear modulus, and
// the yield strength estimated from a hardness. It changes nothing in the model.

#include "ElasticConstants.h"

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QRadioButton;
class TRealEdit;

class TEConvertForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "EConvert")

public:
    explicit TEConvertForm(QWidget* parent = nullptr);
    ~TEConvertForm() override;

    /// The values behind the fields.
    const ElasticConstants::TConverter& Converter() const { return conv; }

    TRealEdit *E_Ind, *n_Ind, *E_Sub, *n_Sub, *E_red, *Bulk, *Shear, *HaerteEdit, *Yield, *RatioEdit;
    QGroupBox* ConstantRadioGroup;
    QRadioButton *ConstantModulusRadioButton, *ConstantPoissonRadioButton;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    /// Runs one edit of the converter; a refused entry beeps and shows the previous values.
    void Edit(bool (ElasticConstants::TConverter::*set)(double), TRealEdit* field);
    void BulkExit();
    void Fill();

    ElasticConstants::TConverter conv;
};


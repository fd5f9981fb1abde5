/*
 * Keeps a group of numeric fields in step with one converter of elastic constants, conv. A
 * committed entry goes to one setter of conv through Edit, and Fill then rewrites the fields from
 * conv, so the converter and not the text holds the current values. The limits of some fields
 * depend on those values too and move with them in Fill. Each time the window is shown, the sample
 * constants are first taken from the model's material at the surface, which replaces what was
 * typed before.
 */
#include "EConvertForm.h"

#include "FormTranslation.h"
#include "ModelWindow.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "ToolWidgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using ElasticConstants::TConverter;

// The parent given here owns the label; adding it to a grid later only places it.
QLabel* NewLabel(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

// Builds fields, then the layout, then fills the fields, and connects the signals last.
TEConvertForm::TEConvertForm(QWidget* parent) : QWidget(parent)
{
    FollowLanguage(this);
    setObjectName(QStringLiteral("EConvertForm"));
    setWindowTitle(QStringLiteral("Modulus Converter"));
    // Closing deletes the window, so a pointer kept to it elsewhere has to be a guarded one such
    // as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    E_Ind = Tools::MakeLimitedEdit(this, "E_Ind", 0.001, 1e6);
    n_Ind = Tools::MakeLimitedEdit(this, "n_Ind", 0, 0.5);
    E_Sub = Tools::MakeLimitedEdit(this, "E_Sub", TConverter::MinSampleE, TConverter::MaxSampleE);
    n_Sub = Tools::MakeLimitedEdit(this, "n_Sub", 0.0001, 0.5);
    // This maximum is just a start value. Fill sets it again from conv.Ei, so it follows the
    // indenter modulus.
    E_red = Tools::MakeLimitedEdit(this, "E_red", 0.0001, conv.Ei);
    E_red->setToolTip(QStringLiteral("Input changes sample modulus"));
    Bulk = Tools::MakeLimitedEdit(this, "Bulk", 0.0001, 10000);
    Shear = Tools::MakeLimitedEdit(this, "Shear", 0.0001, 10000);
    HaerteEdit = Tools::MakeLimitedEdit(this, "HaerteEdit", 0.0001, 100);
    // Yield and RatioEdit show results of conv.yield. They are read-only and have no Committed
    // connection, so they never feed a value back.
    Yield = Tools::MakeLimitedEdit(this, "Yield", 0, 1e6);
    Yield->setReadOnly(true);
    RatioEdit = Tools::MakeLimitedEdit(this, "RatioEdit", 0, 1e6);
    RatioEdit->setReadOnly(true);

    auto* main = new QVBoxLayout(this);
    // Boxes are added to the main layout at the call, so the order of the calls is the order on
    // the window.
    const auto group = [&](const char* name, const char* title) {
        auto* g = new QGroupBox(QString::fromUtf8(title), this);
        g->setObjectName(QString::fromLatin1(name));
        main->addWidget(g);
        return new QGridLayout(g);
    };
    QGridLayout* ind = group("IndenterGroupBox", "Indenter");
    ind->addWidget(NewLabel(this, "E_IndLabel", "Young's Modulus E (GPa)"), 0, 0);
    ind->addWidget(E_Ind, 0, 1);
    ind->addWidget(NewLabel(this, "n_IndLabel", "Poisson's Ratio v"), 1, 0);
    ind->addWidget(n_Ind, 1, 1);
    QGridLayout* sub = group("SampleGroupBox", "Sample");
    sub->addWidget(NewLabel(this, "E_SubLabel", "Young's Modulus E (GPa)"), 0, 0);
    sub->addWidget(E_Sub, 0, 1);
    sub->addWidget(NewLabel(this, "n_SubLabel", "Poisson's Ratio v"), 1, 0);
    sub->addWidget(n_Sub, 1, 1);
    sub->addWidget(NewLabel(this, "E_redLabel", "Reduced Modulus (GPa)"), 2, 0);
    sub->addWidget(E_red, 2, 1);
    sub->addWidget(NewLabel(this, "BulkLabel", "Bulk Modulus (GPa)"), 3, 0);
    sub->addWidget(Bulk, 3, 1);
    sub->addWidget(NewLabel(this, "ShearLabel", "Shear Modulus (GPa)"), 4, 0);
    sub->addWidget(Shear, 4, 1);

    ConstantRadioGroup = new QGroupBox(QStringLiteral("Convert for"), this);
    ConstantRadioGroup->setObjectName(QStringLiteral("ConstantRadioGroup"));
    ConstantRadioGroup->setProperty("radioGroup", true);
    auto* radios = new QVBoxLayout(ConstantRadioGroup);
    ConstantModulusRadioButton = new QRadioButton(QStringLiteral("Constant modulus"), ConstantRadioGroup);
    ConstantPoissonRadioButton = new QRadioButton(QStringLiteral("Constant Poisson's ratio"), ConstantRadioGroup);
    radios->addWidget(ConstantModulusRadioButton);
    radios->addWidget(ConstantPoissonRadioButton);
    // Checked before the toggled connection below exists, so this does not write
    // conv.constantModulus. The button must therefore agree with the flag's start value in the
    // converter.
    ConstantPoissonRadioButton->setChecked(true);
    main->addWidget(ConstantRadioGroup);

    QGridLayout* yield = group("YieldGroupBox", "Yield strength estimation");
    yield->addWidget(NewLabel(this, "HaerteLabel", "Hardness (GPa)"), 0, 0);
    yield->addWidget(HaerteEdit, 0, 1);
    yield->addWidget(NewLabel(this, "YieldLabel", "Yield strength (GPa)"), 1, 0);
    yield->addWidget(Yield, 1, 1);
    yield->addWidget(NewLabel(this, "RatioLabel", "Hardness / Yield strength"), 2, 0);
    yield->addWidget(RatioEdit, 2, 1);
    main->addStretch();

    // Filled before the connections are made, so nothing the fields signal while being filled can
    // reach Edit.
    Fill();
    connect(E_Ind, &TRealEdit::Committed, this, [this] { Edit(&TConverter::SetIndenterModulus, E_Ind); });
    connect(n_Ind, &TRealEdit::Committed, this, [this] { Edit(&TConverter::SetIndenterPoisson, n_Ind); });
    connect(E_Sub, &TRealEdit::Committed, this, [this] { Edit(&TConverter::SetSampleModulus, E_Sub); });
    connect(n_Sub, &TRealEdit::Committed, this, [this] { Edit(&TConverter::SetSamplePoisson, n_Sub); });
    connect(E_red, &TRealEdit::Committed, this, [this] { Edit(&TConverter::SetReducedModulus, E_red); });
    connect(Bulk, &TRealEdit::Committed, this, &TEConvertForm::BulkExit);
    connect(Shear, &TRealEdit::Committed, this, [this] { Edit(&TConverter::SetShear, Shear); });
    connect(HaerteEdit, &TRealEdit::Committed, this, [this] { Edit(&TConverter::SetHardness, HaerteEdit); });
    // The two buttons share a parent and exclude each other, so one connection serves both: on is
    // true when this button is picked and false when the other one is. Just the flag changes; the
    // shown values stay until the next edit.
    connect(ConstantModulusRadioButton, &QRadioButton::toggled, this, [this](bool on) { conv.constantModulus = on; });
}

TEConvertForm::~TEConvertForm() = default;

void TEConvertForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The sample is the material at the surface; constants the converter refuses keep the last ones.
    if (Parameter::Mat.size() > Parameter::schichten) {
        // With schichten = 2 this reads Mat[2], which the check above admits only if Mat holds at
        // least three entries.
        const auto& m = Parameter::Mat[Parameter::schichten];
        conv.SetSample(m.E, m.n);
    }
    Fill();
}

// Enter moves the focus on as Tab does. Returning without the base class keeps the key from being
// passed to the parent widget.
void TEConvertForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The converter is asked only when the field reports its value within limits, so an entry out of
// limits is dropped without a beep from here. Fill runs in every case: it shows the recalculated
// constants after success and restores the old ones after a refusal.
void TEConvertForm::Edit(bool (TConverter::*set)(double), TRealEdit* field)
{
    if (!field->OutOfLimit() && !(conv.*set)(field->GetWert())) QApplication::beep();
    Fill();
}

void TEConvertForm::BulkExit()
{
    // At ν = 0.5 the field is blank: leaving it blank is no entry.
    if (!conv.BulkDefined() && Bulk->text().trimmed().isEmpty()) return;
    Edit(&TConverter::SetBulk, Bulk);
}

// Rewrites all fields, including the one just edited, because one new constant can change several
// others.
void TEConvertForm::Fill()
{
    E_Ind->SetWert(conv.Ei);
    n_Ind->SetWert(conv.ni);
    E_Sub->SetWert(conv.Es);
    n_Sub->SetWert(conv.ns);
    // The limit moves before the value, so the new reduced modulus is set against the present
    // indenter modulus and not the previous one.
    E_red->SetMaxReal(conv.Ei);
    E_red->SetWert(conv.Er);
    // K = E / (3(1 - 2ν)): E = 210 and ν = 0.3 give 210 / 1.2 = 175, but at ν = 0.5 the divisor is
    // zero. The field then gets 0, which lies below its minimum of 0.0001, so the limits are
    // switched off before the value is set.
    Bulk->SetStartSign(!conv.BulkDefined());
    Bulk->SetWithLimit(conv.BulkDefined());
    Bulk->SetWert(conv.BulkDefined() ? conv.K : 0);
    Shear->SetWert(conv.G);
    HaerteEdit->SetWert(conv.H);
    Yield->SetWert(conv.yield.Y);
    RatioEdit->SetWert(conv.yield.ratio);
}

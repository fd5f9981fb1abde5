/*
 * Relates two radii and their effective radius in a dialog whose fields mirror one calculator,
 * calc. Leaving a field hands its value to calc; Fill then shows the outcome, or Refuse reports a
 * pair of radii that calc rejects. The calculator works in the display unit of length: the
 * constructor multiplies the model's radius by the length factor, and CloseBtnClick divides by it
 * again. The result leaves the dialog only through the RadiusChanged signal.
 */
#include "EffRadiusForm.h"

#include "FileUi.h"
#include "FormTranslation.h"
#include "ModelWindow.h"
#include "Parameter.h"
#include "ParameterUnits.h"
#include "RealEdit.h"
#include "ToolWidgets.h"
#include "RessourceStringUnit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Display units per model unit: with a factor of 1000 a model radius of 5 is shown as 5000 and
// handed back as 5. The index iLength must lie within the table.
double LengthFactor() { return Parameter::LengthFak[Parameter::BasicUnits.iLength]; }

}  // namespace

TEffRadiusForm::TEffRadiusForm(QWidget* parent) : QDialog(parent)
{
    FollowLanguage(this);
    namespace R = RessourceStringUnit;
    setObjectName(QStringLiteral("EffRadiusForm"));
    setWindowTitle(QStringLiteral("Effective radius calculation"));
    setAttribute(Qt::WA_DeleteOnClose);
    const double limit = EffRadius::TEffRadiusCalc::Limit;
    // Both radii may be negative, for a concave body, whereas the effective radius has to reach
    // MinUsableRadius.
    Radius1RealEdit = Tools::MakeLimitedEdit(this, "Radius1RealEdit", -limit, limit);
    Radius2RealEdit = Tools::MakeLimitedEdit(this, "Radius2RealEdit", -limit, limit);
    EffRadiusRealEdit = Tools::MakeLimitedEdit(this, "EffRadiusRealEdit", EffRadius::MinUsableRadius, limit);
    const QString unit = Parameter::LengthUnit[Parameter::BasicUnits.iLength];
    auto* grid = new QGridLayout(this);
    const auto row = [&](int r, const char* name, const QString& text, TRealEdit* edit) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, r, 0);
        grid->addWidget(edit, r, 1);
    };
    row(0, "Radius1Label", R::AllResults_R + QStringLiteral(" 1 (") + unit + u')', Radius1RealEdit);
    row(1, "Radius2Label", R::AllResults_R + QStringLiteral(" 2 (") + unit + u')', Radius2RealEdit);
    row(2, "EffRadiusLabel", R::General_EffRadius + QStringLiteral(" (") + unit + u')', EffRadiusRealEdit);
    auto* note = new QLabel(QStringLiteral("For conforming bodies use negative sign for radius 2"), this);
    note->setObjectName(QStringLiteral("NoteLabel"));
    note->setWordWrap(true);
    grid->addWidget(note, 3, 0, 1, 2);
    CloseBtn = new QPushButton(QStringLiteral("Use"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    buttons->addWidget(Button1);
    grid->addLayout(buttons, 4, 0, 1, 2);

    // The calculator and the labels take the length unit once, here, while CloseBtnClick reads the
    // factor anew. The display unit must therefore stay the same while the dialog is open.
    calc = EffRadius::TEffRadiusCalc(Parameter::Par.radius * LengthFactor());
    Fill();
    connect(Radius1RealEdit, &TRealEdit::Committed, this, &TEffRadiusForm::Radius1RealEditExit);
    connect(Radius2RealEdit, &TRealEdit::Committed, this, &TEffRadiusForm::Radius2RealEditExit);
    connect(EffRadiusRealEdit, &TRealEdit::Committed, this, &TEffRadiusForm::EffRadiusRealEditExit);
    connect(CloseBtn, &QPushButton::clicked, this, &TEffRadiusForm::CloseBtnClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

TEffRadiusForm::~TEffRadiusForm() = default;

void TEffRadiusForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The title bar shows the title whole in either language.
    if (width() < RessourceStringUnit::TitleBarWidth(this)) resize(RessourceStringUnit::TitleBarWidth(this), height());
}

// The lower limits of the two radii come from calc on each filling and replace the fixed -limit
// set in the constructor.
void TEffRadiusForm::Fill()
{
    Radius1RealEdit->SetWert(calc.R1);
    Radius2RealEdit->SetWert(calc.R2);
    EffRadiusRealEdit->SetWert(calc.Reff);
    Radius1RealEdit->SetMinReal(calc.minR1);
    Radius2RealEdit->SetMinReal(calc.minR2);
}

// An accepted radius refills all three fields; a refused one leaves the typed text standing.
// Nothing is done while recalc is off, that is, while EffRadiusRealEditExit is rewriting the
// fields.
void TEffRadiusForm::Radius1RealEditExit()
{
    if (!recalc) return;
    if (calc.LeaveR1(Radius1RealEdit->GetWert()))
        Fill();
    else
        Refuse(Radius1RealEdit);
}

void TEffRadiusForm::Radius2RealEditExit()
{
    if (!recalc) return;
    if (calc.LeaveR2(Radius2RealEdit->GetWert()))
        Fill();
    else
        Refuse(Radius2RealEdit);
}

void TEffRadiusForm::Refuse(TRealEdit* typed)
{
    // The radius typed stays to be corrected; the other fields keep what they showed.
    Radius1RealEdit->SetMinReal(calc.minR1);
    Radius2RealEdit->SetMinReal(calc.minR2);
    ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::General_EffRadiusConcave, QString(),
                                                 ConfigFilesUnit::MessageIcon::Warning);
    // Set after the message, so the focus ends on the radius to correct.
    typed->setFocus();
}

void TEffRadiusForm::EffRadiusRealEditExit()
{
    // Fill rewrites both radii. With recalc off, a Committed signal raised by that is ignored;
    // otherwise the rounded text of a field could go back into calc as a new entry and change the
    // radii just found.
    recalc = false;
    calc.LeaveReff(EffRadiusRealEdit->GetWert());
    Fill();
    recalc = true;
}

// Hands over the radius only if calc finds it usable; otherwise the dialog stays open. Radii that
// do not touch at a point get the message, and other unusable values just a beep.
void TEffRadiusForm::CloseBtnClick()
{
    double r = 0;
    if (!calc.Usable(r)) {
        if (!EffRadius::TouchAtPoint(calc.R1, calc.R2))
            ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::General_EffRadiusConcave, QString(),
                                                         ConfigFilesUnit::MessageIcon::Warning);
        else
            QApplication::beep();
        return;
    }
    // The main window takes the radius into the model (an edit of the load case).
    emit RadiusChanged(r / LengthFactor());
    // Accepting comes last, so the dialog still exists while directly connected receivers handle
    // the signal.
    accept();
}

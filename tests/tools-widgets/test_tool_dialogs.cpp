// The effective-radius dialog and the modulus converter driven through their fields: typed
// values, refusals, the radius written into the model, and the German texts of the shipped table.

#include "ApplicationState.h"
#include "../support/ShippedLanguage.h"

#include "EConvertForm.h"
#include "EffRadiusForm.h"
#include "FormTranslation.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

// Types a value into a field and leaves it, as a user does.
void Enter(TRealEdit* e, const char* text)
{
    // The text goes in as key presses, so the field's own key handling takes part. An empty text
    // types nothing and leaves the field blank.
    e->clear();
    QTest::keyClicks(e, text);
    // The event is sent directly, so the field acts as if it was left even when its window never
    // had the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

}  // namespace

class ToolDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set before a field is made, so that numbers are typed and shown with a decimal point on
        // every machine.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        RessourceStringUnit::SetDefaultResourceStrings(true);
        Parameter::schichten = 0;
        Parameter::ResizeLayerArrays(0);
    }

    void effectiveRadiusStartsFromTheIndenterAndWritesBack()
    {
        Parameter::Par.radius = 1000;
        Parameter::BasicUnits.iLength = 1;  // mm
        // Made on the heap because the dialog frees itself on closing; the guarded pointer turns
        // null when that happens.
        auto* form = new TEffRadiusForm;
        QPointer<TEffRadiusForm> guard(form);
        QSignalSpy changed(form, &TEffRadiusForm::RadiusChanged);
        QCOMPARE(form->Radius1RealEdit->GetWert(), 1.0);
        QCOMPARE(form->Radius2RealEdit->GetWert(), 1.0);
        // The radii combine as R1 R2 / (R1 + R2), here 1 · 1 / 2 = 0.5. The model's 1000 µm show
        // as 1 mm.
        QCOMPARE(form->EffRadiusRealEdit->GetWert(), 0.5);
        QVERIFY(form->findChild<QLabel*>(QStringLiteral("Radius1Label"))->text().endsWith(QStringLiteral("1 (mm)")));
        form->show();
        Enter(form->Radius1RealEdit, "10");
        Enter(form->Radius2RealEdit, "-20");
        // A negative radius is a hollow: 10 · (-20) / (10 - 20) = 20.
        QCOMPARE(form->EffRadiusRealEdit->GetWert(), 20.0);
        QCOMPARE(form->Radius1RealEdit->MinReal(), 0.001);  // R1 may no longer be negative
        // A typed effective radius keeps R1 and solves for R2: 1 / (1/4 - 1/10) = 6.6667.
        Enter(form->EffRadiusRealEdit, "4");
        QCOMPARE(form->Radius1RealEdit->GetWert(), 10.0);
        QCOMPARE(form->Radius2RealEdit->text(), QStringLiteral("6.6667"));
        // An effective radius equal to R1 would need an infinite R2. R2 stops at 990, and the
        // effective radius is recomputed from it: 10 · 990 / 1000 = 9.9.
        Enter(form->EffRadiusRealEdit, "10");
        QCOMPARE(form->Radius2RealEdit->GetWert(), 990.0);
        QCOMPARE(form->EffRadiusRealEdit->GetWert(), 9.9);
        form->CloseBtn->click();
        QCOMPARE(changed.count(), 1);
        // The signal carries the radius in µm whatever unit is shown: 9.9 mm are 9900.
        QCOMPARE(changed.at(0).at(0).toDouble(), 9900.0);
        QCOMPARE(Parameter::Par.radius, 1000.0);  // handed over: the main window takes it into the model
        QTRY_VERIFY(guard.isNull());  // freed on closing
        Parameter::BasicUnits.iLength = 2;
    }

    void effectiveRadiusBelowTheLimitIsNotUsed()
    {
        Parameter::Par.radius = 0.0008;  // Reff 0.0004 µm
        TEffRadiusForm form;
        QSignalSpy changed(&form, &TEffRadiusForm::RadiusChanged);
        form.show();
        // The close is refused, so the dialog stays open, sends no radius and can live on the
        // stack.
        form.CloseBtn->click();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(Parameter::Par.radius, 0.0008);
        QVERIFY(form.isVisible());
    }

    void converterKeepsTheConstantsConsistent()
    {
        Parameter::Mat[0].E = 210;
        Parameter::Mat[0].n = 0.3;
        TEConvertForm form;
        form.show();
        const auto& c = form.Converter();
        // K = E / (3 (1 - 2ν)) = 210 / 1.2 = 175, and G = E / (2 (1 + ν)) = 210 / 2.6 = 80.769.
        QCOMPARE(form.Bulk->text(), QStringLiteral("175"));
        QCOMPARE(form.Shear->text(), QStringLiteral("80.769"));
        QCOMPARE(form.E_red->text(), QStringLiteral("192.08"));
        QCOMPARE(form.Yield->text(), QStringLiteral("2.5887"));
        QCOMPARE(form.RatioEdit->text(), QStringLiteral("2.704"));
        Enter(form.HaerteEdit, "2");
        QCOMPARE(form.Yield->text(), QStringLiteral("0.58824"));
        // The ratio is hardness over yield strength, 2 / 0.58824 = 3.4. It was 2.704 before, so it
        // is recomputed and not held fixed.
        QCOMPARE(form.RatioEdit->text(), QStringLiteral("3.4"));

        // Constant modulus: a bulk modulus changes ν and leaves E.
        form.ConstantModulusRadioButton->click();
        // With E kept at 210, K = 200 gives ν = (1 - 210 / 600) / 2 = 0.325.
        Enter(form.Bulk, "200");
        QCOMPARE(c.Es, 210.0);
        QVERIFY(std::abs(c.K - c.Es / (3 * (1 - 2 * c.ns))) < 1e-9);
        QVERIFY(std::abs(c.G - c.Es / (2 * (1 + c.ns))) < 1e-9);
        QCOMPARE(form.Bulk->text(), QStringLiteral("200"));
        // A shear modulus that would need ν < 0 is refused: beep, previous values shown.
        const double ns = c.ns;
        const QString shear = form.Shear->text();  // 210 / (2 (1 + 0.325)) = 79.245
        QCOMPARE(shear, QStringLiteral("79.245"));
        // G = 200 with E = 210 would need ν = 210 / 400 - 1 = -0.475.
        Enter(form.Shear, "200");
        QCOMPARE(c.ns, ns);
        QCOMPARE(form.Shear->text(), shear);

        // ν = 0.5 leaves the bulk field blank; leaving it blank changes nothing.
        form.ConstantPoissonRadioButton->click();
        // At ν = 0.5 the divisor 1 - 2ν is zero, so there is no finite bulk modulus to show.
        Enter(form.n_Sub, "0.5");
        QCOMPARE(c.ns, 0.5);
        QVERIFY(form.Bulk->text().isEmpty());
        QSignalSpy beeped(form.Bulk, &TRealEdit::Beeped);
        Enter(form.Bulk, "");
        // A blank field that is left blank counts as unchanged, not as a refused entry, hence no
        // beep.
        QCOMPARE(beeped.count(), 0);
        QCOMPARE(c.ns, 0.5);
        QVERIFY(std::isfinite(c.yield.Y));
        // Nothing was written into the model.
        QCOMPARE(Parameter::Mat[0].n, 0.3);
    }

    void shippedTextsTranslateBothWindows()
    {
        // Declared before the forms, so the shipped table outlasts both of them.
        ShippedLanguage language(QStringLiteral(TENSORIA_UI_DATA "/LanguageDB_forms.txt"));
        QVERIFY2(language.error.isEmpty(), qPrintable(language.error));
        // The language is chosen before the windows are made, so they come up in German.
        Parameter::ProgramLanguage = 1;
        TEConvertForm convert;
        convert.show();
        QCOMPARE(convert.windowTitle(), QStringLiteral("Modulumrechner"));
        QCOMPARE(convert.ConstantModulusRadioButton->text(), QStringLiteral("Konstantem Modul"));
        QCOMPARE(convert.E_red->toolTip(), QStringLiteral("Eingabe ändert den Modul der Probe"));
        QVERIFY(RessourceStringUnit::LastUnmatchedRows().isEmpty());
        TEffRadiusForm radius;
        radius.show();
        QCOMPARE(radius.CloseBtn->text(), QStringLiteral("Übernehmen"));
        QVERIFY(RessourceStringUnit::LastUnmatchedRows().isEmpty());
        Parameter::ProgramLanguage = 0;
        // Setting the number alone does not reach a window that is already open; the announcement
        // makes it take the new texts.
        Parameter::ApplicationState::Instance().announceLanguage();
        QCOMPARE(radius.CloseBtn->text(), QStringLiteral("Use"));
    }
};

QTEST_MAIN(ToolDialogsTest)
#include "test_tool_dialogs.moc"

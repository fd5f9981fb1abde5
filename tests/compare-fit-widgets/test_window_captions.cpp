// The check-box captions of the chart windows (tool pages, comparison, curve fit) follow a change of
// language and back: English, German, English, each window in the shipped texts of its table.

#include "ApplicationState.h"
#include "../support/ShippedLanguage.h"

#include "CantileverForm.h"
#include "ColForm.h"
#include "Compare2D.h"
#include "CritForm.h"
#include "EConvertForm.h"
#include "FitFormular.h"
#include "IntStressForm.h"
#include "OptimForm.h"
#include "ProfileForm.h"
#include "RessourceStringUnit.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QtTest>

#include <functional>

// Builds the chart windows one after another, switches the language while each is open and
// compares its check-box and radio-button captions with the shipped table. The factories in the
// list create a window only when its turn comes, and it is destroyed before the next. The layer
// arrays are sized once beforehand.
class WindowCaptionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RessourceStringUnit::SetDefaultResourceStrings(true);
        // The count is set first and the arrays are then sized to the same single layer, before
        // any window is built.
        Parameter::schichten = 1;
        Parameter::ResizeLayerArrays(1);
    }

    void checkBoxCaptionsFollowTheLanguage()
    {
        ShippedLanguage language(QStringLiteral(TENSORIA_UI_DATA "/LanguageDB_forms.txt"));
        QVERIFY2(language.error.isEmpty(), qPrintable(language.error));
        const std::pair<const char*, std::function<QWidget*()>> windows[] = {
            {"critical load", [] { return new TCritForm; }},         {"optimisation", [] { return new TOptimForm; }},
            {"cantilever", [] { return new TCantileverForm; }},      {"profile", [] { return new TProfileForm; }},
            {"intrinsic stress", [] { return new TIntStressForm; }}, {"converter", [] { return new TEConvertForm; }},
            {"comparison", [] { return new TCompareGraph; }},        {"curve fit", [] { return new TFitForm; }},
            {"column choice", [] { return new TColForm; }}};
        for (const auto& [what, make] : windows) {
            std::unique_ptr<QWidget> w(make());
            w->show();
            // The second 0 matters: it shows that German captions are replaced again, and that the
            // English ones can still be found.
            for (int lang : {0, 1, 0}) {
                Parameter::ProgramLanguage = std::uint8_t(lang);
                Parameter::ApplicationState::Instance().announceLanguage();  // told once, while it is open
                const QStringList wrong = language.CaptionsNotIn<QCheckBox>(w.get(), lang) +
                                          language.CaptionsNotIn<QRadioButton>(w.get(), lang);
                // An empty list means that all captions matched. A failure leaves the whole test
                // function, so later windows go unchecked; the text names window, language and
                // captions.
                QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1, language %2: %3")
                                                         .arg(QLatin1String(what))
                                                         .arg(lang)
                                                         .arg(wrong.join(QStringLiteral("; ")))));
            }
        }
    }
};

QTEST_MAIN(WindowCaptionsTest)
#include "test_window_captions.moc"

// The tools, the fit window and the databases as a user reaches them from the main window: one
// table per window group, each row a user action and what the windows must then show. Numbers are
// checked against closed forms.

#include "AppHarness.h"
#include "../support/ModelEdit.h"
#include "PageDock.h"

#include "ChartModel.h"
#include "CritForm.h"
#include "JobManager.h"
#include "GraphWindow.h"
#include "FitFormular.h"
#include "FitMath.h"
#include "MaterialsDB.h"
#include "NumberFormat.h"
#include "OptimForm.h"
#include "ProfileForm.h"
#include "RessourceStringUnit.h"
#include "../support/CosineProfile.h"
#include "../support/HertzReference.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <functional>
#include <numbers>

using namespace Parameter;
using AppTest::App;

namespace {

namespace R = RessourceStringUnit;

// The cosine profile h = A cos(2πx/λ), sampled every dx from x = 0 (crests at 0, 40, 80 µm).
const TensoriaTest::CosineProfile Cosine{0.5, 40};
constexpr double Dx = 0.5;
constexpr int ProfilePoints = 161;

QString WriteCosineProfile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/cosine.txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return {};
    QTextStream out(&f);
    out.setRealNumberPrecision(17);
    for (int i = 0; i < 19; ++i) out << "title line " << i << '\n';
    for (int i = 0; i < ProfilePoints; ++i) out << i * Dx << '\t' << Cosine.Height(i * Dx) << '\n';
    return path;
}

// A number the program shows, in the user's format, with the unit after it taken off.
double Shown(QString text, const QString& unit)
{
    text = text.trimmed();
    if (text.endsWith(unit)) text.chop(unit.size());
    text.replace(LocalFormat.DecimalSeparator, u'.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : std::nan("");
}

// The value after the tab of the text line that starts with `label`.
QString LineValue(const QString& text, const QString& label)
{
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(label)) return line.mid(label.size()).section(u'\t', 1);
    return QStringLiteral("(no line ") + label + u')';
}

// The sphere of 10 µm on the calculation page with a force that makes its contact radius a few
// sample spacings of the profile: a window of fewer than seven points around each contact.
void SmallSphere(App& app)
{
    QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
    QVERIFY(app.Type(QStringLiteral("RadiusRealEdit"), QStringLiteral("10")));
    QVERIFY(App::WaitForRuns());
    QVERIFY(app.Type(QStringLiteral("FnRealEdit"), QStringLiteral("20")));
    QVERIFY(App::WaitForRuns());
    QCOMPARE(Par.radius, 10.0);
    QVERIFY2(Par.ak > 0.6 && Par.ak < 1.4, qPrintable(QString::number(Par.ak)));
}

TProfileForm* ProfileWithCosine(App& app)
{
    if (!app.ShowPage(QStringLiteral("SurfaceTabSheet"))) return nullptr;
    auto* f = app.Get<TProfileForm>(QStringLiteral("ProfileForm"));
    if (!f || !f->ReadProfile(WriteCosineProfile(app.folder()))) return nullptr;
    return f;
}

void ChooseUnit(App& app, const char* box, const char* unit)
{
    QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
    QVERIFY(app.ShowPage(QStringLiteral("ResultsTabSheet")));
    QVERIFY(app.Choose(QLatin1String(box), QString::fromUtf8(unit)));
    QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
}

TFitForm* FitWindowWith(App& app, const std::vector<double>& x, const std::vector<double>& y)
{
    if (!app.ShowPage(QStringLiteral("ToolsTabSheet")) || !app.Click(QStringLiteral("FitRadioButton"))) return nullptr;
    TFitForm* fit = PageDock::Find<TFitForm>();
    if (!fit || !fit->isVisible()) return nullptr;
    fit->AddSeries(x, y, QStringLiteral("X"), QStringLiteral("Y"));
    return fit;
}

// y = 2 + 3x + 4/x at x = 1..10: formula 20 (const + x + 1/x) gives it back exactly.
void ReciprocalData(std::vector<double>& x, std::vector<double>& y)
{
    for (int i = 1; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(2 + 3.0 * i + 4.0 / i);
    }
}

// The fit window with ReciprocalData fitted by formula 20; null when a step fails.
TFitForm* FittedReciprocal(App& app)
{
    std::vector<double> x, y;
    ReciprocalData(x, y);
    TFitForm* fit = FitWindowWith(app, x, y);
    if (!fit || !app.Choose(QStringLiteral("FitComboBox"), QStringLiteral("20")) ||
        !app.Click(QStringLiteral("CalcButton")))
        return nullptr;
    return fit;
}

// The language chosen in the main window's list, as a user chooses it.
bool ChooseLanguage(App& app, int language)
{
    auto* languages = app.Get<QComboBox>(QStringLiteral("LanguageComboBox"));
    if (!languages || languages->count() <= language) return false;
    languages->setCurrentIndex(language);
    emit languages->activated(language);
    return App::WaitForRuns() && int(ProgramLanguage) == language;
}

// ---- Tools and fit ----

struct Row {
    const char* what;
    void (*run)(App&);
};

// Display length nm and force N: the point's text is written in them; on a symmetric crest the
// slope, the lateral force and the ratio are 0; the crest radius is the cosine's 1/(A k²).
void ProfilePointInDisplayUnits(App& app)
{
    SmallSphere(app);
    ChooseUnit(app, "LengthUnitBox", "nm");
    ChooseUnit(app, "ForceUnitBox", "N");
    TProfileForm* f = ProfileWithCosine(app);
    QVERIFY(f);
    f->PointSpinEdit->setValue(81);  // the crest at 40 µm
    const QString text = f->RichEdit1->toPlainText();
    QVERIFY2(LineValue(text, R::Profile_Pos).endsWith(QStringLiteral("nm")), qPrintable(text));
    QCOMPARE(Shown(LineValue(text, R::Profile_Pos), QStringLiteral("nm")), 40000.0);
    const double crest = 1 / Cosine.Curvature(40) * 1000;  // 81.06 µm in nm
    const double shownRadius = Shown(LineValue(text, R::Profile_Sradius), QStringLiteral("nm"));
    QVERIFY2(std::abs(shownRadius / crest - 1) < 3e-3, qPrintable(text));
    const double reff = Cosine.EffectiveRadius(40, Par.radius) * 1000;
    QVERIFY2(std::abs(Shown(LineValue(text, R::Profile_Eradius), QStringLiteral("nm")) / reff - 1) < 3e-3,
             qPrintable(text));
    QCOMPARE(LineValue(text, R::Profile_Flat), QStringLiteral("0N"));
    QCOMPARE(LineValue(text, R::Profile_Ratio), QStringLiteral("0"));
    QVERIFY2(std::abs(Shown(LineValue(text, R::Profile_Fnor), QStringLiteral("N")) / (Par.Fn / 1000) - 1) < 1e-3,
             qPrintable(text));
}

// The run along the cosine: every point's effective radius is 1 / (1/R + κ) with κ the curvature
// where the sphere touches, within a few tenths of a percent, flanks and crests alike.
void EffectiveRadiusAlongACosine(App& app)
{
    SmallSphere(app);
    TProfileForm* f = ProfileWithCosine(app);
    QVERIFY(f);
    QTest::mouseClick(f->CalculationButton, Qt::LeftButton);
    QVERIFY(App::WaitForRuns());
    QVERIFY(f->CalculationDone);
    QCOMPARE(f->ResultComboBox->currentIndex(), 0);  // "Effective radius"
    const Results::Series* s = f->chart()->model().find(QStringLiteral("ResultSeries"));
    QCOMPARE(int(s->x.size()), ProfilePoints - 2);
    double worst = 0;
    QString worstRow;
    for (std::size_t i = 0; i < s->x.size(); ++i) {
        const double expected = Cosine.EffectiveRadius(s->x[i], Par.radius);
        const double diff = s->y[i] / expected - 1;
        if (std::abs(diff) > std::abs(worst)) {
            worst = diff;
            worstRow = QStringLiteral("x %1: %2 against %3").arg(s->x[i]).arg(s->y[i], 0, 'g', 8).arg(expected, 0, 'g', 8);
        }
    }
    QVERIFY2(std::abs(worst) < 3e-3, qPrintable(QStringLiteral("worst %1 at %2").arg(worst).arg(worstRow)));
}

// The run along the cosine with "Search in layer" and "Max" on the uncoated half-space, von Mises
// chosen in the main window: on the crest and in the valleys (Ft/Fn below 1e-3, which moves the
// maximum some 1e-4) each point's value is Hertz's 0.620 p0 of its effective radius and normal
// force, found by the layer search and drawn as the chosen parameter.
void ProfileLayerMaximumIsHertz(App& app)
{
    SmallSphere(app);
    QCOMPARE(int(schichten), 0);
    QCOMPARE(Par.my, 0.0);
    TensoriaTest::Edit([] { stress = 13; });
    TProfileForm* f = ProfileWithCosine(app);
    QVERIFY(f);
    f->ExtremaCheckBox->setChecked(true);
    f->CalcMaxButton->setChecked(true);
    QTest::mouseClick(f->CalculationButton, Qt::LeftButton);
    QVERIFY(App::WaitForRuns());
    QVERIFY(f->CalculationDone);
    QVERIFY(app.Choose(QStringLiteral("ResultComboBox"), QStringLiteral("Chosen stress/strain parameter")));
    const Results::Series* s = f->chart()->model().find(QStringLiteral("ResultSeries"));
    QCOMPARE(int(s->x.size()), ProfilePoints - 2);
    const double Es = 1 / ((1 - Mat[0].n * Mat[0].n) / Mat[0].E + (1 - Ind.n * Ind.n) / Ind.E);
    const double factor = TensoriaTest::HertzVonMisesFactor(Mat[0].n);
    int symmetric = 0;
    for (std::size_t i = 1; i + 1 < f->ResultData.size(); ++i) {
        const Profile::TResultRow& row = f->ResultData[i];
        if (!(std::abs(row[4]) < 1e-3)) continue;
        ++symmetric;
        const double p0 = std::cbrt(6 * row[2] * Es * Es / (std::pow(std::numbers::pi, 3) * row[1] * row[1]));
        QVERIFY2(std::abs(row[6] / (factor * p0) - 1) < 2e-3,
                 qPrintable(QStringLiteral("x %1: %2 against %3").arg(row[0]).arg(row[6]).arg(factor * p0)));
        QCOMPARE(s->y[i - 1] / row[6], s->y[1] / f->ResultData[2][6]);  // drawn in one display unit
    }
    QVERIFY2(symmetric >= 3, qPrintable(QString::number(symmetric)));
}

// Formula 20 (const + x + 1/x) has no value at X = 0: the extrapolation says so, draws nothing
// towards the axis and shows no number.
void ExtrapolationWithoutAValueAtZero(App& app)
{
    TFitForm* fit = FittedReciprocal(app);
    QVERIFY(fit);
    const FitMath::TCoefficientArray& c = fit->data().c1;
    QVERIFY(c.size() == 3 && std::abs(c[0] - 2) < 1e-9 && std::abs(c[1] - 3) < 1e-9 && std::abs(c[2] - 4) < 1e-9);
    App::TakeMessages();
    QVERIFY(app.Click(QStringLiteral("ExtrapolateButton")));
    QCOMPARE(App::TakeMessages(), QStringList{R::FitForm_NoValueAtZero});
    const Results::Series* curve = fit->chart()->model().find(QStringLiteral("FitSeriesShow"));
    QVERIFY(!curve->x.empty());
    QCOMPARE(*std::min_element(curve->x.begin(), curve->x.end()), 1.0);
    QVERIFY(fit->Yextrap->text().isEmpty());
    // Formula 1 over the same points has a value there: its intercept, with the curve drawn to 0.
    QVERIFY(app.Choose(QStringLiteral("FitComboBox"), QStringLiteral("1")));
    QVERIFY(app.Click(QStringLiteral("ExtrapolateButton")));
    QVERIFY(App::TakeMessages().isEmpty());
    QCOMPARE(*std::min_element(curve->x.begin(), curve->x.end()), 0.0);
    QVERIFY(std::abs(fit->Yextrap->Value() - fit->data().c1[0]) < 1e-9);
}

// The formula list, the summary and the drawn curve tell of the same formula: no curve and "No
// calculation done", or the chosen formula's number in the summary and its curve with the shown
// coefficients.
bool FitAgrees(TFitForm* fit, QString& why)
{
    const QString memo = fit->Memo1->toPlainText();
    const Results::Series* curve = fit->chart()->model().find(QStringLiteral("FitSeriesShow"));
    why = QStringLiteral("list %1, summary: %2").arg(fit->FitComboBox->currentText(), memo.left(40));
    if (curve->x.empty()) return memo == R::FitForm_NoCalculation;
    bool ok = false;
    const int formula = fit->FitComboBox->currentText().toInt(&ok);
    if (!ok || !memo.startsWith(QStringLiteral("Function number:\t%1\n").arg(formula))) return false;
    for (std::size_t i = 0; i < curve->x.size(); ++i)
        if (std::abs(curve->y[i] - FitMath::FormulaValue(std::uint8_t(formula), curve->x[i], fit->data().c1)) >
            1e-9 * (1 + std::abs(curve->y[i]))) {
            why += QStringLiteral(" (curve at %1 is %2)").arg(curve->x[i]).arg(curve->y[i]);
            return false;
        }
    return true;
}

// A language switch with a fit shown: list, summary and curve then agree (a re-show starts from
// formula 1 without a fit), in the new language; the data stay, and the next calculation fits
// what the list shows.
void LanguageSwitchWithAFitShown(App& app)
{
    TFitForm* fit = FittedReciprocal(app);
    QVERIFY(fit);
    QString why;
    QVERIFY2(FitAgrees(fit, why), qPrintable(why));
    QVERIFY(fit->Memo1->toPlainText().startsWith(QStringLiteral("Function number:\t20")));
    QVERIFY(ChooseLanguage(app, 1));
    QCOMPARE(R::FitForm_NoCalculation, QStringLiteral("Keine Berechnung durchgeführt"));
    QVERIFY2(FitAgrees(fit, why), qPrintable(why));
    QCOMPARE(fit->data().Rows(), 10);
    QVERIFY(app.Click(QStringLiteral("CalcButton")));
    QVERIFY2(FitAgrees(fit, why), qPrintable(why));
    QCOMPARE(QString::number(fit->data().fitFunct), fit->FitComboBox->currentText());
    QVERIFY(ChooseLanguage(app, 0));
}

// Calculation on the optimisation page while a map is being drawn: whatever the page says is a
// sentence, never a message's name.
void OptimisationDuringAMapRun(App& app)
{
    QVERIFY(app.ShowPage(QStringLiteral("OptimizationTabSheet")));
    QVERIFY(PageDock::Find<TOptimForm>());
    QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
    Points.nX = Points.nZ = 120;
    TensoriaTest::Adopt();  // the test sets the model up
    App::TakeMessages();
    QVERIFY(app.Click(QStringLiteral("ContourToolButton")));
    QVERIFY(PageDock::Find<TGraphForm>()->CalculationRunning());
    PageDock::Find<TOptimForm>()->Button1->click();
    QVERIFY(App::WaitForRuns());
    for (const QString& text : App::TakeMessages())
        for (const R::ResStringEntry& e : R::ResStringTable())
            QVERIFY2(text.trimmed() != QLatin1String(e.name), qPrintable(text));
}

// The optimisation page after a load check started from it; null when a step fails.
TOptimForm* Optimised(App& app)
{
    if (!app.ShowPage(QStringLiteral("OptimizationTabSheet")) || !PageDock::Find<TOptimForm>()) return nullptr;
    TOptimForm* optim = PageDock::Find<TOptimForm>();
    QSignalSpy optimised(optim, &TOptimForm::finished);
    if (!app.Click(QStringLiteral("Button1"))) return nullptr;
    return optimised.count() == 1 || optimised.wait(30000) ? optim : nullptr;
}

// The optimisation asked for again while a critical-load search runs, from its page shown anew:
// refused with the message, its bars and result lines stay those of its last run.
void OptimisationRefusedKeepsItsResult(App& app)
{
    TOptimForm* optim = Optimised(app);
    QVERIFY(optim);
    const auto bars = [optim] {
        std::vector<double> all;
        for (const char* name : {"Series1", "Series2"})
            for (double y : optim->chart()->model().find(QLatin1String(name))->y) all.push_back(y);
        return all;
    };
    const std::vector<double> before = bars();
    const QString lines = optim->Memo1->toPlainText();
    QVERIFY(!before.empty() && lines != R::General_none);
    QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
    Rsteps = 2;
    TensoriaTest::Adopt();  // the test sets the model up
    App::TakeMessages();
    QStringList refused;
    std::vector<double> shownAgain;
    const QMetaObject::Connection during =
        QObject::connect(&Tensoria::JobManager::Instance(), &Tensoria::JobManager::started, optim, [&] {
            if (!app.ShowPage(QStringLiteral("OptimizationTabSheet"))) return;
            shownAgain = bars();
            optim->Button1->click();
            refused = App::TakeMessages();
        });
    QTest::mouseClick(PageDock::Find<TCritForm>()->Button1, Qt::LeftButton);
    QObject::disconnect(during);
    QVERIFY(App::WaitForRuns());
    QCOMPARE(refused, QStringList{R::General_CalcRunning});
    QCOMPARE(shownAgain, before);
    QCOMPARE(bars(), before);
    QCOMPARE(optim->Memo1->toPlainText(), lines);
}

// The capacity page's friction coefficient: from 0 to 100 it is taken; a value the search cannot
// take (above 100, below 0) is refused and the field and the model keep the one taken before.
void FrictionOfTheCapacityPage(App& app)
{
    QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
    TCritForm* crit = PageDock::Find<TCritForm>();
    QVERIFY(crit);
    const struct {
        const char* typed;
        double taken;
    } cases[] = {{"0.25", 0.25}, {"1e30", 0.25}, {"-0.1", 0.25}, {"100", 100}, {"100.5", 100}};
    for (const auto& k : cases) {
        QVERIFY(app.Type(QStringLiteral("MyEdit"), QString::fromLatin1(k.typed)));
        QVERIFY2(myCrit == k.taken, k.typed);
        QVERIFY2(Shown(crit->MyEdit->text(), {}) == k.taken, k.typed);
    }
}

// A factor of 0 for X or Y is refused with a word: the factor shown before stays, the data drawn
// stay, and the fit then goes on as before.
void FitFactorZero(App& app)
{
    TFitForm* fit = FittedReciprocal(app);
    QVERIFY(fit);
    QVERIFY(app.Type(QStringLiteral("XFactor"), QStringLiteral("2")));
    const Results::Series* shown = fit->chart()->model().find(QStringLiteral("DataSeriesShow"));
    QCOMPARE(shown->x.back(), 20.0);
    App::TakeMessages();
    for (const char* factor : {"XFactor", "YFactor"}) {
        QVERIFY(app.Type(QLatin1String(factor), QStringLiteral("0")));
        QCOMPARE(App::TakeMessages(), QStringList{R::FitForm_ZeroFactor});
        QCOMPARE(app.Get<TRealEdit>(QLatin1String(factor))->text(), QLatin1String(factor)[0] == u'X' ? "2" : "1");
        QCOMPARE(shown->x.back(), 20.0);
        QCOMPARE(shown->y.back(), 2 + 30 + 0.4);
    }
    QVERIFY(app.Click(QStringLiteral("CalcButton")));
    QVERIFY(App::TakeMessages().isEmpty());
    // y = 2 + 1.5 x' + 8/x' with x' = 2x: formula 20 gives the coefficients back.
    const FitMath::TCoefficientArray& c = fit->data().c1;
    QVERIFY(c.size() == 3 && std::abs(c[0] - 2) < 1e-9 && std::abs(c[1] - 1.5) < 1e-9 && std::abs(c[2] - 8) < 1e-9);
}

// "Read data" before the data format was ever set (no settings file in the program folder): a
// tab-separated file is read with the default layout, without a word.
void ReadDataBeforeTheFormatIsSet(App& app)
{
    QVERIFY(!QFileInfo::exists(ProgramPath + QStringLiteral("Import.ini")));
    std::vector<double> x, y;
    ReciprocalData(x, y);
    const QString path = app.folder() + QStringLiteral("/data.TXT");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&f);
        out.setRealNumberPrecision(17);
        for (std::size_t i = 0; i < x.size(); ++i) out << x[i] << '\t' << y[i] << '\t' << -y[i] << '\n';
    }
    TFitForm* fit = FitWindowWith(app, {1, 2}, {1, 2});
    QVERIFY(fit);
    App::TakeMessages();
    // The file dialog that "Read data" opens is answered with the file.
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name || !d->isVisible()) return;
            poll.stop();
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
            answered = true;
        }
    });
    poll.start(20);
    QVERIFY(app.Click(QStringLiteral("TXTButton")));
    QTRY_VERIFY(answered);
    QVERIFY(App::WaitForRuns());
    QCOMPARE(App::TakeMessages(), QStringList());
    QCOMPARE(fit->data().Rows(), 10);
    QCOMPARE(fit->data().Cols(), 3);
    QCOMPARE(fit->Edit1->text(), QStringLiteral("data.TXT"));
    const Results::Series* shown = fit->chart()->model().find(QStringLiteral("DataSeriesShow"));
    QCOMPARE(shown->y, y);
}

// The optimisation's result lines, written in English, are German after a switch to German and
// English again after the switch back; the numbers stay.
void OptimisationLinesFollowASwitch(App& app)
{
    TOptimForm* optim = Optimised(app);
    QVERIFY(optim);
    const QString english = optim->Memo1->toPlainText();
    const bool resists = english.startsWith(QStringLiteral("Materials resist the loading conditions"));
    QVERIFY2(resists || english.startsWith(QStringLiteral("Material strength exceeded by")), qPrintable(english));
    const QString number = english.section(u'\n', resists ? 1 : 0, resists ? 1 : 0).section(u' ', -1);
    QVERIFY(ChooseLanguage(app, 1));
    const QString german = optim->Memo1->toPlainText();
    QVERIFY2(german.startsWith(resists ? QStringLiteral("Die Materialien halten den Belastungsbedingungen stand")
                                       : QStringLiteral("Materialfestigkeit überschritten um")),
             qPrintable(german));
    QVERIFY2(german.contains(number), qPrintable(german + u'|' + number));
    QVERIFY(ChooseLanguage(app, 0));
    QCOMPARE(optim->Memo1->toPlainText(), english);
}

const Row ToolsAndFit[] = {
    {"optimisation lines follow a language switch", OptimisationLinesFollowASwitch},
    {"optimisation refused while a search runs", OptimisationRefusedKeepsItsResult},
    {"friction of the capacity page", FrictionOfTheCapacityPage},
    {"fit factor 0", FitFactorZero},
    {"read data before the format is set", ReadDataBeforeTheFormatIsSet},
    {"profile point in nm and N", ProfilePointInDisplayUnits},
    {"effective radius along a cosine", EffectiveRadiusAlongACosine},
    {"layer maximum along a cosine", ProfileLayerMaximumIsHertz},
    {"extrapolation of const + x + 1/x", ExtrapolationWithoutAValueAtZero},
    {"language switch with a fit shown", LanguageSwitchWithAFitShown},
    {"optimisation during a map run", OptimisationDuringAMapRun},
};

// ---- Databases ----

// The materials window shows its name and nine value fields, each with a width to type in.
void TenFieldsShown(const char* when)
{
    QVERIFY2(PageDock::Find<TMaterialsForm>() && PageDock::Find<TMaterialsForm>()->isVisible(), when);
    for (const char* name : {"MaterialEdit", "ModulusRealEdit", "PoissonRealEdit", "DensityRealEdit", "YieldRealEdit",
                             "TensileRealEdit", "KICRealEdit", "FatigueRealEdit", "ExpansionRealEdit",
                             "EnergyRealEdit"}) {
        auto* e = PageDock::Find<TMaterialsForm>()->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(e, name);
        const QString where = QStringLiteral("%1, %2: %3 px").arg(QLatin1String(when), QLatin1String(name)).arg(e->width());
        QVERIFY2(e->isVisible() && e->width() >= e->fontMetrics().horizontalAdvance(QStringLiteral("0.00000")),
                 qPrintable(where));
    }
}

void BrowseAndEdit(App& app, const char* when)
{
    TenFieldsShown(when);
    if (QTest::currentTestFailed()) return;
    QVERIFY(app.Click(QStringLiteral("EditSpeedButton")));
    TenFieldsShown(when);
    QVERIFY(app.Click(QStringLiteral("EditSpeedButton")));
}

// The other database, then the materials; a change on the calculation page that sets out the load
// fields anew (the main window has an impact energy field of the same name); the materials again.
void MechanicalAfter(App& app, const char* other, const char* change)
{
    QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
    QVERIFY(app.Click(QLatin1String(other)));
    QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
    BrowseAndEdit(app, "first");
    QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
    QVERIFY(app.Click(QLatin1String(change)));
    QVERIFY(App::WaitForRuns());
    QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
    QVERIFY(app.Click(QLatin1String(other)));
    QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
    BrowseAndEdit(app, change);
}

void AfterReferences(App& app) { MechanicalAfter(app, "DBReferencesRadioButton", "OneRadioButton"); }
void AfterSingleCrystals(App& app) { MechanicalAfter(app, "DBSingleCrystalConstRadioButton", "TwoRadioButton"); }

// "Choose from database" of the layer grid, a layer more, and the choice again: each time the
// window shows all its fields while it waits for the transfer.
void ChooseFromDatabaseTwice(App& app)
{
    auto* choose = app.main().findChild<QAction*>(QStringLiteral("ChooseFromDatabase"));
    QVERIFY(choose);
    QVERIFY(app.Click(QStringLiteral("OneRadioButton")));
    QVERIFY(App::WaitForRuns());
    for (const char* when : {"first choice", "second choice"}) {
        // The main window waits for the transfer in an event loop of its own: the check runs there,
        // once the window offers the transfer, and the transfer ends the wait.
        bool checked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app.main(), [&] {
            auto* transfer = PageDock::Find<TMaterialsForm>() ? PageDock::Find<TMaterialsForm>()->findChild<QWidget*>(QStringLiteral("TransferBitBtn")) : nullptr;
            if (checked || !transfer || !transfer->isVisible()) return;
            checked = true;
            TenFieldsShown(when);
            QTest::mouseClick(qobject_cast<QPushButton*>(transfer), Qt::LeftButton);  // the window stays open
        });
        poll.start(20);
        choose->trigger();
        QVERIFY2(checked, when);
        if (QTest::currentTestFailed()) return;
        QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
        QVERIFY(app.Click(QStringLiteral("TwoRadioButton")));
        QVERIFY(App::WaitForRuns());
    }
}

const Row Databases[] = {
    {"mechanical parameters after references", AfterReferences},
    {"mechanical parameters after single crystals", AfterSingleCrystals},
    {"a second choice from the database", ChooseFromDatabaseTwice},
};

template <std::size_t N> void AddRows(const Row (&rows)[N])
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < N; ++i) QTest::newRow(rows[i].what) << int(i);
}

}  // namespace

class ToolsFitDatabases : public QObject {
    Q_OBJECT
private slots:
    void init() { RessourceStringUnit::SetDefaultResourceStrings(true); }
    void cleanup()
    {
        delete PageDock::Find<TFitForm>();
        RessourceStringUnit::SetDefaultResourceStrings(true);
    }

    void toolsAndFit_data() { AddRows(ToolsAndFit); }
    void toolsAndFit()
    {
        QFETCH(int, row);
        App app;
        ToolsAndFit[row].run(app);
        App::Shot(QStringLiteral("tools_fit_%1.png").arg(row));
    }

    void databases_data() { AddRows(Databases); }
    void databases()
    {
        QFETCH(int, row);
        App app;
        Databases[row].run(app);
        App::Shot(QStringLiteral("databases_%1.png").arg(row));
    }
};

QTEST_MAIN(ToolsFitDatabases)
#include "test_app_tools_fit_databases.moc"

// Texts of the program in German, as a user meets them from the main window: the configuration's
// result list and the material grids' menu take the language database's rows, the result list's
// built-in texts follow a language switch, and the graph commander's buttons are as wide as their
// German words.

#include "AppHarness.h"

#include "FitFormular.h"
#include "PageDock.h"
#include "RessourceStringUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

using AppTest::App;

class TestAppGermanTexts : public QObject {
    Q_OBJECT
private slots:
    void resultListPageIsGerman()
    {
        App app(1);
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ResultsTabSheet")));
        const std::pair<const char*, const char*> captions[] = {
            {"SetDefaultButton", "Standard setzen"}, {"ShowEqualButton", "Alle gleich"}, {"BoldEqualButton", "Alle gleich"},
            {"UpBitBtn", "Auf"},                     {"DownBitBtn", "Ab"},               {"ModResultsButton", "Ä&ndern"}};
        for (const auto& [name, text] : captions)
            QCOMPARE(app.Get<QPushButton>(QLatin1String(name))->text(), QString::fromUtf8(text));
        auto* grid = app.Get<QTableWidget>(QStringLiteral("ResGrid"));
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Nr."));
        QCOMPARE(grid->horizontalHeaderItem(9)->text(), QStringLiteral("Beschreibung"));
        auto* colors = app.Get<QComboBox>(QStringLiteral("ColorComboBox"));
        QCOMPARE(colors->itemText(0), QStringLiteral("Schwarz"));
        QVERIFY(colors->itemData(0, Qt::ForegroundRole).isValid());  // the colour stays with its name
        // The material grids' menu.
        auto* menu = app.Find<QAction>(QStringLiteral("ChooseFromDatabase"));
        QVERIFY(menu);
        QCOMPARE(menu->text(), QStringLiteral("Aus Datenbank wählen"));
    }

    // The result list stays in the language it was made in when the language is switched (the
    // model is not changed by a switch); the page shows its built-in texts in the language shown,
    // a Modify that leaves a text as shown keeps the list's own, and a text the user typed stays.
    void resultListFollowsASwitchWithoutChangingTheList()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ResultsTabSheet")));
        auto* grid = app.Get<QTableWidget>(QStringLiteral("ResGrid"));
        const auto own = [](int row, auto field) {
            return Parameter::WideCharsToString(Parameter::ResultHeader[std::size_t(row)].*field);
        };
        using H = Parameter::TResultHeader;
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Type"));
        const QString stress = grid->item(24, 9)->text();
        App::Shot(QStringLiteral("result-list-english.png"));
        QVERIFY(app.Choose(QStringLiteral("LanguageComboBox"), QStringLiteral("Deutsch")));
        QVERIFY(App::WaitForRuns());
        QTRY_COMPARE(grid->item(0, 1)->text(), RessourceStringUnit::AllResults_Type);
        QVERIFY(grid->item(0, 1)->text() != QStringLiteral("Type"));
        QVERIFY(grid->item(24, 9)->text() != stress);
        QCOMPARE(app.Get<QLineEdit>(QStringLiteral("SymbolEdit"))->text(), RessourceStringUnit::AllResults_Type);
        QCOMPARE(own(0, &H::symbol), QStringLiteral("Type"));
        App::Shot(QStringLiteral("result-list-switched.png"));
        // Modify on the first row with its texts as shown, then on the second with a description typed.
        auto* modify = app.Get<QPushButton>(QStringLiteral("ModResultsButton"));
        app.Get<QCheckBox>(QStringLiteral("PrintCheckBox"))->click();
        QVERIFY(modify->isEnabled());
        modify->click();
        QCOMPARE(own(0, &H::symbol), QStringLiteral("Type"));
        QCOMPARE(own(0, &H::Description), QStringLiteral("Type"));
        QCOMPARE(grid->item(0, 1)->text(), RessourceStringUnit::AllResults_Type);
        grid->setCurrentCell(1, 0);
        app.Get<QLineEdit>(QStringLiteral("CommentEdit"))->setText(QStringLiteral("Lage quer"));
        app.Get<QCheckBox>(QStringLiteral("PrintCheckBox"))->click();
        modify->click();
        QCOMPARE(own(1, &H::Description), QStringLiteral("Lage quer"));
        QCOMPARE(own(1, &H::symbol), QStringLiteral("X"));
        // Back in English: the built-in texts as before, the typed one as typed.
        QVERIFY(app.Choose(QStringLiteral("LanguageComboBox"), QStringLiteral("English")));
        QVERIFY(App::WaitForRuns());
        QTRY_COMPARE(grid->item(0, 1)->text(), QStringLiteral("Type"));
        QCOMPARE(grid->item(24, 9)->text(), stress);
        QCOMPARE(grid->item(1, 9)->text(), QStringLiteral("Lage quer"));
    }

    void commanderButtonsShowTheirWordsWhole()
    {
        App app(1);
        QVERIFY(app.Click(QStringLiteral("CommanderSpeedButton")));
        QWidget* commander = app.Find(QStringLiteral("CommanderForm"));
        QVERIFY(commander);
        QTRY_VERIFY(commander->isVisible());
        int seen = 0;
        for (auto* b : commander->findChildren<QToolButton*>()) {
            if (b->text().isEmpty() || !b->isVisible()) continue;
            ++seen;
            const int need = b->fontMetrics().horizontalAdvance(b->text());
            QTRY_VERIFY2(b->width() >= need, qPrintable(QStringLiteral("%1: %2 < %3").arg(b->text()).arg(b->width()).arg(need)));
        }
        QVERIFY(seen > 5);
    }

    // The tool bar names the language box, and the quantity buttons of the stresses and
    // displacements say what they show, in the language chosen.
    void toolBarLabelAndQuantityHints()
    {
        const struct {
            int language;
            const char *label, *xx, *mises, *w;
        } cases[] = {{0, "Language", "Normal stress X direction",
                      "von Mises comparison stress (comparable with yield stress)", "Deformation in Z direction"},
                     {1, "Sprache", "Normalspannung in X-Richtung",
                      "Vergleichsspannung nach von Mises (vergleichbar mit der Streckgrenze)",
                      "Verformung in Z-Richtung"}};
        for (const auto& k : cases) {
            App app(k.language);
            auto* label = app.Get<QLabel>(QStringLiteral("LanguageLabel"));
            QVERIFY(label && label->isVisible());
            QCOMPARE(label->text(), QString::fromUtf8(k.label));
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
            QCOMPARE(app.Get(QStringLiteral("XXRadioButton"))->toolTip(), QString::fromUtf8(k.xx));
            QCOMPARE(app.Get(QStringLiteral("MisesRadioButton"))->toolTip(), QString::fromUtf8(k.mises));
            QCOMPARE(app.Get(QStringLiteral("WRadioButton"))->toolTip(), QString::fromUtf8(k.w));
            QCOMPARE(app.Get(QStringLiteral("EnergyRadioButton"))->toolTip(), QString());
        }
    }

    // The fit window's legend names the data and the residuals in German.
    void fitLegendInGerman()
    {
        App app(1);
        QVERIFY(app.ShowPage(QStringLiteral("ToolsTabSheet")));
        QVERIFY(app.Click(QStringLiteral("FitRadioButton")));
        auto* fit = PageDock::Find<TFitForm>();
        QVERIFY(fit && fit->isVisible());
        const Results::ChartModel& m = fit->chart()->model();
        QCOMPARE(m.find(QStringLiteral("DataSeriesShow"))->title, QStringLiteral("Daten"));
        QCOMPARE(m.find(QStringLiteral("ResidualsSeries"))->title, QStringLiteral("Residuen"));
        delete fit;
    }

    // The graph window's limit filter: a group "Show" with its hint, the limit field's hint, in
    // both languages, the group's caption shown whole.
    void limitFilterSaysWhatItShows()
    {
        const struct {
            int language;
            const char *caption, *hint, *field;
        } cases[] = {{0, "Show", "Show stress values above/below limit", "Stress limit for presentation"},
                     {1, "Zeigen", "Spannungswerte ober-/unterhalb der Grenze zeigen",
                      "Spannungsgrenze für die Darstellung"}};
        for (const auto& k : cases) {
            App app(k.language);
            QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
            QVERIFY(App::WaitForRuns());
            auto* group = app.Get<QGroupBox>(QStringLiteral("LimitGroup"));
            QVERIFY(group);
            QCOMPARE(group->title(), QString::fromUtf8(k.caption));
            QCOMPARE(group->toolTip(), QString::fromUtf8(k.hint));
            QCOMPARE(app.Get(QStringLiteral("LimitRealEdit"))->toolTip(), QString::fromUtf8(k.field));
            QCOMPARE(group->findChildren<QRadioButton*>().size(), 3);
            // The load-depth page's radius-function box has its row too.
            QCOMPARE(app.Get<QCheckBox>(QStringLiteral("UseRfunction"))->text(),
                     k.language ? QStringLiteral("Radiusfunktion verwenden") : QStringLiteral("Use radius function"));
            if (group->isVisible())
                QVERIFY(group->width() >= group->fontMetrics().horizontalAdvance(group->title()));
            App::Shot(QStringLiteral("graph_window_%1.png").arg(k.language));
        }
    }
};

QTEST_MAIN(TestAppGermanTexts)
#include "test_app_german_texts.moc"

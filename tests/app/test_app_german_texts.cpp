// Texts of the program in German, as a user meets them from the main window: the configuration's
// result list and the material grids' menu take the language database's rows, the result list's
// built-in texts follow a language switch, the names the windows write from the model (footer,
// table type, comparison chart, crystal class) are German, and the graph commander's buttons are
// as wide as their German words.

#include "AppHarness.h"

#include "ChartPlotView.h"
#include "ChartRegistry.h"
#include "CritForm.h"
#include "FitFormular.h"
#include "PageDock.h"
#include "RessourceStringUnit.h"
#include "SingleCrystalsDB.h"
#include "SingleData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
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

    // The names the windows write from the model follow a switch to German and back: the charts'
    // footers join coating and substrate ("0.5 µm TiN on Steel"), the single-point table's type
    // cell names the geometry, the comparison page and the graph commander name the active chart,
    // and the single-crystal list names each class while the database keeps its English name.
    void namesTheWindowsWriteFollowASwitch()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("OneRadioButton")));
        QVERIFY(App::WaitForRuns());
        // A row of the single-point table.
        QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
        auto* table = PageDock::Find<TSingleDataForm>();
        QVERIFY(table);
        const int rows = Parameter::ResLines;
        QTest::mouseClick(table->findChild<QPushButton*>(QStringLiteral("CalculationButton")), Qt::LeftButton);
        QTRY_COMPARE(Parameter::ResLines, rows + 1);
        QVERIFY(App::WaitForRuns());
        auto* grid = table->findChild<QTableView*>(QStringLiteral("NextGrid1"));
        const auto typeCell = [&] {
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (table->ColumnId(c) == 1) return grid->model()->index(Parameter::ResLines, c).data().toString();
            return QString();
        };
        // The graph's chart copied into comparison chart 1.
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(App::WaitForRuns());
        const Results::ChartModel& graph = PageDock::Find<TGraphForm>()->document()->model();
        QVERIFY(app.Click(QStringLiteral("CopyChartCompareButton")));
        auto* chart1 = app.Get(QStringLiteral("ChartPanel1"))->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"));
        QVERIFY(chart1);
        // The single-crystal list.
        QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
        QVERIFY(app.Click(QStringLiteral("DBSingleCrystalConstRadioButton")));
        auto* crystals = PageDock::Find<TSingleCrystalsForm>();
        QVERIFY(crystals);
        QTRY_VERIFY(crystals->Grid()->model()->rowCount() >= 3);
        const auto classes = [&] {
            QStringList shown, stored;
            TDBQuery& q = crystals->MasterQuery();
            int field = -1;
            for (int i = 0; i < q.FieldCount(); ++i)
                if (q.FieldName(i).compare(QStringLiteral("Class"), Qt::CaseInsensitive) == 0) field = i;
            for (int r = 0; r < crystals->Grid()->model()->rowCount(); ++r) {
                shown << crystals->Grid()->model()->index(r, 1).data().toString();
                stored << q.ValueAt(r + 1, field).toString();
            }
            return std::make_pair(shown, stored);
        };
        QVERIFY(classes().second.contains(QStringLiteral("Cubic")));
        QCOMPARE(classes().first, classes().second);  // English: as stored

        const struct {
            const char *language, *on, *type, *chart, *cubic;
        } cases[] = {{"Deutsch", "auf", "Kugel auf Ebene", "Diagramm 1", "Kubisch"},
                     {"English", "on", "Sphere on flat", "Chart 1", "Cubic"}};
        for (const auto& k : cases) {
            // The user clicks comparison chart 1 (the graph commander acts on it), then switches.
            QVERIFY(app.ShowPage(QStringLiteral("ComparisonTabSheet")));
            QVERIFY(chart1->isVisible());
            QTest::mouseClick(chart1->plot(), Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(app.Choose(QStringLiteral("LanguageComboBox"), QLatin1String(k.language)));
            QVERIFY(App::WaitForRuns());
            const QString language = QLatin1String(k.language);
            // The crystal list, shown.
            QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
            QTRY_VERIFY2(classes().first.contains(QLatin1String(k.cubic)), qPrintable(language));
            const auto [shown, stored] = classes();
            for (int r = 0; r < shown.size(); ++r) {
                QCOMPARE(shown[r] == QLatin1String(k.cubic), stored[r] == QStringLiteral("Cubic"));
                if (stored[r] == QStringLiteral("Hexagonal")) QCOMPARE(shown[r], QStringLiteral("Hexagonal"));
            }
            App::Shot(QStringLiteral("crystals-%1.png").arg(language));
            // The comparison page and the commander's name for its chart.
            QVERIFY(app.ShowPage(QStringLiteral("ComparisonTabSheet")));
            QCOMPARE(app.Get<QLabel>(QStringLiteral("ActiveLabel"))->text(), QLatin1String(k.chart));
            QCOMPARE(TChartRegistry::Instance().caption(), QLatin1String(k.chart));
            // The footer: "<thickness> <unit> <coating> on <substrate>" in the language shown.
            QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
            QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
            const QString on = u' ' + QLatin1String(k.on) + u' ' + Parameter::WideCharsToString(Parameter::Mat[0].Material);
            QTRY_VERIFY2(graph.foot.lines.value(0).endsWith(on), qPrintable(graph.foot.lines.value(0)));
            QVERIFY(graph.foot.lines.value(0).contains(Parameter::WideCharsToString(Parameter::Mat[1].Material) + on));
            App::Shot(QStringLiteral("footer-%1.png").arg(language));
            // So does the critical-load page's.
            QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
            auto* crit = PageDock::Find<TCritForm>();
            QVERIFY(crit);
            QTRY_VERIFY2(crit->chart()->model().foot.lines.value(0).endsWith(on),
                         qPrintable(crit->chart()->model().foot.lines.value(0)));
            // The table's type cell.
            QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
            QTRY_COMPARE(typeCell(), QLatin1String(k.type));
            App::Shot(QStringLiteral("table-%1.png").arg(language));
        }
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

    // The tool bar names the language box and the geometries of pressure mode, and the quantity
    // buttons of the stresses and displacements say what they show, in the language chosen.
    void toolBarLabelAndQuantityHints()
    {
        const struct {
            int language;
            const char *label, *xx, *mises, *w, *point, *crack;
        } cases[] = {{0, "Language", "Normal stress X direction",
                      "von Mises comparison stress (comparable with yield stress)", "Deformation in Z direction",
                      "Point force", "Penny crack"},
                     {1, "Sprache", "Normalspannung in X-Richtung",
                      "Vergleichsspannung nach von Mises (vergleichbar mit der Streckgrenze)",
                      "Verformung in Z-Richtung", "Punktkraft", "Pfennigriss"}};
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
            QCOMPARE(app.Get<QToolButton>(QStringLiteral("PointButton"))->text(), QString::fromUtf8(k.point));
            QCOMPARE(app.Get<QToolButton>(QStringLiteral("CrackButton"))->text(), QString::fromUtf8(k.crack));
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

// Texts of the program in German, as a user meets them from the main window: the configuration's
// result list and the material grids' menu take the language database's rows, and the graph
// commander's buttons are as wide as their German words.

#include "AppHarness.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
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
};

QTEST_MAIN(TestAppGermanTexts)
#include "test_app_german_texts.moc"

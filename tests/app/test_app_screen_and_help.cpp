// The program on a small screen and its Help, as a user meets them from the main window.
// - On a screen of 1280 x 800 (and 1920 x 1200) the whole main window lies on the screen as it
//   starts, and maximised the graph window's chart takes at least half the window's width with its
//   buttons in view; the material grids beside it get the room their columns' texts need where the
//   chart leaves it, in English and in German.
// - Help on a machine that cannot show the manual names the manual's file, in the language chosen.

#include "AppHarness.h"
#include "PageDock.h"

#include "MainPages.h"
#include "RessourceStringUnit.h"

#include <QHeaderView>
#include <QProcess>
#include <QScrollArea>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>

using AppTest::App;
namespace R = RessourceStringUnit;

namespace {

// The room a widget takes on the screen.
QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The part of `w` that its window shows: its rectangle cut by every parent's.
QRect Shown(const QWidget* w)
{
    QRect r = OnScreen(w);
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) r &= OnScreen(p);
    return r;
}

// Starts the program in `language` on the screen the process has and measures it: exit code 0 when
// it fits; otherwise each fault on stderr.
int CheckScreen(int language)
{
    App app(language);
    QMainWindow& main = app.main();
    const QRect screen = main.screen()->availableGeometry();
    QStringList faults;
    const auto fault = [&](const QString& text) { faults << text; };
    // As the program starts it: the whole window, its status bar included, on the screen.
    QTest::qWait(50);
    if (!screen.contains(main.frameGeometry()))
        fault(QStringLiteral("the window (%1, %2, %3 x %4) leaves the screen")
                  .arg(main.frameGeometry().x())
                  .arg(main.frameGeometry().y())
                  .arg(main.frameGeometry().width())
                  .arg(main.frameGeometry().height()));
    if (!screen.contains(OnScreen(main.statusBar()))) fault(QStringLiteral("the status bar leaves the screen"));
    AppTest::App::Shot(QStringLiteral("screen-%1-%2-start.png").arg(screen.width()).arg(language));
    // Maximised: the chart takes half the window at least, and the graph window's buttons (the
    // export row among them) are in view.
    main.showMaximized();
    for (int i = 0; i < 500 && main.frameGeometry().size() != screen.size(); ++i) QTest::qWait(10);
    QTest::qWait(200);
    App::WaitForRuns();
    auto* chart = PageDock::Find<TGraphForm>() ? PageDock::Find<TGraphForm>()->findChild<QWidget*>(QStringLiteral("Chart1")) : nullptr;
    if (!chart) return 2;
    if (2 * chart->width() < main.width())
        fault(QStringLiteral("the chart is %1 px wide in a window of %2").arg(chart->width()).arg(main.width()));
    for (auto* b : PageDock::Find<TGraphForm>()->findChildren<QAbstractButton*>())
        if (b->isVisible() && Shown(b) != OnScreen(b))
            fault(QStringLiteral("%1 is not wholly in view").arg(b->objectName()));
    // The input beside the chart: its material grids show every column whole, their widths taken
    // from their texts, unless the chart's half of the window leaves the input less than they need.
    auto* scroll = main.findChild<QScrollArea*>(QStringLiteral("InputScrollArea"));
    if (!scroll) return 2;
    const int spare = main.width() - 2 * chart->width();  // what the chart could still give up
    for (const char* name : {"IndNextGrid", "MatNextGrid"}) {
        auto* grid = main.findChild<QTableWidget*>(QLatin1String(name));
        if (!grid) return 2;
        const int need = grid->sizeHint().width();
        int columns = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            columns += grid->columnWidth(c);
            const int text = std::max(grid->horizontalHeader()->sectionSizeHint(c), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c));
            if (grid->columnWidth(c) < text)
                fault(QStringLiteral("%1: column %2 is %3 px for texts of %4").arg(QLatin1String(name)).arg(c)
                          .arg(grid->columnWidth(c)).arg(text));
        }
        const QRect shown = Shown(grid);
        qInfo("%s: columns %d px, need %d px, shown %d px of the input's %d; chart %d of %d", name, columns, need,
              shown.width(), scroll->viewport()->width(), chart->width(), main.width());
        if (shown.width() < need - 2 && spare > 40)
            fault(QStringLiteral("%1 needs %2 px, shows %3 px, while the chart could give up %4")
                      .arg(QLatin1String(name)).arg(need).arg(shown.width()).arg(spare));
    }
    AppTest::App::Shot(QStringLiteral("screen-%1-%2-maximised.png").arg(screen.width()).arg(language));
    for (const QString& f : faults) qWarning("%s", qPrintable(f));
    return faults.isEmpty() ? 0 : 1;
}

}  // namespace

class TestAppScreenAndHelp : public QObject {
    Q_OBJECT
private slots:
    void fitsTheScreen_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("English 1280 x 800") << 0 << QSize(1280, 800);
        QTest::newRow("German 1280 x 800") << 1 << QSize(1280, 800);
        QTest::newRow("English 1920 x 1200") << 0 << QSize(1920, 1200);
        QTest::newRow("German 1920 x 1200") << 1 << QSize(1920, 1200);
    }
    void fitsTheScreen()
    {
        QFETCH(int, language);
        QFETCH(QSize, screen);
        QTemporaryDir dir;
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), AppTest::ScreenPlatform(dir, screen.width(), screen.height()));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--screen"), QString::number(language)});
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitCode(), 0);
    }

    // Without a program to show web pages, Help says so and names the manual's file; without the
    // manual it names the file it looked for. Both in the language chosen.
    void helpNamesTheManualWhenItCannotShowIt_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("manual");
        QTest::newRow("English") << 0 << QStringLiteral("help/index.html");
        QTest::newRow("German") << 1 << QStringLiteral("help/de/index.html");
    }
    void helpNamesTheManualWhenItCannotShowIt()
    {
        QFETCH(int, language);
        QFETCH(QString, manual);
        App app(language);
        App::TakeMessages();
        const QString file = QDir::toNativeSeparators(app.folder() + u'/' + manual);
        // The desktop finds no program that shows documents.
        QTemporaryDir noPrograms;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(noPrograms.path()));
        QVERIFY(app.Click(QStringLiteral("HelpSpeedButton")));
        QStringList shown = App::TakeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QDir::toNativeSeparators(app.folder())), qPrintable(shown[0]));
        // Without its translation the manual looked for is the English one.
        const QString english = QDir::toNativeSeparators(app.folder() + QStringLiteral("/help/index.html"));
        QCOMPARE(shown[0], QString(R::Main_HelpMissing).replace(QStringLiteral("%s"), english));
        // The manual is there, but nothing shows it.
        QVERIFY(QDir(app.folder()).mkpath(QFileInfo(file).path()));
        QFile page(file);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        page.close();
        QVERIFY(app.Click(QStringLiteral("HelpSpeedButton")));
        shown = App::TakeMessages();
        qputenv("PATH", path);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0], QString(R::Main_HelpNoViewer).replace(QStringLiteral("%s"), file));
        // The message is the language's own.
        QVERIFY(!R::Main_HelpNoViewer.isEmpty() && R::Main_HelpNoViewer.contains(QStringLiteral("%s")));
        QCOMPARE(R::Main_HelpNoViewer.startsWith(QStringLiteral("Es wurde")), language == 1);
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--screen") return CheckScreen(QByteArray(argv[2]).toInt());
    TestAppScreenAndHelp test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_app_screen_and_help.moc"

// The program on a small screen and its Help, as a user meets them from the main window.
// - On a screen of 1280 x 800 (and 1920 x 1200) the whole main window lies on the screen as it
//   starts; as it starts, maximised, and back after a change of language, every control of the
//   input page is in view (no sideways scrolling, no text wider than its control, every grid column
//   whole) and the graph window's chart takes the rest with its buttons in view; a divide the user
//   moved stays where it was put. In English and in German.
// - The single-crystal window lists several crystals above its constants.
// - Help on a machine that cannot show the manual names the manual's file, in the language chosen.

#include "AppHarness.h"
#include "PageDock.h"

#include "MainPages.h"
#include "RessourceStringUnit.h"
#include "SingleCrystalsDB.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>
#include <utility>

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

// What keeps a control of the input page from the user: cut at the page's left or right edge
// (scrolled sideways out of view), a text wider than its control (measured with the control's own
// font), grid columns behind the grid's scroll bar. Above and below the page scrolls.
QStringList InputFaults(QMainWindow& main, const QString& when)
{
    QStringList faults;
    auto* scroll = main.findChild<QScrollArea*>(QStringLiteral("InputScrollArea"));
    if (!scroll || !scroll->widget()) return {QStringLiteral("no input page")};
    const QRect page = Shown(scroll->viewport());
    for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(scroll->widget()) || w->width() <= 0 || !w->isVisible()) continue;
        const QRect r = OnScreen(w);
        const QString name = w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
        if (r.left() < page.left() || r.right() > page.right())
            faults << QStringLiteral("%1: %2 reaches %3 to %4 of a page from %5 to %6")
                          .arg(when, name)
                          .arg(r.left())
                          .arg(r.right())
                          .arg(page.left())
                          .arg(page.right());
        QString text;
        int room = 0;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->textFormat() != Qt::RichText) {
            text = l->text();
            room = l->contentsRect().width() - 2 * l->margin() - 2 * l->indent();
            if (QFontMetrics(l->font()).horizontalAdvance(text) > room)
                faults << QStringLiteral("%1: \"%2\" is wider than its %3 px").arg(when, text).arg(room);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            if (b->sizeHint().width() > b->width())
                faults << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                              .arg(when, b->text())
                              .arg(b->sizeHint().width())
                              .arg(b->width());
        }
        if (auto* g = qobject_cast<QTableWidget*>(w)) {
            if (g->horizontalScrollBar()->maximum() > 0)
                faults << QStringLiteral("%1: %2 scrolls its columns sideways").arg(when, name);
            // Each column as wide as its header's caption or its widest cell.
            for (int c = 0; c < g->columnCount(); ++c) {
                const int text = std::max(g->horizontalHeader()->sectionSizeHint(c),
                                          static_cast<QAbstractItemView*>(g)->sizeHintForColumn(c));
                if (!g->isColumnHidden(c) && g->columnWidth(c) < text)
                    faults << QStringLiteral("%1: %2 column %3 is %4 px for texts of %5")
                                  .arg(when, name)
                                  .arg(c)
                                  .arg(g->columnWidth(c))
                                  .arg(text);
            }
        }
    }
    if (scroll->horizontalScrollBar()->maximum() > 0)
        faults << QStringLiteral("%1: the input page scrolls sideways by %2 px")
                      .arg(when)
                      .arg(scroll->horizontalScrollBar()->maximum());
    return faults;
}

// Waits until the window has taken the size asked for and everything is laid out and drawn.
void Settle(QMainWindow& main, const QSize& size)
{
    for (int i = 0; i < 500 && !size.isEmpty() && main.frameGeometry().size() != size; ++i) QTest::qWait(10);
    // Then until the divide and the input's view have kept their sizes for a while: the layout has
    // taken the new size and texts, however slowly the machine handles the events.
    auto* split = qobject_cast<QSplitter*>(main.findChild<QWidget*>(QStringLiteral("PageControl3"))->parentWidget());
    auto* scroll = main.findChild<QScrollArea*>(QStringLiteral("InputScrollArea"));
    const auto state = [&] { return std::make_pair(split->sizes(), scroll->viewport()->size()); };
    auto last = state();
    for (int still = 0, i = 0; still < 4 && i < 200; ++i) {
        QTest::qWait(50);
        const auto now = state();
        still = now == last ? still + 1 : 0;
        last = now;
    }
    App::WaitForRuns();
}

// The divide between the input and the results.
QSplitter* InputSplit(QMainWindow& main)
{
    auto* input = main.findChild<QWidget*>(QStringLiteral("PageControl3"));
    return input ? qobject_cast<QSplitter*>(input->parentWidget()) : nullptr;
}

int InputWidth(QMainWindow& main)
{
    QSplitter* split = InputSplit(main);
    return split ? split->sizes().value(0) : 0;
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
    // As the program starts it: the whole window, its status bar included, on the screen, and the
    // whole input page in view beside the chart.
    QTest::qWait(50);
    if (!screen.contains(main.frameGeometry()))
        fault(QStringLiteral("the window (%1, %2, %3 x %4) leaves the screen")
                  .arg(main.frameGeometry().x())
                  .arg(main.frameGeometry().y())
                  .arg(main.frameGeometry().width())
                  .arg(main.frameGeometry().height()));
    if (!screen.contains(OnScreen(main.statusBar()))) fault(QStringLiteral("the status bar leaves the screen"));
    Settle(main, {});
    faults << InputFaults(main, QStringLiteral("at the start"));
    const QSize normal = main.frameGeometry().size();
    const int startInput = InputWidth(main);
    AppTest::App::Shot(QStringLiteral("screen-%1-%2-start.png").arg(screen.width()).arg(language));
    // Maximised: the input as wide as before (what it needs), the chart takes the rest, and the
    // graph window's buttons (the export row among them) are in view.
    main.showMaximized();
    Settle(main, screen.size());
    auto* graph = PageDock::Find<TGraphForm>();
    auto* chart = graph ? graph->findChild<QWidget*>(QStringLiteral("Chart1")) : nullptr;
    if (!chart) return 2;
    faults << InputFaults(main, QStringLiteral("maximised"));
    // The input as wide as before, give or take the scroll bar of a page higher than its window.
    const int scrollBar = main.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (std::abs(InputWidth(main) - startInput) > scrollBar + 2)
        fault(QStringLiteral("maximised the input is %1 px, at the start %2").arg(InputWidth(main)).arg(startInput));
    // It takes no more than its content needs: the chart has the rest.
    auto* scroll = main.findChild<QScrollArea*>(QStringLiteral("InputScrollArea"));
    if (scroll->viewport()->width() > scroll->widget()->sizeHint().width() + scrollBar + 2)
        fault(QStringLiteral("the input's page is %1 px for a content of %2")
                  .arg(scroll->viewport()->width())
                  .arg(scroll->widget()->sizeHint().width()));
    if (8 * chart->width() < main.width())
        fault(QStringLiteral("the chart is %1 px wide in a window of %2").arg(chart->width()).arg(main.width()));
    for (auto* b : graph->findChildren<QAbstractButton*>())
        if (b->isVisible() && Shown(b) != OnScreen(b))
            fault(QStringLiteral("%1 is not wholly in view").arg(b->objectName()));
    qInfo("input %d px, chart %d px of %d", InputWidth(main), chart->width(), main.width());
    AppTest::App::Shot(QStringLiteral("screen-%1-%2-maximised.png").arg(screen.width()).arg(language));
    // The other language while maximised, then the window as it was: the input as the new texts need.
    auto* languages = main.findChild<QComboBox*>(QStringLiteral("LanguageComboBox"));
    if (!languages || languages->count() < 2) return 2;
    languages->setCurrentIndex(1 - language);
    emit languages->activated(1 - language);
    Settle(main, screen.size());
    main.showNormal();
    Settle(main, normal);
    faults << InputFaults(main, QStringLiteral("after the other language and back from maximised"));
    AppTest::App::Shot(QStringLiteral("screen-%1-%2-switched.png").arg(screen.width()).arg(language));
    // The user moves the divide: it stays where it was put, maximised and back.
    QSplitter* split = InputSplit(main);
    QSplitterHandle* handle = split ? split->handle(1) : nullptr;
    if (!handle) return 2;
    const int before = InputWidth(main);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(60, 0));
    QTest::qWait(50);
    const int chosen = InputWidth(main);
    if (std::abs(chosen - before - 60) > 2)
        fault(QStringLiteral("the divide moved from %1 to %2").arg(before).arg(chosen));
    main.showMaximized();
    Settle(main, screen.size());
    if (std::abs(InputWidth(main) - chosen) > 2)
        fault(QStringLiteral("maximised the divide moved from %1 to %2").arg(chosen).arg(InputWidth(main)));
    main.showNormal();
    Settle(main, normal);
    if (std::abs(InputWidth(main) - chosen) > 2)
        fault(QStringLiteral("back from maximised the divide moved from %1 to %2").arg(chosen).arg(InputWidth(main)));
    // The single-crystal window lists several crystals above its constants (in the language now shown).
    if (!app.ShowPage(QStringLiteral("DatabaseTabSheet")) || !app.Click(QStringLiteral("DBSingleCrystalConstRadioButton")))
        return 2;
    auto* crystals = PageDock::Find<TSingleCrystalsForm>();
    if (!crystals) return 2;
    for (int i = 0; i < 1000 && crystals->Grid()->model()->rowCount() < 3; ++i) QTest::qWait(10);
    Settle(main, {});
    QTableView* list = crystals->Grid();
    int whole = 0;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        whole += list->viewport()->rect().contains(list->visualRect(list->model()->index(r, 0)));
    if (whole < 3) fault(QStringLiteral("the single-crystal list shows %1 whole rows").arg(whole));
    AppTest::App::Shot(QStringLiteral("screen-%1-%2-crystals.png").arg(screen.width()).arg(language));
    for (const QString& f : faults) qWarning("%s", qPrintable(f));
    return faults.isEmpty() ? 0 : 1;
}

// Moves the divide by `by` pixels as the user drags it and lets go.
void DragDivide(QMainWindow& main, int by)
{
    QSplitterHandle* handle = InputSplit(main)->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(by, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(by, 0));
    QTest::qWait(50);
}

// Starts the program, moves the divide and starts it again on the same folder: the input comes
// back as wide as the user left it, unless that would hide some of its controls (then as wide as
// they need). Exit code 0 when it does; otherwise each fault on stderr.
int CheckKeptDivide(int language)
{
    QTemporaryDir folder;
    QStringList faults;
    int need = 0, chosen = 0;
    bool first = true;  // the language is chosen before the first start; the settings keep it
    const auto start = [&](const char* when, const std::function<void(QMainWindow&)>& act) {
        App app(std::exchange(first, false) ? language : 0, {}, true, folder.path());
        Settle(app.main(), {});
        faults << InputFaults(app.main(), QLatin1String(when));
        act(app.main());
    };
    start("first start", [&](QMainWindow& main) {
        need = InputWidth(main);
        DragDivide(main, 80);
        chosen = InputWidth(main);
        if (std::abs(chosen - need - 80) > 2)
            faults << QStringLiteral("the divide moved from %1 to %2").arg(need).arg(chosen);
    });
    start("second start", [&](QMainWindow& main) {
        if (std::abs(InputWidth(main) - chosen) > 2)
            faults << QStringLiteral("started again, the input is %1 px, left at %2").arg(InputWidth(main)).arg(chosen);
        AppTest::App::Shot(QStringLiteral("divide-%1-second-start.png").arg(language));
        DragDivide(main, need - chosen - 120);  // narrower than the controls need: the page scrolls
        if (InputWidth(main) > need - 100)
            faults << QStringLiteral("the divide did not move to %1: %2").arg(need - 120).arg(InputWidth(main));
    });
    start("third start", [&](QMainWindow& main) {
        if (std::abs(InputWidth(main) - need) > 2)
            faults << QStringLiteral("a divide that hides controls came back: %1 px for a need of %2")
                          .arg(InputWidth(main))
                          .arg(need);
        AppTest::App::Shot(QStringLiteral("divide-%1-third-start.png").arg(language));
    });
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

    // The divide the user moved is there again at the next start, while the input's controls fit.
    void keepsTheDivideForTheNextStart_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("German") << 1;
    }
    void keepsTheDivideForTheNextStart()
    {
        QFETCH(int, language);
        QTemporaryDir dir;
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), AppTest::ScreenPlatform(dir, 1280, 800));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--divide"), QString::number(language)});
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
    if (argc == 3 && QByteArray(argv[1]) == "--divide") return CheckKeptDivide(QByteArray(argv[2]).toInt());
    TestAppScreenAndHelp test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_app_screen_and_help.moc"

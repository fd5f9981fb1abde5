// Every window in German: the program is started once in English and once in German (the language
// chosen in the settings before the windows are created), every page, tool, database window,
// free window and dialog is opened from the main window, and every text a user sees is taken:
// captions, hints, tabs, list items, grid headers and cells, chart titles and axis titles, window
// titles. A text that is the same in both runs stayed English, unless it is in the reviewed list of
// texts meant to stay (unit and quantity symbols, names, numbers, words that German shares).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include "GraphWindow.h"
#include "JobManager.h"
#include "Main.h"
#include "PageDock.h"
#include "ProfileForm.h"
#include "qcustomplot.h"
#include "../support/ProfileFile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace {

void Settle(int ms = 150)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 2000 && Tensoria::JobManager::Instance().busy(); ++i) QTest::qWait(10);
}

// The path of a widget: the names (or class and position) of its parents up to its window.
QString PathOf(const QObject* o)
{
    QStringList parts;
    for (; o; o = o->parent()) {
        QString name = o->objectName();
        if (name.isEmpty()) {
            const QObject* p = o->parent();
            const int index = p ? int(p->children().indexOf(const_cast<QObject*>(o))) : 0;
            name = QString::fromLatin1(o->metaObject()->className()) + u'#' + QString::number(index);
        }
        parts.prepend(name);
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
    }
    return parts.join(u'/');
}

class Collector {
public:
    std::map<QString, QStringList> texts;  // where -> every text seen there
    QString prefix;                        // put before every place (one state of the windows)

    void Add(const QString& where, const QString& text)
    {
        if (!text.trimmed().isEmpty() && !texts[prefix + where].contains(text)) texts[prefix + where] << text;
    }

    // Every text of the visible window `top`.
    void Take(QWidget* top)
    {
        if (!top->isVisible()) return;
        if (top->isWindow()) Add(PathOf(top) + QStringLiteral(":title"), top->windowTitle());
        const QList<QWidget*> all = top->findChildren<QWidget*>();
        for (QWidget* w : all) {
            if (!w->isVisibleTo(top)) continue;
            const QString at = PathOf(w);
            Add(at + QStringLiteral(":hint"), w->toolTip());
            if (auto* l = qobject_cast<QLabel*>(w)) Add(at, l->text());
            if (auto* e = qobject_cast<QLineEdit*>(w)) Add(at + QStringLiteral(":placeholder"), e->placeholderText());
            if (auto* e = qobject_cast<QTextEdit*>(w)) Add(at + QStringLiteral(":placeholder"), e->placeholderText());
            if (auto* t = qobject_cast<QTextEdit*>(w)) {
                const QStringList lines = t->toPlainText().split(u'\n');
                for (int i = 0; i < lines.size(); ++i) Add(at + QStringLiteral(":line") + QString::number(i), lines[i]);
            }
            // The remarks of a database record are the record's own data.
            if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && t->objectName() != QLatin1String("Memo_remarks")) {
                const QStringList lines = t->toPlainText().split(u'\n');
                for (int i = 0; i < lines.size(); ++i) Add(at + QStringLiteral(":line") + QString::number(i), lines[i]);
            }
            if (auto* b = qobject_cast<QAbstractButton*>(w)) Add(at, b->text());
            if (auto* g = qobject_cast<QGroupBox*>(w)) Add(at, g->title());
            if (auto* t = qobject_cast<QTabBar*>(w))
                for (int i = 0; i < t->count(); ++i) Add(at + u':' + QString::number(i), t->tabText(i));
            if (auto* c = qobject_cast<QComboBox*>(w))
                if (c->objectName() != QLatin1String("LanguageComboBox"))
                    for (int i = 0; i < c->count(); ++i) Add(at + u':' + QString::number(i), c->itemText(i));
            if (auto* h = qobject_cast<QHeaderView*>(w))
                if (h->model())
                    for (int i = 0; i < h->count(); ++i)
                        Add(at + u':' + QString::number(i), h->model()->headerData(i, h->orientation()).toString());
            if (auto* t = qobject_cast<QTableWidget*>(w))
                for (int r = 0; r < t->rowCount(); ++r)
                    for (int c = 0; c < t->columnCount(); ++c)
                        if (auto* item = t->item(r, c)) Add(at + QStringLiteral(":%1,%2").arg(r).arg(c), item->text());
            if (auto* p = qobject_cast<QCustomPlot*>(w)) {
                for (int i = 0; i < p->plotLayout()->elementCount(); ++i)
                    if (auto* e = qobject_cast<QCPTextElement*>(p->plotLayout()->elementAt(i)))
                        Add(at + QStringLiteral(":chart") + QString::number(i), e->text());
                for (QCPAxis* a : p->axisRect() ? p->axisRect()->axes() : QList<QCPAxis*>())
                    if (a->visible())
                        Add(at + QStringLiteral(":axis") + QString::number(int(a->axisType())), a->label());
                for (int i = 0; i < p->plottableCount(); ++i)
                    Add(at + QStringLiteral(":series") + QString::number(i), p->plottable(i)->name());
            }
        }
        for (QMenu* m : top->findChildren<QMenu*>()) {
            // A context menu opens over its visible owner only.
            if (m->parentWidget() && !m->parentWidget()->isVisible()) continue;
            const QList<QAction*> actions = m->actions();
            for (int i = 0; i < actions.size(); ++i) Add(PathOf(m) + u':' + QString::number(i), actions[i]->text());
        }
    }

    void TakeAll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) Take(w);
    }
};

template <class T> T* Find(const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = top->objectName() == QLatin1String(name) ? qobject_cast<T*>(top) : nullptr) return w;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = top->findChild<T*>(QLatin1String(name))) return w;
    return nullptr;
}

bool Click(const char* name)
{
    auto* b = Find<QAbstractButton>(name);
    if (!b || !b->isEnabled()) return false;
    b->click();
    Settle();
    return true;
}

// Clicks a button that opens a modal dialog; takes the dialog's texts and closes it.
void ClickModal(const char* name, Collector& c)
{
    bool seen = false;
    QTimer::singleShot(400, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            seen = true;
            c.Take(d);
            d->close();
        }
    });
    Click(name);
    Settle(500);
    if (!seen) qWarning("no dialog from %s", name);
}

void ShowTab(const char* tabs, int index)
{
    if (auto* t = Find<QTabWidget>(tabs)) {
        t->setCurrentIndex(index);
        Settle();
    }
}

// Qt's own windows: a question with Yes, No and Cancel, and Qt's file dialog (in `folder`).
void TakeQtDialogs(Collector& c, const QString& folder)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tensoria"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setObjectName(QStringLiteral("QtMessageBox"));
    box.show();
    Settle(50);
    c.Take(&box);
    box.close();
    QFileDialog files(nullptr, QString(), folder);
    files.setObjectName(QStringLiteral("QtFileDialog"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    Settle(50);
    c.Take(&files);
    files.close();
}

// After a language switch: the graph window's views, the tool pages, the main pages and Qt's
// own windows as the user sees them again.
void TakeAgain(Collector& c, const QString& folder)
{
    for (const char* mode : {"ContourToolButton", "DepthToolButton", "LineToolButton"}) {
        Click(mode);
        c.TakeAll();
    }
    if (auto* tools = Find<QTabWidget>("PageControl2"))
        for (int i = 0; i < tools->count(); ++i) {
            ShowTab("PageControl2", i);
            c.TakeAll();
        }
    ShowTab("PageControl2", 0);
    if (auto* pages = Find<QTabWidget>("PageControl1"))
        for (int i = 1; i < pages->count(); ++i) {
            ShowTab("PageControl1", i);
            c.TakeAll();
        }
    ShowTab("PageControl1", 0);
    TakeQtDialogs(c, folder);
}

void ChooseLanguage(int index, int settle = 500)
{
    auto* box = Find<QComboBox>("LanguageComboBox");
    if (!box || index >= box->count()) return;
    box->setCurrentIndex(index);
    emit box->activated(index);
    Settle(settle);
}

bool Write(const Collector& c, const QString& file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream s(&out);
    s.setEncoding(QStringConverter::Utf8);
    for (const auto& [where, seen] : c.texts)
        for (const QString& text : seen)
            s << where << u'\t' << QString(text).replace(u'\n', QStringLiteral("\\n")) << u'\n';
    return true;
}

// Starts the program in a fresh folder with the shipped databases and `language`, opens every
// window from the main window and writes "where TAB text" lines into `file`. Started in English,
// it then switches to German and back, and writes what it sees after each switch into `file`
// + ".switched" and `file` + ".back".
// A program folder with the shipped databases and `language` chosen in the settings.
bool MakeProgramFolder(const QTemporaryDir& dir, int language)
{
    QDir(dir.path()).mkdir(QStringLiteral("Database"));
    for (const QString& f : QDir(QStringLiteral(TENSORIA_DATABASE_DIR)).entryList({QStringLiteral("*.sqlite")}))
        QFile::copy(QStringLiteral(TENSORIA_DATABASE_DIR "/") + f, dir.filePath(QStringLiteral("Database/")) + f);
    QFile ini(dir.filePath(QStringLiteral("Database/Tensoria.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return false;
    ini.write(QStringLiteral("[Settings]\r\nProgramLanguage=%1\r\n").arg(language).toLatin1());
    return true;
}

int CollectTexts(int language, const QString& file)
{
    QTemporaryDir dir;
    if (!MakeProgramFolder(dir, language)) return 2;

    Collector c;
    {
        TMainForm f(nullptr, dir.path());
        f.resize(1500, 900);
        f.show();
        Settle(500);
        c.TakeAll();
        // The graph window's views (the 3-D view needs OpenGL and is left out here).
        for (const char* mode : {"ContourToolButton", "DepthToolButton", "LineToolButton"}) {
            Click(mode);
            c.TakeAll();
        }
        Click("ContourToolButton");
        ClickModal("DefineLevelsButton", c);
        Click("LineToolButton");
        ClickModal("RadiusCalcButton", c);
        // The tool pages of the calculation page.
        if (auto* tools = Find<QTabWidget>("PageControl2"))
            for (int i = 0; i < tools->count(); ++i) {
                ShowTab("PageControl2", i);
                c.TakeAll();
            }
        ShowTab("PageControl2", 0);
        // The main pages, the settings page's own pages, the database windows and the tools.
        for (int i = 1; i < f.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->count(); ++i) {
            ShowTab("PageControl1", i);
            c.TakeAll();
        }
        ShowTab("PageControl1", 2);
        for (QTabWidget* t : f.findChildren<QTabWidget*>())
            if (t->objectName() != QLatin1String("PageControl1") && t->objectName() != QLatin1String("PageControl2"))
                for (int i = 0; i < t->count(); ++i) {
                    t->setCurrentIndex(i);
                    Settle();
                    c.TakeAll();
                }
        ShowTab("PageControl1", 3);
        for (const char* db :
             {"DBMechParamRadioButton", "DBReferencesRadioButton", "DBSingleCrystalConstRadioButton"}) {
            Click(db);
            c.TakeAll();
        }
        ShowTab("PageControl1", 4);
        Click("EstimationRadioButton");
        Click("FitRadioButton");
        c.TakeAll();
        ShowTab("PageControl1", 0);
        // The free windows.
        Click("CompareSpeedButton");
        Click("CommanderSpeedButton");
        c.TakeAll();
        // The cantilever arrangement shows pages of its own.
        if (Click("CantileverButton")) {
            c.TakeAll();
            Click("SphereButton");
        }
        // The coated arrangement shows the series order.
        Click("OneRadioButton");
        c.TakeAll();
        TakeQtDialogs(c, dir.path());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &f && w->isVisible()) w->close();
        Settle();
        if (language == 0) {
            // The open windows follow a language switch, and a switch back.
            Collector switched, back;
            ChooseLanguage(1);
            TakeAgain(switched, dir.path());
            ChooseLanguage(0);
            TakeAgain(back, dir.path());
            if (!Write(switched, file + QStringLiteral(".switched")) || !Write(back, file + QStringLiteral(".back")))
                return 2;
        }
    }
    return Write(c, file) ? 0 : 2;
}

using TensoriaTest::WriteProfile;

// The texts the windows write from their results, with immediate calculation off: a map, a line
// and the load-depth curve in the graph window, and the profile page after its run with one point
// analysed. Each is taken in English, after a switch to German and after the switch back (into
// `file` + ".en", ".de", ".back"), under a prefix naming the state. A switch must compute nothing:
// exit code 3 when one did.
int CollectResultTexts(const QString& file)
{
    QTemporaryDir dir;
    if (!MakeProgramFolder(dir, 0)) return 2;
    Collector en, de, back;
    int runsDuringSwitch = 0;
    {
        TMainForm f(nullptr, dir.path());
        f.resize(1500, 900);
        f.show();
        Settle(300);  // the first graph
        auto* prompt = Find<QCheckBox>("PromptCalcBox");
        if (!prompt || !PageDock::Find<TGraphForm>()) {
            qWarning("no immediate-calculation box or graph window");
            return 2;
        }
        int runs = 0;
        QObject::connect(PageDock::Find<TGraphForm>(), &TGraphForm::calculationFinished, [&] { ++runs; });
        // Takes the texts of `window` in English, in German and in English again, with immediate
        // calculation off.
        auto takeSwitched = [&](const QString& state, QWidget* window) {
            if (prompt->isChecked()) prompt->click();
            const int before = runs;
            for (Collector* c : {&en, &de, &back}) c->prefix = state + u'|';
            en.Take(window);
            ChooseLanguage(1, 30);  // the chart is drawn anew after the switch
            de.Take(window);
            ChooseLanguage(0, 30);
            back.Take(window);
            runsDuringSwitch += runs - before;
            prompt->click();
        };
        ShowTab("PageControl2", 0);
        for (const char* mode : {"ContourToolButton", "LineToolButton", "DepthToolButton"}) {
            Click(mode);  // computed at once
            takeSwitched(QLatin1String(mode), PageDock::Find<TGraphForm>());
        }
        // The profile page (its window is made when the page is first shown).
        if (auto* page = Find<QWidget>("SurfaceTabSheet")) Find<QTabWidget>("PageControl2")->setCurrentWidget(page);
        Settle();
        auto* profile = PageDock::Find<TProfileForm>();
        if (!profile || !profile->isVisible()) {
            qWarning("no profile page");
            return 2;
        }
        const bool read = profile->ReadProfile(WriteProfile(dir.path(), 41));
        if (read) {
            profile->CalculationButton->click();
            Settle();  // waits for the run
        }
        if (!read || !profile->CalculationDone) {
            qWarning("the profile was not read or its run did not end");
            return 2;
        }
        profile->PointSpinEdit->setValue(20);  // the point's own analysis
        Settle();
        takeSwitched(QStringLiteral("Profile"), profile);
    }
    if (runsDuringSwitch > 0) {
        qWarning("%d calculations ran during the language switches", runsDuringSwitch);
        return 3;
    }
    const bool written = Write(en, file + QStringLiteral(".en")) && Write(de, file + QStringLiteral(".de")) &&
                         Write(back, file + QStringLiteral(".back"));
    return written ? 0 : 2;
}

using Texts = std::map<QString, QStringList>;

Texts Read(const QString& file)
{
    Texts texts;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return texts;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype tab = line.indexOf(u'\t');
        if (tab > 0) texts[line.left(tab)] << line.mid(tab + 1);
    }
    return texts;
}

// Texts that are the same in English and German by intent.
bool MeantToStay(const QString& text);

bool SymbolicPart(const QString& t)
{
    static const QStringList words{
        // Words German shares with English (reviewed).
        "Radius", "Exponent", "Position: ", "Position:", "Normal", "Lateral", "norm.", "von Mises", "Tresca", "Cantilever", "Min",
        "Max", "Min:", "Max:", "Min.", "Max.", "Min.:", "Max.:", "Start", "Status", "Material", "Position", "Hertz",
        "Symbol", "Name", "Filter", "Text", "Index", "OK", "Ec:", "3D", "F-h",
        "hc/h:", "epsilon:", "Exponent:", "hc(evar)/h:", "Zoom", "Format", "Spline", "transversal", "longitudinal",
        "Tau max", "Tau XY", "Tau XZ", "Tau YZ", "R min", "R max", "S_H sub.", "K1C", "Import", "Hexagonal",
        "Tetragonal", "Trigonal (6)", "Trigonal (7)",
        "Fit",  // the comparison window's hand-over to the fit window ("Fit-Kurve")
        // Names: the program, its maker, the languages, the standard materials, methods, file kinds.
        "Tensoria", "Korvan GmbH", "English", "Deutsch", "Diamond", "Steel", "TiN", "CrN", "AlN", "Excel", "EXCEL",
        "Gwyddion", "ASCII", "XLSX", "PNG", "JPG", "BMP", "PDF", "SVG", "Voigt", "Reuss", "Hill", "Rayleigh",
        // The names of the comparison charts, by which the graph commander knows them.
        "Chart 1", "Chart 2", "Chart 3", "Chart 4",
        // Symbols of quantities.
        "Tmax", "pmax", "Eimp", "exy", "exz", "eyz", "erf", "erz", "efz", "nys", "nyi", "rho"};
    const QString x = t.trimmed();
    if (x.isEmpty() || words.contains(x)) return true;
    // Numbers, signs, arrows; unit names, alone or after a number; short symbols (XX, S1, Fn, t1, E2, S_vM).
    static const QString units = QStringLiteral(
        R"((µm|nm|mm|m|mN|N|kN|µN|GPa|MPa|kPa|N/mm²|g|kg|mg|rad|deg|nJ|mJ|µJ|J|m/s|g/cm³|Hz|kHz|MHz|J/m³|mN/µm|in|ft|lbf|kp|kgf|gf|p|mgf|cal|Nm|mNµm|km/h|cm/s|km/s|mi/h|ft/s|kg/m³|lb/in³|lb/ft³|kp/mm²|kgf/mm²|MPa\*m½))");
    static const QRegularExpression symbolic(
        QStringLiteral(R"(^[\s\d.,:;+\-−*/%()\[\]<>=_^²³½°µσετνφ|…→←↑↓▲▼?x]*$|^)") + units +
        QStringLiteral(R"($|^[-+]?[\d.,]+(?:[eE][-+]?\d+)?\s*)") + units +
        QStringLiteral(R"($|^\w{1,2}$|^\w[+\-]$|^[A-Z]{1,3}\d*$|^[a-zA-Z]{1,3}\d+$|^\w+_\w+$)"));
    if (symbolic.match(x).hasMatch()) return true;
    // "symbol (unit)" and "symbol: number".
    static const QRegularExpression withUnit(QStringLiteral(R"(^(.*?)\s*\(([^()]*)\)$)"));
    if (const auto m = withUnit.match(x); m.hasMatch())
        return SymbolicPart(m.captured(1)) && SymbolicPart(m.captured(2));
    static const QRegularExpression withValue(QStringLiteral(R"(^(\w{1,3}):\s*[-+\d.,eE]+$)"));
    if (withValue.match(x).hasMatch()) return true;
    return false;
}

bool MeantToStay(const QString& text)
{
    // The main window's title: maker, program, version.
    if (text.startsWith(QStringLiteral("Korvan GmbH"))) return true;
    // Folders (the file dialog's "Look in").
    if (text.startsWith(u'/')) return true;
    // Every line, every cell of a line split by tabs, and every word of a row of symbols
    // ("X    Y    Z") must stay by itself.
    for (const QString& separator : {QStringLiteral("\\n"), QStringLiteral("\t")}) {
        const QStringList parts = text.split(separator);
        if (parts.size() > 1)
            return std::all_of(parts.begin(), parts.end(), [](const QString& l) { return MeantToStay(l); });
    }
    if (SymbolicPart(text)) return true;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    return words.size() > 1 &&
           std::all_of(words.begin(), words.end(), [](const QString& w) { return SymbolicPart(w); });
}

}  // namespace

class TestGermanWalk : public QObject {
    Q_OBJECT
private slots:
    void everyWindowInGerman()
    {
        QTemporaryDir dir;
        const QString en = dir.filePath(QStringLiteral("en.txt")), de = dir.filePath(QStringLiteral("de.txt"));
        QProcess englishRun, germanRun;  // both at once
        Start(englishRun, 0, en);
        Start(germanRun, 1, de);
        QVERIFY(Finished(englishRun));
        QVERIFY(Finished(germanRun));
        const Texts english = Read(en), german = Read(de);
        QVERIFY2(english.size() > 300, qPrintable(QStringLiteral("only %1 texts seen").arg(english.size())));

        int compared = 0;
        const QStringList stayed = Unchanged(german, english, nullptr, compared);
        QVERIFY(compared > 300);
        Report(stayed, "stayed English");

        // Qt's own buttons and dialogs were seen, and are German.
        QStringList qtTexts;
        for (const auto& [where, texts] : german)
            if (where.startsWith(QStringLiteral("QtMessageBox/")) || where.startsWith(QStringLiteral("QtFileDialog/")))
                qtTexts << texts;
        for (const char* want : {"&Ja", "&Nein", "Abbrechen", "Datei&name:", "Suchen in:"})
            QVERIFY2(qtTexts.contains(QLatin1String(want)), want);

        // Switched from English to German while running: the open windows follow; switched back,
        // nothing German stays.
        int switchedCompared = 0, backCompared = 0;
        Report(Unchanged(Read(en + QStringLiteral(".switched")), english, nullptr, switchedCompared),
               "stayed English after the switch to German");
        Report(Unchanged(Read(en + QStringLiteral(".back")), german, &english, backCompared),
               "stayed German after the switch back to English");
        QVERIFY(switchedCompared > 300);
        QVERIFY(backCompared > 300);
    }

    // The texts written from results (chart titles, footers, axis and series titles, the extrema
    // and load-depth text, the profile's point text) follow a language switch made with immediate
    // calculation off: the words change, the numbers stay, nothing is computed.
    void resultTextsFollowASwitchWithoutACalculation()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("results"));
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--results"), file});
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitCode(), 0);
        // A chart breaks its title and footer lines by its width at the moment: the blanks are not compared.
        const auto read = [&](const char* suffix) {
            Texts texts = Read(file + QLatin1String(suffix));
            for (auto& [where, seen] : texts)
                for (QString& t : seen) t = t.replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified();
            return texts;
        };
        const Texts en = read(".en"), de = read(".de"), back = read(".back");
        // Every state showed its chart and its text box.
        for (const char* state : {"ContourToolButton|", "LineToolButton|", "DepthToolButton|", "Profile|"}) {
            bool chart = false, box = false;
            for (const auto& [where, texts] : en) {
                if (!where.startsWith(QLatin1String(state))) continue;
                chart = chart || where.contains(QStringLiteral(":chart"));
                box = box || (where.contains(QStringLiteral("RichEdit1:line")) && !texts.isEmpty());
            }
            QVERIFY2(chart && box, state);
        }
        int compared = 0, backCompared = 0;
        Report(Unchanged(de, en, nullptr, compared), "stayed English after the switch to German");
        Report(Unchanged(back, de, &en, backCompared), "stayed German after the switch back to English");
        QVERIFY(compared > 50);
        // The numbers are those of the results shown before the switch.
        static const QRegularExpression number(QStringLiteral(R"([-+]?\d+(?:[.,]\d+)?(?:[eE][-+]?\d+)?)"));
        auto numbers = [](const QStringList& texts) {
            QStringList found;
            for (const QString& t : texts)
                for (auto it = number.globalMatch(t); it.hasNext();) found << it.next().captured();
            found.sort();
            return found;
        };
        for (const auto& [where, texts] : en) {
            const auto g = de.find(where);
            const auto b = back.find(where);
            QVERIFY2(g != de.end() && b != back.end(), qPrintable(where));
            QVERIFY2(numbers(g->second) == numbers(texts), qPrintable(where + u' ' + g->second.join(u'|')));
            QVERIFY2(b->second == texts, qPrintable(where + u' ' + b->second.join(u'|') + QStringLiteral(" before: ") +
                                                    texts.join(u'|')));
        }
    }

private:
    static void Start(QProcess& p, int language, const QString& file)
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--collect"), QString::number(language), file});
    }
    static bool Finished(QProcess& p) { return p.waitForFinished(300000) && p.exitCode() == 0; }

    // The texts of `shown` that `before` showed at the same place (and `except`, when given, did
    // not), unless they are meant to stay; `compared` counts the texts looked at.
    static QStringList Unchanged(const Texts& shown, const Texts& before, const Texts* except, int& compared)
    {
        QStringList same;
        for (const auto& [where, texts] : shown) {
            const auto b = before.find(where);
            if (b == before.end()) continue;
            const auto x = except ? except->find(where) : Texts::const_iterator();
            for (const QString& text : texts) {
                ++compared;
                if (!b->second.contains(text) || MeantToStay(text)) continue;
                if (except && x != except->end() && x->second.contains(text)) continue;
                same << where + QStringLiteral("  \"") + text + u'"';
            }
        }
        return same;
    }
    static void Report(const QStringList& texts, const char* what)
    {
        for (const QString& s : texts) qInfo("%s: %s", what, qPrintable(s));
        QVERIFY2(texts.isEmpty(), qPrintable(QStringLiteral("%1 texts %2").arg(texts.size()).arg(QLatin1String(what))));
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--collect") return CollectTexts(QByteArray(argv[2]).toInt(), argv[3]);
    if (argc == 3 && QByteArray(argv[1]) == "--results") return CollectResultTexts(argv[2]);
    TestGermanWalk test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_german_walk.moc"

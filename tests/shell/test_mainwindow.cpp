// The main window: start-up and closing, model input, load panel, geometry and the progress window.
#include <QApplication>
#include "../support/ModelEdit.h"
#include "PageDock.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ConfigFilesUnit.h"
#include "DBModulX.h"
#include "Language_ResString_LoadStrings.h"
#include "Main.h"
#include "Parameter.h"
#include "JobManager.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "RunningInfo.h"
#include "../support/ShownMessages.h"

#include <cmath>
#include <memory>

using namespace Parameter;
namespace CF = ConfigFilesUnit;

namespace {

// Drives the real main window through Qt Test and checks what it does to the program's global
// model, to the files in its folder and to the count of calculations. A test gets its window from
// Start, or builds it by hand when files must lie in the folder first, then works the controls and
// reads globals such as Par, Mat, geo and schichten. Direct writes to the model are followed by
// TensoriaTest::Adopt and, where the fields matter, by a call that refills them. Calculations run
// as background jobs, so tests wait for the job manager to be idle before they edit cells or read
// results of a search. The window goes before its temporary folder, and cleanup ends it after each
// test.
QByteArray ModelBytes() { return CF::ProjectBytes(CurrentModel(), ProgramOwner, IntVersion); }

// The first differing byte of two file images, for the failure message.
QByteArray FirstDifference(const QByteArray& a, const QByteArray& b)
{
    // Only the common length is compared here. "abc" against "abd" gives "byte 2"; "ab" against
    // "abc" runs through the loop and gives "size 2", the size of the first image.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "byte " + QByteArray::number(i);
    return a.size() == b.size() ? QByteArray("none") : "size " + QByteArray::number(a.size());
}

// Leaves a numeric field: focus in, then away, without typing.
void PassThrough(QWidget* w)
{
    // setFocus brings focus events only in an active window, so both events are also sent by hand.
    // The sent FocusOut runs the field's leaving code without moving the real focus.
    w->setFocus(Qt::TabFocusReason);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Types a value into a numeric field and leaves it.
void Type(TRealEdit* e, const QString& text)
{
    // selectAll makes the typed text replace the old value instead of adding to it. The FocusOut
    // sent at the end makes the field take the text, so callers can check the model as soon as
    // this returns, except where the value starts a background search.
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

// Opens the cell's editor, optionally types, and commits through the window's read-back.
// The model inputs wait while the graph window computes in the background.
void WaitForGraph()
{
    // Waits at most 3000 times 10 ms, about half a minute, and then returns even if a job is still
    // busy. qWait keeps the event loop going, so the end of a job can be handled meanwhile.
    for (int i = 0; i < 3000 && Tensoria::JobManager::Instance().busy(); ++i) QTest::qWait(10);
}

// An empty text opens the editor and commits it unchanged, which passingThroughChangesNothing
// relies on. The cell must be editable, as an editor is required. A failed QVERIFY returns from
// this helper only: the test counts as failed but its next statements still run.
void EditCell(TMainForm& f, QTableWidget* g, int row, int col, const QString& text)
{
    WaitForGraph();
    // A run long enough to show the progress window leaves no window active when it closes.
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    // Opening the editor gives it the keyboard focus, so it is found as the focus widget. That
    // works only while the window is active.
    g->setCurrentCell(row, col);
    g->editItem(g->item(row, col));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    if (!text.isEmpty()) {
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    // No Enter key is sent, so the typed text is still in the open editor until this call takes it
    // into the model.
    f.ReadBackGrids();
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Declared after dir_ and therefore destroyed before it: the window is gone when the temporary
    // folder is removed.
    std::unique_ptr<TMainForm> form_;

    // A window on a fresh program folder; StartParamType as given before the first showing.
    TMainForm& Start(int startOption = 0, bool show = true)
    {
        // The old window goes first, so the model is emptied and the folder replaced with no
        // window working on them. Assigning dir_ also deletes the previous folder.
        form_.reset();
        CurrentModel() = Model{};
        TensoriaTest::Adopt();
        dir_ = std::make_unique<QTemporaryDir>();
        CF::DefaultFileUi().Clear();
        form_ = std::make_unique<TMainForm>(nullptr, dir_->path());
        // Must come between construction and showing. The constructor takes the option from the
        // ini and would overwrite an earlier value; the first showing acts on it by loading the
        // last project.
        StartParamType = std::uint8_t(startOption);
        if (show) {
            form_->show();
            QApplication::setActiveWindow(form_.get());
            (void)QTest::qWaitForWindowExposed(form_.get());
        }
        // The first showing starts a calculation. Waiting for it here gives the tests an idle job
        // manager and a settled count to measure from.
        WaitForGraph();
        return *form_;
    }
    // Looks through all levels below the window and gives null if no child has this name and type.
    // Callers use the result unchecked, so a renamed control shows up as a crash. Where two
    // controls share a name, search from a nearer parent, as cantileverProject does.
    template <class T> T* Get(const char* name) { return form_->findChild<T*>(QLatin1String(name)); }

private slots:
    // Qt Test calls this after each test function and each data row, failed ones included. The
    // start option is a global and would otherwise reach the next test.
    void cleanup()
    {
        form_.reset();
        StartParamType = 0;
    }

    // An empty folder must give the standard state: English, immediate calculation, a sphere at
    // force 50 and exactly one calculation. The calculation button stays hidden because changes
    // calculate by themselves in this mode.
    void firstStartWithoutIni()
    {
        TMainForm& f = Start();
        QVERIFY(f.windowTitle().startsWith(QStringLiteral("Korvan GmbH    Tensoria  Version ")));
        QVERIFY(f.windowTitle().endsWith(QStringLiteral("    [64 Bit]")));
        QCOMPARE(ProgramLanguage, 0);
        QCOMPARE(Get<QComboBox>("LanguageComboBox")->currentText(), QStringLiteral("English"));
        QVERIFY(PromptCalc);
        QVERIFY(Get<QPushButton>("CalculationButton")->isHidden());
        QCOMPARE(f.CalculationCount(), 1);
        QCOMPARE(Par.Fn, 50.0);
        QCOMPARE(geo, geSphere);
        QVERIFY(f.AllowUpdate);
        QVERIFY(CF::DefaultFileUi().messages.empty());
        // Nothing written with the standard start option.
        QVERIFY(f.close());
        QVERIFY(!QFileInfo::exists(DataPath + QStringLiteral("Last selection.TPJ")));
    }

    void lastStartOptionSavesAndRestores()
    {
        TMainForm& f = Start(1);
        // These values have more digits than the fields show, so a save that went through the
        // displayed text would change the bytes.
        Par.Fn = 12.3456789;
        Mat[0].E = 210.123456789;
        TensoriaTest::Adopt();
        // Taken before closing, since closing writes the project that is compared with it.
        const QByteArray before = ModelBytes();
        QVERIFY(f.close());
        const QString last = DataPath + QStringLiteral("Last selection.TPJ");
        QFile file(last);
        QVERIFY(file.open(QIODevice::ReadOnly));
        CF::ProjectImage image;
        QVERIFY(CF::ParseProject(file.readAll(), image).ok());
        // The parsed model is turned into bytes again with the same owner and version, so the two
        // images can differ only through the model.
        const QByteArray after = CF::ProjectBytes(image.model, ProgramOwner, IntVersion);
        QVERIFY2(after == before, FirstDifference(after, before).constData());
    }

    // Start option "last" from the ini: the project comes back with its own immediate-calculation choice.
    void lastProjectFromIni()
    {
        // Built by hand because Start would replace the folder, while here the ini and the project
        // must exist before the window does.
        form_.reset();
        dir_ = std::make_unique<QTemporaryDir>();
        const QString root = dir_->path() + QLatin1Char('/');
        QDir().mkpath(root + QStringLiteral("Database"));
        QDir().mkpath(root + QStringLiteral("Data"));
        QFile ini(root + QStringLiteral("Database/Tensoria.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\r\nStartParamType=1\r\n");
        ini.close();
        CurrentModel() = Model{};
        TensoriaTest::Adopt();
        // Standard parameters first, so the project holds a usable model in which only the force
        // and the calculation choice are special.
        CF::SetStandardParameter();
        Par.Fn = 77;
        PromptCalc = false;
        TensoriaTest::Adopt();
        QString last = root + QStringLiteral("Data/Last selection.TPJ");
        QVERIFY(CF::WriteTProject(last, false));
        // Emptied after writing: the 77 checked below can then come from the file only.
        CurrentModel() = Model{};
        TensoriaTest::Adopt();
        CF::DefaultFileUi().Clear();
        form_ = std::make_unique<TMainForm>(nullptr, dir_->path());
        QCOMPARE(StartParamType, 1);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCOMPARE(Par.Fn, 77.0);
        QVERIFY(!PromptCalc);
        QVERIFY(Get<QPushButton>("CalculationButton")->isVisible());
        // The loaded project has immediate calculation off, so start-up calculates nothing and the
        // first click on the button brings the count to 1.
        QCOMPARE(form_->CalculationCount(), 0);
        Get<QPushButton>("CalculationButton")->click();
        QCOMPARE(form_->CalculationCount(), 1);
    }

    // A data folder that cannot be created is reported; the program starts all the same.
    void dataFolderNotCreated()
    {
        form_.reset();
        dir_ = std::make_unique<QTemporaryDir>();
        QDir().mkpath(dir_->path() + QStringLiteral("/Database"));
        QFile blocker(dir_->path() + QStringLiteral("/Data"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder would go
        blocker.close();
        QFile ini(dir_->path() + QStringLiteral("/Database/Tensoria.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The ini names a folder that does not exist, and a plain file already takes the name
        // Data. Start-up must still come down to one message, not one per attempt.
        ini.write("[Directories]\r\nDatapath=" + QFile::encodeName(dir_->path()) + "/missing/\r\n");
        ini.close();
        CF::DefaultFileUi().Clear();
        form_ = std::make_unique<TMainForm>(nullptr, dir_->path());
        const auto& shown = CF::DefaultFileUi().messages;
        // Checked first, because a failed comparison leaves the test before shown[0] is read from
        // an empty list.
        QCOMPARE(shown.size(), std::size_t(1));
        QVERIFY(shown[0].text.endsWith(QStringLiteral("not created")));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCOMPARE(Par.Fn, 50.0);
        QCOMPARE(form_->CalculationCount(), 1);
    }

    void unreadableLastProject()
    {
        // Constructed but not shown: DataPath is known by now, and the broken file can be placed
        // before the first showing reads it.
        Start(1, false);
        QDir().mkpath(DataPath);
        QFile bad(DataPath + QStringLiteral("Last selection.TPJ"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a project");
        bad.close();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCOMPARE(Par.Fn, 50.0);  // standard parameters
        // The failed load must be reported as well as replaced by the standard parameters.
        QVERIFY(!CF::DefaultFileUi().messages.empty());
    }

    void brokenMaterialsDatabase()
    {
        form_.reset();
        dir_ = std::make_unique<QTemporaryDir>();
        QDir(dir_->path()).mkpath(QStringLiteral("Database"));
        QFile bad(dir_->path() + QStringLiteral("/Database/") + TDataModuleX::MaterialsFileName());
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("garbage, no database");
        bad.close();
        // Cleared before construction, because the database is opened in the constructor and the
        // message is expected before the window is shown.
        CF::DefaultFileUi().Clear();
        form_ = std::make_unique<TMainForm>(nullptr, dir_->path());
        QVERIFY(!MaterialsDatabase_Available);
        const auto& shown = CF::DefaultFileUi().messages;
        QCOMPARE(shown.size(), std::size_t(1));
        // The message says which file failed.
        QCOMPARE(shown[0].text, RessourceStringUnit::Main_MainDB + u'\n' + RessourceStringUnit::General_ErrorReading +
                                    dir_->path() + QStringLiteral("/Database/") + TDataModuleX::MaterialsFileName());
        QCOMPARE(shown[0].caption, RessourceStringUnit::General_Error);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCOMPARE(form_->CalculationCount(), 1);  // the program runs on
    }

    // The delivered databases: materials connected, languages listed, the window in German.
    void deliveredDatabasesAndGerman()
    {
        form_.reset();
        CurrentModel() = Model{};
        TensoriaTest::Adopt();
        dir_ = std::make_unique<QTemporaryDir>();
        QDir(dir_->path()).mkpath(QStringLiteral("Database"));
        const QDir shipped(QStringLiteral(TENSORIA_DATABASE_DIR));
        // The databases are copied into the temporary folder, so the test works on copies and
        // leaves the delivered files as they are.
        for (const QString& name : shipped.entryList({QStringLiteral("*.sqlite")}, QDir::Files))
            QVERIFY(QFile::copy(shipped.filePath(name), dir_->path() + QStringLiteral("/Database/") + name));
        CF::DefaultFileUi().Clear();
        form_ = std::make_unique<TMainForm>(nullptr, dir_->path());
        QVERIFY(MaterialsDatabase_Available);
        QVERIFY(Get<QComboBox>("LanguageComboBox")->count() >= 2);
        // Language and strings are set while the window is still hidden; the captions read below
        // show that the first showing takes them up.
        ProgramLanguage = 1;
        QVERIFY(RessourceStringUnit::LoadResourceStringsFromDB(1));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        auto* pages = Get<QTabWidget>("PageControl3");
        QCOMPARE(pages->tabText(0), QStringLiteral("Oberflächenkontakt"));
        QCOMPARE(Get<QRadioButton>("CartesianRadioButton")->text(), QStringLiteral("Kartesisch"));
        QVERIFY(CF::DefaultFileUi().messages.empty());
        // The strings are global. The window is destroyed first, then language and default texts
        // are put back so that later tests find English captions.
        form_.reset();
        ProgramLanguage = 0;
        RessourceStringUnit::SetDefaultResourceStrings(true);
    }

    // Tabbing through every field and leaving every cell untouched keeps 9-digit values exactly.
    void passingThroughChangesNothing()
    {
        TMainForm& f = Start();
        // Two layers give the grid rows 0 to 2, which stand for Mat[0] to Mat[2]. The loop over
        // rows below depends on this count.
        CF::SetFilmDimensions(2, 0);
        schichten = 2;
        Par.Fn = 12.3456789;
        Par.Ft = 1.23456789;
        // Kept equal to the ratio of the two forces, 1.23456789 / 12.3456789 = 0.1, so the load
        // values agree with each other before the fields are passed through.
        Par.my = Par.Ft / Par.Fn;
        Par.radius = 9.87654321;
        Mat[0].E = 210.123456789;
        Mat[1].n = 0.234567891;
        Mat[2].Y = 1.23456789;
        Dicken[1] = 1.23456789;
        Ind.rho = 3.51234567;
        CalcInterfaceDepths();
        TensoriaTest::Adopt();
        f.FillFields();
        // Taken after FillFields, because filling may itself replace stored values that cannot be
        // used, as storedFallbacks shows.
        const QByteArray before = ModelBytes();
        // Fields on hidden pages are left out, since a user tabbing through could not reach them.
        for (TRealEdit* e : f.findChildren<TRealEdit*>())
            if (e->isVisible()) PassThrough(e);
        auto* ind = Get<QTableWidget>("IndNextGrid");
        auto* mat = Get<QTableWidget>("MatNextGrid");
        // Column 0 holds the row caption and is skipped. Read-only cells are skipped too, as
        // EditCell fails when no editor opens.
        for (int c = 1; c <= 7; ++c)
            if (ind->item(0, c)->flags() & Qt::ItemIsEditable) EditCell(f, ind, 0, c, {});
        for (int r = 0; r <= 2; ++r)
            for (int c = 1; c <= 7; ++c)
                if (mat->item(r, c)->flags() & Qt::ItemIsEditable) EditCell(f, mat, r, c, {});
        const QByteArray after = ModelBytes();
        QVERIFY2(after == before, FirstDifference(after, before).constData());
    }

    void fillingKeepsGuardAndCalculatesNothing()
    {
        TMainForm& f = Start();
        // The baseline after start-up. Setting the check box from the program fires its signals
        // like a click would, and this must not count as a user's change.
        const int calculations = f.CalculationCount();
        SubtractHyd = true;
        stress = 1;
        TensoriaTest::Adopt();
        f.FillFields();  // ticks the subtraction box from the program
        QVERIFY(f.AllowUpdate);
        QCOMPARE(f.CalculationCount(), calculations);
        QVERIFY(Get<QCheckBox>("HydSubtractBox")->isChecked());
        // The second pass starts with the guard already off, as in a nested call. FillFields has
        // to put back the value it found; setting it to true would switch updates on too early for
        // the outer caller.
        f.AllowUpdate = false;
        f.FillFields();
        QVERIFY(!f.AllowUpdate);  // restored, not forced
        f.AllowUpdate = true;
    }

    void storedFallbacks()
    {
        TMainForm& f = Start();
        // Filling the fields corrects the model, not only the display: a modulus of 0 becomes 200,
        // or 1140 for the indenter, and a Poisson ratio of 0.5, the incompressible limit, becomes
        // 0.3.
        Mat[0].E = 0;
        Mat[0].n = 0.5;
        Ind.E = 0;
        TensoriaTest::Adopt();
        f.FillFields();
        QCOMPARE(Mat[0].E, 200.0);
        QCOMPARE(Mat[0].n, 0.3);
        QCOMPARE(Ind.E, 1140.0);
        QCOMPARE(Get<QTableWidget>("MatNextGrid")->item(0, 3)->text(), QStringLiteral("200.00"));
    }

    void pendingGridEditIsKept()
    {
        Start();
        auto* mat = Get<QTableWidget>("MatNextGrid");
        mat->setCurrentCell(0, 3);
        mat->editItem(mat->item(0, 3));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        // The editor is left open on purpose. click() does not move the focus, so nothing else
        // ends the edit, and the 250 reaches the model only if the button's own handler reads the
        // grid.
        QTest::keyClicks(editor, QStringLiteral("250"));
        Get<QToolButton>("PunchButton")->click();  // a geometry change reads the grid first
        QCOMPARE(geo, gePunch);
        QCOMPARE(Mat[0].E, 250.0);
    }

    // Clicking into another field ends the cell edit and leaves the grid: the model takes the value.
    void leavingGridFromEditor()
    {
        TMainForm& f = Start();
        auto* mat = Get<QTableWidget>("MatNextGrid");
        mat->setFocus();
        mat->setCurrentCell(0, 4);
        mat->editItem(mat->item(0, 4));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("0.21"));
        // Counted after typing and just before the focus moves, so the one extra calculation
        // belongs to leaving the grid.
        const int before = f.CalculationCount();
        Get<TRealEdit>("FnRealEdit")->setFocus();
        // Retried through the event loop, so the value may also arrive by a queued event after the
        // focus change.
        QTRY_COMPARE(Mat[0].n, 0.21);
        QCOMPARE(f.CalculationCount(), before + 1);
    }

    // A number above the limit leaves the old value of 200 in place, whereas a name that is too
    // long is cut: of 60 characters, 50 are stored.
    void gridEditsAndLimits()
    {
        TMainForm& f = Start();
        auto* mat = Get<QTableWidget>("MatNextGrid");
        EditCell(f, mat, 0, 3, QStringLiteral("2000000"));  // above 1000000 GPa: refused
        QCOMPARE(Mat[0].E, 200.0);
        EditCell(f, mat, 0, 1, QString(60, u'n'));
        QCOMPARE(WideCharsToString(Mat[0].Material).size(), 50);
    }

    // Which changes start a calculation.
    void calculationRule_data()
    {
        // action selects the case in calculationRule's switch, prompt goes into PromptCalc, and
        // calculations is the expected rise of the count. A new action needs a row here and a case
        // there.
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<int>("calculations");
        QTest::newRow("coating yield strength") << 0 << true << 0;
        QTest::newRow("coating Poisson ratio") << 1 << true << 1;
        QTest::newRow("coating Poisson ratio, no prompt") << 1 << false << 0;
        QTest::newRow("series order") << 2 << true << 0;  // stored; no solver reads it
        QTest::newRow("series order, no prompt") << 2 << false << 0;
        // The one row that calculates with immediate calculation off. The other rows without
        // prompt expect 0.
        QTest::newRow("subtraction box, no prompt") << 3 << false << 1;
        QTest::newRow("layer button") << 4 << true << 1;
        QTest::newRow("layer button, no prompt") << 4 << false << 0;
        QTest::newRow("normal force") << 5 << true << 1;
        QTest::newRow("normal force, no prompt") << 5 << false << 0;
        QTest::newRow("step button") << 6 << true << 1;
        QTest::newRow("quantity") << 7 << true << 1;
        QTest::newRow("cantilever length") << 8 << true << 0;
    }
    void calculationRule()
    {
        QFETCH(int, action);
        QFETCH(bool, prompt);
        QFETCH(int, calculations);
        TMainForm& f = Start();
        // One layer makes row 1 of the grid an editable coating for cases 0 and 1, and makes the
        // button for two layers in case 4 a real change.
        CF::SetFilmDimensions(1, 0);
        schichten = 1;
        TensoriaTest::Adopt();
        f.FillFields();
        PromptCalc = prompt;
        TensoriaTest::Adopt();
        // Read after all preparation, so the calculation at start-up is not counted.
        const int before = f.CalculationCount();
        auto* mat = Get<QTableWidget>("MatNextGrid");
        switch (action) {
        // Grid columns used in these tests: 1 material name, 2 thickness, 3 modulus, 4 Poisson
        // ratio, 5 yield strength.
        case 0: EditCell(f, mat, 1, 5, QStringLiteral("3000")); break;
        case 1: EditCell(f, mat, 1, 4, QStringLiteral("0.21")); break;
        case 2: Get<QSpinBox>("AccuracySpinEdit")->stepUp(); break;
        case 3: Get<QCheckBox>("HydSubtractBox")->click(); break;
        case 4: Get<QRadioButton>("TwoRadioButton")->click(); break;
        case 5: Type(Get<TRealEdit>("FnRealEdit"), QStringLiteral("60")); break;
        case 6: Get<QToolButton>("ForceUp")->click(); break;
        case 7: Get<QRadioButton>("MisesRadioButton")->click(); break;
        case 8: Type(Get<TRealEdit>("CLengthRealEdit"), QStringLiteral("900")); break;
        }
        // Read without waiting for the job, so a calculation must be counted by the time the
        // control's handler returns.
        QCOMPARE(f.CalculationCount() - before, calculations);
    }

    void loadFields()
    {
        TMainForm& f = Start();
        // With the standard force of 50 this fits the coefficient: 5 / 50 = 0.1. Typing 100 then
        // has to give a lateral force of 0.1 * 100 = 10.
        Par.Ft = 5;
        Par.my = 0.1;
        TensoriaTest::Adopt();
        f.SetParFields();
        Type(Get<TRealEdit>("FnRealEdit"), QStringLiteral("100"));
        QCOMPARE(Par.Fn, 100.0);
        QCOMPARE(Par.my, 0.1);  // the friction coefficient keeps its value
        QCOMPARE(Par.Ft, 10.0);
        // The step goes with the size of the shown value: 10 from 100 here, 100 from 1500 further
        // down.
        Get<QToolButton>("ForceUp")->click();
        QCOMPARE(Par.Fn, 110.0);
        QCOMPARE(Par.Ft, 10.0);                                         // a step keeps the lateral force
        Type(Get<TRealEdit>("FnRealEdit"), QStringLiteral("2000000"));  // above the limit: unchanged
        QCOMPARE(Par.Fn, 110.0);
        // In µN the step is taken in shown units: 1500 µN up gives 1600 µN.
        BasicUnits.iForce = 3;
        Par.Fn = 1.5;
        TensoriaTest::Adopt();
        f.SetParFields();
        // Value() gives the number in the shown unit, while Par.Fn stays in the model's unit: 1.5
        // is shown as 1500.
        QCOMPARE(Get<TRealEdit>("FnRealEdit")->Value(), 1500.0);
        Get<QToolButton>("ForceUp")->click();
        // Compared with a tolerance because the value passes through a unit conversion by 1000 and
        // back.
        QVERIFY(std::abs(Par.Fn - 1.6) < 1e-12);
        // The penny crack's loads are stresses: shown and read in the stress unit.
        BasicUnits.iStress = 1;  // MPa
        ContactMode = cmPressure;
        TensoriaTest::Adopt();
        f.SetContactMode();
        Get<QToolButton>("CrackButton")->click();
        // Set after the crack is chosen, since that button itself lowers large loads (see
        // geometryRules). 0.2 is shown as 200 MPa, and the typed 300 is stored as 0.3.
        Par.Fn = 0.2;
        TensoriaTest::Adopt();
        f.SetParFields();
        QCOMPARE(Get<TRealEdit>("FnRealEdit")->Value(), 200.0);
        Type(Get<TRealEdit>("FnRealEdit"), QStringLiteral("300"));
        QVERIFY(std::abs(Par.Fn - 0.3) < 1e-12);
    }

    void fallHeightKeepsSpeed()
    {
        TMainForm& f = Start();
        ContactMode = cmImpact;
        TensoriaTest::Adopt();
        f.SetContactMode();
        // The second button of the group makes the speed field take a fall height. The index
        // relies on the order in which the buttons were created.
        f.findChild<QGroupBox*>(QStringLiteral("ImpactRadioGroup"))->findChildren<QRadioButton*>()[1]->click();
        Type(Get<TRealEdit>("SpeedRealEdit"), QStringLiteral("1"));
        // The height is turned into speed with v = sqrt(2 g h): sqrt(2 * 9.80665 * 1) =
        // sqrt(19.6133), about 4.43. The energy m v² / 2 must follow in the same step.
        QVERIFY(std::abs(Par.v - std::sqrt(19.6133)) < 1e-12);  // fall of 1 m
        QVERIFY(std::abs(Par.Ui - Par.m / 2 * Par.v * Par.v) < 1e-15);
    }

    void typedContactRadiusFindsForce()
    {
        TMainForm& f = Start();
        Type(Get<TRealEdit>("akRealEdit"), QStringLiteral("1.5"));
        // The force belonging to a typed radius is searched for in a background job, so Type may
        // return before Par holds the result.
        QTRY_VERIFY(!Tensoria::JobManager::Instance().busy());
        // Allows a relative error of 1e-4: the search stops near the radius and does not hit it
        // exactly.
        QVERIFY(std::abs(Par.ak - 1.5) <= 1.5e-4);
        QVERIFY(std::abs(Par.Fn - 82.98) < 0.05);  // Hertz, 4 E* a³ / (3 R)
        // At least two: the calculation at start-up and the one that follows a successful search.
        QVERIFY(f.CalculationCount() >= 2);
        QTRY_VERIFY(!RunningInfo::Window());  // closed after the search
    }

    // A stopped search: the load case stays bit for bit, and no calculation follows.
    void cancelledSearchKeepsLoadCase()
    {
        TMainForm& f = Start();
        // The raw bytes of Par are compared, without tolerance. A trial value left over from the
        // search would show up even in the last digit.
        const QByteArray before(reinterpret_cast<const char*>(&Par), sizeof Par);
        const int calculations = f.CalculationCount();
        Tensoria::JobManager& jobs = Tensoria::JobManager::Instance();
        // Connected before typing because the job starts while Type is at work; cancel then
        // reaches it at its very start. It is disconnected afterwards so that later jobs can run.
        const auto stop = connect(&jobs, &Tensoria::JobManager::started, this, [&jobs] { jobs.running()->cancel(); });
        Type(Get<TRealEdit>("akRealEdit"), QStringLiteral("1.5"));
        disconnect(stop);
        QTRY_VERIFY(!jobs.busy());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&Par), sizeof Par), before);
        QCOMPARE(f.CalculationCount(), calculations);
        QCOMPARE(Get<TRealEdit>("FnRealEdit")->Value(), 50.0);
    }

    // Closing the main window while the search runs stops it; the window closes and saves after.
    void closeDuringSearch()
    {
        // Option 1 makes closing save the last project, which is how the test sees that the
        // delayed close did its full work.
        TMainForm& f = Start(1);
        const QByteArray before(reinterpret_cast<const char*>(&Par), sizeof Par);
        Tensoria::JobManager& jobs = Tensoria::JobManager::Instance();
        bool refused = false;
        // close() returns false when the window turns the close event down, so refused records
        // that the window stayed open for the running job.
        const auto closing = connect(&jobs, &Tensoria::JobManager::started, this, [&] { refused = !f.close(); });
        Type(Get<TRealEdit>("akRealEdit"), QStringLiteral("1.5"));
        disconnect(closing);
        QVERIFY(refused);  // the window waits for the search to stop
        QTRY_VERIFY(!jobs.busy());
        // The test does not call close() again: the window has to remember the request and close
        // itself once the job has stopped.
        QVERIFY(!f.isVisible());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&Par), sizeof Par), before);
        QVERIFY(QFileInfo::exists(DataPath + QStringLiteral("Last selection.TPJ")));
    }

    // For a flat punch the contact radius is the punch radius, so typing it sets both at once. No
    // search is needed, and the values are checked without waiting.
    void flatPunchTypedRadius()
    {
        Start();
        Get<QToolButton>("PunchButton")->click();
        Type(Get<TRealEdit>("akRealEdit"), QStringLiteral("4"));
        QCOMPARE(Par.radius, 4.0);
        QCOMPARE(Par.ak, 4.0);
    }

    // The point load is chosen in pressure mode. Back in contact mode the geometry has to fall
    // back to the sphere, in the model and in the checked button, so that no geometry stays active
    // that the mode does not offer.
    void modeChangeLeavesHiddenGeometry()
    {
        TMainForm& f = Start();
        ContactMode = cmPressure;
        TensoriaTest::Adopt();
        f.SetContactMode();
        Get<QToolButton>("PointButton")->click();
        QCOMPARE(geo, gePoint);
        ContactMode = cmContact;
        TensoriaTest::Adopt();
        f.SetContactMode();
        QCOMPARE(geo, geSphere);
        QVERIFY(Get<QToolButton>("SphereButton")->isChecked());
    }

    void seriesOrderInWindow()
    {
        TMainForm& f = Start();
        auto* spin = Get<QSpinBox>("AccuracySpinEdit");
        // The layer count sets the order: 9 with a maximum of 10 for two layers, and 8 for one
        // layer below.
        Get<QRadioButton>("TwoRadioButton")->click();
        QCOMPARE(spin->maximum(), 10);
        QCOMPARE(accuracy, 9);
        // The order set in the spin box stays when a quantity is selected.
        spin->setValue(6);
        QCOMPARE(accuracy, 6);
        Get<QRadioButton>("exRadioButton")->click();
        QCOMPARE(accuracy, 6);
        Get<QRadioButton>("XXRadioButton")->click();
        QCOMPARE(accuracy, 6);
        // A bad modulus ratio warns; the order stays the one the field needs.
        Get<QRadioButton>("OneRadioButton")->click();
        QCOMPARE(accuracy, 8);
        // A coating of 1700 on the substrate's 200 is a modulus ratio of 8.5, enough for the
        // warning.
        EditCell(f, Get<QTableWidget>("MatNextGrid"), 1, 3, QStringLiteral("1700"));
        // Cleared after the edit, so the single message counted below comes from the button. That
        // button is already checked, so the handler must react to the click and not to a change of
        // state.
        CF::DefaultFileUi().Clear();
        Get<QRadioButton>("OneRadioButton")->click();
        QCOMPARE(accuracy, 8);
        QCOMPARE(CF::DefaultFileUi().messages.size(), std::size_t(1));
        QCOMPARE(CF::DefaultFileUi().messages[0].text, RessourceStringUnit::Main_HighRatio);
        // The flat punch takes orders up to 14.
        Get<QToolButton>("PunchButton")->click();
        // The layer button is clicked again under the new geometry before the order is raised to
        // 14, a value the two-layer case above would not allow.
        Get<QRadioButton>("OneRadioButton")->click();
        spin->setValue(14);
        QCOMPARE(accuracy, 14);
        QCOMPARE(Arrangement, QStringLiteral("Circular flat punch on substrate with 1 layer"));
        QCOMPARE(f.statusBar()->findChild<QLabel*>()->text(),
                 QStringLiteral("Arrangement: Circular flat punch on substrate with 1 layer"));
        QVERIFY(!Get<QRadioButton>("TwoRadioButton")->isEnabled());
    }

    // A 3-4-5 triangle: R = sqrt(9 + 16) = 5 and F = atan2(4, 3), about 0.927 rad. The way back
    // goes through trigonometric functions, hence the tolerance for X and Y.
    void coordinateSwitch()
    {
        Start();
        aPos.X = 3;
        aPos.Y = 4;
        TensoriaTest::Adopt();
        Get<QRadioButton>("CylindricalRadioButton")->click();
        QCOMPARE(KoordinateType, koZyl);
        QCOMPARE(aPos.R, 5.0);
        QVERIFY(std::abs(aPos.F - std::atan2(4.0, 3.0)) < 1e-15);
        Get<QRadioButton>("CartesianRadioButton")->click();
        QVERIFY(std::abs(aPos.X - 3) < 1e-12 && std::abs(aPos.Y - 4) < 1e-12);
    }

    void threeCoatingsDepths()
    {
        TMainForm& f = Start();
        Get<QRadioButton>("ThreeRadioButton")->click();
        auto* mat = Get<QTableWidget>("MatNextGrid");
        EditCell(f, mat, 1, 2, QStringLiteral("1"));
        EditCell(f, mat, 2, 2, QStringLiteral("2"));
        EditCell(f, mat, 3, 2, QStringLiteral("3"));
        // Depths add up from the surface, and row 3 is the top coating: hh[4] = 0, hh[3] = 3,
        // hh[2] = 3 + 2 = 5, hh[1] = 5 + 1 = 6. hh[0] belongs to the substrate and is 1e12.
        QCOMPARE(hh, (DickenArray{1e12, 6, 5, 3, 0}));
    }

    void geometryRules()
    {
        TMainForm& f = Start();
        // Impact with the sphere: the radius sets the mass of a full indenter sphere.
        ContactMode = cmImpact;
        TensoriaTest::Adopt();
        f.SetContactMode();
        Type(Get<TRealEdit>("RadiusRealEdit"), QStringLiteral("20"));
        // The volume is 4/3 π R³ with R = 20, so 8000 is R³. Typing a new radius must update the
        // mass along with it.
        QVERIFY(std::abs(Par.m - 4.0 / 3.0 * M_PI * 8000 * Ind.rho * 1e-12) < 1e-20);
        QCOMPARE(Par.Ft, 0.0);
        QTRY_VERIFY(!Get<QToolButton>("PunchButton")->isVisible());  // no flat punch impact
        // Field limits: out-of-range values are reset.
        Par.m = 2e8;
        Par.radius = 2000000;
        TensoriaTest::Adopt();
        f.GeometrySettings();
        QCOMPARE(Par.m, 0.1);
        QCOMPARE(Par.radius, 10.0);
        // The penny crack lowers large stresses and always has two half-spaces.
        ContactMode = cmPressure;
        TensoriaTest::Adopt();
        f.SetContactMode();
        // Written after the switch to pressure mode and before the crack is chosen, so the
        // reduction from 8 to 0.5 and from 3 to 0.1 comes from the crack button.
        Par.Fn = 8;
        Par.Ft = 3;
        TensoriaTest::Adopt();
        Get<QToolButton>("CrackButton")->click();
        QCOMPARE(geo, gePCrack);
        QCOMPARE(Par.Fn, 0.5);
        QCOMPARE(Par.Ft, 0.1);
        // The second half-space is kept as layer 1, which is why its caption stands in row 1 of
        // the grid.
        QCOMPARE(schichten, 1);
        QCOMPARE(Get<QTableWidget>("MatNextGrid")->item(1, 0)->text(), QStringLiteral("Halfspace 2"));
    }

    void quantityChoices()
    {
        Start();
        auto* limits = Get<QCheckBox>("ShowLimits");
        auto* subtract = Get<QCheckBox>("HydSubtractBox");
        // Expected effect of each quantity button: whether choosing it unticks the limits box, and
        // whether the subtraction box is enabled for it.
        struct Row {
            const char* button;
            bool untick;
            bool subtractable;
        };
        const Row rows[] = {{"XXRadioButton", false, true},   {"WRadioButton", true, false},
                            {"AbsRadioButton", false, false}, {"MisesRadioButton", false, false},
                            {"S2RadioButton", false, true},   {"TrescaRadioButton", false, false}};
        for (const Row& r : rows) {
            // Ticked again for each row, because an earlier quantity may have unticked it.
            limits->setChecked(true);
            Get<QRadioButton>(r.button)->click();
            QCOMPARE(limits->isChecked(), !r.untick);
            QCOMPARE(subtract->isEnabled(), r.subtractable);
        }
        // Switching to strains swaps the quantity buttons: those for strains appear and those for
        // displacements go. stress then holds the number of the chosen quantity, 18 for this one.
        Get<QRadioButton>("StrainRadioButton")->click();
        QVERIFY(Get<QRadioButton>("exRadioButton")->isVisible());
        QVERIFY(!Get<QRadioButton>("URadioButton")->isVisible());
        limits->setChecked(true);
        Get<QRadioButton>("exRadioButton")->click();
        QVERIFY(!limits->isChecked());
        QCOMPARE(stress, 18);
    }

    // A graph run that goes on shows the progress window and holds the model inputs until it ends:
    // stopped with Cancel, or let through to its end. The runs are held at their start, so that
    // they go on as long as the test needs on any machine.
    void graphRunHoldsInputsUntilItEnds()
    {
        TMainForm& f = Start();
        QStringList messages;
        // Collects messages shown during the test into the list, which must still be empty at the
        // end: neither a cancelled nor a finished run may report anything.
        const TensoriaTest::ShownMessages shown(messages);
        auto* inputs = Get<QTabWidget>("PageControl3");
        QVERIFY(inputs->isEnabled());
        GraphMode = 1;
        TensoriaTest::Adopt();
        PageDock::Find<TGraphForm>()->SetGraphMode();
        // Choosing the graph mode may start a run of its own. It has to end before the loop sets
        // its hold, or the checks would see the wrong run.
        QTRY_VERIFY_WITH_TIMEOUT(!Tensoria::JobManager::Instance().busy(), 20000);
        for (const bool cancel : {true, false}) {
            // Made before the calculation so that the run is caught at its start. In the cancel
            // pass it is released only at the end of the loop body, so Cancel has to end a run
            // that is still held.
            auto hold = std::make_unique<Tensoria::JobHold>();
            f.NewCalculation();
            QVERIFY(PageDock::Find<TGraphForm>()->CalculationRunning());
            // The progress window is shown only when a run lasts, so it is waited for and not
            // expected at once.
            QTRY_VERIFY_WITH_TIMEOUT(RunningInfo::Window() && RunningInfo::Window()->isVisible(), 20000);
            QVERIFY(!inputs->isEnabled());
            QTest::qWait(100);  // events handed on while the run goes: the inputs stay held
            QVERIFY(PageDock::Find<TGraphForm>()->CalculationRunning());
            QVERIFY(!inputs->isEnabled());
            if (cancel)
                RunningInfo::Window()->CancelButton->click();
            else
                hold.reset();
            QTRY_VERIFY_WITH_TIMEOUT(!PageDock::Find<TGraphForm>()->CalculationRunning(), 20000);
            QVERIFY(inputs->isEnabled());
            // Both outcomes are accepted: the progress window may be gone or merely hidden.
            QTRY_VERIFY(!RunningInfo::Window() || !RunningInfo::Window()->isVisible());
        }
        QVERIFY(messages.isEmpty());
    }

    void cantileverProject()
    {
        TMainForm& f = Start();
        const int before = f.CalculationCount();
        Get<QToolButton>("CantileverButton")->click();
        QCOMPARE(geo, geCantilever);
        // The cantilever page's layer count (the graph window has a level count of that name too).
        Get<QTabWidget>("PageControl3")->findChild<QSpinBox*>(QStringLiteral("LevelsSpinEdit"))->setValue(5);
        QCOMPARE(schichten, 5);
        QVERIFY(!Get<QTableWidget>("CantNextGrid")->isRowHidden(5));
        QString name = dir_->path() + QStringLiteral("/c.TPJ");
        QVERIFY(CF::WriteTProject(name, false));
        // Moves away from the cantilever, so the geometry and the five layers checked below must
        // come from the opened file. The sphere calculates, which raises the count taken next.
        Get<QToolButton>("SphereButton")->click();
        const int afterSphere = f.CalculationCount();
        QVERIFY(f.OpenProject(name));
        QCOMPARE(geo, geCantilever);
        QCOMPARE(schichten, 5);
        QCOMPARE(f.CalculationCount(), afterSphere);  // no graph calculation for the cantilever
        QVERIFY(afterSphere > before);
    }

    void dockedWindows()
    {
        TMainForm& f = Start();
        auto* graph = f.findChild<QWidget*>(QStringLiteral("GraphForm"));
        QVERIFY(graph && graph->isVisible());
        // Closes the forms docked in the given panel. The graph form is closed but not deleted, as
        // its pointer is used again in the next check.
        TMainForm::CloseFormsONWinControl(f.findChild<QWidget*>(QStringLiteral("GraphPanel")));
        QVERIFY(!graph->isVisible());
    }

    void enterMovesFocus()
    {
        Start();
        auto* fn = Get<TRealEdit>("FnRealEdit");
        // Return has to move the focus on, as Tab does. Only leaving the field is checked, so the
        // tab order may change without touching this test.
        fn->setFocus();
        QTest::keyClick(fn, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != fn);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

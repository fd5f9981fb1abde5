// Every edit of the input reaches the model through one channel: whatever ends the editing of a
// cell or field, the calculation that follows uses the value shown; each handler announces what it
// changed and exactly one calculation follows; a language switch translates every open window
// once and calculates nothing.

#include "AppHarness.h"
#include "PageDock.h"

#include "FieldSource.h"
#include "GraphCommander.h"
#include "MainGeometry.h"
#include "MaterialsDB.h"
#include "ModelDocument.h"
#include "RessourceStringUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Parameter;
using AppTest::App;

namespace {

// Hertz: the contact radius of a sphere of radius R pressed with force F on a half-space,
// a³ = 3FR/(4E*) with 1/E* = (1 − ν1²)/E1 + (1 − ν2²)/E2 (Johnson, Contact Mechanics, eq. 4.22).
// mN, µm and GPa give µm³.
double HertzRadius(double F, double R, double E1, double n1, double E2, double n2)
{
    const double inverse = (1 - n1 * n1) / E1 + (1 - n2 * n2) / E2;
    return std::cbrt(3 * F * R * inverse / 4);
}

double HertzOfModel()
{
    return HertzRadius(Par.Fn, Par.radius, Ind.E, Ind.n, Mat[0].E, Mat[0].n);
}

// While it lives: the graph's runs that start, and the union of what the model document announces.
class Watch {
public:
    Watch()
    {
        runs_ = QObject::connect(PageDock::Find<TGraphForm>(), &TGraphForm::runningChanged, [this](bool on) { runs += on ? 1 : 0; });
        heard_ = QObject::connect(&ModelDocument::Instance(), &ModelDocument::changed,
                                  [this](Changes what, quint64) { heard |= what; });
    }
    ~Watch()
    {
        QObject::disconnect(runs_);
        QObject::disconnect(heard_);
    }
    /// What the action announced: what its calculation writes back later is not heard.
    void stopHearing() { QObject::disconnect(heard_); }
    int runs = 0;
    Changes heard;

private:
    QMetaObject::Connection runs_, heard_;
};

// How the user ends the editing of a cell or a field.
enum class Ending { Enter, Tab, ShiftTab, OtherCell, OtherControl, OtherWindow };

const char* Name(Ending e)
{
    switch (e) {
    case Ending::Enter: return "Enter";
    case Ending::Tab: return "Tab";
    case Ending::ShiftTab: return "Shift+Tab";
    case Ending::OtherCell: return "a click into another cell";
    case Ending::OtherControl: return "a click into another control";
    case Ending::OtherWindow: return "another window";
    }
    return "";
}

// Moves the focus as a click does: the window must be active for focus events to flow.
void ClickInto(QWidget* w)
{
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// The graph commander, shown and active: another window.
void ActivateOtherWindow(App& app)
{
    app.main().ShowCommander();
    QWidget* commander = PageDock::Find<GraphCommander::TCommanderForm>();
    QApplication::setActiveWindow(commander);
    commander->activateWindow();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&app.main());
    QCoreApplication::processEvents();
}

// Ends the editing of the focused editor `editor` as `how` says; `other` is a cell or control to click.
void End(App& app, QWidget* editor, Ending how, const std::function<void()>& clickOther)
{
    switch (how) {
    case Ending::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
    case Ending::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
    case Ending::ShiftTab: QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier); break;
    case Ending::OtherCell:
    case Ending::OtherControl: clickOther(); break;
    case Ending::OtherWindow: ActivateOtherWindow(app); break;
    }
    QCoreApplication::processEvents();
}

// Opens the editor of a cell as a double click does and types into it; the editor.
QLineEdit* TypeIntoCell(QTableWidget* g, int row, int col, const QString& text)
{
    ClickInto(g);
    g->setCurrentCell(row, col);
    g->editItem(g->item(row, col));
    QCoreApplication::processEvents();
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    if (!editor) return nullptr;
    editor->setFocus(Qt::MouseFocusReason);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

// Types into a numeric field that the user entered.
void TypeIntoField(TRealEdit* e, const QString& text)
{
    ClickInto(e);
    e->selectAll();
    QTest::keyClicks(e, text);
}

// The shown number of a cell.
double CellNumber(QTableWidget* g, int row, int col) { return g->item(row, col)->data(Qt::UserRole).toDouble(); }

}  // namespace

class Edits : public QObject {
    Q_OBJECT
private slots:
    void init() { RessourceStringUnit::SetDefaultResourceStrings(true); }

    void theWholeSuiteChecksWrites()
    {
        // A write to the model outside an edit fails the test that makes it (set for every test).
        QVERIFY(ModelDocument::Instance().checksWrites());
    }

    // Each cell of the input grids and each load field, ended in each way a user ends an edit: the
    // model holds the value the cell or field shows, and the calculation that follows uses it (its
    // contact radius is Hertz's for the new value; sphere on a half-space, contact mode).
    void everyWayOfEndingAnEditReachesTheCalculation()
    {
        struct Input {
            const char* name;
            const char* grid;  // null: the numeric field `field`
            int row, col;
            const char* field;
            double first, step;  // the values typed: first, first + step, ...
            std::function<double()> held;
        };
        const Input inputs[] = {
            {"indenter modulus", "IndNextGrid", 0, 3, nullptr, 300, 50, [] { return Ind.E; }},
            {"substrate modulus", "MatNextGrid", 0, 3, nullptr, 100, 10, [] { return Mat[0].E; }},
            {"substrate Poisson's ratio", "MatNextGrid", 0, 4, nullptr, 0.2, 0.01, [] { return Mat[0].n; }},
            {"normal force", nullptr, 0, 0, "FnRealEdit", 20, 5, [] { return Par.Fn; }},
            {"indenter radius", nullptr, 0, 0, "RadiusRealEdit", 20, 5, [] { return Par.radius; }},
        };
        const Ending endings[] = {Ending::Enter,     Ending::Tab,          Ending::ShiftTab,
                                  Ending::OtherCell, Ending::OtherControl, Ending::OtherWindow};
        for (const Input& in : inputs) {
            App app;
            QCOMPARE(int(ContactMode), int(cmContact));
            QCOMPARE(int(schichten), 0);
            auto* other = app.Get<TRealEdit>(QStringLiteral("myRealEdit"));
            for (int k = 0; k < int(std::size(endings)); ++k) {
                const Ending how = endings[k];
                const QString row = QStringLiteral("%1, %2").arg(QLatin1String(in.name), QLatin1String(Name(how)));
                const QString text = QString::number(in.first + k * in.step);
                const double typed = text.toDouble();
                if (in.grid) {
                    auto* g = app.Get<QTableWidget>(QLatin1String(in.grid));
                    QWidget* editor = TypeIntoCell(g, in.row, in.col, text);
                    QVERIFY2(editor, qPrintable(row));
                    // Another cell of the same grid: the name of the row.
                    End(app, editor, how, how == Ending::OtherCell ? std::function<void()>([g, in] {
                        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                                          g->visualItemRect(g->item(in.row, 1)).center());
                    })
                                                                  : std::function<void()>([other] { ClickInto(other); }));
                    QVERIFY2(App::WaitForRuns(), qPrintable(row));
                    QVERIFY2(CellNumber(g, in.row, in.col) == typed, qPrintable(row));
                } else {
                    auto* e = app.Get<TRealEdit>(QLatin1String(in.field));
                    TypeIntoField(e, text);
                    // A field has no cells: another cell is one of the material grid's.
                    auto* g = app.Get<QTableWidget>(QStringLiteral("MatNextGrid"));
                    End(app, e, how, how == Ending::OtherCell ? std::function<void()>([g] {
                        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 1)).center());
                    })
                                                              : std::function<void()>([other] { ClickInto(other); }));
                    QVERIFY2(App::WaitForRuns(), qPrintable(row));
                    QVERIFY2(e->GetWert() == typed, qPrintable(row));
                }
                QVERIFY2(in.held() == typed,
                         qPrintable(QStringLiteral("%1: the model holds %2").arg(row).arg(in.held())));
                const double hertz = HertzOfModel();
                QVERIFY2(std::abs(Par.ak / hertz - 1) < 1e-9,
                         qPrintable(QStringLiteral("%1: contact radius %2, Hertz %3").arg(row).arg(Par.ak).arg(hertz)));
            }
        }
    }

    // Escape closes a cell's editor without a value: the cell shows what the model holds.
    // Enter moves on from every kind of control of the input page, not only from the number
    // fields: a grid that is not editing, a list box, a check box, a spin box.
    void enterMovesToTheNextControlFromEveryKind()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("TwoRadioButton")));
        QVERIFY(App::WaitForRuns());
        for (const char* name : {"MatNextGrid", "PromptCalcBox", "AccuracySpinEdit", "FnRealEdit"}) {
            QWidget* w = app.Get(QLatin1String(name));
            QVERIFY2(w && w->isVisible() && w->isEnabled(), name);
            ClickInto(w);
            QTRY_COMPARE(QApplication::focusWidget(), w);
            QTest::keyClick(w, Qt::Key_Return);
            QCoreApplication::processEvents();
            QVERIFY2(QApplication::focusWidget() && QApplication::focusWidget() != w, name);
            QVERIFY2(!w->isAncestorOf(QApplication::focusWidget()), name);  // not into its own editor
        }
        // A combo box of the page (the tool bar's language list).
        auto* box = app.Get<QComboBox>(QStringLiteral("LanguageComboBox"));
        ClickInto(box);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(QApplication::focusWidget() != box);
        QCOMPARE(int(ProgramLanguage), 0);
    }

    void closingTheEditorKeepsCellAndModel()
    {
        App app;
        auto* g = app.Get<QTableWidget>(QStringLiteral("MatNextGrid"));
        const double before = Mat[0].E;
        QLineEdit* editor = TypeIntoCell(g, 0, 3, QStringLiteral("123"));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(App::WaitForRuns());
        QCOMPARE(Mat[0].E, before);
        QCOMPARE(CellNumber(g, 0, 3), before);
    }

    // The probe: after each material edit in contact mode (immediate calculation on, 20 mN), the
    // model's contact radius and the load panel's field equal the radius of the calculation
    // context for the model as it is now, and one calculation ran.
    void materialEditsLeaveTheFoundContactRadiusInTheModel()
    {
        App app;
        auto* field = app.Get<TRealEdit>(QStringLiteral("akRealEdit"));
        auto* fn = app.Get<TRealEdit>(QStringLiteral("FnRealEdit"));
        TypeIntoField(fn, QStringLiteral("20"));
        ClickInto(app.Get<TRealEdit>(QStringLiteral("myRealEdit")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(Par.Fn, 20.0);
        struct Step {
            const char* what;
            const char* grid;
            int row, col;
            const char* text;
            bool coating;  // with one coating
        };
        const Step steps[] = {
            {"half-space, substrate E 100", "MatNextGrid", 0, 3, "100", false},
            {"one coating, substrate E 110", "MatNextGrid", 0, 3, "110", true},
            {"one coating, coating E 900", "MatNextGrid", 1, 3, "900", true},
            {"one coating, indenter E 300", "IndNextGrid", 0, 3, "300", true},
        };
        for (const Step& s : steps) {
            if (s.coating && schichten == 0) {
                QVERIFY(app.Click(QStringLiteral("OneRadioButton")));
                QVERIFY(App::WaitForRuns());
                QCOMPARE(int(schichten), 1);
            }
            const double before = Par.ak;
            Watch watch;
            auto* g = app.Get<QTableWidget>(QLatin1String(s.grid));
            QLineEdit* editor = TypeIntoCell(g, s.row, s.col, QLatin1String(s.text));
            QVERIFY2(editor, s.what);
            QTest::keyClick(editor, Qt::Key_Tab);
            QVERIFY2(App::WaitForRuns(), s.what);
            QVERIFY2(watch.runs == 1, qPrintable(QStringLiteral("%1: %2 runs").arg(QLatin1String(s.what)).arg(watch.runs)));
            const Results::FieldSource source = Results::MakeFieldSource(CurrentModel());
            QVERIFY2(source.status.ok(), s.what);
            const double lf = LengthFak[BasicUnits.iLength];
            QVERIFY2(Par.ak != before, s.what);
            QVERIFY2(std::abs(Par.ak / source.par.ak - 1) < 1e-12,
                     qPrintable(QStringLiteral("%1: Par.ak %2, context %3").arg(QLatin1String(s.what)).arg(Par.ak).arg(source.par.ak)));
            QVERIFY2(std::abs(field->GetWert() / (source.par.ak * lf) - 1) < 1e-12, s.what);
            if (!s.coating) QVERIFY2(std::abs(Par.ak / HertzOfModel() - 1) < 1e-9, s.what);
        }
        App::Shot(QStringLiteral("material-edit-with-tab.png"));
    }

    // Every handler that writes the model, as the user reaches it: what it announces and how many
    // calculations follow (one where a solver input or what the graph shows changed; the series
    // order and the hydrostatic subtraction also with immediate calculation off; none for the
    // cantilever's inputs, a strength, the language or a change of nothing).
    void everyHandlerAnnouncesWhatItChangedAndOneCalculationFollows()
    {
        App app;
        const auto cell = [&app](const char* grid, int row, int col, const char* text) {
            return [&app, grid, row, col, text] {
                QLineEdit* editor = TypeIntoCell(app.Get<QTableWidget>(QLatin1String(grid)), row, col, QLatin1String(text));
                QVERIFY(editor);
                QTest::keyClick(editor, Qt::Key_Tab);

            };
        };
        const auto field = [&app](const char* name, const char* text) {
            return [&app, name, text] {
                auto* e = app.Get<TRealEdit>(QLatin1String(name));
                QVERIFY(e && e->isVisible());
                TypeIntoField(e, QLatin1String(text));
                QTest::keyClick(e, Qt::Key_Tab);
            };
        };
        const auto click = [&app](const char* name) {
            return [&app, name] { QVERIFY2(app.Click(QLatin1String(name)), name); };
        };
        const auto action = [&app](const char* name) {
            return [&app, name] {
                auto* a = app.main().findChild<QAction*>(QLatin1String(name));
                QVERIFY2(a, name);
                a->trigger();
            };
        };
        const auto immediate = [&app](bool on) {
            return [&app, on] {
                auto* box = app.Get<QCheckBox>(QStringLiteral("PromptCalcBox"));
                if (box->isChecked() != on) QVERIFY(app.Click(QStringLiteral("PromptCalcBox")));
            };
        };
        using C = Change;
        const Changes contact = Changes(C::LoadCase) | C::SolverResult | C::PlotRange;  // the radius and its range follow
        // A new modulus or thickness: the contact radius under the same load and its range follow.
        const Changes stack = Changes(C::SolverResult) | C::PlotRange;
        const Changes layout = Changes(C::Layers) | C::Materials | C::Strengths | C::LoadCase | C::SolverResult |
                               C::PlotRange | C::IntStresses;
        struct Row {
            const char* what;
            std::function<void()> act;
            Changes heard;
            int runs;
        };
        const Row rows[] = {
            {"indenter modulus", cell("IndNextGrid", 0, 3, "800"), Changes(C::Materials) | stack, 1},
            {"indenter yield strength", cell("IndNextGrid", 0, 5, "60000"), C::Strengths, 0},
            {"substrate modulus", cell("MatNextGrid", 0, 3, "150"), Changes(C::Materials) | stack, 1},
            {"substrate density", cell("MatNextGrid", 0, 7, "7"), C::Strengths, 0},
            {"normal force", field("FnRealEdit", "30"), contact, 1},
            {"lateral force", field("FtRealEdit", "3"), C::LoadCase, 1},
            {"friction coefficient", field("myRealEdit", "0.2"), C::LoadCase, 1},
            {"indenter radius", field("RadiusRealEdit", "15"), contact, 1},
            {"force step up", click("ForceUp"), contact, 1},
            {"radius step down", click("RadiusDown"), contact, 1},
            {"quantity", click("ZZRadioButton"), C::Quantity, 1},
            {"cylindrical coordinates", click("CylindricalRadioButton"),
             Changes(C::Coordinates) | C::PlotRange | C::ResultList, 1},
            {"Cartesian coordinates", click("CartesianRadioButton"),
             Changes(C::Coordinates) | C::PlotRange | C::ResultList, 1},
            {"one coating", click("OneRadioButton"), layout, 1},
            {"coating thickness", cell("MatNextGrid", 1, 2, "2"), Changes(C::Layers) | stack, 1},
            {"immediate calculation off", immediate(false), C::Immediate, 0},
            {"force, immediate calculation off", field("FnRealEdit", "25"), contact, 0},
            // The "Accuracy" value is stored, and no solver reads it: nothing is calculated.
            {"series order", [&app] {
                 auto* spin = app.Get<QSpinBox>(QStringLiteral("AccuracySpinEdit"));
                 QVERIFY(spin->isVisible());
                 const int before = accuracy;
                 ClickInto(spin);
                 QTest::keyClick(spin, Qt::Key_Down);
                 QCOMPARE(int(accuracy), before - 1);
             },
             C::SeriesOrder, 0},
            {"hydrostatic subtraction", click("HydSubtractBox"), Changes(C::Quantity) | C::Deviatoric, 1},
            {"immediate calculation on", immediate(true), C::Immediate, 0},
            // The contact radius at the order set above is the default order's (every order takes
            // the stack's exact compliance), so the range it set stays.
            {"pressure mode", action("Pressure1"), Changes(C::ContactMode) | (contact & ~Changes(C::PlotRange)), 1},
            {"contact radius typed", field("akRealEdit", "1"), Changes(C::LoadCase) | C::PlotRange, 1},
            {"no coating", click("NoneRadioButton"), layout & ~Changes(C::PlotRange), 1},
            {"cone", click("ConeButton"), C::Geometry, 1},
            {"cone half angle", field("AngleRealEdit", "1.2"), C::LoadCase, 1},  // in rad
            {"sphere", click("SphereButton"), C::Geometry, 1},
            {"impact mode", action("Impact1"), Changes(C::ContactMode) | contact, 1},
            {"impact mass", field("MassRealEdit", "0.002"), contact, 1},
            {"impact speed", field("SpeedRealEdit", "2"), contact, 1},
            {"fall height shown", click("FallHeightRadioButton"), {}, 0},
            {"cantilever", click("CantileverButton"),
             Changes(C::Geometry) | C::Layers | C::LoadCase | C::SolverResult | C::ResultList, 0},
            {"cantilever length", field("CLengthRealEdit", "900"), C::Cantilever, 0},
            {"cantilever body modulus", cell("CantNextGrid", 0, 3, "170"), C::Materials, 0},
        };
        QStringList wrong;  // every row is tried; the wrong ones are named together
        for (const Row& r : rows) {
            QVERIFY2(App::WaitForRuns(), r.what);
            Watch watch;
            r.act();
            watch.stopHearing();
            QVERIFY2(App::WaitForRuns(), r.what);
            if (watch.heard != r.heard || watch.runs != r.runs)
                wrong << QStringLiteral("%1: heard %2 (expected %3), %4 runs (expected %5)")
                             .arg(QLatin1String(r.what))
                             .arg(watch.heard.toInt(), 0, 16)
                             .arg(r.heard.toInt(), 0, 16)
                             .arg(watch.runs)
                             .arg(r.runs);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Pressure mode: a contact radius typed by the user moves the automatic range with it, and the
    // line graph drawn after the edit spans 2.5 times the new radius (1 µm: −2.5 to 2.5 µm along X).
    void typedContactRadiusMovesTheAutomaticRange()
    {
        App app;
        app.main().findChild<QAction*>(QStringLiteral("Pressure1"))->trigger();
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(ContactMode), int(cmPressure));
        QVERIFY(AutoRange);
        QCOMPARE(TimesContact, 2.5);
        QVERIFY(std::abs(Par.ak - 1) > 0.01);  // the radius before is another
        auto* ak = app.Get<TRealEdit>(QStringLiteral("akRealEdit"));
        TypeIntoField(ak, QStringLiteral("1"));
        QTest::keyClick(ak, Qt::Key_Tab);
        QVERIFY(App::WaitForRuns());
        QCOMPARE(Par.ak, 1.0);
        QCOMPARE(Pmax.Z, 2.5);
        const Results::Series* line = PageDock::Find<TGraphForm>()->document()->model().find(QStringLiteral("LineSeries"));
        QVERIFY(line && !line->x.empty());
        const auto [lo, hi] = std::minmax_element(line->x.begin(), line->x.end());
        QVERIFY2(std::abs(*lo + 2.5) < 1e-12 && std::abs(*hi - 2.5) < 1e-12,
                 qPrintable(QStringLiteral("%1 to %2").arg(*lo).arg(*hi)));
    }

    // A material from the database replaces the whole material: announced as such, one calculation.
    void materialFromTheDatabaseIsOneEdit()
    {
        App app;
        QVERIFY(MaterialsDatabase_Available);
        auto* grid = app.Get<QTableWidget>(QStringLiteral("MatNextGrid"));
        grid->setCurrentCell(0, 1);
        auto* timer = new QTimer(&app.main());
        QObject::connect(timer, &QTimer::timeout, [&app, timer] {
            if (!app.main().TransferringData || !PageDock::Find<TMaterialsForm>()) return;
            timer->stop();
            PageDock::Find<TMaterialsForm>()->TransferBitBtnClick();
        });
        timer->start(20);
        Watch watch;
        app.main().ChooseFromDatabaseClick();
        QVERIFY(App::WaitForRuns());
        QCOMPARE(Mat[0].E, DBMaterial.E);
        QVERIFY(watch.heard & Change::Materials);
        QCOMPARE(watch.runs, 1);
    }

    // A language switch: every open window is translated once, no model value changes and no
    // calculation starts; a window opened later is translated when it is first shown.
    void languageSwitchTranslatesEachOpenWindowOnce()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
        app.main().ShowCommander();
        QVERIFY(App::WaitForRuns());
        const QStringList open = {QStringLiteral("MainForm"), QStringLiteral("GraphForm"), QStringLiteral("CritForm"),
                                  QStringLiteral("ConfigForm"), QStringLiteral("CommanderForm")};
        const auto passes = [&app](const QString& name) {
            QWidget* w = app.Find(name);
            return w ? w->property("translationPasses").toInt() : -1;
        };
        QMap<QString, int> before;
        for (const QString& name : open) before[name] = passes(name);
        const quint64 revision = ModelDocument::Instance().revision();
        Watch watch;
        QVERIFY(app.Choose(QStringLiteral("LanguageComboBox"), QStringLiteral("Deutsch")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(ProgramLanguage), 1);
        QCOMPARE(watch.runs, 0);
        QCOMPARE(ModelDocument::Instance().revision(), revision);
        // The windows in front are translated at once; those on hidden pages when shown.
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        for (const QString& name : open)
            QVERIFY2(passes(name) == before[name] + 1,
                     qPrintable(QStringLiteral("%1: %2 passes, %3 before").arg(name).arg(passes(name)).arg(before[name])));
        // Shown again without a switch: no further pass.
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QCOMPARE(passes(QStringLiteral("CritForm")), before[QStringLiteral("CritForm")] + 1);
        QCOMPARE(watch.runs, 0);
    }
};

QTEST_MAIN(Edits)
#include "test_app_edits.moc"

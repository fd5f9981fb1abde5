// One range for every Young's modulus and Poisson's ratio, whichever way a value comes in: typed
// into a grid, typed into the materials window, transferred from the database, read from a
// project. A value outside is refused where it comes in, and the model keeps what it had; a
// project with a force, radius or calculation range no field takes is refused the same way.

#include "AppHarness.h"
#include "PageDock.h"

#include "DBModulX.h"
#include "DatabaseWindow.h"
#include "MaterialsDB.h"
#include "ModelDocument.h"
#include "InputRanges.h"
#include "ProjectFile.h"
#include "RessourceStringUnit.h"

#include <QAction>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <cmath>

using namespace Parameter;
using AppTest::App;

namespace {

struct GridCase {
    const char* grid;
    int col;
    const char* typed;
    bool taken;
};

// The value of a grid's cell in the model: the indenter, or the substrate.
double ModelValue(const GridCase& c)
{
    const Materialtyp3& m = QByteArray(c.grid) == "IndNextGrid" ? Ind : Mat[0];
    return c.col == 3 ? m.E : m.n;
}

// Runs `sql` on the program's copy of the materials database, beside the program's own connection.
bool RunOnMaterials(App& app, const QString& sql)
{
    const QString name = QStringLiteral("rangeTest");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(app.folder() + QStringLiteral("/Database/") + TDataModuleX::MaterialsFileName());
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A project of the current model with `change` made to it, written to `file`.
bool WriteProject(const QString& file, const std::function<void(Model&)>& change)
{
    Model m = CurrentModel();
    change(m);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(ConfigFilesUnit::ProjectBytes(m, ProgramOwner, IntVersion)) > 0;
}

}  // namespace

class Ranges : public QObject {
    Q_OBJECT
private slots:
    // The grids' numeric edits take exactly the shared range, for the indenter as for the sample.
    void gridsTakeTheRange()
    {
        App app;
        const GridCase cases[] = {
            {"MatNextGrid", 3, "0.0005", false},    {"MatNextGrid", 3, "0.001", true},
            {"MatNextGrid", 3, "1000000", true},    {"MatNextGrid", 3, "1000001", false},
            {"MatNextGrid", 4, "0.4999995", false}, {"MatNextGrid", 4, "0.49999", true},
            {"MatNextGrid", 4, "0.005", false},     {"IndNextGrid", 3, "0.0005", false},
            {"IndNextGrid", 3, "1000000", true},    {"IndNextGrid", 4, "0.4999995", false},
        };
        for (const GridCase& c : cases) {
            const QByteArray what = QByteArray(c.grid) + " column " + QByteArray::number(c.col) + ": " + c.typed;
            const double before = ModelValue(c);
            QVERIFY2(app.EditCell(QLatin1String(c.grid), 0, c.col, QLatin1String(c.typed)), what.constData());
            QVERIFY(App::WaitForRuns());
            const double expected = c.taken ? QByteArray(c.typed).toDouble() : before;
            QVERIFY2(ModelValue(c) == expected, what.constData());
            App::TakeMessages();
        }
    }

    // The materials window's modulus and ratio edits take the same range.
    void materialsWindowTakesTheRange()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
        QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
        QVERIFY(PageDock::Find<TMaterialsForm>());
        QVERIFY(app.Click(QStringLiteral("EditSpeedButton")));
        struct Case {
            const char* edit;
            const char* typed;
            bool taken;
        } cases[] = {
            {"ModulusRealEdit", "0.0005", false}, {"ModulusRealEdit", "0.001", true},
            {"ModulusRealEdit", "5000", true},    {"ModulusRealEdit", "1000001", false},
            {"PoissonRealEdit", "0.5", false},    {"PoissonRealEdit", "0.4999995", false},
            {"PoissonRealEdit", "0.005", false},  {"PoissonRealEdit", "0.49999", true},
        };
        for (const Case& c : cases) {
            auto* e = PageDock::Find<TMaterialsForm>()->findChild<TRealEdit*>(QLatin1String(c.edit));
            QVERIFY(e);
            const double before = e->Value();
            QVERIFY2(app.Type(QLatin1String(c.edit), QLatin1String(c.typed)), c.typed);
            const double expected = c.taken ? QByteArray(c.typed).toDouble() : before;
            QVERIFY2(std::abs(e->Value() - expected) <= 1e-12 * std::abs(expected), c.typed);
        }
        App::Shot(QStringLiteral("ranges_materials_window.png"));
    }

    // A stored material outside the range is not transferred: the window says why, the layer keeps
    // its material and nothing is calculated with another one.
    void transferRefusesAMaterialOutsideTheRange_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("named");
        QTest::newRow("modulus 0.0005 GPa") << "E_Modulus" << 0.0005 << "Young´s modulus of ";
        QTest::newRow("modulus 1e308 GPa") << "E_Modulus" << 1e308 << "Young´s modulus of ";
        QTest::newRow("ratio 0.4999995") << "Poisson" << 0.4999995 << "Poisson´s ratio of ";
    }
    void transferRefusesAMaterialOutsideTheRange()
    {
        QFETCH(QString, column);
        QFETCH(double, value);
        QFETCH(QString, named);
        App app;
        QVERIFY(RunOnMaterials(app, QStringLiteral("update Materials set %1 = %2").arg(column).arg(value, 0, 'g', 17)));
        const TDatabaseDialogs dialogs = DatabaseDialogs();
        QStringList errors;
        DatabaseDialogs().Error = [&](const QString& text, const QString&) { errors << text; };
        const Materialtyp3 before = Mat[0];
        auto* choose = app.main().findChild<QAction*>(QStringLiteral("ChooseFromDatabase"));
        QVERIFY(choose);
        // The main window waits for the transfer in an event loop of its own: Transfer is pressed
        // there, and the page is left when the window has answered.
        bool pressed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app.main(), [&] {
            auto* form = PageDock::Find<TMaterialsForm>();
            auto* transfer = form ? form->findChild<QPushButton*>(QStringLiteral("TransferBitBtn")) : nullptr;
            if (!transfer || !transfer->isVisible()) return;
            if (!pressed) {
                pressed = true;
                QTest::mouseClick(transfer, Qt::LeftButton);
            } else {
                app.ShowPage(QStringLiteral("CalculationTabSheet"));
            }
        });
        poll.start(20);
        choose->trigger();
        poll.stop();
        DatabaseDialogs() = dialogs;
        QVERIFY(App::WaitForRuns());
        QVERIFY(pressed);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(named) && errors[0].contains(QStringLiteral("\nMin: ")), qPrintable(errors[0]));
        QCOMPARE(Mat[0].E, before.E);
        QCOMPARE(Mat[0].n, before.n);
        QCOMPARE(WideCharsToString(Mat[0].Material), WideCharsToString(before.Material));
        QCOMPARE(App::TakeMessages(), QStringList{});
    }

    // A project holding a value no field takes is refused with a message naming it; the open
    // model, its fields and its file name stay.
    void projectOutsideTheRangeIsRefused_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("normal force 0 mN") << 0;
        QTest::newRow("normal force 1e12 mN") << 1;
        QTest::newRow("radius 1e12 µm") << 2;
        QTest::newRow("substrate modulus 0.0005 GPa") << 3;
        QTest::newRow("substrate ratio 0.4999995") << 4;
        QTest::newRow("indenter modulus 1e308 GPa") << 5;
        QTest::newRow("calculation range to x 1e9 µm") << 6;
        QTest::newRow("calculation range from z -2e5 µm") << 7;
    }
    void projectOutsideTheRangeIsRefused()
    {
        QFETCH(int, row);
        const std::function<void(Model&)> changes[] = {
            [](Model& m) { m.Par.Fn = 0; },          [](Model& m) { m.Par.Fn = 1e12; },
            [](Model& m) { m.Par.radius = 1e12; },   [](Model& m) { m.Mat[0].E = 0.0005; },
            [](Model& m) { m.Mat[0].n = 0.4999995; }, [](Model& m) { m.Ind.E = 1e308; },
            [](Model& m) { m.Pmax.X = 1e9; },        [](Model& m) { m.Pmin.Z = -2e5; },
        };
        const char* named[] = {"Normal force: ", "Normal force: ", "Indenter radius: ", "Young´s modulus of ",
                               "Poisson´s ratio of ", "Young´s modulus of ", "X: ", "Z: "};
        App app;
        QVERIFY(app.Type(QStringLiteral("FnRealEdit"), QStringLiteral("12.5")));
        QVERIFY(App::WaitForRuns());
        const QString good = app.folder() + QStringLiteral("/good.TPJ");
        QVERIFY(WriteProject(good, [](Model&) {}));
        QVERIFY(app.main().OpenProject(good));
        QVERIFY(App::WaitForRuns());
        App::TakeMessages();
        const Model before = CurrentModel();
        const QString bad = app.folder() + QStringLiteral("/bad.TPJ");
        QVERIFY(WriteProject(bad, changes[row]));

        QVERIFY(!app.main().OpenProject(bad));
        QVERIFY(App::WaitForRuns());
        const QStringList messages = App::TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("Error reading configuration file!\n") + bad + u'\n' +
                                        QString::fromUtf8(named[row])),
                 qPrintable(messages[0]));
        QCOMPARE(Par.Fn, 12.5);
        QCOMPARE(Par.radius, before.Par.radius);
        QCOMPARE(Mat[0].E, before.Mat[0].E);
        QCOMPARE(Mat[0].n, before.Mat[0].n);
        QCOMPARE(Ind.E, before.Ind.E);
        QCOMPARE(app.Get<TRealEdit>(QStringLiteral("FnRealEdit"))->Value(), 12.5);
        QCOMPARE(LastFileRead, good);  // a save goes to the open project, never over the refused file
        App::Shot(QStringLiteral("ranges_project_%1.png").arg(row));
    }

    // A project whose sphere is too small for its force (every value inside its field) opens with
    // the force halved until the contact is below a quarter of the radius, as a typed force is, and
    // with the same warning; a force that no halving within the force field's range brings there
    // stays as read. Never a silent change of the force.
    void smallSphereOfAProject_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("force");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("R 1 µm, 50 mN") << 1.0 << 50.0 << true;
        QTest::newRow("R 0.1 µm, 50 mN") << 0.1 << 50.0 << true;
        QTest::newRow("R 1e-6 µm, 1e-6 mN") << 1e-6 << 1e-6 << false;
    }
    void smallSphereOfAProject()
    {
        QFETCH(double, radius);
        QFETCH(double, force);
        QFETCH(bool, reduced);
        App app;
        QVERIFY(App::WaitForRuns());
        App::TakeMessages();
        const QString file = app.folder() + QStringLiteral("/small.TPJ");
        QVERIFY(WriteProject(file, [&](Model& m) {
            m.geo = geSphere;
            m.spitze = SpitzeOf(geSphere);
            m.ContactMode = cmContact;
            m.Par.radius = radius;
            m.Par.Fn = force;
            m.Par.Ft = 0;
            m.Par.my = 0;
        }));
        QVERIFY(app.main().OpenProject(file));
        QVERIFY(App::WaitForRuns());
        const QStringList messages = App::TakeMessages();
        QCOMPARE(Par.radius, radius);
        if (reduced) {
            QCOMPARE(messages, QStringList{RessourceStringUnit::Main_Warning2});
            // Halved a whole number of times, down to a contact below a quarter of the radius.
            const double halvings = std::log2(force / Par.Fn);
            QVERIFY2(halvings >= 1 && halvings == std::round(halvings), qPrintable(QString::number(Par.Fn)));
            QVERIFY2(Par.ak < 0.25 * radius, qPrintable(QString::number(Par.ak / radius)));
        } else {
            QCOMPARE(Par.Fn, force);
            QVERIFY2(!messages.contains(RessourceStringUnit::Main_Warning2), qPrintable(messages.join(u'|')));
        }
        QVERIFY(Par.Fn >= InputRanges::NormalForce.lo);
        // The field shows the force the model holds.
        const double shown = app.Get<TRealEdit>(QStringLiteral("FnRealEdit"))->Value();
        QVERIFY2(std::abs(shown / (Par.Fn * ForceFak[BasicUnits.iForce]) - 1) < 1e-6, qPrintable(QString::number(shown)));
    }

    // A geometry or contact mode chosen for a sphere too small for the force halves the force as a
    // typed force is halved, with the same warning, once: the sphere button after a punch of 1 µm
    // under 50 mN, and the contact mode after a point force of 50 mN in pressure mode (the point
    // falls back to the sphere of 1 µm). Both run the geometry's contact check more than once.
    void geometryChoiceHalvesTheForceWithOneWarning_data()
    {
        QTest::addColumn<bool>("fromPointForce");
        QTest::newRow("sphere button after a punch") << false;
        QTest::newRow("contact mode after a point force") << true;
    }
    void geometryChoiceHalvesTheForceWithOneWarning()
    {
        QFETCH(bool, fromPointForce);
        App app;
        const auto trigger = [&](const char* name) {
            auto* a = app.main().findChild<QAction*>(QLatin1String(name));
            if (a) a->trigger();
            return a && App::WaitForRuns();
        };
        const auto type = [&](const char* field, double value) {
            const double factor = QByteArray(field) == "FnRealEdit" ? ForceFak[BasicUnits.iForce]
                                                                    : LengthFak[BasicUnits.iLength];
            return app.Type(QLatin1String(field), QString::number(value * factor)) && App::WaitForRuns();
        };
        QCOMPARE(int(ContactMode), int(cmContact));
        if (fromPointForce) {
            QVERIFY(type("FnRealEdit", 0.001));
            QVERIFY(type("RadiusRealEdit", 1));
            QVERIFY(trigger("Pressure1"));
            QVERIFY(app.Click(QStringLiteral("PointButton")));
            QVERIFY(App::WaitForRuns());
            QVERIFY(type("FnRealEdit", 50));
        } else {
            QVERIFY(app.Click(QStringLiteral("PunchButton")));
            QVERIFY(App::WaitForRuns());
            QVERIFY(type("RadiusRealEdit", 1));
            QVERIFY(type("FnRealEdit", 50));
        }
        QCOMPARE(Par.radius, 1.0);
        QCOMPARE(Par.Fn, 50.0);
        App::TakeMessages();

        if (fromPointForce)
            QVERIFY(trigger("Contact1"));
        else
            QVERIFY(app.Click(QStringLiteral("SphereButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(geo), int(geSphere));
        QCOMPARE(App::TakeMessages(), QStringList{RessourceStringUnit::Main_Warning2});
        const double halvings = std::log2(50 / Par.Fn);
        QVERIFY2(halvings >= 1 && halvings == std::round(halvings), qPrintable(QString::number(Par.Fn)));
        QVERIFY2(Par.ak < 0.25 * Par.radius, qPrintable(QString::number(Par.ak / Par.radius)));
        // The last halving was needed: Hertz's contact radius grows as the force's cube root, so that
        // twice the force found reaches a quarter of the radius.
        QVERIFY2(Par.ak * std::cbrt(2.0) >= 0.25 * Par.radius, qPrintable(QString::number(Par.ak / Par.radius)));
        const double shown = app.Get<TRealEdit>(QStringLiteral("FnRealEdit"))->Value();
        QVERIFY2(std::abs(shown / (Par.Fn * ForceFak[BasicUnits.iForce]) - 1) < 1e-6, qPrintable(QString::number(shown)));
        App::Shot(QStringLiteral("ranges_geometry_halves_force_%1.png").arg(int(fromPointForce)));
    }
};

QTEST_MAIN(Ranges)
#include "test_app_ranges.moc"

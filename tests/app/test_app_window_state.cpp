// What the windows show after a user's choice, through the real main window: the pressed geometry
// button and layer button are the model's, the single-point table gives every coating its own
// columns, a click on the view shown keeps it, the automatic range follows a new material, a point
// force shows nothing of a contact area, and the tools refuse sizes that make no sense.

#include "AppHarness.h"
#include "PageDock.h"

#include "ChartModel.h"
#include "EffRadiusForm.h"
#include "MainGeometry.h"
#include "RessourceStringUnit.h"
#include "SingleData.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <cmath>

using namespace Parameter;
using AppTest::App;
namespace R = RessourceStringUnit;

namespace {

void Trigger(App& app, const char* mode)
{
    QAction* a = app.main().findChild<QAction*>(QLatin1String(mode));
    QVERIFY(a);
    a->trigger();
    QVERIFY(App::WaitForRuns());
}

bool Checked(App& app, const char* name)
{
    auto* b = app.Get<QAbstractButton>(QLatin1String(name));
    return b && b->isChecked();
}

// The value a cell of the single-point table shows, read as the user reads it.
double Shown(const QString& text)
{
    QString t = text;
    t.remove(LocalFormat.ThousandSeparator);
    t.replace(LocalFormat.DecimalSeparator, u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : std::nan("");
}

// The text of the table's last row in the column of result `id`.
QString TableCell(TSingleDataForm* table, int id)
{
    auto* grid = table->findChild<QTableView*>(QStringLiteral("NextGrid1"));
    if (!grid) return {};
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (table->ColumnId(c) == id) return grid->model()->index(ResLines, c).data().toString();
    return {};
}

const Results::ChartModel& GraphChart() { return PageDock::Find<TGraphForm>()->document()->model(); }

// The contact radius of a sphere on a homogeneous half-space (Johnson, eq. 4.22), µm from mN, µm, GPa.
double HertzRadius(double F, double R, const Materialtyp3& sample, const Materialtyp3& indenter)
{
    const double Es = 1 / ((1 - sample.n * sample.n) / sample.E + (1 - indenter.n * indenter.n) / indenter.E);
    return std::cbrt(0.75 * F * R / Es);
}

}  // namespace

class TestAppWindowState : public QObject {
    Q_OBJECT
private slots:
    // Pressure mode offers the point force and the crack: the button pressed is the geometry
    // computed, and the layer buttons show the crack's one film (its two half-spaces) and, back on
    // the sphere, none; so after the cantilever with a coating.
    void pressedButtonsAreTheModels()
    {
        App app;
        Trigger(app, "Pressure1");
        QVERIFY(app.Click(QStringLiteral("PointButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(geo), int(gePoint));
        QVERIFY(Checked(app, "PointButton"));
        QVERIFY(!Checked(app, "CrackButton"));
        QVERIFY(Checked(app, "NoneRadioButton"));

        QVERIFY(app.Click(QStringLiteral("CrackButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(geo), int(gePCrack));
        QVERIFY(Checked(app, "CrackButton"));
        QVERIFY(!Checked(app, "PointButton"));
        QCOMPARE(int(schichten), 1);
        QVERIFY(Checked(app, "OneRadioButton"));
        QCOMPARE(app.Get<QLabel>(QStringLiteral("StatusPanel1"))->text(), R::Main_Layers + QStringLiteral(": 1"));

        QVERIFY(app.Click(QStringLiteral("SphereButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(Checked(app, "SphereButton"));
        QVERIFY(Checked(app, "NoneRadioButton"));

        // A coated sphere, the cantilever, the sphere again: uncoated, and the buttons say so.
        QVERIFY(app.Click(QStringLiteral("OneRadioButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(schichten), 1);
        QVERIFY(app.Click(QStringLiteral("CantileverButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(Checked(app, "CantileverButton"));
        QVERIFY(app.Click(QStringLiteral("SphereButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(schichten), 0);
        QVERIFY(Checked(app, "NoneRadioButton"));
        QVERIFY(!Checked(app, "OneRadioButton"));
        QCOMPARE(app.Get<QLabel>(QStringLiteral("StatusPanel1"))->text(), R::Main_Layers + QStringLiteral(": 0"));
    }

    // A row of the single-point table holds each coating's thickness, modulus and Poisson's ratio
    // in the columns of that coating (1 on the substrate), and 0 for coatings the stack has not.
    void tableRowHoldsEveryCoating_data()
    {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<int>("count");
        QTest::newRow("one coating") << QStringLiteral("OneRadioButton") << 1;
        QTest::newRow("two coatings") << QStringLiteral("TwoRadioButton") << 2;
        QTest::newRow("three coatings") << QStringLiteral("ThreeRadioButton") << 3;
    }
    void tableRowHoldsEveryCoating()
    {
        QFETCH(QString, layers);
        QFETCH(int, count);
        App app;
        QVERIFY(app.Click(layers));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(schichten), count);
        QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
        TSingleDataForm* table = PageDock::Find<TSingleDataForm>();
        QVERIFY(table);
        auto* calc = table->findChild<QPushButton*>(QStringLiteral("CalculationButton"));
        QVERIFY(calc && calc->isEnabled());
        const int before = ResLines;
        QTest::mouseClick(calc, Qt::LeftButton);
        QTRY_COMPARE(ResLines, before + 1);
        QVERIFY(App::WaitForRuns());
        if (auto* grid = table->findChild<QTableView*>(QStringLiteral("NextGrid1")))  // the coatings' columns in view
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (table->ColumnId(c) == 62) grid->scrollTo(grid->model()->index(ResLines, c));
        App::Shot(QStringLiteral("table-%1-coatings.png").arg(count));
        const double lf = LengthFak[BasicUnits.iLength];
        for (int k = 1; k <= 3; ++k) {
            const bool present = k <= count;
            const struct {
                int id;
                double value;
            } columns[] = {{51 + k, present ? Dicken[std::size_t(k)] * lf : 0.0},
                           {55 + k, present ? Mat[std::size_t(k)].E : 0.0},
                           {59 + k, present ? Mat[std::size_t(k)].n : 0.0}};
            for (const auto& c : columns) {
                const QString text = TableCell(table, c.id);
                QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("no column %1").arg(c.id)));
                if (present) QVERIFY2(c.value > 0, qPrintable(QStringLiteral("coating %1 of the stack").arg(k)));
                QVERIFY2(std::abs(Shown(text) - c.value) <= 0.0005 * std::max(1.0, std::abs(c.value)),
                         qPrintable(QStringLiteral("ID %1 shows %2 for %3").arg(c.id).arg(text).arg(c.value)));
            }
        }
        QCOMPARE(Shown(TableCell(table, 55)), Mat[0].E);
    }

    // "Line" while the line is shown, or a second "Line" after Contour → Line: the chart keeps its
    // points and its axis title.
    void clickOnTheShownViewKeepsIt()
    {
        App app;
        const Results::Series* line = GraphChart().find(QStringLiteral("LineSeries"));
        QVERIFY(line);
        const std::size_t points = line->x.size();
        const QString axis = GraphChart().axis(Results::BottomAxis).title;
        QVERIFY(points > 10);
        QVERIFY(app.Click(QStringLiteral("LineToolButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(GraphChart().find(QStringLiteral("LineSeries"))->x.size(), points);
        QCOMPARE(GraphChart().axis(Results::BottomAxis).title, axis);
        QVERIFY(Checked(app, "LineToolButton"));

        QVERIFY(app.Click(QStringLiteral("ContourToolButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.Click(QStringLiteral("LineToolButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.Click(QStringLiteral("LineToolButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(GraphChart().find(QStringLiteral("LineSeries"))->x.size(), points);
        QCOMPARE(GraphChart().axis(Results::BottomAxis).title, axis);
    }

    // Contact mode, a line along x at 20 mN: a stiffer substrate gives a smaller contact radius, and
    // the automatic range (TimesContact contact radii either side) is made from it at once.
    void automaticRangeFollowsTheMaterial()
    {
        App app;
        QCOMPARE(int(ContactMode), int(cmContact));
        QVERIFY(AutoRange);
        QVERIFY(app.Type(QStringLiteral("FnRealEdit"), QStringLiteral("20")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.EditCell(QStringLiteral("MatNextGrid"), 0, 3, QStringLiteral("150")));
        QVERIFY(App::WaitForRuns());
        const double lf = LengthFak[BasicUnits.iLength];
        for (const char* modulus : {"400", "150"}) {
            QVERIFY(app.EditCell(QStringLiteral("MatNextGrid"), 0, 3, QLatin1String(modulus)));
            QVERIFY(App::WaitForRuns());
            QCOMPARE(Mat[0].E, QByteArray(modulus).toDouble());
            const double a = HertzRadius(20, Par.radius, Mat[0], Ind);
            const Results::Series* line = GraphChart().find(QStringLiteral("LineSeries"));
            QVERIFY(line && line->x.size() > 2);
            const double end = TimesContact * a * lf;
            QVERIFY2(std::abs(line->x.back() / end - 1) < 1e-6 && std::abs(line->x.front() / -end - 1) < 1e-6,
                     qPrintable(QStringLiteral("E %1: line from %2 to %3, expected ±%4")
                                    .arg(QLatin1String(modulus))
                                    .arg(line->x.front())
                                    .arg(line->x.back())
                                    .arg(end)));
        }
    }

    // A point force has no contact area: the status bar names no contact radius or pressure, and
    // the footer names the force alone.
    void pointForceShowsNoContactArea()
    {
        App app;
        Trigger(app, "Pressure1");
        QVERIFY(!app.Get<QLabel>(QStringLiteral("StatusPanel3"))->text().isEmpty());
        QVERIFY(app.Click(QStringLiteral("PointButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(app.Get<QLabel>(QStringLiteral("StatusPanel3"))->text(), QString());
        QCOMPARE(app.Get<QLabel>(QStringLiteral("StatusPanel4"))->text(), QString());
        const QStringList foot = GraphChart().foot.lines;
        QCOMPARE(foot.size(), 2);
        QVERIFY2(foot[1].contains(R::General_NormalForce), qPrintable(foot[1]));
        QVERIFY2(!foot[1].contains(R::AllResults_R_D), qPrintable(foot[1]));
        // Back on the sphere both come back.
        QVERIFY(app.Click(QStringLiteral("SphereButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.Get<QLabel>(QStringLiteral("StatusPanel3"))->text().startsWith(R::AllResults_a));
    }

    // The effective-radius dialog refuses a concave partner as tight as the sphere or tighter and a
    // radius of 0, with a message, and keeps the radius typed for correction; "Use" takes nothing
    // then. A wider concave partner gives its effective radius, which "Use" makes the indenter's.
    void effectiveRadiusRefusesBodiesThatDoNotTouch()
    {
        App app;
        QVERIFY(app.Type(QStringLiteral("RadiusRealEdit"), QStringLiteral("10")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(Par.radius, 10.0);
        App::TakeMessages();
        QStringList faults;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = app.Find<TEffRadiusForm>(QStringLiteral("EffRadiusForm"));
            if (!dialog) {
                faults << QStringLiteral("no dialog");
                return;
            }
            const QString reff = dialog->EffRadiusRealEdit->text();
            for (const char* r2 : {"-9", "-10", "0"}) {
                app.Type(QStringLiteral("Radius2RealEdit"), QLatin1String(r2));
                if (App::TakeMessages() != QStringList{R::General_EffRadiusConcave})
                    faults << QStringLiteral("R2 %1: no message").arg(QLatin1String(r2));
                if (dialog->Radius2RealEdit->text() != QLatin1String(r2))
                    faults << QStringLiteral("R2 %1 shows %2").arg(QLatin1String(r2), dialog->Radius2RealEdit->text());
                if (dialog->EffRadiusRealEdit->text() != reff)
                    faults
                        << QStringLiteral("R2 %1: Reff %2").arg(QLatin1String(r2), dialog->EffRadiusRealEdit->text());
                QTest::mouseClick(dialog->CloseBtn, Qt::LeftButton);
                if (App::TakeMessages() != QStringList{R::General_EffRadiusConcave} || !dialog->isVisible())
                    faults << QStringLiteral("R2 %1: \"Use\" not refused with the message").arg(QLatin1String(r2));
            }
            app.Type(QStringLiteral("Radius2RealEdit"), QStringLiteral("-40"));  // Reff 10·40/30
            QTest::mouseClick(dialog->CloseBtn, Qt::LeftButton);
        });
        QVERIFY(app.Click(QStringLiteral("RadiusCalcButton")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(App::WaitForRuns());
        QVERIFY2(std::abs(Par.radius - 40.0 / 3) < 1e-3, qPrintable(QString::number(Par.radius)));
    }

    // A cantilever without length or width is refused with a message; the size stays.
    void cantileverRefusesZeroSize()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("CantileverButton")));
        QVERIFY(App::WaitForRuns());
        App::TakeMessages();
        for (const char* field : {"CLengthRealEdit", "CWidthRealEdit"}) {
            const double length = CantLaenge, width = CantBreite;
            QVERIFY(length > 0 && width > 0);
            auto* edit = app.Get<TRealEdit>(QLatin1String(field));
            const QString before = edit->text();
            QVERIFY(app.Type(QLatin1String(field), QStringLiteral("0")));
            QCOMPARE(App::TakeMessages(), QStringList{R::Cantilever_SizeZero});
            QCOMPARE(CantLaenge, length);
            QCOMPARE(CantBreite, width);
            QCOMPARE(edit->text(), before);
        }
        // A size above 0 is taken.
        QVERIFY(app.Type(QStringLiteral("CWidthRealEdit"), QStringLiteral("50")));
        QVERIFY(App::TakeMessages().isEmpty());
        QCOMPARE(CantBreite, 50 / LengthFak[BasicUnits.iLength]);
    }
};

QTEST_MAIN(TestAppWindowState)
#include "test_app_window_state.moc"

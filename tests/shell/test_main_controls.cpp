// The controls of the real main window and its pages as a user drives them: numeric fields that
// commit only checked values the user leaves, the buttons beside them and on the pages, display
// units that never change a physical value, the single-point table across geometry and coordinate
// choices, and the graph window's switches across its modes.
#include <QApplication>
#include "../support/ModelEdit.h"
#include "PageDock.h"
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ChartPlotView.h"
#include "ConfigFilesUnit.h"
#include "Configuration.h"
#include "DBModulX.h"
#include "EffRadiusForm.h"
#include "FitFormular.h"
#include "GraphWindow.h"
#include "ImportASCII.h"
#include "IntEdit.h"
#include "Main.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "SingleData.h"

#include <qcustomplot.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

using namespace Parameter;
namespace CF = ConfigFilesUnit;

namespace {

QByteArray ModelBytes() { return CF::ProjectBytes(CurrentModel(), ProgramOwner, IntVersion); }

void FocusOut(QWidget* w, Qt::FocusReason reason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &out);
}

// Types into a field (replacing its text) without leaving it.
void TypeOnly(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

// Types a value into a field and leaves it with Tab.
void Type(QLineEdit* e, const QString& text)
{
    TypeOnly(e, text);
    FocusOut(e, Qt::TabFocusReason);
}

void WaitForGraph()
{
    for (int i = 0; i < 3000 && PageDock::Find<TGraphForm>() && PageDock::Find<TGraphForm>()->CalculationRunning(); ++i) QTest::qWait(10);
}

// Runs `act` on the modal dialog that `open` shows, then closes it if still open.
template <class D> bool OnModal(const std::function<void()>& open, const std::function<void(D*)>& act)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        act(d);
        if (d->isVisible()) d->reject();
    });
    open();
    return seen;
}

}  // namespace

class TestMainControls : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TMainForm> form_;

    TMainForm& Start()
    {
        form_.reset();
        CurrentModel() = Model{};
        TensoriaTest::Adopt();
        dir_ = std::make_unique<QTemporaryDir>();
        CF::DefaultFileUi().Clear();
        form_ = std::make_unique<TMainForm>(nullptr, dir_->path());
        StartParamType = 0;
        form_->show();
        QApplication::setActiveWindow(form_.get());
        (void)QTest::qWaitForWindowExposed(form_.get());
        WaitForGraph();
        return *form_;
    }
    template <class T> T* Get(const char* name) { return form_->findChild<T*>(QLatin1String(name)); }
    void Page(int main, int tool = -1)
    {
        WaitForGraph();
        Get<QTabWidget>("PageControl1")->setCurrentIndex(main);
        if (tool >= 0) Get<QTabWidget>("PageControl2")->setCurrentIndex(tool);
        QCoreApplication::processEvents();
    }
    template <class T> T* Config(const char* name) { return PageDock::Find<TConfigForm>()->findChild<T*>(QLatin1String(name)); }

private slots:
    void cleanup()
    {
        form_.reset();
        CurrentModel() = Model{};
        TensoriaTest::Adopt();
        ProgramLanguage = 0;
    }

    // A half-typed value survives a switch to another window, a context menu and the menu bar;
    // leaving the field checks it, and a refused value is neither shown nor stored.
    void fieldsCommitCheckedValuesOnLeaving()
    {
        Start();
        PromptCalc = false;
        TensoriaTest::Adopt();
        auto* fn = Get<TRealEdit>("FnRealEdit");
        QSignalSpy beeped(fn, &TRealEdit::Beeped);
        TypeOnly(fn, QStringLiteral("6e"));
        for (Qt::FocusReason away : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MenuBarFocusReason})
            FocusOut(fn, away);
        QCOMPARE(beeped.count(), 0);
        QCOMPARE(fn->text(), QStringLiteral("6e"));
        QCOMPARE(Par.Fn, 50.0);
        fn->setFocus();
        QTest::keyClicks(fn, QStringLiteral("1"));
        FocusOut(fn, Qt::TabFocusReason);
        QCOMPARE(Par.Fn, 60.0);

        // The critical-load range: a refused radius leaves the field and the model as they were.
        Page(0, 2);
        auto* rmin = Get<TRealEdit>("RminRealEdit");
        QVERIFY(rmin);
        const double before = Rmin;
        for (const char* refused : {"-7", "0", "x"}) {
            Type(rmin, QLatin1String(refused));
            QVERIFY2(Rmin == before, refused);
            QVERIFY2(rmin->GetWert() == before * LengthFak[BasicUnits.iLength], refused);
        }
        Type(rmin, QStringLiteral("2.5"));
        QCOMPARE(Rmin, 2.5);
    }

    // Passing through every field of the settings page's range block changes nothing; the
    // contact-radius multiplier refuses a range of no or negative size.
    void rangeFieldsPassedThroughChangeNothing()
    {
        Start();
        PromptCalc = false;
        AutoRange = true;
        Pmin.X = -12.3456789;  // more digits than a field shows
        TensoriaTest::Adopt();
        Page(2);
        QVERIFY(PageDock::Find<TConfigForm>());
        const QByteArray before = ModelBytes();
        const char* fields[] = {"Fxmin", "Fxmax", "Fymin",        "Fymax",      "Fzmin",
                                "Fzmax", "Fnx",   "Fny",          "Fnz",        "Fdx",
                                "Fdy",   "Fdz",   "nLineIntEdit", "dlRealEdit", "TimesContactEdit"};
        for (const char* name : fields) {
            auto* e = Config<QLineEdit>(name);
            QVERIFY2(e, name);
            e->setFocus();
            FocusOut(e, Qt::TabFocusReason);
            QVERIFY2(ModelBytes() == before, name);
        }
        QVERIFY(AutoRange);
        auto* times = Config<TRealEdit>("TimesContactEdit");
        const double kept = TimesContact;
        for (const char* refused : {"0", "-2"}) {
            Type(times, QLatin1String(refused));
            QVERIFY2(TimesContact == kept, refused);
            QVERIFY2(ModelBytes() == before, refused);
        }
    }

    // "..." beside the indenter radius opens the effective-radius dialog; its "Use" sets the
    // radius with what follows from it (the field, the sphere's mass).
    void effectiveRadiusDialogSetsTheRadius()
    {
        Start();
        PromptCalc = false;
        ContactMode = cmContact;
        TensoriaTest::Adopt();
        form_->SetContactMode();
        auto* button = Get<QToolButton>("RadiusCalcButton");
        QVERIFY(button && button->isVisibleTo(form_.get()));
        Par.radius = 10;
        TensoriaTest::Adopt();
        form_->SetParFields();
        const bool seen = OnModal<TEffRadiusForm>([&] { button->click(); },
                                                  [](TEffRadiusForm* d) {
                                                      QCOMPARE(d->Radius1RealEdit->GetWert(), 10.0);
                                                      Type(d->Radius2RealEdit, QStringLiteral("15"));
                                                      QCOMPARE(d->EffRadiusRealEdit->GetWert(), 6.0);
                                                      d->CloseBtn->click();
                                                  });
        QVERIFY(seen);
        QCOMPARE(Par.radius, 6.0);  // 10 · 15 / 25
        QCOMPARE(Get<TRealEdit>("RadiusRealEdit")->GetWert(), 6.0);
        const double mass = Ind.rho * 4.0 / 3.0 * std::numbers::pi * 216 * 1e-12;  // a full sphere of radius 6 µm
        QVERIFY(std::abs(Par.m - mass) <= 1e-12 * mass);
        QVERIFY(Get<TRealEdit>("akRealEdit")->MaxReal() == 6.0 * 0.8);
    }

    // "Delete Chart" of a comparison chart's pop-up menu hides the chart that was right-clicked.
    void deleteChartFromItsMenu()
    {
        Start();
        Results::ChartModel chart;
        Results::Series& s = chart.add(Results::SeriesKind::Line, QStringLiteral("LineSeries"));
        s.x = {0, 1};
        s.y = {1, 2};
        form_->CopyGraphToPanel(chart);
        form_->CopyGraphToPanel(chart);
        Page(1);
        Results::ChartPlotView* view = nullptr;
        for (auto* v : form_->findChildren<Results::ChartPlotView*>())
            if (v->property("comparisonChart").toInt() == 2) view = v;
        QVERIFY(view && view->isVisible());
        bool offered = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions())
                if (a->text() == QLatin1String("Delete Chart")) {
                    offered = true;
                    menu->close();
                    a->trigger();
                }
            if (menu->isVisible()) menu->close();
        });
        QWidget* target = view->plot();
        const QPoint at = target->rect().center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &e);
        QVERIFY(offered);
        QTRY_VERIFY(view->isHidden());
        for (auto* v : form_->findChildren<Results::ChartPlotView*>())
            if (v->property("comparisonChart").toInt() == 1) QVERIFY(v->isVisible());
    }

    // The fit window's "Format" opens the import settings of its text files, each time.
    void fitWindowFormatOpensImportSettings()
    {
        Start();
        Page(4);
        Get<QCheckBox>("FitRadioButton")->click();
        QVERIFY(PageDock::Find<TFitForm>());
        auto* format = PageDock::Find<TFitForm>()->findChild<QToolButton*>(QStringLiteral("FormatButton"));
        for (int i = 0; i < 2; ++i)
            QVERIFY(OnModal<TImportForm>([&] { format->click(); }, [](TImportForm* d) { d->reject(); }));
    }

    // The result-list editor loads a list file chosen in its dialog; a file from another folder
    // is copied into the database folder, so that its name finds it again.
    void resultListEditorLoadsAFile()
    {
        Start();
        Page(2);
        auto* results = PageDock::Find<TConfigForm>()->findChild<QTabWidget*>();
        QVERIFY(results);
        // A list of application 0 with a changed first symbol, written elsewhere.
        const QString elsewhere = dir_->path() + QStringLiteral("/elsewhere.RST");
        const auto shared = ResultHeader;
        SetWideChars(ResultHeader[0].symbol, QStringLiteral("Typ!"));
        QString name = elsewhere;
        QVERIFY(CF::RSTFileSchreiben(0, name, false));
        ResultHeader = shared;
        TensoriaTest::Adopt();
        CF::DefaultFileUi().fileAnswers = {elsewhere};
        auto* load = Config<QPushButton>("SpeedButton2");
        QVERIFY(load);
        load->click();
        QCOMPARE(Config<QLineEdit>("FormatFileEdit")->text(), QStringLiteral("elsewhere.RST"));
        QCOMPARE(WideCharsToString(AppResultsFile[0].data(), AppResultsFile[0].size()),
                 QStringLiteral("elsewhere.RST"));
        QVERIFY(QFileInfo::exists(DatabasePath + QStringLiteral("elsewhere.RST")));
        QCOMPARE(WideCharsToString(PageDock::Find<TConfigForm>()->ResultList().rows[0].symbol), QStringLiteral("Typ!"));
        QCOMPARE(WideCharsToString(ResultHeader[0].symbol), QStringLiteral("Typ!"));  // the model's application
        QVERIFY(!Config<QPushButton>("SaveResultsSpeedButton")->isHidden());
        // A cancelled dialog gives the built-in list.
        load->click();
        QCOMPARE(Config<QLineEdit>("FormatFileEdit")->text(), QStringLiteral("Default"));
        QVERIFY(WideCharsToString(ResultHeader[0].symbol) != QStringLiteral("Typ!"));
    }

    // Choosing a display unit changes what the fields show, never the physical value.
    void displayUnitsKeepPhysicalValues()
    {
        Start();
        PromptCalc = false;
        ContactMode = cmContact;
        TensoriaTest::Adopt();
        form_->SetContactMode();
        Par.Fn = 0.0005;   // mN
        Par.radius = 0.5;  // µm
        TensoriaTest::Adopt();
        form_->SetParFields();
        AutoRange = false;
        Pmin.X = -499.5;  // µm: 499500 nm, beyond what a field of ±100000 would hold
        Pmax.X = 500;
        TensoriaTest::Adopt();
        Page(2);
        struct Case {
            const char* box;
            const char* unit;
        } cases[] = {{"ForceUnitBox", "N"}, {"LengthUnitBox", "m"}, {"LengthUnitBox", "nm"}, {"ForceUnitBox", "µN"}};
        for (const Case& c : cases) {
            auto* box = Config<QComboBox>(c.box);
            box->setCurrentIndex(box->findText(QString::fromUtf8(c.unit)));
            QVERIFY2(Par.Fn == 0.0005, c.unit);
            QVERIFY2(Par.radius == 0.5, c.unit);
            QVERIFY2(Pmin.X == -499.5 && Pmax.X == 500, c.unit);
            const double ff = ForceFak[BasicUnits.iForce], lf = LengthFak[BasicUnits.iLength];
            QVERIFY2(std::abs(Get<TRealEdit>("FnRealEdit")->GetWert() - 0.0005 * ff) <= 1e-12 * ff, c.unit);
            QVERIFY2(std::abs(Get<TRealEdit>("RadiusRealEdit")->GetWert() - 0.5 * lf) <= 1e-12 * lf, c.unit);
        }
        // A typed value in the unit shown is stored in the internal unit (100 nm = 0.1 µm).
        Page(0, 0);
        Type(Get<TRealEdit>("RadiusRealEdit"), QStringLiteral("600"));
        QVERIFY(std::abs(Par.radius - 0.6) < 1e-12);
    }

    // The single-point table keeps its rows across geometry choices of the same list, follows a
    // coordinate switch at once and shows the cantilever's own columns.
    void singlePointTableFollowsTheModel()
    {
        Start();
        PromptCalc = false;
        TensoriaTest::Adopt();
        Page(0, 1);
        TSingleDataForm* table = PageDock::Find<TSingleDataForm>();
        QVERIFY(table);
        auto* add = table->findChild<QPushButton*>(QStringLiteral("CalculationButton"));
        QVERIFY(add);
        add->click();
        add->click();
        QCOMPARE(ResLines, 2);
        const auto shown = table->ShownTable();
        auto button = [&](const char* name) {
            WaitForGraph();
            Get<QToolButton>(name)->click();
            WaitForGraph();
        };
        // The current geometry and another contact geometry: the rows stay, shown as before.
        for (const char* geometry : {"SphereButton", "PunchButton", "SphereButton"}) {
            button(geometry);
            QVERIFY2(ResLines == 2, geometry);
            QVERIFY2(table->ShownTable().rows == shown.rows, geometry);
        }
        // A coordinate switch empties the table for the new components; the next point is taken.
        Get<QRadioButton>("CylindricalRadioButton")->click();
        QCOMPARE(ResLines, 0);
        QVERIFY(table->ShownTable().rows.empty());
        add->click();
        QCOMPARE(ResLines, 1);
        QCOMPARE(int(table->ShownTable().rows.size()), 1);
        Get<QRadioButton>("CartesianRadioButton")->click();
        add->click();
        QCOMPARE(ResLines, 1);
        // The cantilever's rows stand under the cantilever's columns: the table, hidden behind the
        // cantilever's page, takes the change when it is shown.
        button("CantileverButton");
        Get<QTabWidget>("PageControl2")->setCurrentIndex(1);
        QCOMPARE(table->TableApp, std::uint8_t(1));
        QCOMPARE(ResLines, 0);
        QVERIFY(table->ShownTable().rows.empty());
        for (int c = 1; c < 64 && table->ColumnId(c) >= 0; ++c) {
            bool found = false;
            for (int i = 0; i < MaxResultNo; ++i)
                found = found || ResultHeader[std::size_t(i)].ID == table->ColumnId(c);
            QVERIFY(found);
        }
        const QStringList cantileverHeaders = table->ShownTable().symbols;
        button("SphereButton");
        Get<QTabWidget>("PageControl2")->setCurrentIndex(1);
        QCOMPARE(table->TableApp, std::uint8_t(0));
        QVERIFY(table->ShownTable().symbols != cantileverHeaders);
    }

    // After a contour map, a line graph's value axis follows "Invert" again, the legend box
    // says whether a legend is shown, and no contour level stays in a later legend.
    void graphModesLeaveNothingBehind()
    {
        Start();
        PromptCalc = true;
        TensoriaTest::Adopt();
        QVERIFY(PageDock::Find<TGraphForm>());
        auto* legendBox = PageDock::Find<TGraphForm>()->findChild<QCheckBox*>(QStringLiteral("LegendBox"));
        auto* invertBox = PageDock::Find<TGraphForm>()->findChild<QCheckBox*>(QStringLiteral("InvertBox"));
        auto* plot = PageDock::Find<TGraphForm>()->findChild<Results::ChartPlotView*>()->plot();
        auto mode = [&](const char* name) {
            WaitForGraph();
            PageDock::Find<TGraphForm>()->findChild<QToolButton*>(QLatin1String(name))->click();
            WaitForGraph();
            QCoreApplication::processEvents();
        };
        const struct {
            const char* button;
            bool legend;
        } steps[] = {{"ContourToolButton", true},
                     {"LineToolButton", false},
                     {"ContourToolButton", true},
                     {"DepthToolButton", false},
                     {"LineToolButton", false}};  // the 3-D view needs a display
        for (const auto& st : steps) {
            mode(st.button);
            const Results::ChartModel& c = PageDock::Find<TGraphForm>()->document()->model();
            QVERIFY2(legendBox->isChecked() == st.legend, st.button);
            QVERIFY2(c.legend.visible == st.legend, st.button);
            if (QLatin1String(st.button) == QLatin1String("LineToolButton"))
                QVERIFY2(!c.axis(Results::LeftAxis).inverted, st.button);
            if (!st.legend) QVERIFY2(plot->legend->itemCount() <= 3, st.button);  // curves only, no levels
            QVERIFY2(!PageDock::Find<TGraphForm>()->findChild<QCheckBox*>(QStringLiteral("FrameCheckBox"))->isVisibleTo(PageDock::Find<TGraphForm>()),
                     st.button);
        }
        invertBox->click();
        QVERIFY(PageDock::Find<TGraphForm>()->document()->model().axis(Results::LeftAxis).inverted);
        mode("ContourToolButton");
        mode("LineToolButton");
        QVERIFY(PageDock::Find<TGraphForm>()->document()->model().axis(Results::LeftAxis).inverted);  // the box still ticked
    }
};

QTEST_MAIN(TestMainControls)
#include "test_main_controls.moc"

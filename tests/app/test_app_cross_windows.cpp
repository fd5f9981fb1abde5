// What a user action in one window makes the other windows show, through the real main window:
// one case per route between the windows (action, neighbouring window, what it must show).

#include "AppHarness.h"

#include "ChartModel.h"
#include "ConfigFilesUnit.h"
#include "CritForm.h"
#include "DatabaseWindow.h"
#include "IntStressForm.h"
#include "MainGeometry.h"
#include "MainPages.h"
#include "MaterialsDB.h"
#include "ModelWindow.h"
#include "ProfileForm.h"
#include "RessourceStringUnit.h"
#include "SingleCrystalsDB.h"
#include "SingleData.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>

#include <cmath>
#include <numbers>

using namespace Parameter;
using AppTest::App;

namespace {

// The chart of a tool window.
const Results::ChartModel& ChartOf(QWidget* w)
{
    if (auto* c = qobject_cast<TCritForm*>(w)) return c->chart()->model();
    if (auto* i = qobject_cast<TIntStressForm*>(w)) return i->chart()->model();
    return qobject_cast<TProfileForm*>(w)->chart()->model();
}

int VisibleRows(const QTableWidget* g)
{
    int n = 0;
    for (int r = 0; r < g->rowCount(); ++r) n += g->isRowHidden(r) ? 0 : 1;
    return n;
}

// Opens the cell's editor, types and commits it through the window's read-back.
void EditCell(App& app, const QString& grid, int row, int col, const QString& text)
{
    auto* g = app.Get<QTableWidget>(grid);
    QVERIFY(g);
    g->setCurrentCell(row, col);
    g->editItem(g->item(row, col));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    app.main().ReadBackGrids();
}

// The single-point table's value of result `id` in its last row.
double TableValue(int id)
{
    for (std::size_t i = 0; i < ResultHeader.size() && i < ResultArray.size(); ++i)
        if (ResultHeader[i].ID == id && ResLines > 0) return ResultArray[i][std::size_t(ResLines - 1)];
    return std::nan("");
}

// Result IDs of the single-point table: quantity s (1..9, 17..25) is ID s + 24, 10..15 is s + 25.
int IdOfQuantity(int s) { return (s <= 9 || s >= 17) ? s + 24 : (s <= 15 ? s + 25 : 34); }

// Every third point of the graph's line: the table's row at the same point must hold the same value.
void TableAgreesWithGraph(const char* what)
{
    QVERIFY2(SingleData::SingleDataForm, what);
    const Results::Series* line = GraphForm->document()->model().find(QStringLiteral("LineSeries"));
    QVERIFY2(line && line->x.size() > 10, what);
    const Model& m = CurrentModel();
    QCOMPARE(int(m.schnitt), int(XZ));
    const double lf = LengthFak[m.BasicUnits.iLength];
    double worst = 0;
    QString worstRow;
    for (std::size_t i = 0; i < line->x.size(); i += 3) {
        const double c = line->x[i] / lf;
        const double r = std::hypot(c, m.aPos.Y), phi = std::atan2(m.aPos.Y, c);
        QVERIFY(SingleData::SingleDataForm->AddResultRow(r, m.aPos.Z, phi));
        const double table = TableValue(IdOfQuantity(m.stress)) * UnitFak;
        const double graph = line->y[i];
        const double diff = std::abs(table - graph) / std::max(1e-12, std::abs(graph));
        if (diff > worst) {
            worst = diff;
            worstRow = QStringLiteral("x %1: table %2 graph %3").arg(line->x[i]).arg(table, 0, 'g', 17).arg(graph, 0, 'g', 17);
        }
    }
    QVERIFY2(worst <= 1e-9, qPrintable(QStringLiteral("%1: worst %2").arg(QLatin1String(what), worstRow)));
}

}  // namespace

class CrossWindows : public QObject {
    Q_OBJECT
private slots:
    void init() { RessourceStringUnit::SetDefaultResourceStrings(true); }

    // Display length µm → nm on the settings page: the critical-load chart and range, the
    // profile's axes and the result-list editor take the new unit; a hidden window takes it when shown.
    void unitChangeReachesToolChartsEditorAndProfile()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ResultsTabSheet")));
        QVERIFY(app.Choose(QStringLiteral("LengthUnitBox"), QStringLiteral("nm")));
        QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        auto* crit = app.Get(QStringLiteral("CritForm"));
        QVERIFY(crit);
        QVERIFY2(ChartOf(crit).axis(Results::BottomAxis).title.contains(QStringLiteral("(nm)")),
                 qPrintable(ChartOf(crit).axis(Results::BottomAxis).title));
        QVERIFY(app.Get<QLabel>(QStringLiteral("RangeLabel"))->text().contains(QStringLiteral("(nm)")));
        QCOMPARE(app.Get<TRealEdit>(QStringLiteral("RminRealEdit"))->GetWert(), Rmin * 1000);
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        auto* profile = app.Get(QStringLiteral("ProfileForm"));
        QVERIFY(profile);
        QVERIFY(!TModelSubscription::Of(profile) || TModelSubscription::Of(profile)->pending() == Changes());
        QVERIFY2(ChartOf(profile).axis(Results::BottomAxis).title.contains(QStringLiteral("nm")),
                 qPrintable(ChartOf(profile).axis(Results::BottomAxis).title));

        // The editor's next Modify keeps the new unit of a length row.
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ResultsTabSheet")));
        int row = -1;
        for (std::size_t i = 0; i < ResultHeader.size() && row < 0; ++i)
            if (ResultHeader[i].UnitType == utLength && !ResultHeader[i].FixedUnit) row = int(i);
        QVERIFY(row >= 0);
        QCOMPARE(WideCharsToString(ResultHeader[std::size_t(row)].sUnit), QStringLiteral("nm"));
        auto* grid = app.Get<QTableWidget>(QStringLiteral("ResGrid"));
        QVERIFY(grid);
        grid->setCurrentCell(row, 0);
        QVERIFY(app.Click(QStringLiteral("ShowCheckBox")));
        QVERIFY(app.Click(QStringLiteral("ShowCheckBox")));
        QVERIFY(app.Click(QStringLiteral("ModResultsButton")));
        QCOMPARE(WideCharsToString(ResultHeader[std::size_t(row)].sUnit), QStringLiteral("nm"));
    }

    // None → 3 coatings: the intrinsic-stress grid, the profile's layer list and the graph window's
    // strength limit follow at once, on the page that is open beside the input.
    void coatingsReachToolPagesAndLimit()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("IntStressTabSheet")));
        QCOMPARE(VisibleRows(app.Get<QTableWidget>(QStringLiteral("StressNextGrid"))), 1);
        QVERIFY(app.Click(QStringLiteral("ThreeRadioButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(schichten), 3);
        QCOMPARE(VisibleRows(app.Get<QTableWidget>(QStringLiteral("StressNextGrid"))), 4);
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        QCOMPARE(app.Get<QComboBox>(QStringLiteral("LayerComboBox"))->count(), 4);
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(App::WaitForRuns());
        // σxx is limited by the tensile strength of the top coating.
        QCOMPARE(int(stress), 1);
        QCOMPARE(app.Get<QLabel>(QStringLiteral("LimitTypeLabel"))->text(), RessourceStringUnit::ConfigFiles_Rm);
        QCOMPARE(app.Get<TRealEdit>(QStringLiteral("LimitRealEdit"))->GetWert(), Mat[3].T * UnitFak);
    }

    // Cantilever with 0 → 3 layers: its "Thickness Dependence" button appears.
    void cantileverLayersShowTheThicknessButton()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("CantileverButton")));
        auto* button = app.Get<QAbstractButton>(QStringLiteral("ShowThicknessResponse"));
        QVERIFY(button);
        auto* levels = app.Get(QStringLiteral("CantileverTabSheet"))->findChild<QSpinBox*>(QStringLiteral("LevelsSpinEdit"));
        QVERIFY(levels);
        levels->setValue(0);
        QVERIFY(!button->isVisible());
        levels->setValue(3);
        QCOMPARE(int(schichten), 3);
        QVERIFY(button->isVisible());
    }

    // The quantity chooses the strength the limit refers to, with its value in the display unit.
    void quantityReachesTheLimit()
    {
        App app;
        QVERIFY(app.Click(MainGeometry::QuantityButtonName(13)));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(app.Get<QLabel>(QStringLiteral("LimitTypeLabel"))->text(), RessourceStringUnit::ConfigFiles_Y);
        QCOMPARE(app.Get<TRealEdit>(QStringLiteral("LimitRealEdit"))->GetWert(), Mat[schichten].Y * UnitFak);
        QVERIFY(app.Click(MainGeometry::QuantityButtonName(3)));
        QCOMPARE(app.Get<QLabel>(QStringLiteral("LimitTypeLabel"))->text(), RessourceStringUnit::General_undefined);
    }

    // Pressure mode: the status bar's contact pressure is that of the typed force and contact
    // radius (p = F / πa²), and the single-point table's rows equal the graph's values at the same
    // points, also after the substrate's modulus was edited.
    void pressureModeStatusBarAndTableFollowTheGraph()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QAction* pressure = app.main().findChild<QAction*>(QStringLiteral("Pressure1"));
        QVERIFY(pressure);
        pressure->trigger();
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(ContactMode), int(cmPressure));
        QVERIFY(app.Type(QStringLiteral("akRealEdit"), QStringLiteral("2")));
        QVERIFY(App::WaitForRuns());
        const double a = Par.ak, F = Par.Fn;
        QVERIFY(a > 0 && F > 0);
        const double pm = F / (std::numbers::pi * a * a);
        const QString shown = app.Get<QLabel>(QStringLiteral("StatusPanel4"))->text();
        QVERIFY2(shown.contains(MainPages::StatusNumber(pm * StressFak[BasicUnits.iStress], LocalFormat.DecimalSeparator)),
                 qPrintable(shown + QStringLiteral(" / expected ") + MainPages::StatusNumber(pm)));
        QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        TableAgreesWithGraph("pressure mode");
        // σzz at the surface centre of a Hertz pressure is −p0 = −1.5 F / πa² (Johnson, eq. 4.45); the
        // series of the half-space solver holds it to 1e-6.
        QVERIFY(SingleData::SingleDataForm->AddResultRow(0, 0, 0));
        QVERIFY(std::abs(TableValue(27) / (-1.5 * pm) - 1) < 1e-6);

        EditCell(app, QStringLiteral("MatNextGrid"), 0, 3, QStringLiteral("100"));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(Mat[0].E, 100.0);
        TableAgreesWithGraph("after the substrate's modulus");

        // A force typed in contact mode: the status bar shows the Hertz contact radius's pressure.
        app.main().findChild<QAction*>(QStringLiteral("Contact1"))->trigger();
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.Type(QStringLiteral("FnRealEdit"), QStringLiteral("100")));
        QVERIFY(App::WaitForRuns());
        const double Es = 1 / ((1 - Mat[0].n * Mat[0].n) / Mat[0].E + (1 - Ind.n * Ind.n) / Ind.E);
        const double aH = std::cbrt(0.75 * Par.Fn * Par.radius / Es);  // Hertz (Johnson, eq. 4.22): µm from mN, µm, GPa
        QVERIFY2(std::abs(Par.ak / aH - 1) < 1e-9, qPrintable(QString::number(Par.ak) + " " + QString::number(aH)));
        const double pH = Par.Fn / (std::numbers::pi * aH * aH);
        QVERIFY(app.Get<QLabel>(QStringLiteral("StatusPanel4"))
                    ->text()
                    .contains(MainPages::StatusNumber(pH * StressFak[BasicUnits.iStress], LocalFormat.DecimalSeparator)));
        TableAgreesWithGraph("contact mode");
    }

    // A critical-load run started while the graph computes a map is refused with a message; the
    // map is completed, not cancelled.
    void mapRunThenToolRun()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("ThreeRadioButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        Points.nX = Points.nZ = 120;
        QVERIFY(app.Click(QStringLiteral("ContourToolButton")));
        QVERIFY(GraphForm->CalculationRunning());
        App::TakeMessages();
        QVERIFY(CritForm);
        CritForm->Berechnung2();
        QVERIFY(App::WaitForRuns());
        const QStringList messages = App::TakeMessages();
        const Results::ChartModel& chart = GraphForm->document()->model();
        const Results::Series* map = nullptr;
        for (const Results::Series& s : chart.series)
            if (s.isMap() && s.active && !s.grid.empty()) map = &s;
        QVERIFY(map);
        QCOMPARE(int(map->grid.nx()), 120);
        QCOMPARE(int(map->grid.nz()), 120);
        std::size_t finite = 0;
        for (double v : map->grid.y) finite += std::isfinite(v) ? 1 : 0;
        QCOMPARE(finite, map->grid.size());
        QCOMPARE(messages, QStringList{RessourceStringUnit::General_CalcRunning});
    }

    // A language switch reaches every window: the main window's own texts (load labels, thickness
    // header, displacement captions), the open tool page and, when shown, the graph window.
    void languageReachesEveryWindow()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        auto* languages = app.Get<QComboBox>(QStringLiteral("LanguageComboBox"));
        QVERIFY(languages && languages->count() > 1);
        languages->setCurrentIndex(1);
        emit languages->activated(1);
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(ProgramLanguage), 1);
        const auto starts = [&](const QString& name, const QString& german) {
            QString text;
            if (auto* l = app.Find<QLabel>(name)) text = l->text();
            if (auto* b = app.Find<QAbstractButton>(name)) text = b->text();
            if (!text.startsWith(german)) qWarning("%s: %s", qPrintable(name), qPrintable(text));
            return text.startsWith(german);
        };
        QVERIFY(starts(QStringLiteral("ForceLabel"), QStringLiteral("Normalkraft")));
        QVERIFY(app.Get<QAbstractButton>(QStringLiteral("URadioButton"))->text().contains(QStringLiteral("Richtung")));
        QVERIFY(app.Get<QTableWidget>(QStringLiteral("MatNextGrid"))->horizontalHeaderItem(2)->text().startsWith(
            QStringLiteral("Dicke")));
        QVERIFY(starts(QStringLiteral("RangeLabel"), QStringLiteral("Bereich des Gegenkörperradius")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(starts(QStringLiteral("LimitTypeLabel"), QStringLiteral("Zugfestigkeit")));
        languages->setCurrentIndex(0);
        emit languages->activated(0);
        QVERIFY(App::WaitForRuns());
        QVERIFY(starts(QStringLiteral("ForceLabel"), RessourceStringUnit::AllResults_Fn));
    }

    // A project read while pages are open: every open page shows the project's units and layers.
    void openProjectReachesEveryOpenPage()
    {
        App app;
        BasicUnits.iLength = 3;
        QVERIFY(app.Click(QStringLiteral("ThreeRadioButton")));
        QVERIFY(App::WaitForRuns());
        QString file = app.folder() + QStringLiteral("/three.TPJ");
        QVERIFY(ConfigFilesUnit::WriteTProject(file, false));
        QVERIFY(app.Click(QStringLiteral("NoneRadioButton")));
        QVERIFY(App::WaitForRuns());
        BasicUnits.iLength = 2;
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("IntStressTabSheet")));
        QCOMPARE(VisibleRows(app.Get<QTableWidget>(QStringLiteral("StressNextGrid"))), 1);
        QVERIFY(app.main().OpenProject(file));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(schichten), 3);
        // Reading a project turns to the graph's page: the intrinsic-stress page shows the
        // project when it is opened again.
        QVERIFY(app.ShowPage(QStringLiteral("IntStressTabSheet")));
        QCOMPARE(VisibleRows(app.Get<QTableWidget>(QStringLiteral("StressNextGrid"))), 4);
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        const QString unit = QStringLiteral("(") + LengthUnit[3] + QStringLiteral(")");
        QVERIFY(ChartOf(app.Get(QStringLiteral("CritForm"))).axis(Results::BottomAxis).title.contains(unit));
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        QCOMPARE(app.Get<QComboBox>(QStringLiteral("LayerComboBox"))->count(), 4);
        QVERIFY(app.Get<QRadioButton>(QStringLiteral("ThreeRadioButton"))->isChecked());
    }

    // The database page as a user works it: one window per database, in front and filling the
    // page; Add gives a record to type into, Save keeps it there; a class choice alone is saved;
    // Delete names the record; the headers stay readable beside their sort marks.
    void databasePageAddSaveAndOneWindowPerDatabase()
    {
        App app;
        const TDatabaseDialogs dialogs = DatabaseDialogs();
        QStringList asked;
        bool answer = true;
        DatabaseDialogs().AskYes = [&](const QString& text, const QString&) {
            asked << text;
            return answer;
        };
        QStringList shown;
        DatabaseDialogs().Error = [&](const QString& text, const QString&) { shown << text; };
        DatabaseDialogs().Message = [&](const QString& text) { shown << text; };
        DataModuleX->Question = [&](const QString& text, const QString& caption) {
            asked << caption + QLatin1Char('|') + text;
            return answer;
        };
        // Both windows have buttons and fields of the same names: each is reached in its window.
        const auto press = [](QWidget* window, const char* button) {
            auto* b = window->findChild<QAbstractButton*>(QLatin1String(button));
            QVERIFY2(b && b->isVisible() && b->isEnabled(), button);
            QTest::mouseClick(b, Qt::LeftButton);
            QCoreApplication::processEvents();
        };
        const auto count = [](const QString& sql) {
            QSqlQuery q(DataModuleX->ADOConnection_MaterialsDB.Database());
            return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
        };
        QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
        auto* panel = app.Get(QStringLiteral("DatabasePanel"));
        QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
        TMaterialsForm* materials = MaterialsForm;
        QVERIFY(materials && materials->isVisible() && materials->DBconnected());
        QVERIFY(app.Click(QStringLiteral("DBSingleCrystalConstRadioButton")));
        QVERIFY(SingleCrystalsForm && SingleCrystalsForm->isVisible());
        QVERIFY(!materials->isVisible());
        QVERIFY(SingleCrystalsForm->height() >= panel->height() - 4);  // not sharing the page
        QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
        QCOMPARE(MaterialsForm, materials);  // the same window, brought forward
        QVERIFY(materials->isVisible() && !SingleCrystalsForm->isVisible());

        // Headers: each line fits beside a sort mark.
        QHeaderView* header = materials->Grid()->horizontalHeader();
        const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        const QFontMetrics fm(header->font());
        for (int c = 0; c < header->count(); ++c)
            for (const QString& line :
                 materials->Grid()->model()->headerData(c, Qt::Horizontal).toString().split(u'\n'))
                QVERIFY2(header->sectionSize(c) >= fm.horizontalAdvance(line) + mark + 8, qPrintable(line));

        // Add in edit mode: no question; the new record stands last, ready to be typed into.
        QApplication::setActiveWindow(&app.main());
        const int before = count(QStringLiteral("select count(*) from Materials"));
        press(materials, "EditSpeedButton");
        press(materials, "AddBitBtn");
        QCoreApplication::processEvents();
        QCOMPARE(asked, QStringList());
        QCOMPARE(materials->MasterQuery().RecordCount(), before + 1);
        QCOMPARE(materials->MasterQuery().RecNo(), before + 1);
        auto* name = materials->findChild<QLineEdit*>(QStringLiteral("MaterialEdit"));
        QCOMPARE(name->text(), QStringLiteral("undefined"));
        QVERIFY(!name->isReadOnly());
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Tungsten carbide"));
        QVERIFY(app.Type(QStringLiteral("ModulusRealEdit"), QStringLiteral("620")));
        QCOMPARE(asked, QStringList());
        press(materials, "SaveBitBtn");
        QCOMPARE(asked, QStringList());
        QCOMPARE(count(QStringLiteral("select count(*) from Materials where Material = 'Tungsten carbide' "
                                      "and E_Modulus = 620")),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from Materials where Material = 'undefined'")), 0);
        QCOMPARE(name->text(), QStringLiteral("Tungsten carbide"));  // still on the saved record
        QCOMPARE(materials->FooterText(), QStringLiteral("Record %1 of %1").arg(before + 1));

        // Add, then No: the new record goes again without a further question.
        press(materials, "AddBitBtn");
        answer = false;
        press(materials, "EditSpeedButton");
        QCOMPARE(asked, QStringList{RessourceStringUnit::General_SaveChanges});
        QCOMPARE(count(QStringLiteral("select count(*) from Materials")), before + 1);

        // Delete names the record; its caption is the confirmation's.
        asked.clear();
        answer = true;
        press(materials, "EditSpeedButton");
        const int recNo = materials->MasterQuery().RecNo();
        press(materials, "DeleteBitBtn");
        QCOMPARE(asked, QStringList{RessourceStringUnit::General_PleaseConfirm + QLatin1Char('|') +
                                    RessourceStringUnit::DBModul_DelRecord + QStringLiteral(" %1\n").arg(recNo) +
                                    QStringLiteral("Tungsten carbide")});
        QCOMPARE(count(QStringLiteral("select count(*) from Materials")), before);
        press(materials, "EditSpeedButton");

        // A class chosen alone is a change: it is offered, saved and its constants become editable.
        asked.clear();
        QVERIFY(app.Click(QStringLiteral("DBSingleCrystalConstRadioButton")));
        TSingleCrystalsForm* crystals = SingleCrystalsForm;
        press(crystals, "EditSpeedButton");
        const QString crystal = crystals->findChild<QLineEdit*>(QStringLiteral("MaterialEdit"))->text();
        auto* c13 = crystals->findChild<QWidget*>(QStringLiteral("RealEdit_ela_const_4"));
        QVERIFY(!c13->isEnabled());
        QVERIFY(app.Choose(QStringLiteral("ClassComboBox"), QStringLiteral("Hexagonal")));
        QVERIFY(c13->isEnabled());
        press(crystals, "EditSpeedButton");
        QCOMPARE(asked, QStringList{RessourceStringUnit::General_SaveChanges});
        QCOMPARE(count(QStringLiteral("select count(*) from SingleCrystals where Class = 'Hexagonal' and "
                                      "Material = '%1'")
                           .arg(crystal)),
                 1);
        // Close ends every open database, the one behind included.
        QVERIFY(MaterialsForm && !MaterialsForm->isVisible());
        QVERIFY(app.Click(QStringLiteral("DBCloseButton")));
        QTRY_VERIFY(!MaterialsForm && !SingleCrystalsForm);
        QCOMPARE(shown, QStringList());
        DatabaseDialogs() = dialogs;
    }

    // A materials database another program holds locked: the window says so at once, the program
    // stays usable, and the database opens once it is free again.
    void lockedDatabaseIsReportedAtOnce()
    {
        App app;
        const TDatabaseDialogs dialogs = DatabaseDialogs();
        QStringList shown;
        DatabaseDialogs().Error = [&](const QString& text, const QString&) { shown << text; };
        DatabaseDialogs().Message = [&](const QString& text) { shown << text; };
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(DatabasePath + TDataModuleX::MaterialsFileName());
            QVERIFY(holder.open());
            QSqlQuery lock(holder);
            QVERIFY(lock.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
            QElapsedTimer clock;
            clock.start();
            QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
            QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(shown.size(), 1);
            QVERIFY(MaterialsForm && MaterialsForm->Grid()->model()->rowCount() == 0);
            // Still usable: the other pages work meanwhile.
            QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
            QVERIFY(app.Click(QStringLiteral("ThreeRadioButton")));
            QVERIFY(App::WaitForRuns());
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
            lock = QSqlQuery();
            holder.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
        QVERIFY(app.Click(QStringLiteral("DBCloseButton")));
        QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
        QVERIFY(MaterialsForm && MaterialsForm->DBconnected());
        QVERIFY(MaterialsForm->Grid()->model()->rowCount() > 10);
        QCOMPARE(shown.size(), 1);
        DatabaseDialogs() = dialogs;
    }

    // A modulus or ratio that reaches the calculation unshown is refused with a word, never computed
    // as a default; the grid's name editor refuses a name beyond 50 characters with a word.
    void undefinedElasticValuesAreRefusedAndLongNamesTold()
    {
        App app;
        App::TakeMessages();
        CurrentModel().Mat[0].E = 0;
        app.main().NewCalculation();
        QVERIFY(App::WaitForRuns());
        QCOMPARE(App::TakeMessages(), QStringList{QStringLiteral("Young´s modulus of Substrate is undefined!")});
        CurrentModel().Mat[0].E = 210;
        CurrentModel().Mat[0].n = 0.5;
        app.main().NewCalculation();
        QVERIFY(App::WaitForRuns());
        QCOMPARE(App::TakeMessages(), QStringList{QStringLiteral("Poisson´s ratio of Substrate is undefined!")});
        CurrentModel().Mat[0].n = 0.3;

        auto* g = app.Get<QTableWidget>(QStringLiteral("MatNextGrid"));
        g->setCurrentCell(0, 1);
        g->editItem(g->item(0, 1));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QString(60, u'w'));
        QCOMPARE(editor->text().size(), 50);
        QVERIFY(editor->property("nameTooLong").toBool());
    }
};

QTEST_MAIN(CrossWindows)
#include "test_app_cross_windows.moc"

// What a user action in one window makes the other windows show, through the real main window:
// one case per route between the windows (action, neighbouring window, what it must show).

#include "AppHarness.h"
#include "../support/ModelEdit.h"
#include "PageDock.h"

#include "ChartModel.h"
#include "ChartPlotView.h"
#include "ChartRegistry.h"
#include "ConfigFilesUnit.h"
#include "Configuration.h"
#include "CritForm.h"
#include "DBModulX.h"
#include "DialogFileUi.h"
#include "EConvertForm.h"
#include "FieldSource.h"
#include "FitFormular.h"
#include "GraphCommander.h"
#include "ImportLDCurve.h"
#include "IntEdit.h"
#include "DatabaseWindow.h"
#include "IntStressForm.h"
#include "RealEdit.h"
#include "JobManager.h"
#include "LevelsForm.h"
#include "MainGeometry.h"
#include "MainPages.h"
#include "MaterialsDB.h"
#include "MultilayerSetup.h"
#include "ApplicationState.h"
#include "ModelDocument.h"
#include "ModelWindow.h"
#include "NoLayer.h"
#include "NumberFormat.h"
#include "OptimForm.h"
#include "ProfileForm.h"
#include "ProjectFile.h"
#include "RessourceStringUnit.h"
#include "SingleCrystalsDB.h"
#include "SingleData.h"
#include "ToolWidgets.h"
#include "../support/ProfileFile.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTextStream>
#include <qcustomplot.h>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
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

// Opens the cell's editor. It is found in the view, not by the focus, which another window may hold.
QLineEdit* OpenCellEditor(QTableWidget* g, int row, int col)
{
    g->setCurrentCell(row, col);
    g->editItem(g->item(row, col));
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    return editor;
}

// Opens the cell's editor, types and commits it through the window's read-back.
void EditCell(App& app, const QString& grid, int row, int col, const QString& text)
{
    QVERIFY(app.EditCell(grid, row, col, text));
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
    QVERIFY2(PageDock::Find<TSingleDataForm>(), what);
    const Results::Series* line = PageDock::Find<TGraphForm>()->document()->model().find(QStringLiteral("LineSeries"));
    QVERIFY2(line && line->x.size() > 10, what);
    const Model& m = CurrentModel();
    QCOMPARE(int(m.schnitt), int(XZ));
    const double lf = LengthFak[m.BasicUnits.iLength];
    double worst = 0;
    QString worstRow;
    for (std::size_t i = 0; i < line->x.size(); i += 3) {
        const double c = line->x[i] / lf;
        const double r = std::hypot(c, m.aPos.Y), phi = std::atan2(m.aPos.Y, c);
        QVERIFY(PageDock::Find<TSingleDataForm>()->AddResultRow(r, m.aPos.Z, phi));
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

// Display length µm → nm on the settings page, as the user chooses it; back on the calculation page.
void ChooseLengthUnit(App& app, const QString& unit)
{
    QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
    QVERIFY(app.ShowPage(QStringLiteral("ResultsTabSheet")));
    QVERIFY(app.Choose(QStringLiteral("LengthUnitBox"), unit));
    QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
}

using TensoriaTest::WriteProfile;

// A number the program shows, in the user's format.
double Shown(const QString& text)
{
    QString t = text.trimmed();
    t.replace(LocalFormat.ThousandSeparator, QString());
    t.replace(LocalFormat.DecimalSeparator, u'.');
    return t.toDouble();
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

    // The graph's measuring cross-hair follows the mouse on the screen; a picture saved (or printed:
    // the same drawing) with the mouse over the chart is the one saved without it.
    void picturesLeaveOutTheMeasuringCrossHair()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(App::WaitForRuns());
        for (const char* view : {"LineToolButton", "ContourToolButton"}) {
            if (!PageDock::Find<TGraphForm>()->findChild<QAbstractButton*>(QLatin1String(view))->isChecked())
                QVERIFY(app.Click(QLatin1String(view)));
            QVERIFY(App::WaitForRuns());
            QCustomPlot* plot =
                PageDock::Find<TGraphForm>()->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"))->plot();
            QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(5, 5));  // the commander's chart
            GraphCommander::TCommanderForm* commander = PageDock::Find<GraphCommander::TCommanderForm>();
            QVERIFY(commander && commander->MyChart() == PageDock::Find<TGraphForm>()->document());
            const QString clean = app.folder() + QStringLiteral("/clean.png");
            const QString hovered = app.folder() + QStringLiteral("/hovered.png");
            QVERIFY(commander->SavePicture(clean, 5));
            const QPoint middle = plot->axisRect()->rect().center();
            QMouseEvent move(QEvent::MouseMove, middle, plot->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(plot, &move);
            bool shown = false;
            for (int i = 0; i < plot->itemCount(); ++i)
                shown |= qobject_cast<QCPItemTracer*>(plot->item(i)) && plot->item(i)->visible();
            QVERIFY2(shown, view);  // on the screen
            QVERIFY(commander->SavePicture(hovered, 5));
            if (const QString shots = qEnvironmentVariable("TENSORIA_SCREENSHOT_DIR"); !shots.isEmpty()) {
                App::Shot(QStringLiteral("crosshair_screen_%1.png").arg(QLatin1String(view)));
                QFile::copy(hovered, QDir(shots).filePath(QStringLiteral("crosshair_picture_%1.png").arg(QLatin1String(view))));
            }
            const QImage a(clean), b(hovered);
            QVERIFY(!a.isNull() && a.size() == b.size());
            QVERIFY2(a == b, view);
            for (int i = 0; i < plot->itemCount(); ++i)
                if (qobject_cast<QCPItemTracer*>(plot->item(i))) QVERIFY(plot->item(i)->visible());  // still there
        }
    }

    // The levels dialog opens at the levels in use (the user's own after OK); its close box
    // changes nothing, Cancel goes back to automatic levels.
    void levelsDialogStartsFromTheLevelsInUse()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(app.Click(QStringLiteral("ContourToolButton")));
        QVERIFY(App::WaitForRuns());
        TGraphForm* graph = PageDock::Find<TGraphForm>();
        const auto contour = [graph] { return graph->document()->model().find(QStringLiteral("ContourSeries")); };
        struct Seen {
            double from = 0, to = 0;
        } seen;
        // Opens the dialog, notes its range, and ends it by `how` (after `before`).
        const auto define = [&](const char* how, std::function<void(TLevelsForm*)> before = {}) {
            QTimer::singleShot(0, [&, how, before] {
                auto* d = qobject_cast<TLevelsForm*>(QApplication::activeModalWidget());
                if (!d) return;
                seen = {d->findChild<TRealEdit*>(QStringLiteral("FromRealEdit"))->Value(),
                        d->findChild<TRealEdit*>(QStringLiteral("ToRealEdit"))->Value()};
                if (before) before(d);
                if (QLatin1String(how) == QLatin1String("close"))
                    d->close();
                else
                    d->findChild<QPushButton*>(QLatin1String(how))->click();
            });
            QVERIFY(app.Click(QStringLiteral("DefineLevelsButton")));
        };
        define("OKButton", [](TLevelsForm* d) { d->editor().setRange(-2, 8); });
        QVERIFY(!contour()->contour.autoLevels);
        QCOMPARE(contour()->contour.levels.front(), -2.0);
        QCOMPARE(contour()->contour.levels.back(), 8.0);
        define("close");
        QCOMPARE(seen.from, -2.0);
        QCOMPARE(seen.to, 8.0);
        QVERIFY(!contour()->contour.autoLevels);  // the close box kept the levels
        QCOMPARE(contour()->contour.levels.back(), 8.0);
        define("CancelButton");
        QCOMPARE(seen.from, -2.0);
        QVERIFY(contour()->contour.autoLevels);
        QVERIFY(app.Get<QCheckBox>(QStringLiteral("AutoLevelsCheckBox"))->isChecked());
    }

    // Saving levels over a file that exists asks Yes, No or Cancel: Cancel (also the question's
    // close box) stops the save, No goes back to the file dialog for another name, and only Yes
    // overwrites. The question is the program's own box; the file dialogs are scripted.
    void levelsSaveAsksBeforeOverwriting()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(app.Click(QStringLiteral("ContourToolButton")));
        QVERIFY(App::WaitForRuns());
        const QString file = app.folder() + QStringLiteral("/mine.LEV");
        const QByteArray before = "5\r\n1\r\n2\r\n3\r\n4\r\n5\r\n";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        const auto content = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // The files are chosen by script; the question is answered on the real box.
        struct Ui : ConfigFilesUnit::RecordingFileUi {
            DialogFileUi boxes;
            std::function<void(QMessageBox*)> answer;
            ConfigFilesUnit::Answer AskYesNoCancel(const QString& text, const QString& caption) override
            {
                questions.push_back({text, caption, ConfigFilesUnit::MessageIcon::Question});
                QTimer::singleShot(0, [this] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!box) return;
                    App::Shot(QStringLiteral("levels-overwrite-question.png"));
                    answer(box);
                });
                return boxes.AskYesNoCancel(text, caption);
            }
        } ui;
        ConfigFilesUnit::SetFileUi(&ui);
        const auto restore = qScopeGuard([] { ConfigFilesUnit::SetFileUi(nullptr); });
        const auto click = [](QMessageBox::StandardButton b) {
            return [b](QMessageBox* box) { box->button(b)->click(); };
        };
        const struct {
            const char* how;
            QStringList names;  // the file dialogs' answers (an empty one cancels)
            std::function<void(QMessageBox*)> answer;
            int dialogs;
            bool written;
        } cases[] = {
            {"Cancel", {file}, click(QMessageBox::Cancel), 1, false},
            {"close box", {file}, [](QMessageBox* box) { box->close(); }, 1, false},
            {"No, then the dialog cancelled", {file, QString()}, click(QMessageBox::No), 2, false},
            {"Yes", {file}, click(QMessageBox::Yes), 1, true},
        };
        for (const auto& c : cases) {
            ui.Clear();
            ui.fileAnswers.assign(c.names.begin(), c.names.end());
            ui.answer = c.answer;
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<TLevelsForm*>(QApplication::activeModalWidget());
                if (!d) return;
                d->editor().setRange(-2, 8);
                d->findChild<QToolButton*>(QStringLiteral("SaveSpeedButton"))->click();
                d->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
            });
            QVERIFY(app.Click(QStringLiteral("DefineLevelsButton")));
            QVERIFY2(!qobject_cast<TLevelsForm*>(QApplication::activeModalWidget()), c.how);
            QCOMPARE(int(ui.questions.size()), 1);
            QVERIFY2(ui.questions.front().text.contains(file), c.how);
            QCOMPARE(int(ui.dialogs.size()), c.dialogs);
            if (c.dialogs > 1) QCOMPARE(ui.dialogs.back().fileName, file);  // No proposes the name again
            if (c.written) {
                QVERIFY2(content().startsWith("30\r\n-2\r\n"), content().constData());
                QVERIFY2(content().endsWith("\r\n8\r\n"), content().constData());
            } else {
                QVERIFY2(content() == before, c.how);
            }
        }
    }

    // The interface lines belong to contour maps: ticked there, the box is unticked by leaving for
    // the line view, and a contour map shown again draws none until it is ticked.
    void interfaceBoxBelongsToContourMaps()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("TwoRadioButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(app.Click(QStringLiteral("ContourToolButton")));
        QVERIFY(App::WaitForRuns());
        auto* box = app.Get<QCheckBox>(QStringLiteral("ShowInterface"));
        QVERIFY(box && box->isVisible());
        if (!box->isChecked()) QVERIFY(app.Click(QStringLiteral("ShowInterface")));
        QVERIFY(box->isChecked());
        for (const char* view : {"LineToolButton", "ContourToolButton"}) {
            QVERIFY(app.Click(QLatin1String(view)));
            QVERIFY(App::WaitForRuns());
            QVERIFY2(!box->isChecked(), view);
        }
    }

    // What each view shows beside its chart: the legend and its box in the maps only, the box of
    // the extrema marks once a search has made marks (it hides and shows them), gone at the next view.
    void eachViewShowsItsOwnBoxes()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        TGraphForm* graph = PageDock::Find<TGraphForm>();
        auto* extrema = app.Get<QCheckBox>(QStringLiteral("ShowExtremaBox"));
        auto* legend = app.Get<QCheckBox>(QStringLiteral("LegendBox"));
        const auto series = [graph](const char* name) { return graph->document()->model().find(QLatin1String(name)); };
        const struct {
            const char* view;
            bool legend;
            const char* marks;
        } views[] = {{"ContourToolButton", true, "MaximaSeries"},
                     {"LineToolButton", false, "MaximaSeries"},
                     {"DepthToolButton", false, nullptr}};
        for (const auto& v : views) {
            QVERIFY2(app.Click(QLatin1String(v.view)), v.view);
            QVERIFY(App::WaitForRuns());
            QVERIFY2(!extrema->isVisible(), v.view);
            QVERIFY2(legend->isChecked() == v.legend, v.view);
            QVERIFY2(graph->document()->model().legend.visible == v.legend, v.view);
            if (!v.marks) continue;
            QVERIFY2(app.Click(QStringLiteral("ExtremaButton")), v.view);
            QVERIFY(App::WaitForRuns());
            QTRY_VERIFY2(extrema->isVisible() && extrema->isEnabled() && extrema->isChecked(), v.view);
            QVERIFY2(series(v.marks)->active && !series(v.marks)->x.empty(), v.view);
            QVERIFY(app.Click(QStringLiteral("ShowExtremaBox")));  // hides the marks, keeps them
            QVERIFY2(!series(v.marks)->active && !series(v.marks)->x.empty(), v.view);
            QVERIFY(app.Click(QStringLiteral("ShowExtremaBox")));
            QVERIFY2(series(v.marks)->active, v.view);
        }
    }

    // With "last used parameters" as the start option, a change of the layer count and a choice
    // of quantity write "Last selection.TPJ" at once: the file holds the model as it is then.
    void lastSelectionFollowsLayersAndQuantity()
    {
        App app;
        const std::uint8_t start = StartParamType;
        StartParamType = 1;
        const QString last = DataPath + QStringLiteral("Last selection.TPJ");
        const auto written = [&last] {
            QFile f(last);
            ConfigFilesUnit::ProjectImage image;
            if (!f.open(QIODevice::ReadOnly) || !ConfigFilesUnit::ParseProject(f.readAll(), image).ok())
                return Parameter::Model{};
            return image.model;
        };
        QFile::remove(last);
        QVERIFY(app.Click(QStringLiteral("TwoRadioButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(written().schichten), 2);
        QFile::remove(last);
        const std::uint8_t before = stress;
        QVERIFY(app.Click(QLatin1String(before == 3 ? "XXRadioButton" : "ZZRadioButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(stress != before);
        const Parameter::Model model = written();
        QCOMPARE(int(model.stress), int(stress));
        QCOMPARE(int(model.schichten), 2);
        StartParamType = start;
        QFile::remove(last);
    }

    // The graph commander first shows at the top of the screen, 150 pixels short of the main
    // window's right edge: over the menu, never over a page's controls (the optimisation's
    // Calculation button in German, the longest words).
    void commanderShowsAboveThePages()
    {
        App app(1);
        QVERIFY(app.ShowPage(QStringLiteral("OptimizationTabSheet")));
        QVERIFY(app.Click(QStringLiteral("CommanderSpeedButton")));
        auto* commander = PageDock::Find<GraphCommander::TCommanderForm>();
        QVERIFY(commander);
        QTRY_VERIFY(commander->isVisible());
        const QRect free = app.main().screen()->availableGeometry();
        QCOMPARE(commander->frameGeometry().top(), free.top() + 1);
        // 150 pixels short of the main window's right edge, unless that leaves the screen.
        const int wanted = app.main().frameGeometry().left() + app.main().width() - commander->width() - 150;
        QCOMPARE(commander->frameGeometry().left(), std::max(free.left(), std::min(wanted, free.right() - commander->width())));
        QPushButton* calculation = PageDock::Find<TOptimForm>()->Button1;
        const QRect button(calculation->mapToGlobal(QPoint(0, 0)), calculation->size());
        QVERIFY(!commander->frameGeometry().intersects(button));
    }

    // Ticks in the result list's grid (Show, Print, Bold) reach the row's fields and the colour
    // cell, and the next Modify keeps them.
    void resultListTicksSurviveModify()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ResultsTabSheet")));
        auto* grid = app.Get<QTableWidget>(QStringLiteral("ResGrid"));
        QVERIFY(grid && grid->rowCount() > 3);
        const int row = 3;
        const TResultHeader before = ResultHeader[std::size_t(row)];
        grid->setCurrentCell(row, 0);
        const struct {
            int column;
            const char* field;
            bool TResultHeader::*flag;
        } ticks[] = {{2, "ShowCheckBox", &TResultHeader::show},
                     {3, "PrintCheckBox", &TResultHeader::print},
                     {7, "BoldCheckBox", &TResultHeader::bold}};
        for (const auto& t : ticks) {
            const bool on = !(before.*t.flag);
            grid->item(row, t.column)->setCheckState(on ? Qt::Checked : Qt::Unchecked);  // the user's tick
            QCOMPARE(app.Get<QCheckBox>(QLatin1String(t.field))->isChecked(), on);
        }
        QCOMPARE(grid->item(row, 6)->font().bold(), !before.bold);
        QVERIFY(app.Click(QStringLiteral("ModResultsButton")));
        for (const auto& t : ticks) {
            QCOMPARE(ResultHeader[std::size_t(row)].*t.flag, !(before.*t.flag));
            QCOMPARE(grid->item(row, t.column)->checkState(), before.*t.flag ? Qt::Unchecked : Qt::Checked);
        }
        QCOMPARE(grid->item(row, 6)->font().bold(), !before.bold);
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
        QVERIFY(PageDock::Find<TSingleDataForm>()->AddResultRow(0, 0, 0));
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

    // A thin coating seven times stiffer than its substrate, whose image series stay estimated off:
    // the graph's line and the single-point table show the field summed in the transform domain,
    // equal to each other, without the accuracy warning; σzz at the surface centre is −p0.
    void exactFieldOfACoatingReachesGraphAndTable()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("OneRadioButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QAction* pressure = app.main().findChild<QAction*>(QStringLiteral("Pressure1"));
        QVERIFY(pressure);
        pressure->trigger();
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.Type(QStringLiteral("akRealEdit"), QStringLiteral("2")));
        QVERIFY(App::WaitForRuns());
        EditCell(app, QStringLiteral("MatNextGrid"), 0, 3, QStringLiteral("200"));
        QVERIFY(App::WaitForRuns());
        EditCell(app, QStringLiteral("MatNextGrid"), 1, 3, QStringLiteral("1400"));
        QVERIFY(App::WaitForRuns());
        EditCell(app, QStringLiteral("MatNextGrid"), 1, 2, QStringLiteral("0.6"));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(Mat[1].E, 1400.0);
        QCOMPARE(Mat[0].E, 200.0);
        QCOMPARE(Dicken[1], 0.6);
        const Results::FieldSource source = Results::MakeFieldSource(CurrentModel());
        QVERIFY(source.status.ok() && source.estimatedError);
        QVERIFY2(source.estimatedError() < 1e-4, qPrintable(QString::number(source.estimatedError())));
        // Its field does not depend on the series order: a negative uz in a map would be real.
        QVERIFY(source.orderIndependent && source.orderIndependent());
        App::TakeMessages();
        QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(!App::TakeMessages().contains(RessourceStringUnit::Main_HighRatio));
        TableAgreesWithGraph("transform-domain field");
        QVERIFY(PageDock::Find<TSingleDataForm>()->AddResultRow(0, 0, 0));
        const double p0 = 1.5 * Par.Fn / (std::numbers::pi * Par.ak * Par.ak);
        QVERIFY2(std::abs(TableValue(27) / -p0 - 1) < 1e-5, qPrintable(QString::number(TableValue(27) / -p0 - 1)));
    }

    // A flat punch on a thin stiff coating, chosen in the main window: the graph's line and the
    // single-point table show the field summed in the transform domain, estimated exact, at the
    // punch's order and at the highest alike. Against what any stack obeys: under the punch σzz at
    // the surface is its pressure −pm/(2·sqrt(1 − r²/a²)); on the axis σxx = σyy and τxy = 0 (the
    // load is axisymmetric; the series left them 0.6 to 2.8 % of pm apart); 80 contact radii away
    // the free surface carries no σzz.
    void flatPunchOnACoatingReachesGraphAndTable()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("PunchButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.Click(QStringLiteral("OneRadioButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(geo), int(gePunch));
        QCOMPARE(int(schichten), 1);
        const double a = Par.ak;
        QVERIFY(a > 0);
        EditCell(app, QStringLiteral("MatNextGrid"), 0, 3, QStringLiteral("200"));
        QVERIFY(App::WaitForRuns());
        EditCell(app, QStringLiteral("MatNextGrid"), 1, 3, QStringLiteral("1000"));
        QVERIFY(App::WaitForRuns());
        EditCell(app, QStringLiteral("MatNextGrid"), 1, 2, QString::number(0.2 * a));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(Mat[1].E, 1000.0);
        const Results::FieldSource source = Results::MakeFieldSource(CurrentModel());
        QVERIFY(source.status.ok() && source.estimatedError);
        QVERIFY2(source.estimatedError() < 1e-4, qPrintable(QString::number(source.estimatedError())));
        QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(App::WaitForRuns());
        TableAgreesWithGraph("flat punch");
        const double pm = Par.Fn / (std::numbers::pi * a * a);
        const auto row = [](double r, double z, double f, int quantity) {
            return PageDock::Find<TSingleDataForm>()->AddResultRow(r, z, f) ? TableValue(IdOfQuantity(quantity)) : std::nan("");
        };
        for (const double r : {0.0, 0.5 * a}) {
            const double szz = row(r, 0, 0, 3), p = pm / (2 * std::sqrt(1 - r * r / (a * a)));
            QVERIFY2(std::abs(szz / -p - 1) < 1e-6, qPrintable(QString::number(szz / -p - 1)));
        }
        const double sxx = row(0, 0.3 * a, 0.7, 1), syy = TableValue(IdOfQuantity(2)), txy = TableValue(IdOfQuantity(4));
        QVERIFY2(std::abs(sxx - syy) < 1e-9 * pm && std::abs(txy) < 1e-9 * pm, qPrintable(QString::number(sxx - syy)));
        QVERIFY(std::abs(row(80 * a, 0, 0.3, 3)) < 1e-9 * pm);
        // The highest "Accuracy" is stored and calculates nothing again: the field stays.
        auto* order = app.Get<QSpinBox>(QStringLiteral("AccuracySpinEdit"));
        QVERIFY(order);
        const int calculations = app.main().CalculationCount();
        order->setValue(order->maximum());
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(accuracy), order->maximum());
        QCOMPARE(app.main().CalculationCount(), calculations);
        QCOMPARE(row(0, 0.3 * a, 0.7, 1), sxx);
        TableAgreesWithGraph("flat punch, highest order");
    }

    // A force typed on a coated sphere, then a material edit: the status bar's contact radius and
    // pressure are those of a solver made afresh from the model, and the main window's contact check
    // writes no program-wide solver set-up (neither the coated nor the half-space one).
    void coatedContactCheckFollowsAFreshSolver()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("OneRadioButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(int(schichten), 1);
        QCOMPARE(int(ContactMode), int(cmContact));
        const std::shared_ptr<const Multilayer::Setup> layered = Multilayer::CurrentShared();
        const double halfSpaceModulus = NoLayer::CurrentSetupNL().EffectiveModulus();
        const auto statusAgrees = [&app](const char* what) {
            const Results::FieldSource fresh = Results::MakeFieldSource(CurrentModel());
            QVERIFY2(fresh.status.ok(), what);
            Paramtyp p = fresh.par;
            SetPressures(p);
            const QChar sep = LocalFormat.DecimalSeparator;
            QVERIFY2(app.Get<QLabel>(QStringLiteral("StatusPanel3"))
                         ->text()
                         .contains(MainPages::StatusNumber(p.ak * LengthFak[BasicUnits.iLength], sep)),
                     what);
            QVERIFY2(app.Get<QLabel>(QStringLiteral("StatusPanel4"))
                         ->text()
                         .contains(MainPages::StatusNumber(p.pm * StressFak[BasicUnits.iStress], sep)),
                     what);
        };
        QVERIFY(app.Type(QStringLiteral("FnRealEdit"), QStringLiteral("20")));
        QVERIFY(App::WaitForRuns());
        statusAgrees("typed force");
        QVERIFY(std::abs(Par.ak / Results::MakeFieldSource(CurrentModel()).par.ak - 1) < 1e-12);
        EditCell(app, QStringLiteral("MatNextGrid"), 0, 3, QStringLiteral("100"));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(Mat[0].E, 100.0);
        statusAgrees("substrate's modulus");
        // The configuration page's automatic plot range takes its contact radius the same way.
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QVERIFY(App::WaitForRuns());
        statusAgrees("configuration page");
        QVERIFY(Multilayer::CurrentShared() == layered);
        QCOMPARE(NoLayer::CurrentSetupNL().EffectiveModulus(), halfSpaceModulus);
    }

    // A critical-load run asked for while the graph computes a map waits for the map and follows
    // it: the map is completed, not cancelled, and nobody is refused.
    void mapRunThenToolRun()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("ThreeRadioButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        Points.nX = Points.nZ = 120;
        TensoriaTest::Adopt();
        App::TakeMessages();
        QVERIFY(PageDock::Find<TCritForm>());
        QSignalSpy searched(PageDock::Find<TCritForm>(), &TCritForm::finished);
        // Asked for while the map is the running job, before its first row.
        bool asked = false;
        const QMetaObject::Connection during =
            connect(&Tensoria::JobManager::Instance(), &Tensoria::JobManager::started, this, [&] {
                if (!asked) asked = PageDock::Find<TCritForm>()->Berechnung2();
            });
        QVERIFY(app.Click(QStringLiteral("ContourToolButton")));
        disconnect(during);
        QVERIFY(asked);
        QVERIFY(App::WaitForRuns());
        QCOMPARE(searched.count(), 1);
        QVERIFY(App::TakeMessages().isEmpty());
        const Results::ChartModel& chart = PageDock::Find<TGraphForm>()->document()->model();
        const Results::Series* map = nullptr;
        for (const Results::Series& s : chart.series)
            if (s.isMap() && s.active && !s.grid.empty()) map = &s;
        QVERIFY(map);
        QCOMPARE(int(map->grid.nx()), 120);
        QCOMPARE(int(map->grid.nz()), 120);
        std::size_t finite = 0;
        for (double v : map->grid.y) finite += std::isfinite(v) ? 1 : 0;
        QCOMPARE(finite, map->grid.size());
        QCOMPARE(int(PageDock::Find<TCritForm>()->result().status), int(CritLoad::CritStatus::Done));
        App::Shot(QStringLiteral("three-coatings-map.png"));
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
        TensoriaTest::Adopt();
        QVERIFY(app.Click(QStringLiteral("ThreeRadioButton")));
        QVERIFY(App::WaitForRuns());
        QString file = app.folder() + QStringLiteral("/three.TPJ");
        QVERIFY(ConfigFilesUnit::WriteTProject(file, false));
        QVERIFY(app.Click(QStringLiteral("NoneRadioButton")));
        QVERIFY(App::WaitForRuns());
        BasicUnits.iLength = 2;
        TensoriaTest::Adopt();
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
    // A half-space project read while the intrinsic-stress page is shown keeps its depth of the
    // substrate's stresses, and the page shows it.
    void openProjectKeepsTheStressDepth()
    {
        App app;
        Parameter::EditModel(Parameter::Change::IntStresses, [] { MaxIntStressDepth = 4; });
        QString file = app.folder() + QStringLiteral("/depth.TPJ");
        QVERIFY(ConfigFilesUnit::WriteTProject(file, false));
        Parameter::EditModel(Parameter::Change::IntStresses, [] { MaxIntStressDepth = 2; });
        QVERIFY(app.ShowPage(QStringLiteral("IntStressTabSheet")));
        auto* depth = app.Get<TRealEdit>(QStringLiteral("MaxStressDepthRealEdit"));
        QVERIFY(depth);
        QCOMPARE(depth->Value(), 2.0);
        QVERIFY(app.main().OpenProject(file));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(MaxIntStressDepth, 4.0);
        QVERIFY(app.ShowPage(QStringLiteral("IntStressTabSheet")));
        QCOMPARE(depth->Value(), 4.0);
        QCOMPARE(MaxIntStressDepth, 4.0);
    }
    // Every page window reaches its panel the one way, whoever asks for it; the commander acts on
    // the chart last registered, whatever window shows it, and lets go of a closed window's chart.
    void pagesDockOneWayAndChartsRegisterOnce()
    {
        App app;
        const std::pair<const char*, const char*> pages[] = {{"DataTabSheet", "DataPanel"},
                                                             {"CapacityTabSheet", "CapacityPanel"},
                                                             {"OptimizationTabSheet", "OptimizationPanel"},
                                                             {"SurfaceTabSheet", "SurfacePanel"},
                                                             {"IntStressTabSheet", "IntStressPanel"},
                                                             {"ProfileTabSheet", "GraphPanel"}};
        for (const auto& [page, panel] : pages) {
            QVERIFY2(app.ShowPage(QLatin1String(page)), page);
            QWidget* w = TMainForm::DockedWindow(app.Get(QLatin1String(panel)));
            QVERIFY2(w && w->isVisible() && w->parentWidget() == app.Get(QLatin1String(panel)), page);
        }
        QVERIFY(app.ShowPage(QStringLiteral("ToolsTabSheet")));
        QVERIFY(app.Click(QStringLiteral("EstimationRadioButton")));
        QCOMPARE(PageDock::Find<TEConvertForm>()->parentWidget(), app.Get(QStringLiteral("ToolsPanel")));
        QVERIFY(app.Click(QStringLiteral("FitRadioButton")));
        QCOMPARE(PageDock::Find<TFitForm>()->parentWidget(), app.Get(QStringLiteral("ToolsPanel")));
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QCOMPARE(PageDock::Find<TConfigForm>()->parentWidget(), app.Get(QStringLiteral("ConfigurationPanel")));

        // A row from the graph window goes into the table on its page, not into a window of its own.
        QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        PageDock::Find<TSingleDataForm>()->close();
        QTRY_VERIFY(!PageDock::Find<TSingleDataForm>());
        PageDock::Find<TGraphForm>()->AddResults1Click();
        QVERIFY(PageDock::Find<TSingleDataForm>());
        QCOMPARE(PageDock::Find<TSingleDataForm>()->parentWidget(), app.Get(QStringLiteral("DataPanel")));
        QCOMPARE(ResLines, 1);

        // The commander follows the clicks: a tool chart, the graph's chart, a comparison chart.
        GraphCommander::TCommanderForm* commander = PageDock::Find<GraphCommander::TCommanderForm>();
        QVERIFY(commander);
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QTest::mouseClick(PageDock::Find<TCritForm>()->findChild<Results::ChartPlotView*>()->plot(), Qt::LeftButton);
        QCOMPARE(commander->MyChart(), PageDock::Find<TCritForm>()->chart());
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(App::WaitForRuns());
        QTest::mouseClick(PageDock::Find<TGraphForm>()->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"))->plot(),
                          Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(commander->MyChart(), PageDock::Find<TGraphForm>()->document());
        QVERIFY(app.Click(QStringLiteral("CopyChartCompareButton")));  // into comparison chart 1
        QVERIFY(app.ShowPage(QStringLiteral("ComparisonTabSheet")));
        auto* chart1 = app.Get(QStringLiteral("ChartPanel1"))->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"));
        QVERIFY(chart1 && chart1->isVisible());
        QTest::mouseClick(chart1->plot(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(TChartRegistry::Instance().caption(), QStringLiteral("Chart 1"));
        QCOMPARE(commander->MyChart(), qobject_cast<Results::ChartDocument*>(TChartRegistry::Instance().chart()));
        QVERIFY(commander->MyChart() && commander->MyChart() != PageDock::Find<TGraphForm>()->document());
        // Closing the critical-load page lets go of its chart once it is the registered one.
        QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QTest::mouseClick(PageDock::Find<TCritForm>()->findChild<Results::ChartPlotView*>()->plot(), Qt::LeftButton);
        QCOMPARE(commander->MyChart(), PageDock::Find<TCritForm>()->chart());
        QVERIFY(PageDock::Find<TCritForm>()->close());
        QTRY_VERIFY(!PageDock::Find<TCritForm>());
        QVERIFY(!commander->MyChart());
        QVERIFY(!TChartRegistry::Instance().chart());
    }

    // Both tools are shown at once, side by side, each at its own place whatever the order they
    // were chosen in; one unticked or closed leaves the other where it is.
    void bothToolsDockedAtOnce()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("ToolsTabSheet")));
        QWidget* panel = app.Get(QStringLiteral("ToolsPanel"));
        QVERIFY(app.Click(QStringLiteral("FitRadioButton")));
        QVERIFY(app.Click(QStringLiteral("EstimationRadioButton")));
        QPointer<TFitForm> fit = PageDock::Find<TFitForm>();
        QPointer<TEConvertForm> estimation = PageDock::Find<TEConvertForm>();
        const auto sideBySide = [&] {
            return fit && estimation && fit->isVisible() && estimation->isVisible() && fit->parentWidget() == panel &&
                   estimation->parentWidget() == panel && !fit->isWindow() && !estimation->isWindow() &&
                   estimation->width() > 50 && fit->width() > 50 &&
                   estimation->geometry().right() < fit->geometry().left();  // the estimation at the left
        };
        QTRY_VERIFY(sideBySide());
        App::Shot(QStringLiteral("tools-both.png"));

        QVERIFY(app.Click(QStringLiteral("EstimationRadioButton")));  // unticked: hidden, kept
        QVERIFY(estimation && estimation->isHidden());
        QVERIFY(fit->isVisible());
        QTRY_COMPARE(fit->geometry().left(), 0);  // the fit window takes the panel
        QVERIFY(app.Click(QStringLiteral("EstimationRadioButton")));  // the same window, at its place
        QCOMPARE(PageDock::Find<TEConvertForm>(), estimation.data());
        QTRY_VERIFY(sideBySide());

        QVERIFY(fit->close());  // a tool that goes unticks its box; the other stays
        QTRY_VERIFY(!fit);
        QVERIFY(!app.Get<QCheckBox>(QStringLiteral("FitRadioButton"))->isChecked());
        QVERIFY(app.Get<QCheckBox>(QStringLiteral("EstimationRadioButton"))->isChecked());
        QVERIFY(estimation && estimation->isVisible() && estimation->parentWidget() == panel);
        QVERIFY(app.Click(QStringLiteral("FitRadioButton")));  // a new fit window, at the right
        fit = PageDock::Find<TFitForm>();
        QTRY_VERIFY(sideBySide());

        QVERIFY(app.Click(QStringLiteral("CloseToolsButton")));
        QTRY_VERIFY(!fit && !estimation);
        QVERIFY(!app.Get<QCheckBox>(QStringLiteral("FitRadioButton"))->isChecked());
        QVERIFY(!app.Get<QCheckBox>(QStringLiteral("EstimationRadioButton"))->isChecked());
    }

    // While the main window fills its inputs from the model the graph window starts nothing: each
    // action that fills them and changes the model ends with one run, started after the fill, and
    // leaves no fill behind; an action that changes no model value (the mode in force chosen
    // again, a language) starts none.
    void graphWaitsWhileTheMainWindowFillsItself()
    {
        App app;
        QString project = app.folder() + QStringLiteral("/project.TPJ");
        QVERIFY(ConfigFilesUnit::WriteTProject(project, false));
        auto* languages = app.Get<QComboBox>(QStringLiteral("LanguageComboBox"));
        const auto trigger = [&app](const char* action) {
            auto* a = app.main().findChild<QAction*>(QLatin1String(action));
            if (a) a->trigger();
            return a != nullptr;
        };
        const auto language = [languages](int index) {
            languages->setCurrentIndex(index);
            emit languages->activated(index);
            return true;
        };
        const std::tuple<const char*, std::function<bool()>, int> cases[] = {
            {"contact mode", [&] { return trigger("Contact1"); }, 0},
            {"pressure mode", [&] { return trigger("Pressure1"); }, 1},
            {"open project", [&] { return app.main().OpenProject(project); }, 1},
            {"language", [&] { return language(1); }, 0},
            {"language back", [&] { return language(0); }, 0},
        };
        for (const auto& [name, act, runs] : cases) {
            QVERIFY(App::WaitForRuns());
            QList<bool> fillingAtStart;
            const QMetaObject::Connection link =
                connect(PageDock::Find<TGraphForm>(), &TGraphForm::runningChanged, this, [&fillingAtStart](bool running) {
                    if (running) fillingAtStart << Parameter::ApplicationState::Instance().filling();
                });
            QVERIFY2(act(), name);
            QVERIFY(App::WaitForRuns());
            disconnect(link);
            QVERIFY2(fillingAtStart == QList<bool>(runs, false),
                     qPrintable(QStringLiteral("%1: %2 runs").arg(name).arg(fillingAtStart.size())));
            QVERIFY2(!Parameter::ApplicationState::Instance().filling(), name);
        }
    }

    // A profile run asked for while the graph computes a map waits for it and follows: the map is
    // complete, the profile runs and gives the progress window back.
    void mapRunThenProfileRun()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        auto* profile = qobject_cast<TProfileForm*>(app.Get(QStringLiteral("ProfileForm")));
        QVERIFY(profile);
        QVERIFY(profile->ReadProfile(WriteProfile(app.folder(), 41)));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        Points.nX = Points.nZ = 120;
        TensoriaTest::Adopt();
        App::TakeMessages();
        // Asked for while the map is the running job, before its first row: it waits for the map.
        bool waited = false;
        const QMetaObject::Connection during =
            connect(&Tensoria::JobManager::Instance(), &Tensoria::JobManager::started, this, [&] {
                if (Tensoria::JobManager::Instance().running()->name() != QLatin1String("graph")) return;
                profile->CalculationButton->click();
                waited = !profile->CalculationDone && !profile->running();
            });
        QVERIFY(app.Click(QStringLiteral("ContourToolButton")));
        disconnect(during);
        QVERIFY(waited);
        QVERIFY(App::WaitForRuns());
        QVERIFY(App::TakeMessages().isEmpty());
        const Results::Series* map = nullptr;
        for (const Results::Series& s : PageDock::Find<TGraphForm>()->document()->model().series)
            if (s.isMap() && s.active && !s.grid.empty()) map = &s;
        QVERIFY(map && map->grid.nx() == 120 && map->grid.nz() == 120);
        for (double v : map->grid.y) QVERIFY(std::isfinite(v));
        QVERIFY(profile->CalculationDone);
        QTRY_VERIFY(!RunningInfo::Window() || !RunningInfo::Window()->isVisible());
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        App::Shot(QStringLiteral("profile_run.png"));

        // A drag on the map zooms into the dragged rectangle; a drag back gives the whole grid.
        const double gridLeft = map->grid.x.front(), gridRight = map->grid.x.back();
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QCustomPlot* plot = PageDock::Find<TGraphForm>()->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"))->plot();
        plot->replot();
        const QRect area = plot->axisRect()->rect();
        const QPoint from = area.center() - QPoint(area.width() / 4, area.height() / 4), to = area.center();
        const double x0 = plot->xAxis->pixelToCoord(from.x()), x1 = plot->xAxis->pixelToCoord(to.x());
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        QTest::mouseMove(plot, to);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
        QCOMPARE(plot->xAxis->range().lower, x0);
        QCOMPARE(plot->xAxis->range().upper, x1);
        App::Shot(QStringLiteral("map_zoomed.png"));
        QTest::mousePress(plot, Qt::LeftButton, {}, to);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, from);
        QCOMPARE(plot->xAxis->range().lower, gridLeft);
        QCOMPARE(plot->xAxis->range().upper, gridRight);
    }

    // The single-point table follows the model by itself: units (headers, cells, position view),
    // a click on the current geometry (rows kept), a coordinate switch while shown (built anew at
    // once) and while hidden (built anew before the next row is added).
    void tableFollowsTheModelItself()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
        TSingleDataForm* table = PageDock::Find<TSingleDataForm>();
        QVERIFY(table && table->isVisible());
        QVERIFY(table->AddResultRow(0.5, 0.2, 0));
        const int uz = IdOfQuantity(9);
        int column = -1;
        for (int c = 1; c < 200 && column < 0; ++c)
            if (table->ColumnId(c) == uz) column = c;
        QVERIFY(column > 0);
        auto* grid = table->findChild<QTableView*>();
        QVERIFY(grid);
        // Cells show the stored value (µm) times the unit's factor, to the definition's digits.
        const double raw = TableValue(uz);
        int digits = 0;
        for (const TResultHeader& h : ResultHeader)
            if (h.ID == uz) digits = h.Digits;
        const double halfDigit = 0.51 * std::pow(10.0, -digits);
        QVERIFY(raw != 0);
        QVERIFY(std::abs(Shown(grid->model()->index(1, column).data().toString()) - raw) <= halfDigit);
        QVERIFY(grid->model()->headerData(column, Qt::Horizontal).toString().contains(QStringLiteral("µm")));

        ChooseLengthUnit(app, QStringLiteral("nm"));
        QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
        QVERIFY2(grid->model()->headerData(column, Qt::Horizontal).toString().contains(QStringLiteral("nm")),
                 qPrintable(grid->model()->headerData(column, Qt::Horizontal).toString()));
        QVERIFY(std::abs(Shown(grid->model()->index(1, column).data().toString()) - 1000 * raw) <= halfDigit);
        QCOMPARE(TableValue(uz), raw);
        QVERIFY(app.Get<QLabel>(QStringLiteral("PositionLabel"))->text().contains(QStringLiteral("nm")));

        QVERIFY(app.Click(QStringLiteral("SphereButton")));  // the current geometry
        QVERIFY(App::WaitForRuns());
        QCOMPARE(ResLines, 1);
        QCOMPARE(table->ShownTable().rows.size(), std::size_t(1));

        QVERIFY(app.Click(QStringLiteral("CylindricalRadioButton")));
        QVERIFY(App::WaitForRuns());
        QCOMPARE(ResLines, 0);
        App::TakeMessages();
        QVERIFY(table->AddResultRow(0.5, 0.2, 0));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(app.Click(QStringLiteral("CartesianRadioButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(!table->isVisible());
        PageDock::Find<TGraphForm>()->AddResults1Click();
        QCOMPARE(ResLines, 1);
        QVERIFY(App::TakeMessages().isEmpty());
    }

    // A unit change shows the graph's step and the intrinsic-stress depth in the new unit, names it
    // in their labels and changes neither physical value; what is typed or stepped is taken in it.
    void stepSizeAndStressDepthFollowTheUnit()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("IntStressTabSheet")));
        QVERIFY(app.Type(QStringLiteral("MaxStressDepthRealEdit"), QStringLiteral("2")));
        QCOMPARE(MaxIntStressDepth, 2.0);
        ChooseLengthUnit(app, QStringLiteral("nm"));
        QVERIFY(app.ShowPage(QStringLiteral("IntStressTabSheet")));
        QVERIFY(app.Get<QLabel>(QStringLiteral("MaxStressDepthLabel"))->text().endsWith(QStringLiteral("(nm)")));
        QCOMPARE(app.Get<TRealEdit>(QStringLiteral("MaxStressDepthRealEdit"))->Value(), 2000.0);
        QCOMPARE(MaxIntStressDepth, 2.0);
        QVERIFY(app.Type(QStringLiteral("MaxStressDepthRealEdit"), QStringLiteral("500")));
        QCOMPARE(MaxIntStressDepth, 0.5);

        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QVERIFY(App::WaitForRuns());
        auto* step = app.Get<TRealEdit>(QStringLiteral("StepSizeRealEdit"));
        QVERIFY(app.Get<QLabel>(QStringLiteral("StepLabel"))->text().endsWith(QStringLiteral("(nm)")));
        QCOMPARE(step->Value(), 100.0);  // the fine step, 0.1 µm
        QVERIFY(app.Click(QStringLiteral("StepSizeUp")));
        QCOMPARE(step->Value(), 200.0);
        // 50 nm typed: the Z button moves the line by 0.05 µm.
        QVERIFY(app.Type(QStringLiteral("StepSizeRealEdit"), QStringLiteral("50")));
        QCOMPARE(step->Value(), 50.0);
        const double z = aPos.Z;
        QVERIFY(app.Click(QStringLiteral("ZPosUp")));
        QVERIFY(std::abs(aPos.Z - (z + 0.05)) < 1e-12);
        QVERIFY(App::WaitForRuns());

        // Shown again, the window starts with the fine step, now in µm.
        ChooseLengthUnit(app, QStringLiteral("µm"));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        QCOMPARE(step->Value(), 0.1);
        QVERIFY(app.Get<QLabel>(QStringLiteral("StepLabel"))->text().endsWith(QStringLiteral("(µm)")));
        QVERIFY(app.ShowPage(QStringLiteral("IntStressTabSheet")));
        QCOMPARE(app.Get<TRealEdit>(QStringLiteral("MaxStressDepthRealEdit"))->Value(), 0.5);
    }

    // What the graph window's mode, plane, position and level controls write into the model is
    // announced once per action, with the kind of change it is.
    void graphModeAndLevelsAreAnnounced()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        auto* levels = PageDock::Find<TGraphForm>()->findChild<QSpinBox*>(QStringLiteral("LevelsSpinEdit"));
        QVERIFY(levels);
        struct Case {
            const char* what;
            std::function<bool()> act;
            Change announced;
            std::function<bool()> written;
        };
        const Case cases[] = {
            {"line position", [&] { return app.Click(QStringLiteral("ZPosUp")); }, Change::PlotRange,
             [] { return aPos.Z > 0; }},
            {"map mode", [&] { return app.Click(QStringLiteral("ContourToolButton")); }, Change::PlotRange,
             [] { return GraphMode == 1; }},
            {"plane", [&] { return app.Click(QStringLiteral("YZPlane")); }, Change::PlotRange,
             [] { return schnitt == YZ; }},
            {"level count",
             [&] {
                 levels->setFocus();
                 QTest::keyClick(levels, Qt::Key_Up);
                 return true;
             },
             Change::Levels, [] { return AnzLevels == 31; }},
            {"automatic levels", [&] { return app.Click(QStringLiteral("AutoLevelsCheckBox")); }, Change::Levels,
             [] { return !AutoLevels; }},
            {"line mode", [&] { return app.Click(QStringLiteral("LineToolButton")); }, Change::PlotRange,
             [] { return GraphMode == 0; }},
        };
        for (const Case& c : cases) {
            QVERIFY(App::WaitForRuns());
            int announced = 0;
            const QMetaObject::Connection listen =
                connect(&ModelDocument::Instance(), &ModelDocument::changed, this,
                        [&](Changes what, quint64) { announced += (what & c.announced) ? 1 : 0; });
            const bool acted = c.act();
            disconnect(listen);
            QVERIFY2(acted && c.written(), c.what);
            QVERIFY2(announced == 1, c.what);
        }
        QVERIFY(App::WaitForRuns());
    }

    // The surface-profile page through the main window: a run leaves no point text or normal line
    // of an earlier point; units, coatings and materials reach its axes, labels, layer list and
    // footer; the result titles name the display unit; its import dialog starts with the 19 header
    // lines the page reads with.
    void profilePageFollowsTheModel()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        auto* f = app.Get<TProfileForm>(QStringLiteral("ProfileForm"));
        QVERIFY(f);
        QVERIFY(!QFileInfo::exists(ProgramPath + QStringLiteral("ImportProfile.ini")));
        QCOMPARE(f->aImport.toplines, 19);
        // h = cos(2πx/100) every 0.5 µm after 19 title lines.
        const QString file = app.folder() + QStringLiteral("/profile.txt");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Text));
            QTextStream t(&out);
            for (int i = 0; i < 19; ++i) t << "title " << i << '\n';
            for (int i = 0; i < 81; ++i) t << i * 0.5 << '\t' << std::cos(2 * std::numbers::pi * i * 0.5 / 100) << '\n';
        }
        QVERIFY(f->ReadProfile(file));
        f->PointSpinEdit->setValue(30);
        const Results::ChartModel& chart = f->chart()->model();
        QCOMPARE(int(chart.find(QStringLiteral("VerticalSeries"))->x.size()), 2);
        QVERIFY(!f->RichEdit1->toPlainText().isEmpty());
        QTest::mouseClick(f->CalculationButton, Qt::LeftButton);  // the main window has one of that name
        QVERIFY(App::WaitForRuns());
        QVERIFY(f->CalculationDone);
        QVERIFY(f->RichEdit1->toPlainText().isEmpty());
        for (const char* name : {"VerticalSeries", "RSurfaceSeries", "RadiusSeries"})
            QVERIFY2(chart.find(QLatin1String(name))->x.empty(), name);
        const double lastX = chart.find(QStringLiteral("ProfileSeries"))->x.back();
        QCOMPARE(lastX, 40.0);

        // nm and N on the settings page; three coatings.
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ResultsTabSheet")));
        QVERIFY(app.Choose(QStringLiteral("LengthUnitBox"), QStringLiteral("nm")));
        QVERIFY(app.Choose(QStringLiteral("ForceUnitBox"), QStringLiteral("N")));
        QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
        QVERIFY(app.Click(QStringLiteral("ThreeRadioButton")));
        QVERIFY(App::WaitForRuns());
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        QCOMPARE(f->LayerComboBox->count(), 4);
        QCOMPARE(f->LayerComboBox->currentText(), QStringLiteral("3"));
        QVERIFY2(chart.axis(Results::BottomAxis).title.endsWith(QStringLiteral("(nm)")),
                 qPrintable(chart.axis(Results::BottomAxis).title));
        QVERIFY2(chart.axis(Results::LeftAxis).title.endsWith(QStringLiteral("(nm)")),
                 qPrintable(chart.axis(Results::LeftAxis).title));
        QCOMPARE(f->XLabel->text(), QStringLiteral("X (nm)"));
        QCOMPARE(chart.find(QStringLiteral("ProfileSeries"))->x.back(), 1000 * lastX);
        const QString top = WideCharsToString(Mat[3].Material), bottom = WideCharsToString(Mat[0].Material);
        QVERIFY2(chart.foot.lines.join(QString()).startsWith(QString::number(Dicken[3] * 1000) + QStringLiteral("nm ")),
                 qPrintable(chart.foot.lines.join(QString())));
        QVERIFY(chart.foot.lines.join(QString()).contains(top));
        QVERIFY(chart.foot.lines.join(QString()).endsWith(QStringLiteral(" on ") + bottom));
        const struct {
            const char* item;
            const char* title;
        } titles[] = {{"Normal force", "Normal force (N)"},
                      {"Effective radius", "Effective radius (nm)"},
                      {"Contact radius", "Contact radius (nm)"},
                      {"Force ratio Ft/Fn", "Force ratio Ft/Fn"}};
        for (const auto& t : titles) {
            QVERIFY(app.Choose(QStringLiteral("ResultComboBox"), QLatin1String(t.item)));
            QCOMPARE(chart.axis(Results::RightAxis).title, QLatin1String(t.title));
        }

        // The import dialog starts from what the page reads with.
        int firstLine = -1;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (!PageDock::Find<TImportLDForm>() || !PageDock::Find<TImportLDForm>()->isVisible()) return;
            firstLine = PageDock::Find<TImportLDForm>()->FirstLine->GetInt();
            PageDock::Find<TImportLDForm>()->reject();
        });
        poll.start(20);
        QTest::mouseClick(f->ImportSpeedButton, Qt::LeftButton);  // the graph window has one of that name
        QCOMPARE(firstLine, 19);
    }

    // Enter moves the focus to the next control in the critical-load, surface-profile,
    // intrinsic-stress and graph windows.
    void enterMovesToTheNextControl()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("SurfaceTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("IntStressTabSheet")));
        QVERIFY(PageDock::Find<TGraphForm>());
        const struct {
            const char* page;
            QWidget* edit;
        } edits[] = {
            {"CapacityTabSheet", app.Get<TCritForm>(QStringLiteral("CritForm"))->RminRealEdit},
            {"SurfaceTabSheet", app.Get<TProfileForm>(QStringLiteral("ProfileForm"))->XPosRealEdit},
            {"IntStressTabSheet", app.Get<TIntStressForm>(QStringLiteral("IntStressForm"))->MaxStressDepthRealEdit},
            {"ProfileTabSheet", PageDock::Find<TGraphForm>()->findChild<TRealEdit*>(QStringLiteral("StepSizeRealEdit"))},
        };
        for (const auto& [what, edit] : edits) {
            QVERIFY2(edit, what);
            QVERIFY(app.ShowPage(QLatin1String(what)));
            QVERIFY(App::WaitForRuns());
            QVERIFY2(edit->isVisible(), what);
            QApplication::setActiveWindow(edit->window());
            edit->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            QVERIFY2(edit->hasFocus(), what);
            QTest::keyClick(edit, Qt::Key_Return);
            QCoreApplication::processEvents();
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now && now != edit, what);
            QVERIFY2(edit->window() == now->window(), what);
        }
    }

    // The critical contact pressure of the half-space does not depend on the radius: the chart
    // shows one value, 2/3 · Y / 0.620 (Hertz, ν 0.3), on an axis from 0.9 to 1.1 times it with labels.
    void constantCriticalPressureHasALabelledAxis()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("CapacityTabSheet")));
        auto* crit = app.Get<TCritForm>(QStringLiteral("CritForm"));
        crit->ParamGroup->findChildren<QAbstractButton*>()[1]->click();
        crit->StepsSpinEdit->setValue(4);
        QTest::mouseClick(crit->Button1, Qt::LeftButton);
        QVERIFY(App::WaitForRuns());
        const Results::ChartModel& chart = ChartOf(crit);
        const Results::Series* s = chart.find(QStringLiteral("Series1"));
        QCOMPARE(int(s->y.size()), 4);
        const double pm = 2.0 / 3.0 * Mat[0].Y / 0.620;
        for (const double y : s->y) QVERIFY2(std::fabs(y / pm - 1) < 0.003, qPrintable(QString::number(y)));
        const Results::Axis& left = chart.axis(Results::LeftAxis);
        QVERIFY(!left.automatic);
        const double mean = (s->y.front() + s->y.back()) / 2;
        QCOMPARE(left.minimum, 0.9 * mean);
        QCOMPARE(left.maximum, 1.1 * mean);
        QVERIFY(left.increment > 0 && (left.maximum - left.minimum) / left.increment >= 2);
    }

    // The optimisation chart shows no legend box while it has no bars; after a run its legend
    // stands at 80 % of the chart's width and 10 % of its height, without a frame.
    void optimisationLegendAtItsPlace()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("OptimizationTabSheet")));
        QVERIFY(PageDock::Find<TOptimForm>());
        QCustomPlot* plot = PageDock::Find<TOptimForm>()->findChild<Results::ChartPlotView*>(QStringLiteral("Chart1"))->plot();
        QVERIFY(!plot->legend->visible());
        QSignalSpy done(PageDock::Find<TOptimForm>(), &TOptimForm::finished);
        QTest::mouseClick(PageDock::Find<TOptimForm>()->Button1, Qt::LeftButton);
        QVERIFY(done.wait(30000));
        QVERIFY(plot->legend->visible());
        App::Shot(QStringLiteral("optimisation.png"));
        QCOMPARE(plot->legend->borderPen().style(), Qt::NoPen);
        const QRect legend = plot->legend->outerRect();
        const int left = std::min(plot->width() * 80 / 100, plot->width() - legend.width() - 2);
        QVERIFY2(std::abs(legend.left() - left) <= 1 && std::abs(legend.top() - plot->height() / 10) <= 1,
                 qPrintable(QStringLiteral("%1,%2 in %3x%4")
                                .arg(legend.left())
                                .arg(legend.top())
                                .arg(plot->width())
                                .arg(plot->height())));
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
        TDataModuleX::Current()->Question = [&](const QString& text, const QString& caption) {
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
            QSqlQuery q(TDataModuleX::Current()->ADOConnection_MaterialsDB.Database());
            return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
        };
        QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
        auto* panel = app.Get(QStringLiteral("DatabasePanel"));
        QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
        TMaterialsForm* materials = PageDock::Find<TMaterialsForm>();
        QVERIFY(materials && materials->isVisible() && materials->DBconnected());
        QVERIFY(app.Click(QStringLiteral("DBSingleCrystalConstRadioButton")));
        QVERIFY(PageDock::Find<TSingleCrystalsForm>() && PageDock::Find<TSingleCrystalsForm>()->isVisible());
        QVERIFY(!materials->isVisible());
        QVERIFY(PageDock::Find<TSingleCrystalsForm>()->height() >= panel->height() - 4);  // not sharing the page
        QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
        QCOMPARE(PageDock::Find<TMaterialsForm>(), materials);  // the same window, brought forward
        QVERIFY(materials->isVisible() && !PageDock::Find<TSingleCrystalsForm>()->isVisible());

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
        TSingleCrystalsForm* crystals = PageDock::Find<TSingleCrystalsForm>();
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
        QVERIFY(PageDock::Find<TMaterialsForm>() && !PageDock::Find<TMaterialsForm>()->isVisible());
        QVERIFY(app.Click(QStringLiteral("DBCloseButton")));
        QTRY_VERIFY(!PageDock::Find<TMaterialsForm>() && !PageDock::Find<TSingleCrystalsForm>());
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
            QVERIFY(app.Click(QStringLiteral("DBMechParamRadioButton")));
            QCOMPARE(shown.size(), 1);
            // At once: the connection waits for a locked database a fraction of a second, not the
            // driver's five seconds.
            const QString options = TDataModuleX::Current()->ADOConnection_MaterialsDB.Database().connectOptions();
            const QRegularExpressionMatch wait =
                QRegularExpression(QStringLiteral("QSQLITE_BUSY_TIMEOUT=(\\d+)")).match(options);
            QVERIFY2(wait.hasMatch() && wait.captured(1).toInt() <= 500, qPrintable(options));
            QVERIFY(PageDock::Find<TMaterialsForm>() && PageDock::Find<TMaterialsForm>()->Grid()->model()->rowCount() == 0);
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
        QVERIFY(PageDock::Find<TMaterialsForm>() && PageDock::Find<TMaterialsForm>()->DBconnected());
        QVERIFY(PageDock::Find<TMaterialsForm>()->Grid()->model()->rowCount() > 10);
        QCOMPARE(shown.size(), 1);
        DatabaseDialogs() = dialogs;
    }

    // A modulus or ratio that reaches the calculation unshown is refused with a word, never computed
    // as a default; the grid's name editor refuses a name beyond 50 characters with a word.
    void undefinedElasticValuesAreRefusedAndLongNamesTold()
    {
        App app;
        App::TakeMessages();
        TensoriaTest::SetUp([] { CurrentModel().Mat[0].E = 0; });
        app.main().NewCalculation();
        QVERIFY(App::WaitForRuns());
        QCOMPARE(App::TakeMessages(), QStringList{QStringLiteral("Young´s modulus of Substrate is undefined!")});
        TensoriaTest::SetUp([] {
            CurrentModel().Mat[0].E = 210;
            CurrentModel().Mat[0].n = 0.5;
        });
        app.main().NewCalculation();
        QVERIFY(App::WaitForRuns());
        QCOMPARE(App::TakeMessages(),
                 QStringList{QStringLiteral("Poisson´s ratio of Substrate: 0.5\nMin: 0.01   Max: 0.49999")});
        TensoriaTest::SetUp([] { CurrentModel().Mat[0].n = 0.3; });

        QLineEdit* editor = OpenCellEditor(app.Get<QTableWidget>(QStringLiteral("MatNextGrid")), 0, 1);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QString(60, u'w'));
        QCOMPARE(editor->text().size(), 50);
        QVERIFY(editor->property("nameTooLong").toBool());
    }
};

QTEST_MAIN(CrossWindows)
#include "test_app_cross_windows.moc"

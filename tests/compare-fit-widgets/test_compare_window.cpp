// The comparison window: chart copies with error bars, the text export read back, the question on
// disagreeing axes, scale and offset on the shown series, side swap with titles, removal by the
// menu's curve number, a re-show that keeps the curves, and the hand-over to the fit window.

#include "ApplicationState.h"
#include "../support/ShippedLanguage.h"
#include "PageDock.h"

#include "ChartPlotView.h"
#include "ChartRegistry.h"
#include "ChartWindowFrame.h"
#include "Compare2D.h"
#include "FileUi.h"
#include "FitFormular.h"
#include "FormTranslation.h"
#include "GraphCommander.h"
#include "GraphExportFrame.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "ToolWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <memory>

using Results::ChartModel;
using Results::Series;
using Results::SeriesKind;

namespace {

// Drives TCompareGraph as a user would: the tests build a ChartModel from the small helpers, hand
// it to the window directly, through the commander or by way of a text file, and read the outcome
// from kanz(), curves() and the window's own chart model. Inside the window curves go by number,
// Series1 and ErrorSeries1, whatever the source called them. Setting a control is mostly followed
// by an explicit call of its handler, so the value must be in place first. Dialogs go to one
// shared recorder, whose answers have to be queued before the call that asks.
Series Line(const QString& name, const QString& title, std::vector<double> x, std::vector<double> y)
{
    Series s;
    s.kind = SeriesKind::Line;
    s.name = name;
    s.title = title;
    s.x = std::move(x);
    s.y = std::move(y);
    return s;
}

// Copies x and y, because callers reuse the vectors of the line the bars belong to; only the error
// values are moved in. Callers pass one error value per point.
Series Errors(const std::vector<double>& x, const std::vector<double>& y, std::vector<double> e, bool active = true)
{
    Series s;
    s.kind = SeriesKind::ErrorBar;
    s.name = QStringLiteral("Err");
    s.x = x;
    s.y = y;
    s.error = std::move(e);
    s.active = active;
    return s;
}

// Two charts built with the defaults agree on their axes and can be combined without a question;
// another bottom or left title provokes it. The title has two lines so that a test can tell
// whether just the first is taken over.
ChartModel Chart(QString bottom = QStringLiteral("Depth (nm)"), QString left = QStringLiteral("Load (mN)"))
{
    ChartModel m;
    m.title.lines = {QStringLiteral("First title"), QStringLiteral("second line")};
    m.axis(Results::BottomAxis).title = bottom;
    m.axis(Results::LeftAxis).title = left;
    return m;
}

// Returns null when no series has that name, which the removal test relies on. After an action
// that may rebuild the model the tests look the series up again instead of keeping the pointer.
const Series* Find(const TCompareGraph& w, const QString& name) { return w.chart()->model().find(name); }

}  // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once ahead of the tests, since they compare messages and captions literally.
    void initTestCase() { RessourceStringUnit::SetDefaultResourceStrings(true); }
    void init()
    {
        // One recorder serves all tests. Without clearing it, questions and messages of an earlier
        // test would be counted again, and checks such as "exactly one question" would fail.
        ui.Clear();
        ConfigFilesUnit::SetFileUi(&ui);
    }
    // The global pointer refers to a member of this test object, so it is withdrawn before that
    // object goes away.
    void cleanup() { ConfigFilesUnit::SetFileUi(nullptr); }

    void copiedLineWithActiveErrorSeriesIsOneCurveWithErrorBars()
    {
        TCompareGraph w;
        w.show();
        ChartModel m = Chart();
        const std::vector<double> x{1, 2, 3}, y{10, 20, 30};
        m.series.push_back(Line(QStringLiteral("S1"), QStringLiteral("Measured"), x, y));
        m.series.push_back(Errors(x, y, {0.5, 1, 1.5}));
        w.CopyToCompareGraph(m);
        // Two series go in but kanz() counts curves: the error series shares the line's points and
        // is folded into it as its error bars.
        QCOMPARE(w.kanz(), 1);
        QVERIFY(w.ErrorBarCheckBox->isEnabled() && w.ErrorBarCheckBox->isChecked());
        const Series* line = Find(w, QStringLiteral("Series1"));
        const Series* err = Find(w, QStringLiteral("ErrorSeries1"));
        QVERIFY(line && err);
        QCOMPARE(line->title, QStringLiteral("Measured"));
        QVERIFY(err->active);
        QCOMPARE(err->error, (std::vector<double>{0.5, 1, 1.5}));
        // The first chart's first title line becomes the only title line; its axis titles come along.
        QCOMPARE(w.chart()->model().title.lines, QStringList{QStringLiteral("First title")});
        QCOMPARE(w.chart()->model().axis(Results::BottomAxis).title, QStringLiteral("Depth (nm)"));

        // An error series of one point is no partner: two curves, no error bars.
        TCompareGraph w2;
        w2.show();
        ChartModel one = Chart();
        one.series.push_back(Line(QStringLiteral("S1"), QStringLiteral("a"), x, y));
        one.series.push_back(Errors({1}, {10}, {0.5}));
        w2.CopyToCompareGraph(one);
        QCOMPARE(w2.kanz(), 2);
        QVERIFY(!w2.ErrorBarCheckBox->isChecked());
    }

    void disagreeingAxisAsksAndNoAddsNothing()
    {
        TCompareGraph w;
        w.show();
        ChartModel a = Chart();
        a.series.push_back(Line(QStringLiteral("S1"), QStringLiteral("a"), {0, 1}, {0, 1}));
        w.CopyToCompareGraph(a);
        // Just the bottom title differs, "Time (s)" against "Depth (nm)", while the left one stays
        // the same: one disagreeing axis is enough to ask.
        ChartModel b = Chart(QStringLiteral("Time (s)"));
        b.title.lines = {QStringLiteral("Other")};
        b.series.push_back(Line(QStringLiteral("S1"), QStringLiteral("b"), {0, 1}, {0, 1}));
        // False stands for No and must be queued before the copy, which asks while it runs.
        ui.questionAnswers = {false};
        w.CopyToCompareGraph(b);
        // A total of one also proves that the first copy, into the empty window, asked nothing.
        QCOMPARE(ui.questions.size(), std::size_t(1));
        QVERIFY(ui.questions[0].text.startsWith(QStringLiteral("X or Y axis does not agree")));
        QCOMPARE(ui.questions[0].caption, QStringLiteral("Please confirm"));
        QCOMPARE(w.kanz(), 1);
        // The same chart again, now with Yes: the count goes from 1 to 2, so the earlier refusal
        // left nothing behind that blocks it.
        ui.questionAnswers = {true};
        w.CopyToCompareGraph(b);
        QCOMPARE(w.kanz(), 2);
        // A second chart leaves the title.
        QCOMPARE(w.chart()->model().title.lines, QStringList{QStringLiteral("First title")});
    }

    void commanderTextExportIsReadBackTheSame()
    {
        QTemporaryDir dir;
        GraphCommander::TCommanderForm commander;
        Results::ChartDocument doc;
        Results::ChartPlotView view;
        view.setDocument(&doc);
        // The curves have 3 and 4 points, so the text has to keep a length for each curve. The
        // values need at most five decimals, which fits the tolerance of 5e-6 used below.
        const std::vector<double> x1{0.5, 1.25, 2}, y1{1.5, -2.125, 3.33333}, x2{1, 2, 3, 4}, y2{10, 20, 25, 27.5};
        doc.update([&](ChartModel& m) {
            m = Chart(QStringLiteral("Depth (nm)"), QStringLiteral("Load (mN)"));
            // Left is inverted and right is not, so a reader that mixes up the axes or drops the
            // flag is caught.
            m.axis(Results::LeftAxis).inverted = true;
            m.axis(Results::RightAxis).visible = true;
            m.axis(Results::RightAxis).title = QStringLiteral("Stiffness");
            m.series.push_back(Line(QStringLiteral("S1"), QStringLiteral("Left curve"), x1, y1));
            Series right = Line(QStringLiteral("S2"), QStringLiteral("Right curve"), x2, y2);
            right.verticalAxis = 1;
            m.series.push_back(right);
            Series e = Errors(x2, y2, {0.25, 0.5, 0.75, 1});
            // The bars must sit on the same side as their line, here the right axis, to be its
            // partner.
            e.verticalAxis = 1;
            m.series.push_back(e);
        });
        const QString file = dir.filePath(QStringLiteral("two.txt"));
        // The export asks for a file name; this queued answer stands in for the user's choice.
        ui.fileAnswers = {file};
        commander.GraphExport(3, &doc, &view, QStringLiteral("Graph"));
        QVERIFY(QFile::exists(file));

        TCompareGraph w;
        w.show();
        w.FillSeries(1, {file});
        // The description may be evaluated even when the check passes, so the empty list is
        // handled before messages[0] is touched.
        QVERIFY2(ui.messages.empty(), ui.messages.empty() ? "" : qPrintable(ui.messages[0].text));
        // Three series were written, yet two curves come back: the error series returns as the
        // error values of curve 2 and not as a curve of its own.
        QCOMPARE(w.kanz(), 2);
        const auto& c1 = w.curves().Curve(1);
        const auto& c2 = w.curves().Curve(2);
        QCOMPARE(c1.title, QStringLiteral("Left curve"));
        QCOMPARE(c2.title, QStringLiteral("Right curve"));
        QCOMPARE(c1.verticalAxis, 0);
        QCOMPARE(c2.verticalAxis, 1);
        QCOMPARE(c1.x.size(), x1.size());
        QCOMPARE(c2.x.size(), x2.size());
        for (std::size_t i = 0; i < x1.size(); ++i) {
            // The numbers went through decimal text, so they are compared within a tolerance and
            // not for equality.
            QVERIFY(std::abs(c1.x[i] - x1[i]) <= 5e-6 && std::abs(c1.y[i] - y1[i]) <= 5e-6);
        }
        QCOMPARE(c2.error.size(), x2.size());
        for (std::size_t i = 0; i < x2.size(); ++i) {
            QVERIFY(std::abs(c2.x[i] - x2[i]) <= 5e-6 && std::abs(c2.y[i] - y2[i]) <= 5e-6);
            // 0.25 * (i + 1) rebuilds the exported errors: 0.25, 0.5, 0.75 and 1.
            QVERIFY(std::abs(c2.error[i] - 0.25 * double(i + 1)) <= 5e-6);
        }
        const ChartModel& m = w.chart()->model();
        QCOMPARE(m.axis(Results::BottomAxis).title, QStringLiteral("Depth (nm)"));
        QCOMPARE(m.axis(Results::LeftAxis).title, QStringLiteral("Load (mN)"));
        QCOMPARE(m.axis(Results::RightAxis).title, QStringLiteral("Stiffness"));
        QVERIFY(m.axis(Results::LeftAxis).inverted);
        QVERIFY(!m.axis(Results::RightAxis).inverted);
        QVERIFY(m.axis(Results::RightAxis).visible);
        QVERIFY(w.ErrorBarCheckBox->isChecked());
        // The bars take the number of their curve, hence ErrorSeries2 although no ErrorSeries1 was
        // read.
        QVERIFY(Find(w, QStringLiteral("ErrorSeries2"))->active);
    }

    void commanderCopyActionCreatesTheWindowAndRegistersIt()
    {
        GraphCommander::TCommanderForm commander;
        Results::ChartDocument doc;
        doc.update([](ChartModel& m) {
            m = Chart();
            m.series.push_back(Line(QStringLiteral("S1"), QStringLiteral("a"), {0, 1}, {2, 3}));
        });
        // The commander asks at the chart register; its listener (the main window) copies.
        const QMetaObject::Connection link =
            connect(&TChartRegistry::Instance(), &TChartRegistry::compareAsked, this, [&doc](QObject* chart) {
                // A failing QCOMPARE returns from the lambda alone, so the copy is skipped and the
                // checks after the export fail too.
                QCOMPARE(chart, &doc);
                CopyToCompareWindow(doc.model());
            });
        // No comparison window may exist yet; otherwise the one found afterwards would not prove
        // that the copy created it.
        QVERIFY(!PageDock::Find<TCompareGraph>());
        commander.GraphExport(2, &doc, nullptr, QStringLiteral("Graph"));
        // The lambda holds doc by reference while the register outlives this test, so the link is
        // cut before doc goes out of scope.
        disconnect(link);
        QVERIFY(PageDock::Find<TCompareGraph>());
        QCOMPARE(PageDock::Find<TCompareGraph>()->kanz(), 1);
        // The commander now points at the chart of the new window and no longer at the source
        // document.
        QCOMPARE(commander.MyChart(), PageDock::Find<TCompareGraph>()->chart());
        // No local variable owns this window. Deleting it keeps it out of later tests, and the
        // next check shows that it also leaves the dock.
        delete PageDock::Find<TCompareGraph>();
        QVERIFY(!PageDock::Find<TCompareGraph>());
    }

    void scaleOffsetAndRemovalWorkOnTheShownSeries()
    {
        TCompareGraph w;
        w.show();
        ChartModel m = Chart(QStringLiteral("X"), QStringLiteral("Y"));
        // The y values are all negative, so scaling has to go by the largest magnitude, 8, and not
        // by the maximum, -2.
        m.series.push_back(Line(QStringLiteral("A"), QStringLiteral("a"), {0, 2, 4}, {-8, -4, -2}));
        m.series.push_back(Line(QStringLiteral("B"), QStringLiteral("b"), {0, 1}, {1, 2}));
        m.series.push_back(Line(QStringLiteral("C"), QStringLiteral("c"), {0, 1}, {5, 6}));
        w.CopyToCompareGraph(m);
        QCOMPARE(w.kanz(), 3);
        QVERIFY(w.OffsetRealEdit->isEnabled());

        // Choice 3 scales both axes, each curve by its own largest magnitude: x / 4 gives 0, 0.5,
        // 1 and y / 8 gives -1, -0.5, -0.25, with the sign kept.
        w.ScaleRadioGroup->setItemIndex(3);
        w.ScaleRadioGroupClick();
        QCOMPARE(Find(w, QStringLiteral("Series1"))->x, (std::vector<double>{0, 0.5, 1}));
        QCOMPARE(Find(w, QStringLiteral("Series1"))->y, (std::vector<double>{-1, -0.5, -0.25}));
        QCOMPARE(w.chart()->model().axis(Results::BottomAxis).title, QStringLiteral("Scaled X"));
        QCOMPARE(w.chart()->model().axis(Results::LeftAxis).title, QStringLiteral("Scaled Y"));

        w.OffsetRealEdit->SetValue(1);
        w.OffsetRealEditExit();
        QCOMPARE(Find(w, QStringLiteral("Series3"))->x, (std::vector<double>{4, 4 + 1}));  // 2 * 2 * 1, X factor 1
        // Scaling and offset are undone separately, and the raw values must return exactly, so
        // neither may alter the stored data for good.
        w.ScaleRadioGroup->setItemIndex(0);
        w.ScaleRadioGroupClick();
        w.OffsetRealEdit->SetValue(0);
        w.OffsetRealEditExit();
        QCOMPARE(Find(w, QStringLiteral("Series1"))->x, (std::vector<double>{0, 2, 4}));
        QCOMPARE(Find(w, QStringLiteral("Series3"))->x, (std::vector<double>{0, 1}));
        QCOMPARE(w.chart()->model().axis(Results::BottomAxis).title, QStringLiteral("X"));

        // Removal takes the curve number from the action, whatever its caption reads.
        w.RemoveGraph1->setData(2);
        w.RemoveGraph1->setText(QStringLiteral("Graph entfernen 9"));
        w.RemoveGraph1Click();
        QCOMPARE(w.kanz(), 2);
        // Curves behind the removed one move up: c was number 3 and is now Series2, so the name
        // Series3 disappears and one check box fewer remains.
        QCOMPARE(Find(w, QStringLiteral("Series2"))->title, QStringLiteral("c"));
        QCOMPARE(Find(w, QStringLiteral("Series2"))->color, QColor(255, 0, 0));
        QVERIFY(!Find(w, QStringLiteral("Series3")));
        QCOMPARE(w.serBoxes.size(), std::size_t(2));
    }

    void startAtZeroAndTheCurveLimit()
    {
        TCompareGraph w;
        w.show();
        ChartModel m = Chart();
        // With all values below zero, an axis starting at zero has zero as its upper end, which is
        // the case tested here.
        m.series.push_back(Line(QStringLiteral("A"), QStringLiteral("a"), {-3, -1}, {-8, -2}));
        w.CopyToCompareGraph(m);
        w.ZeroCheckBox->setChecked(true);
        w.ZeroCheckBoxClick();
        const Results::Axis& left = w.chart()->model().axis(Results::LeftAxis);
        const Results::Axis& bottom = w.chart()->model().axis(Results::BottomAxis);
        QVERIFY(!left.automatic && !bottom.automatic);
        QCOMPARE(left.maximum, 0.0);
        QCOMPARE(bottom.maximum, 0.0);
        // The other end follows the curves: the view reaches their lowest values.
        QVERIFY(left.minimumFollowsData && bottom.minimumFollowsData);
        QVERIFY(!left.maximumFollowsData && !bottom.maximumFollowsData);
        QCustomPlot* plot = w.CompareChart->plot();
        // The plot itself is checked besides the model, as the range following the data is worked
        // out there.
        QCOMPARE(plot->yAxis->range().upper, 0.0);
        QVERIFY(plot->yAxis->range().lower <= -8 && plot->xAxis->range().lower <= -3);
        w.ZeroCheckBox->setChecked(false);
        w.ZeroCheckBoxClick();
        QVERIFY(w.chart()->model().axis(Results::LeftAxis).automatic);

        // Beyond 2000 curves nothing is added; the warning comes once.
        for (int k = 2; k <= Compare2D::CompareCurves::MaxCurves; ++k) QVERIFY(w.AddSeries({}));
        // The copied curve is number 1, so the loop from 2 to MaxCurves fills the window. Two
        // refused calls are needed to show that the second one stays silent.
        QVERIFY(!w.AddSeries({}));
        QVERIFY(!w.AddSeries({}));
        QCOMPARE(w.kanz(), 2000);
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QCOMPARE(ui.messages[0].text, QStringLiteral("Maximum curve number exceeded!"));
    }

    void sideSwapCarriesTheAxisTitles()
    {
        TCompareGraph w;
        w.show();
        ChartModel m = Chart(QStringLiteral("X"), QStringLiteral("Hardness"));
        // Left and right start with opposite settings, so title, inversion and visibility must
        // each visibly change sides.
        m.axis(Results::LeftAxis).inverted = true;
        m.axis(Results::RightAxis).visible = false;
        m.series.push_back(Line(QStringLiteral("A"), QStringLiteral("a"), {0, 1}, {1, 2}));
        w.CopyToCompareGraph(m);
        QVERIFY(w.LeftRightSpeedButton->isEnabled());
        w.LeftRightSpeedButtonClick();
        const ChartModel& c = w.chart()->model();
        QCOMPARE(w.curves().Curve(1).verticalAxis, 1);
        QCOMPARE(Find(w, QStringLiteral("Series1"))->verticalAxis, 1);
        QCOMPARE(c.axis(Results::RightAxis).title, QStringLiteral("Hardness"));
        QVERIFY(c.axis(Results::RightAxis).inverted);
        QVERIFY(c.axis(Results::RightAxis).visible);
        // The only curve has moved to the right, which leaves the left axis without one, so it is
        // hidden.
        QVERIFY(!c.axis(Results::LeftAxis).visible);
    }

    void reShowKeepsTheCurvesAndUncheckingLeavesNoChoice()
    {
        TCompareGraph w;
        w.show();
        ChartModel m = Chart();
        m.series.push_back(Line(QStringLiteral("A"), QStringLiteral("a"), {0, 1}, {1, 2}));
        m.series.push_back(Line(QStringLiteral("B"), QStringLiteral("b"), {0, 1}, {1, 3}));
        w.CopyToCompareGraph(m);
        w.hide();
        w.show();  // the main window re-shows its windows after a language change
        QCOMPARE(w.kanz(), 2);
        QCOMPARE(Find(w, QStringLiteral("Series2"))->y, (std::vector<double>{1, 3}));
        // click() toggles the box and emits clicked as a user would, so no handler call is needed.
        // Box 0 belongs to curve 1.
        w.serBoxes[0]->click();
        // With one of two curves off, no entry of the group applies, which is index -1. The series
        // stays in the model and is merely inactive.
        QCOMPARE(w.AllSer->itemIndex(), -1);
        QVERIFY(!Find(w, QStringLiteral("Series1"))->active);
        QVERIFY(Find(w, QStringLiteral("Series2"))->active);
    }

    void curveHandedToTheFitWindowGivesSlopeAndIntercept()
    {
        TCompareGraph w;
        w.show();
        ChartModel m = Chart(QStringLiteral("Depth"), QStringLiteral("Load"));
        std::vector<double> x, y;
        // Eight points lying exactly on a line, so the fit must give back the slope and intercept
        // without scatter.
        for (int i = 0; i < 8; ++i) {
            x.push_back(0.5 + i);
            y.push_back(2.5 * (0.5 + i) - 1.75);  // slope 2.5, intercept -1.75
        }
        m.series.push_back(Line(QStringLiteral("A"), QStringLiteral("line"), x, y));
        w.CopyToCompareGraph(m);
        TFitForm fit;  // no main window answers: the curve goes to the fit window there is
        w.CurveNo->setValue(1);
        w.GraphExportFrame1->CopyCompareButton()->click();
        QCOMPARE(fit.data().Rows(), 8);
        QCOMPARE(fit.chart()->model().axis(Results::BottomAxis).title, QStringLiteral("Depth"));
        QCOMPARE(fit.chart()->model().axis(Results::LeftAxis).title, QStringLiteral("Load"));
        // The range end moves to the last point, so the calculation covers the whole curve without
        // further input.
        QCOMPARE(fit.PointTo->value(), 8);
        fit.CalcButtonClick();
        const QString memo = fit.Memo1->toPlainText();
        QVERIFY2(memo.contains(QStringLiteral("const.:\t-1.75")), qPrintable(memo));
        QVERIFY2(memo.contains(QStringLiteral("x:\t2.5")), qPrintable(memo));
        // The X field is left as it stands; -1.75 is the line's value at x = 0.
        fit.ExtrapolateButtonClick();
        QVERIFY(std::abs(fit.Yextrap->Value() - (-1.75)) < 1e-9);
    }

    void languageChangeTranslatesAndKeepsTheCurves()
    {
        ShippedLanguage language(QStringLiteral(TENSORIA_UI_DATA "/LanguageDB_forms.txt"));
        QVERIFY2(language.error.isEmpty(), qPrintable(language.error));

        TCompareGraph w;
        w.show();
        ChartModel m = Chart();
        m.series.push_back(Line(QStringLiteral("A"), QStringLiteral("a"), {0, 1}, {1, 2}));
        w.CopyToCompareGraph(m);
        // 1 is German and 0 English here. The variable is set before the announcement, because the
        // windows are told of the change only by the latter.
        Parameter::ProgramLanguage = 1;
        Parameter::ApplicationState::Instance().announceLanguage();  // the switch reaches the open window
        QCOMPARE(w.windowTitle(), QStringLiteral("Vergleich"));
        QCOMPARE(w.LeftRightSpeedButton->text(), QStringLiteral("Links  <---->  Rechts"));
        QCOMPARE(w.ScaleRadioGroup->title(), QStringLiteral("Auf 1 skalieren"));
        QCOMPARE(w.OffsetLabel->text(), QStringLiteral("Versatz"));
        QCOMPARE(w.kanz(), 1);
        QCOMPARE(Find(w, QStringLiteral("Series1"))->y, (std::vector<double>{1, 2}));
        w.hide();
        w.show();  // shown again: the curves stay
        QCOMPARE(w.kanz(), 1);
        // The language is global, so it goes back to English for whatever runs next as well as for
        // the check below.
        Parameter::ProgramLanguage = 0;
        Parameter::ApplicationState::Instance().announceLanguage();
        QCOMPARE(w.LeftRightSpeedButton->text(), QStringLiteral("Left  <---->  Right"));
    }

private:
    ConfigFilesUnit::RecordingFileUi ui;
};

QTEST_MAIN(CompareWindowTest)
#include "test_compare_window.moc"

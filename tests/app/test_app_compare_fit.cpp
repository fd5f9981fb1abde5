// The comparison window and the curve-fit window as a user reaches them from the main window:
// curves from files and from the graph window, the axis and legend controls, the hand-over of a
// curve to the fit window, and a fit that must give back the straight line the data were made of.

#include "AppHarness.h"
#include "PageDock.h"

#include "ChartPlotView.h"
#include "Compare2D.h"
#include "EConvertForm.h"
#include "FitFormular.h"
#include "GraphCommander.h"
#include "GraphExportFrame.h"
#include "GraphWindow.h"
#include "RessourceStringUnit.h"
#include "ToolWidgets.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>

#include <qcustomplot.h>

#include <cmath>

using AppTest::App;

namespace {

constexpr double kIntercept = 3, kSlope = 2;  // the straight line of the column file, x = 0..10

QString WriteText(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) return {};
    return path;
}

// A data line of a column file (the reader takes lines of six characters and more).
QString Row(double x, double y, double e = -1)
{
    const auto n = [](double v) { return QString::number(v, 'f', 3); };
    return n(x) + u'\t' + n(y) + (e >= 0 ? u'\t' + n(e) : QString()) + u'\n';
}

// Clicks item i of a radio group as the user does.
void ClickItem(Tools::RadioGroup* group, int i)
{
    const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
    QVERIFY(i < items.size());
    QTest::mouseClick(items[i], Qt::LeftButton, {}, QPoint(6, items[i]->height() / 2));
    QCoreApplication::processEvents();
}

void ClickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QCoreApplication::processEvents();
}

QCustomPlot* PlotOf(TCompareGraph* w) { return w->CompareChart->plot(); }

}  // namespace

class AppCompareFitTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RessourceStringUnit::SetDefaultResourceStrings(true); }
    void cleanup()
    {
        delete PageDock::Find<TCompareGraph>();  // a free window: it outlives the main window of the case
        delete PageDock::Find<TFitForm>();
    }

    void comparisonWindowFromTheToolbar()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("CompareSpeedButton")));
        TCompareGraph* w = PageDock::Find<TCompareGraph>();
        QVERIFY(w && w->isVisible());
        // It opens on the screen: below three title bars, its whole height on it.
        const QRect screen = w->screen()->availableGeometry();
        QVERIFY2(w->geometry().top() >= screen.top() + 60, qPrintable(QString::number(w->geometry().top())));
        QVERIFY(w->geometry().bottom() <= screen.bottom());
        QCOMPARE(w->GraphExportFrame1->CopyCompareButton()->text(), QStringLiteral("Fit"));

        // A column file of two columns: one curve, titled as it was set up.
        const QString line = app.folder() + QStringLiteral("/line.txt");
        QString text;
        for (int i = 0; i <= 10; ++i) text += Row(i, kIntercept + kSlope * i);
        w->FillSeries(1, {WriteText(line, text)});
        QCOMPARE(w->kanz(), 1);
        QCOMPARE(w->curves().Curve(1).title, QStringLiteral("Graph1"));
        QCustomPlot* plot = PlotOf(w);

        // Start at (0,0): the axes begin at 0 and their other end keeps following the curves.
        ClickBox(w->ZeroCheckBox);
        QCOMPARE(plot->yAxis->range().lower, 0.0);
        QVERIFY(plot->yAxis->range().upper >= kIntercept + 10 * kSlope);
        ClickItem(w->ScaleRadioGroup, 2);  // "Y-axis": the curve now ends at 1
        QCOMPARE(plot->yAxis->range().lower, 0.0);
        QVERIFY2(plot->yAxis->range().upper >= 1 && plot->yAxis->range().upper <= 1.25,
                 qPrintable(QString::number(plot->yAxis->range().upper)));
        ClickItem(w->ScaleRadioGroup, 0);
        ClickBox(w->ZeroCheckBox);

        // Everything on the right axis: the left axis goes, and its grid with it. The right axis
        // reads in red.
        QVERIFY(app.Click(QStringLiteral("LeftRightSpeedButton")));
        QVERIFY(plot->yAxis2->visible());
        QCOMPARE(plot->yAxis2->tickLabelColor(), QColor(Qt::red));
        QCOMPARE(plot->yAxis2->labelColor(), QColor(Qt::red));
        QCOMPARE(plot->yAxis->tickLabelColor(), QColor(Qt::black));
        App::Shot(QStringLiteral("comparison_right.png"));
        QVERIFY(!plot->yAxis->visible());
        QVERIFY(!plot->yAxis->grid()->visible());
        QVERIFY(app.Click(QStringLiteral("LeftRightSpeedButton")));
        QVERIFY(plot->yAxis->visible() && plot->yAxis->grid()->visible());

        // Sizing the window: its caption gives the chart's size until the mouse leaves.
        w->resize(w->width() + 40, w->height());
        QCoreApplication::processEvents();
        QVERIFY2(w->windowTitle().startsWith(QStringLiteral("Comparison   ")) &&
                     w->windowTitle().endsWith(QStringLiteral("  X  %1").arg(w->CompareChart->height())),
                 qPrintable(w->windowTitle()));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
        QCOMPARE(w->windowTitle(), QStringLiteral("Comparison"));

        // The legend inside the plot area, or beside it.
        QVERIFY(plot->legend->layout() != plot->plotLayout());
        ClickBox(w->InOut);
        QVERIFY(plot->legend->layout() == plot->plotLayout());
        ClickBox(w->InOut);
        QVERIFY(plot->legend->layout() != plot->plotLayout());

        // Three columns with error bars: the axis reaches the top of the highest bar.
        w->chooseColumns = [](int, Parameter::TMatrixCol& c) {
            c.all = true, c.gno = 1, c.sets = 1, c.withError = true;
            return true;
        };
        const QString errors = app.folder() + QStringLiteral("/errors.txt");
        w->FillSeries(1, {WriteText(errors, Row(1, 10, 8) + Row(2, 20, 8) + Row(3, 40, 8))});
        QCOMPARE(w->kanz(), 2);
        QVERIFY(w->ErrorBarCheckBox->isChecked());
        QVERIFY2(plot->yAxis->range().upper >= 48, qPrintable(QString::number(plot->yAxis->range().upper)));
        // Every bar's end caps lie wholly inside the plot area: the top cap of the highest bar and
        // the caps of the first bar, half a cap left of its point.
        const auto capsInside = [plot] {
            plot->replot();
            const QRect area = plot->axisRect()->rect();
            auto* bars = qobject_cast<QCPErrorBars*>(plot->plottable(plot->plottableCount() - 1));
            if (!bars) return false;
            const double half = bars->whiskerWidth() / 2, pen = bars->pen().widthF();
            return plot->yAxis->coordToPixel(48) - pen >= area.top() &&
                   plot->xAxis->coordToPixel(1) - half - pen >= area.left() - 0.01 &&
                   plot->xAxis->coordToPixel(3) + half + pen <= area.right() + 1.01;
        };
        QVERIFY(capsInside());
        App::Shot(QStringLiteral("comparison.png"));
        ClickBox(w->ZeroCheckBox);  // the end that follows the curves reaches the bars as well
        QCOMPARE(plot->yAxis->range().lower, 0.0);
        QVERIFY2(plot->yAxis->range().upper >= 48, qPrintable(QString::number(plot->yAxis->range().upper)));
        QVERIFY(capsInside());

        // A drag to the lower right zooms into its rectangle; one to the upper left undoes it.
        const QRect area = plot->axisRect()->rect();
        const QPoint from = area.topLeft() + QPoint(area.width() / 4, area.height() / 4);
        const QPoint to = area.center();
        const double xFrom = plot->xAxis->pixelToCoord(from.x()), xTo = plot->xAxis->pixelToCoord(to.x());
        const Results::Axis unzoomed = w->chart()->model().axis(Results::BottomAxis);
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        QTest::mouseMove(plot, to);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
        QVERIFY(std::fabs(plot->xAxis->range().lower - xFrom) < 1e-9 * std::fabs(xTo - xFrom));
        QVERIFY(std::fabs(plot->xAxis->range().upper - xTo) < 1e-9 * std::fabs(xTo - xFrom));
        QTest::mousePress(plot, Qt::LeftButton, {}, to);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, from);
        QCOMPARE(plot->yAxis->range().lower, 0.0);  // "Start at (0,0)" holds again
        const Results::Axis& back = w->chart()->model().axis(Results::BottomAxis);
        QVERIFY(!back.unzoomed && back.automatic == unzoomed.automatic && back.minimum == unzoomed.minimum &&
                back.maximumFollowsData == unzoomed.maximumFollowsData);
        ClickBox(w->ZeroCheckBox);

        // A chart whose bottom axis is labelled by texts is refused beside curves labelled by values.
        Results::ChartModel bars;
        bars.axis(Results::BottomAxis).title = QStringLiteral("X axis");
        bars.axis(Results::LeftAxis).title = QStringLiteral("Y axis");
        w->chart()->update([](Results::ChartModel& m) {
            m.axis(Results::BottomAxis).labelStyle = Results::AxisLabelStyle::Values;
        });
        bars.axis(Results::BottomAxis).labelStyle = Results::AxisLabelStyle::Text;
        Results::Series& s = bars.add(Results::SeriesKind::Line, QStringLiteral("Series1"), QStringLiteral("Bars"));
        s.x = {1, 2};
        s.y = {1, 2};
        App::TakeMessages();
        w->CopyToCompareGraph(bars);
        QCOMPARE(w->kanz(), 2);
        QCOMPARE(App::TakeMessages(), QStringList{RessourceStringUnit::Compare_DifferentXStyle});
    }

    // The comparison window's "Fit" button says, in each language, that it hands the curve of the
    // chosen number to the fit window (not the export frame's "Add graph to comparison window").
    void fitButtonHintInBothLanguages()
    {
        const char* hints[] = {"Transfer curve with selected number to fit window ",
                               "Kurve mit der gewählten Nummer ins Fitfenster übertragen "};
        for (int language : {0, 1}) {
            App app(language);
            QVERIFY(app.Click(QStringLiteral("CompareSpeedButton")));
            TCompareGraph* w = PageDock::Find<TCompareGraph>();
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->GraphExportFrame1->CopyCompareButton()->text(), QStringLiteral("Fit"));
            QCOMPARE(w->GraphExportFrame1->CopyCompareButton()->toolTip(), QString::fromUtf8(hints[language]));
            delete w;
        }
    }

    void curveHandedToTheFitWindowIsFittedBack()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("CompareSpeedButton")));
        TCompareGraph* w = PageDock::Find<TCompareGraph>();
        QString text;
        for (int i = 1; i <= 11; ++i) text += Row(i, kIntercept + kSlope * i);
        w->FillSeries(1, {WriteText(app.folder() + QStringLiteral("/line.txt"), text)});
        w->CurveNo->setValue(1);
        QTest::mouseClick(w->GraphExportFrame1->CopyCompareButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        TFitForm* fit = PageDock::Find<TFitForm>();
        QVERIFY(fit && fit->isVisible());
        // The fit window the user sees: docked on the tools page, which comes to the front with
        // "Fit window" chosen.
        QCOMPARE(fit->parentWidget(), app.Get(QStringLiteral("ToolsPanel")));
        QCOMPARE(app.Get<QTabWidget>(QStringLiteral("PageControl1"))->currentWidget(),
                 app.Get(QStringLiteral("ToolsTabSheet")));
        QVERIFY(app.Get<QCheckBox>(QStringLiteral("FitRadioButton"))->isChecked());
        QCOMPARE(fit->data().Rows(), 11);
        QCOMPARE(fit->YModBox->itemText(1), QStringLiteral("Square (Y)"));
        QCOMPARE(fit->XModBox->itemText(1), QStringLiteral("Square (X)"));

        // Formula 1 over all points gives back intercept and slope; at X = 0 the intercept.
        QVERIFY(app.Choose(QStringLiteral("FitComboBox"), QStringLiteral("1")));
        QVERIFY(app.Click(QStringLiteral("CalcButton")));
        const FitMath::TCoefficientArray& c = fit->data().c1;
        QVERIFY(c.size() == 2 && std::fabs(c[0] - kIntercept) < 1e-9 && std::fabs(c[1] - kSlope) < 1e-9);
        QVERIFY(fit->ShowFit->isChecked());
        const auto active = [fit](const char* name) { return fit->chart()->model().find(QLatin1String(name))->active; };
        QVERIFY(active("FitSeriesShow"));
        ClickBox(fit->ShowFit);  // the user hides the fit curve
        QVERIFY(!fit->ShowFit->isChecked());
        QVERIFY(!active("FitSeriesShow"));
        ClickBox(fit->ShowFit);
        QVERIFY(active("FitSeriesShow"));

        // A range of two points is too short for two terms: said once, not again after a good one.
        App::TakeMessages();
        fit->PointTo->setValue(2);
        QVERIFY(app.Click(QStringLiteral("ExtrapolateButton")));
        QCOMPARE(App::TakeMessages(), QStringList{RessourceStringUnit::FitMath_NotEnoughData});
        fit->PointTo->setValue(11);
        QVERIFY(app.Click(QStringLiteral("ExtrapolateButton")));
        QVERIFY(App::TakeMessages().isEmpty());
        QVERIFY(std::fabs(fit->Yextrap->Value() - kIntercept) < 1e-6);

        // A copy to the comparison window takes the data and the fit, never the range markers.
        QVERIFY(active("RangeSeries"));
        const int before = w->kanz();
        QTest::mouseClick(fit->GraphExportFrame1->CopyCompareButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(w->kanz(), before + 2);
        for (int k = 1; k <= w->kanz(); ++k) QVERIFY(w->curves().Curve(k).title != QStringLiteral("Range"));
        QVERIFY(active("RangeSeries"));

        // Each showing of the fit page starts from formula 1 with the coefficients 0 and 1 and no
        // fit of another formula beside them; the data stay.
        QVERIFY(app.Choose(QStringLiteral("FitComboBox"), QStringLiteral("5")));
        QCOMPARE(fit->data().fitFunct, 5);
        QVERIFY(app.ShowPage(QStringLiteral("ConfigTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ToolsTabSheet")));
        QVERIFY(fit->isVisible());
        QCOMPARE(fit->FitComboBox->currentText(), QStringLiteral("1"));
        QCOMPARE(fit->data().fitFunct, 1);
        QCOMPARE(fit->data().c1, (FitMath::TCoefficientArray{0, 1}));
        QCOMPARE(fit->data().Rows(), 11);
        QCOMPARE(fit->chart()->model().find(QStringLiteral("FitSeriesShow"))->title, QStringLiteral("Fit"));
        QVERIFY(fit->chart()->model().find(QStringLiteral("FitSeriesShow"))->x.empty());
        QCOMPARE(fit->Memo1->toPlainText(), RessourceStringUnit::FitForm_NoCalculation);
    }

    // A curve handed on while the other tool is shown, or after the tools were closed, reaches a
    // fit window on the tools page all the same, never one of its own beside the main window.
    void handedCurveFindsTheFitWindowOfTheToolsPage()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("ToolsTabSheet")));
        QVERIFY(app.Click(QStringLiteral("EstimationRadioButton")));
        QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
        QVERIFY(app.Click(QStringLiteral("CompareSpeedButton")));
        TCompareGraph* w = PageDock::Find<TCompareGraph>();
        QString text;
        for (int i = 1; i <= 5; ++i) text += Row(i, kIntercept + kSlope * i);
        w->FillSeries(1, {WriteText(app.folder() + QStringLiteral("/line.txt"), text)});
        w->CurveNo->setValue(1);
        auto* pages = app.Get<QTabWidget>(QStringLiteral("PageControl1"));
        QWidget* panel = app.Get(QStringLiteral("ToolsPanel"));
        for (const char* when : {"estimation shown", "tools closed"}) {
            QTest::mouseClick(w->GraphExportFrame1->CopyCompareButton(), Qt::LeftButton);
            QCoreApplication::processEvents();
            QVERIFY2(PageDock::Find<TFitForm>() && PageDock::Find<TFitForm>()->isVisible() && PageDock::Find<TFitForm>()->parentWidget() == panel, when);
            QVERIFY2(pages->currentWidget() == app.Get(QStringLiteral("ToolsTabSheet")), when);
            QVERIFY2(app.Get<QCheckBox>(QStringLiteral("FitRadioButton"))->isChecked(), when);
            // The estimation shown stays beside the fit window.
            const bool estimationShown = QLatin1String(when) == QLatin1String("estimation shown");
            QVERIFY2(app.Get<QCheckBox>(QStringLiteral("EstimationRadioButton"))->isChecked() == estimationShown, when);
            const TEConvertForm* estimation = PageDock::Find<TEConvertForm>();
            QVERIFY2(estimationShown ? estimation && estimation->isVisible() : !estimation, when);
            QVERIFY2(PageDock::Find<TFitForm>()->data().Rows() == 5, when);  // a fresh window holds the one curve
            QVERIFY(app.Click(QStringLiteral("CloseToolsButton")));
            QTest::qWait(0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(!PageDock::Find<TFitForm>(), when);
        }
    }

    // The copy button of a chart reaches the comparison window through the chart register: the
    // curve arrives as the chart shows it, and the comparison chart becomes the commander's.
    void chartCopyReachesTheComparisonWindow()
    {
        App app;
        QVERIFY(App::WaitForRuns());
        const Results::Series* line = PageDock::Find<TGraphForm>()->document()->model().find(QStringLiteral("LineSeries"));
        QVERIFY(line && line->active && line->x.size() > 2);
        QVERIFY(!PageDock::Find<TCompareGraph>());
        QAbstractButton* copy =
            PageDock::Find<TGraphForm>()->findChild<TGraphExportFrame*>(QStringLiteral("GraphExportFrame1"))->CopyCompareButton();
        QTest::mouseClick(copy, Qt::LeftButton);
        QCoreApplication::processEvents();
        TCompareGraph* w = PageDock::Find<TCompareGraph>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->kanz(), 1);
        QCOMPARE(w->curves().ShownX(1), line->x);
        QCOMPARE(w->curves().ShownY(1), line->y);
        QCOMPARE(PageDock::Find<GraphCommander::TCommanderForm>()->MyChart(), w->chart());
        QTest::mouseClick(copy, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(PageDock::Find<TCompareGraph>(), w);  // the same window takes the second copy
        QCOMPARE(w->kanz(), 2);
    }

    void fitWindowReadsFiles()
    {
        App app;
        QCheckBox* tool = app.Get<QCheckBox>(QStringLiteral("FitRadioButton"));
        QVERIFY(app.ShowPage(QStringLiteral("ToolsTabSheet")));
        QVERIFY(tool);
        ClickBox(tool);
        TFitForm* fit = PageDock::Find<TFitForm>();
        QVERIFY(fit && fit->isVisible());
        App::TakeMessages();
        // Tab-separated numbers without header lines, as the import settings describe them.
        fit->aImport.Delimiter = u'\t';
        fit->aImport.toplines = fit->aImport.footlines = 0;

        // A file of one row: refused with a word, nothing else changes.
        QVERIFY(!fit->ReadFile(WriteText(app.folder() + QStringLiteral("/one.txt"), Row(1, 2, 3)), 1));
        QCOMPARE(App::TakeMessages(), QStringList{RessourceStringUnit::FitMath_NotEnoughData});

        // The instrument's text export opens with depth in X and force in Y (columns 1 and 2).
        QString exported = QStringLiteral(
            "Produced with Vandrix\nTitle 1\n\nFoot 1\n\nExport from Test\n0\tDepth\t; Bottom axis title\n"
            "0\t \t; No top axis\n0\tForce\t; Left axis title\n0\t \t; No right axis\n0\t \t; No additional axes\n"
            "4\n\n\nDepth\t\tForce\t\t\n1\t\t\n0\t\t\n\nX\tY\t\n");
        for (int i = 1; i <= 4; ++i) exported += QStringLiteral(" %1\t %2\n").arg(0.1 * i).arg(kSlope * i);
        QVERIFY(fit->ReadFile(WriteText(app.folder() + QStringLiteral("/export.TXT"), exported), 2));
        QCOMPARE(fit->XComboBox->currentText(), QStringLiteral("1"));
        QCOMPARE(fit->YComboBox->currentText(), QStringLiteral("2"));
        QCOMPARE(fit->data().dataSeries.y.back(), 4 * kSlope);
        QCOMPARE(fit->chart()->model().axis(Results::BottomAxis).title, QStringLiteral("Depth"));
        QCOMPARE(fit->chart()->model().axis(Results::LeftAxis).title, QStringLiteral("Force"));
    }
};

QTEST_MAIN(AppCompareFitTest)
#include "test_app_compare_fit.moc"

// The graph commander on live chart views: registration and identities, 3-D mouse modes,
// replaced and destroyed charts, first presentations, in-place editors and picture output.

#include "ChartPlotView.h"
#include "ChartRegistry.h"

#include "ChartTemplate.h"
#include "GraphCommander.h"
#include "GraphExportFrame.h"
#include <qcustomplot.h>

#include <FileUi.h>
#include <Parameter.h>
#include <RessourceStringUnit.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "../files/support/FailingDisk.h"
#include <memory>
#include <optional>

using namespace Results;
using GraphCommander::TCommanderForm;
using GraphCommander::PictureFormatOf;
using GraphCommander::kPictureFormats;

namespace {

// A chart window: a document and its plot view in a named top-level widget.
struct ChartWindow {
    explicit ChartWindow(const QString& name, bool threeD = false,
                         const QString& identitySuffix = QStringLiteral("_Line"))
    {
        // The top-level widget owns document and view as its children; the two raw pointers are
        // only valid while it lives. Holding it by unique_ptr lets a test destroy the whole window
        // early with reset().
        window = std::make_unique<QWidget>();
        window->setObjectName(name);
        document = new ChartDocument(window.get());
        view = new ChartPlotView(window.get());
        view->setDocument(document);
        view->resize(400, 300);
        ChartModel m;
        m.view3D.enabled = threeD;
        Series& s = m.add(SeriesKind::Line, QStringLiteral("LineSeries"), QStringLiteral("curve"));
        s.add(0, 0);
        s.add(1, 1);
        // A null suffix, which is what QString() gives, leaves the model without an identity; the
        // other windows get one made of window name and suffix.
        if (!identitySuffix.isNull()) m.setIdentity(name, identitySuffix);
        document->setModel(m);
    }
    QWidget* plot() const { return view->plot(); }
    const ChartModel& model() const { return document->model(); }

    std::unique_ptr<QWidget> window;
    ChartDocument* document = nullptr;
    ChartPlotView* view = nullptr;
};

// Builds a mouse event with matching local and global positions and delivers it at once. sendEvent
// returns after the event is handled and does not take ownership, so the event can live on the
// stack and a test can check the result on its next line.
void Send(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// Plays a left-button drag: press, the given moves, release at the last of them, or at the press
// point when there are none. As in real Qt events, a move names no button of its own but reports
// the left one as held, and the release reports none as held any more.
void Drag(QWidget* target, QPoint from, std::initializer_list<QPoint> steps)
{
    Send(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (QPoint p : steps) Send(target, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    Send(target, QEvent::MouseButtonRelease, steps.size() ? *(steps.end() - 1) : from, Qt::LeftButton, Qt::NoButton);
}

// A file that cannot be opened yields empty bytes, so comparing with known content also fails when
// the file is gone.
QByteArray FileContents(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Finds a button by its object name. An unknown name gives a null pointer, which the callers use
// without a check, so the names must match those in the commander.
QToolButton* Button(TCommanderForm& c, const char* name) { return c.findChild<QToolButton*>(QLatin1String(name)); }

}  // namespace

// Qt Test runs each private slot as a test, in the order of declaration, with init() before each.
// The tests share one temporary folder and one recording file interface, so file names must not
// clash between them, while each test builds its own commander.
class TestGraphCommander : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Stands in for dialogs and message boxes: it records what was shown and answers from
    // fileAnswers and questionAnswers, so no test waits for a user.
    ConfigFilesUnit::RecordingFileUi ui;

private slots:
    void initTestCase()
    {
        RessourceStringUnit::SetDefaultResourceStrings(false);
        // Points the program folder at the temporary one, where the tests then look for the
        // presentation files that registering a chart writes. The path needs its closing slash.
        Parameter::ProgramPath = dir.path() + u'/';
        ConfigFilesUnit::SetFileUi(&ui);
    }
    // The interface is a member of this object, so the global pointer has to be cleared before the
    // object goes.
    void cleanupTestCase() { ConfigFilesUnit::SetFileUi(nullptr); }
    // Empties the record, so that a test can count its messages and dialogs from zero.
    void init() { ui.Clear(); }

    void identitiesAndFirstPresentations()
    {
        TCommanderForm c;
        ChartWindow a(QStringLiteral("GraphForm"));
        c.AssignChart(QStringLiteral("Graph"), a.document, a.view);
        QCOMPARE(c.LastChartName, QStringLiteral("GraphForm_Chart1_Line"));
        QCOMPARE(c.statusText(0), RessourceStringUnit::GCommander_Active + QStringLiteral("Graph"));
        const QString file = dir.filePath(QStringLiteral("GraphForm_Chart1_Line.tee1"));
        QVERIFY(QFile::exists(file));
        // A flat chart offers no rotation; the 3-D chart in the next test enables the same button.
        QVERIFY(!Button(c, "RotateButton")->isEnabled());
        QVERIFY(Button(c, "NormalButton")->isChecked());

        // Registering the same identity again in this run keeps the first file.
        QFile::remove(file);
        // The file was deleted just before, so a second writing would be noticed by its return.
        // The list must still hold the identity once, not twice.
        c.AssignChart(QStringLiteral("Graph"), a.document, a.view);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(c.ChartList.count(QStringLiteral("GraphForm_Chart1_Line")), 1);

        // A chart without sub-footer gets its own name, not the identity registered before it.
        ChartWindow b(QStringLiteral("FitForm"), false, QString());
        c.AssignChart(QStringLiteral("Fit"), b.document, b.view);
        QCOMPARE(c.LastChartName, QStringLiteral("FitForm_Chart1"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("FitForm_Chart1.tee1"))));

        // A null chart unregisters the current one, after which name and status fall back to their
        // texts for none.
        c.AssignChart(QString(), nullptr);
        QCOMPARE(c.LastChartName, QStringLiteral("None"));
        QCOMPARE(c.statusText(0), RessourceStringUnit::GCommander_Active + RessourceStringUnit::General_none);
    }

    void rotateElevateAndZoomByMouse()
    {
        TCommanderForm c;
        // Rotation and elevation are measured against the commander's own width and height, so the
        // drags below are given as parts of its size and not in fixed pixels.
        c.show();
        ChartWindow w(QStringLiteral("Map3D"), true, QStringLiteral("_3D"));
        w.window->show();
        c.AssignChart(QStringLiteral("Map"), w.document, w.view);
        QVERIFY(Button(c, "RotateButton")->isEnabled());
        // Starts close to the upper end of the range, so a quarter of the width to the right runs
        // past it and must stop at 360.
        w.document->update([](ChartModel& m) { m.view3D.rotation = 355; });

        Button(c, "RotateButton")->click();
        QVERIFY(c.D3Actions);
        const int quarter = c.width() / 4;
        Drag(w.plot(), {100, 100}, {{100 + quarter, 100}});
        QCOMPARE(w.model().view3D.rotation, 360);
        w.document->update([](ChartModel& m) { m.view3D.rotation = 280; });
        // The same at the lower end: four widths to the left from 280 must stop at 270.
        Drag(w.plot(), {300, 100}, {{300 - 4 * c.width(), 100}});
        QCOMPARE(w.model().view3D.rotation, 270);
        // Up by the whole commander height: +90 on the elevation, capped at 360.
        w.document->update([](ChartModel& m) { m.view3D.elevation = 300; });
        Drag(w.plot(), {100, 200}, {{100, 200 - c.height()}});
        QCOMPARE(w.model().view3D.elevation, 360);

        // Zoom: each move adds a step measured from the press point; 2.5 rounds to 2.
        Button(c, "ZoomButton")->click();
        // At a view height of 300 a quarter is 75 pixels, and 75 * 10 / 300 = 2.5. nearbyint
        // rounds halves to the even neighbour, which gives 2, and two moves to the same point add
        // 2 each: 100 becomes 104.
        const int h = w.view->height();
        w.document->update([](ChartModel& m) { m.view3D.zoom = 100; });
        Drag(w.plot(), {100, 250}, {{100, 250 - h / 4}, {100, 250 - h / 4}});
        QCOMPARE(w.model().view3D.zoom, 100 + 2 * int(std::nearbyint((h / 4) * 10.0 / h)));
        // Dragging down by a hundred view heights would make the zoom negative without a limit; it
        // stops at 5.
        Drag(w.plot(), {100, 0}, {{100, 100 * h}});
        QCOMPARE(w.model().view3D.zoom, 5);
        QVERIFY(c.statusText(1).startsWith(QStringLiteral("Zoom: ")));

        Button(c, "MoveButton")->click();
        const ChartModel before = w.model();
        // Moving adds the way since the previous event, unlike zooming. The steps (5, 10) and (5,
        // 5) sum to (10, 15); measured from the press point each time they would give (15, 25).
        Drag(w.plot(), {10, 10}, {{15, 20}, {20, 25}});
        QCOMPARE(w.model().view3D.horizontalOffset, before.view3D.horizontalOffset + 10);
        QCOMPARE(w.model().view3D.verticalOffset, before.view3D.verticalOffset + 15);
        QCOMPARE(w.model().view3D.depthPercent, before.view3D.depthPercent);
    }

    void replacedAndDestroyedChartsAreLetGo()
    {
        TCommanderForm c;
        ChartWindow a(QStringLiteral("A"), true, QStringLiteral("_3D"));
        ChartWindow b(QStringLiteral("B"), true, QStringLiteral("_3D"));
        c.AssignChart(QStringLiteral("A"), a.document, a.view);
        // Registering B replaces A, though A's window and plot still exist and still receive mouse
        // events.
        c.AssignChart(QStringLiteral("B"), b.document, b.view);
        Button(c, "MoveButton")->click();
        Drag(a.plot(), {10, 10}, {{60, 60}});
        QCOMPARE(a.model().view3D.horizontalOffset, 0);
        QCOMPARE(b.model().view3D.horizontalOffset, 0);  // a drag on a replaced chart does nothing
        Drag(b.plot(), {10, 10}, {{60, 60}});
        // From 10 to 60 makes 50, moved once. It also shows that the earlier drag on A left no
        // half-finished movement behind.
        QCOMPARE(b.model().view3D.horizontalOffset, 50);

        b.window.reset();  // the window goes without unregistering
        // Destroying the window destroys the document with it, and the commander has to drop its
        // pointer by itself, since nobody called AssignChart with null.
        QVERIFY(!c.MyChart());
        QCOMPARE(c.LastChartName, QStringLiteral("None"));
        QVERIFY(!c.findChild<QWidget*>(QStringLiteral("Panel1"))->isEnabled());
        // The panel is disabled by now, so a click alone would not get through to the handler. The
        // methods after it are called directly and have to cope with the null chart themselves.
        Button(c, "MarkBigButton")->click();
        c.GridButtonClick();
        QVERIFY(!c.SavePicture(dir.filePath(QStringLiteral("none.svg")), 1));
        c.WMFButtonClick();
        // One message for four actions: only the picture button reports that no chart is active,
        // and the others return without a word.
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QCOMPARE(ui.messages[0].text, RessourceStringUnit::GCommander_NoActive);
        // The early return must leave registration open, or no later chart could register with
        // this commander.
        QVERIFY(c.AllowAssignment);
        c.AssignChart(QString(), nullptr);
    }

    void backUndoesMarksLinesAndLetters()
    {
        TCommanderForm c;
        ChartWindow w(QStringLiteral("Back"));
        c.AssignChart(QStringLiteral("Back"), w.document, w.view);
        // The JSON text of the model serves as a snapshot, so one comparison covers all the
        // properties a template holds.
        const QByteArray first = ChartTemplate::ToJson(w.model());
        // Several rounds, so that going back has to restore the first presentation and not just
        // undo the latest change.
        for (int i = 0; i < 3; ++i) {
            c.MarkBigButtonClick();
            c.LineBigButtonClick();
            c.ChangeFontSize(+2);
        }
        QCOMPARE(c.statusText(1), RessourceStringUnit::GCommander_AxisFont + QStringLiteral("16"));
        // Without this check the test would also pass if the three calls had changed nothing.
        QVERIFY(ChartTemplate::ToJson(w.model()) != first);
        c.StandardButtonClick();
        QCOMPARE(ChartTemplate::ToJson(w.model()), first);

        // A damaged template: a message, the chart stays.
        const QString bad = dir.filePath(QStringLiteral("bad.tee"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text breaks off before its closing brace, so it is not valid JSON although its
        // beginning looks right.
        f.write("{\"format\": \"Tensoria chart template\", \"version\": 1");
        f.close();
        // Moves the chart away from its first presentation, so that falling back to it on the
        // error would be told apart from leaving the chart as it is.
        c.MarkBigButtonClick();
        const QByteArray changed = ChartTemplate::ToJson(w.model());
        c.SetChartProperties(bad);
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QCOMPARE(ui.messages[0].text, RessourceStringUnit::General_ErrorReading + bad);
        QCOMPARE(ChartTemplate::ToJson(w.model()), changed);
    }

    void seriesNamesAndAxisTitlesInPlace()
    {
        TCommanderForm c;
        ChartWindow w(QStringLiteral("Names"));
        w.document->update([](ChartModel& m) {
            for (int i = 0; i < 19; ++i)
                m.add(SeriesKind::Line, QStringLiteral("S%1").arg(i), QStringLiteral("s%1").arg(i));
        });
        c.AssignChart(QStringLiteral("Names"), w.document, w.view);
        auto* grid = c.findChild<QTableWidget*>(QStringLiteral("SeriesNameGrid"));
        c.DoClickLegend({50, 50}, Qt::RightButton, QRect(40, 30, 100, 200));
        // The curve from ChartWindow and the 19 series added here make 20 rows. The three-row grid
        // further down is 66 high, 22 a row, so 330 is the height of 15 rows: the grid stops
        // growing there and is 20 wider.
        QCOMPARE(grid->rowCount(), 20);
        QCOMPARE(grid->height(), 330);
        QCOMPARE(grid->width(), 225);
        grid->item(0, 0)->setText(QStringLiteral("renamed"));
        // Escape closes the editor and drops the typed name; the same edit ended with Return,
        // below, reaches the model.
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(w.model().series[0].title, QStringLiteral("curve"));
        c.DoClickLegend({50, 50}, Qt::RightButton, QRect(40, 30, 100, 200));
        grid->item(0, 0)->setText(QStringLiteral("renamed"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(w.model().series[0].title, QStringLiteral("renamed"));
        // Index 0 is the curve, so S4 stands at index 5. Its title shows that accepting the grid
        // leaves the rows nobody edited as they were.
        QCOMPARE(w.model().series[5].title, QStringLiteral("s4"));

        ChartWindow three(QStringLiteral("Three"));
        three.document->update([](ChartModel& m) {
            m.add(SeriesKind::Line, QStringLiteral("B")).title = QStringLiteral("b");
            m.add(SeriesKind::Line, QStringLiteral("C")).title = QStringLiteral("c");
        });
        // The commander keeps its one grid for the new chart, so rows and size from the 20 series
        // before must not remain.
        c.AssignChart(QStringLiteral("Three"), three.document, three.view);
        c.DoClickLegend({50, 50}, Qt::RightButton, QRect(40, 30, 100, 200));
        QCOMPARE(grid->height(), 66);
        QCOMPARE(grid->width(), 205);
        QTest::keyClick(grid, Qt::Key_Escape);

        // Two axes with the same title: the last of them takes the edit.
        three.document->update([](ChartModel& m) {
            m.axis(LeftAxis).title = QStringLiteral("same");
            m.axis(BottomAxis).title = QStringLiteral("same");
        });
        auto* edit = c.findChild<QLineEdit*>(QStringLiteral("AxisTitleEdit"));
        c.DoClickAxis({20, 20}, Qt::RightButton, LeftAxis);
        QCOMPARE(edit->text(), QStringLiteral("same"));
        edit->setText(QStringLiteral("new"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(three.model().axis(LeftAxis).title, QStringLiteral("same"));
        QCOMPARE(three.model().axis(BottomAxis).title, QStringLiteral("new"));
    }

    void axisLabelsFollowTheFormatAndTheUsersSeparators()
    {
        ChartWindow w(QStringLiteral("Labels"));
        // The number format is global to the program, so its old value is kept here and put back
        // after each replot.
        const auto saved = Parameter::LocalFormat;
        Parameter::LocalFormat.DecimalSeparator = u',';
        Parameter::LocalFormat.ThousandSeparator = u'.';
        w.document->update([](ChartModel& m) {
            // Fixed limits make the tick step predictable: from -3 to 3 the ticks come at whole
            // numbers, which the loop below confirms.
            m.axis(BottomAxis).automatic = false;
            m.axis(BottomAxis).minimum = -3;
            m.axis(BottomAxis).maximum = 3;
            m.axis(LeftAxis).automatic = false;
            m.axis(LeftAxis).minimum = 0;
            m.axis(LeftAxis).maximum = 2000;
            TCommanderForm::SetAxisNumberFormat(m);
        });
        // QCustomPlot renews its tick vector and labels while it replots, so they must be read
        // after this call and with the user's separators still set.
        w.view->plot()->replot();
        const QVector<QString> x = w.view->plot()->xAxis->tickVectorLabels();
        const QVector<double> ticks = w.view->plot()->xAxis->tickVector();
        // Restored before the first check, because a failing QVERIFY or QCOMPARE leaves the
        // function at once and would hand the changed separators to the tests that follow.
        Parameter::LocalFormat = saved;
        QVERIFY(x.contains(QStringLiteral("-1")));  // "#,##0.0" at a whole step reads whole
        for (int i = 1; i < ticks.size(); ++i) QCOMPARE(ticks[i] - ticks[i - 1], 1.0);
        const QVector<QString> y = w.view->plot()->yAxis->tickVectorLabels();
        // With a point as thousands separator, 1000 reads as 1.000.
        QVERIFY(y.contains(QStringLiteral("1.000")));
        // A step of a half keeps the decimal, with the user's separator.
        w.document->update([](ChartModel& m) {
            m.axis(BottomAxis).minimum = 0;
            m.axis(BottomAxis).maximum = 2;
            TCommanderForm::SetAxisNumberFormat(m);
        });
        // The separators count at the time of the replot, not when the format is set, so it is
        // enough to set them again here.
        Parameter::LocalFormat.DecimalSeparator = u',';
        w.view->plot()->replot();
        const QVector<QString> half = w.view->plot()->xAxis->tickVectorLabels();
        Parameter::LocalFormat = saved;
        QVERIFY2(half.contains(QStringLiteral("1,5")), qPrintable(QStringList(half.begin(), half.end()).join(u' ')));
        // A fixed range of no width (the intrinsic-stress depth without stresses) is widened by the
        // chart: its ticks still read apart.
        w.document->update([](ChartModel& m) {
            m.axis(BottomAxis).minimum = m.axis(BottomAxis).maximum = 0;
            TCommanderForm::SetAxisNumberFormat(m);
        });
        w.view->plot()->xAxis->setRange(0, 1);
        w.view->plot()->replot();
        const QVector<QString> widened = w.view->plot()->xAxis->tickVectorLabels();
        // A check for duplicates means little with one or two labels, so more are asked for first.
        QVERIFY(widened.size() > 2);
        // A set drops repeated texts; equal sizes mean that no two ticks carry the same label. A
        // format too coarse for the widened range would repeat some of them.
        QCOMPARE(QSet<QString>(widened.begin(), widened.end()).size(), widened.size());
    }

    void pictureDialogHoldsTheRegistration()
    {
        // A file interface that, while its dialog is open, has another chart window ask to register.
        struct ClickingUi : ConfigFilesUnit::RecordingFileUi {
            std::function<void()> whileOpen;
            std::optional<QString> ChooseFile(const ConfigFilesUnit::FileDialogRequest& r) override
            {
                // The callback runs before the answer is returned, and so acts as something that
                // happens while the user still has the dialog open.
                if (whileOpen) whileOpen();
                return RecordingFileUi::ChooseFile(r);
            }
        } clicking;
        ConfigFilesUnit::SetFileUi(&clicking);
        TCommanderForm c;
        ChartWindow a(QStringLiteral("PicA")), b(QStringLiteral("PicB"));
        c.AssignChart(QStringLiteral("A"), a.document, a.view);
        // Tries to register B in the middle of the picture dialog for A. If that were let through,
        // the file chosen for A would receive the picture of B.
        clicking.whileOpen = [&] { c.AssignChart(QStringLiteral("B"), b.document, b.view); };
        const QString name = dir.filePath(QStringLiteral("kept.svg"));
        QFile old(name);
        // The target must exist already, otherwise no question about overwriting is asked.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        clicking.fileAnswers = {name};
        clicking.questionAnswers = {false};  // do not overwrite
        c.WMFButtonClick();
        // The request made during the dialog was refused, not put off: A is still registered after
        // the dialog has closed.
        QCOMPARE(c.MyChart(), a.document);
        QVERIFY(c.AllowAssignment);
        // Declining to overwrite ends the action; the file dialog is not opened a second time.
        QCOMPARE(clicking.dialogs.size(), std::size_t(1));
        QVERIFY(clicking.dialogs[0].filter.startsWith(QStringLiteral("Scalable Vector Graphics (*.SVG)|*.SVG|")));
        QVERIFY(FileContents(name) == "old");
        // Takes the callback away, so the next call is an ordinary registration and must succeed
        // now that the dialog is closed.
        clicking.whileOpen = nullptr;
        c.AssignChart(QStringLiteral("B"), b.document, b.view);
        QCOMPARE(c.MyChart(), b.document);
        // The replacement interface is local to this test, so the shared one has to be back in
        // place before it is destroyed.
        ConfigFilesUnit::SetFileUi(&ui);
    }

    void exportFrameSavesThroughTheCommander()
    {
        TCommanderForm c;
        ChartWindow w(QStringLiteral("Framed"));
        // The blanks around the title are deliberate: the proposed file name below drops them,
        // while the caption of the copied chart keeps them.
        w.document->update([](ChartModel& m) { m.title.lines = {QStringLiteral(" Von Mises ")}; });
        TGraphExportFrame frame(w.window.get());
        // The window is never shown, so isVisible() would be false for any button; isHidden() asks
        // whether the button itself was hidden.
        QVERIFY(!frame.CopyCompareButton()->isHidden());
        QCOMPARE(frame.CopyCompareButton()->text(), QStringLiteral("Compare"));  // a word, not "Cmp"
        // The frame passes on nothing but the number of the button clicked. The receiver adds
        // document, view and caption, so the frame need not know the commander.
        QObject::connect(&frame, &TGraphExportFrame::clicked, &c,
                         [&](int tag) { c.GraphExport(tag, w.document, w.view, QStringLiteral("Graph")); });
        Parameter::LastFileRead = QStringLiteral("/data/Sample.TPJ");
        const QString name = dir.filePath(QStringLiteral("framed.txt"));
        ui.fileAnswers = {name};
        frame.SaveGraphButton()->click();
        QCOMPARE(ui.dialogs.size(), std::size_t(1));
        // Made of the file name of the last file read, with its extension but without its folder,
        // an underscore and the trimmed title.
        QCOMPARE(ui.dialogs[0].fileName, QStringLiteral("Sample.TPJ_Von Mises"));
        QCOMPARE(ui.dialogs[0].defaultExtension, QStringLiteral("TXT"));
        QVERIFY(!ui.dialogs[0].filter.contains(QStringLiteral("Gwyddion")));
        QVERIFY(FileContents(name).startsWith("Produced with Tensoria version "));
        // The folder of the saved file is remembered, with its closing slash.
        QCOMPARE(Parameter::oldDataPath, dir.path() + u'/');

        // Copy: asked for at the chart register with the chart and the caption.
        QString copied;
        // The chart register outlives this test and the receiver writes into the local variable
        // copied, so the connection is kept in order to end it explicitly.
        const QMetaObject::Connection link = QObject::connect(
            &TChartRegistry::Instance(), &TChartRegistry::compareAsked, &c, [&](QObject* chart, const QString& caption) {
                if (auto* d = qobject_cast<Results::ChartDocument*>(chart)) copied = caption + d->model().title.line(0);
            });
        emit frame.clicked(2);
        QObject::disconnect(link);
        QCOMPARE(copied, QStringLiteral("Graph Von Mises "));
    }

    // The format a typed name's extension chooses, in any case; other names choose none.
    void pictureFormatOfTypedName()
    {
        const std::pair<const char*, int> cases[] = {
            {"x.svg", 1}, {"x.BMP", 2}, {"x.jpg", 3}, {"x.JPEG", 3}, {"x.pdf", 4}, {"x.png", 5}, {"dir.png/x.Png", 5},
            {"x", 0},     {"x.", 0},    {"x.tif", 0}, {"x.png.txt", 0}, {"png", 0},
        };
        // Only the last extension of the file name itself counts: the folder dir.png changes
        // nothing, x.png.txt chooses no format, and png without a dot is a name and not an
        // extension.
        for (const auto& [name, format] : cases) QCOMPARE(PictureFormatOf(QString::fromUtf8(name)), format);
    }

    // The measuring cursor draws a cross-hair where the mouse is over the chart and reads its
    // position; pictures leave it out; switched off, it is gone.
    void measuringCursorDrawsOnTheScreenOnly()
    {
        TCommanderForm c;
        ChartWindow w(QStringLiteral("Measure"));
        w.window->show();
        c.AssignChart(QStringLiteral("Measure"), w.document, w.view);
        auto* plot = qobject_cast<QCustomPlot*>(w.plot());
        // Taken before the cursor is switched on, as the reference for the picture taken while the
        // cross-hair is on the screen.
        const QImage before = c.ChartImage();
        // Counts visible tracers only, so it does not matter whether the cursor's item is removed
        // or merely hidden when switched off.
        const auto tracers = [plot] {
            int visible = 0;
            for (int i = 0; i < plot->itemCount(); ++i)
                if (qobject_cast<QCPItemTracer*>(plot->item(i)) && plot->item(i)->visible()) ++visible;
            return visible;
        };
        c.MeasureButtonClick();
        QVERIFY(c.MeasureInGraph);
        const QPoint middle = plot->axisRect()->rect().center();
        // The cursor follows a plain move with no button held. The centre of the axis rectangle
        // lies over the plotting area at any window size.
        Send(plot, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
        QCOMPARE(tracers(), 1);
        QVERIFY(c.statusText(1).startsWith(QStringLiteral(" X: ")));
        // The cross-hair was visible a moment ago, yet the image must match the reference pixel by
        // pixel.
        QCOMPARE(c.ChartImage(), before);
        c.MeasureButtonClick();
        QVERIFY(!c.MeasureInGraph);
        QCOMPARE(tracers(), 0);
    }

    void picturesAndClipboard()
    {
        TCommanderForm c;
        ChartWindow w(QStringLiteral("Pictures"));
        w.document->update([](ChartModel& m) { m.title.lines = {QStringLiteral("Von Mises")}; });
        w.window->show();
        // Differs from the 400 by 300 set in ChartWindow, so the sizes checked below prove that
        // pictures follow the current size of the view.
        w.view->resize(420, 310);
        c.AssignChart(QStringLiteral("Pictures"), w.document, w.view);
        const QString svg = dir.filePath(QStringLiteral("p.svg")), bmp = dir.filePath(QStringLiteral("p.bmp")),
                      jpg = dir.filePath(QStringLiteral("p.jpg")), pdf = dir.filePath(QStringLiteral("p.pdf")),
                      png = dir.filePath(QStringLiteral("p.png"));
        // The second argument is the format number, the same numbering that PictureFormatOf gives
        // for the extensions.
        QVERIFY(c.SavePicture(svg, 1));
        QVERIFY(c.SavePicture(bmp, 2));
        QVERIFY(c.SavePicture(jpg, 3));
        QVERIFY(c.SavePicture(pdf, 4));
        QVERIFY(c.SavePicture(png, 5));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox(), QRect(0, 0, 420, 310));
        QCOMPARE(QImage(bmp).size(), QSize(420, 310));
        QCOMPARE(QImage(jpg).size(), QSize(420, 310));
        QImageReader pngReader(png);
        QCOMPARE(pngReader.format(), QByteArray("png"));
        QCOMPARE(pngReader.size(), QSize(420, 310));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Counts page objects in the PDF's bytes and expects one page. The character after the
        // word has to be a line end or a blank, or the /Pages node of the page tree would be
        // counted as well.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
        // The picture shows the chart: not a blank page.
        const QImage image(bmp);
        int dark = 0;
        // Lines and texts give pixels with a grey value below 100, while an empty picture has
        // none. A loose lower limit keeps the check independent of fonts and line widths.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
        QVERIFY(dark > 100);

        // A disk that fills up while a picture is written: each format fails and the old picture
        // stays whole.
        for (int format = 1; format <= kPictureFormats; ++format) {
            // The list follows the format numbers, which start at 1, hence the index format - 1.
            const QString name = QStringList{svg, bmp, jpg, pdf, png}[format - 1];
            QFile before(name);
            QVERIFY(before.open(QIODevice::ReadOnly));
            const QByteArray old = before.readAll();
            before.close();
            {
                // The failing disk lasts until the end of this inner block, so the reading back
                // below runs on a working disk again.
                faulttest::FailingDisk full(100);
                QVERIFY(!c.SavePicture(name, format));
            }
            QFile after(name);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), old);
        }
        // Five names containing "p." mean that the failed attempts left no partial files next to
        // the pictures.
        QCOMPARE(faulttest::Entries(dir.path()).filter(QStringLiteral("p.")).size(), kPictureFormats);

        c.CopyButtonClick();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(420, 310));
    }
};

// Supplies main() with an application object and runs the slots. The moc file is included after it
// because a class with Q_OBJECT defined in a source file needs its generated code in the same
// translation unit.
QTEST_MAIN(TestGraphCommander)
#include "test_graph_commander.moc"

// The chart window frame: registration on activation and release on close, the close guard of a
// busy window, export by tag, copy to the panels, toggles that keep their texts, Enter to the next
// control; the buttons of the export frame by their tags.

#include "ChartPlotView.h"
#include "ChartRegistry.h"
#include "ChartWindowFrame.h"
#include "GraphExportFrame.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <vector>

namespace {

// Builds a small chart window with edits, check boxes, a view and the window frame under test, and
// checks how the frame reacts to closing, clicks, toggles and keys. What the frame asks of the
// chart registry comes back as signals, which the test class writes as short texts into one list,
// so that both content and order can be compared. The list and the connections are renewed for
// every test. The last two tests take windows apart in an awkward order and check which handlers
// still run.
struct Window : QWidget {
    Window()
    {
        // The title is the caption that the recorded registry calls are expected to carry.
        setWindowTitle(QStringLiteral("Load carrying capacity"));
        auto* lay = new QVBoxLayout(this);
        // Created before the second edit: Qt's focus chain follows the order of creation, and the
        // Enter test expects the second edit to come next.
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        title = new QCheckBox(this);
        title->setChecked(true);
        foot = new QCheckBox(this);
        marks = new QCheckBox(this);
        marks->setChecked(true);
        view = new Results::ChartPlotView(this);
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, title, foot, marks, view}) lay->addWidget(w);
        doc.update([](Results::ChartModel& m) {
            m.title.lines = {QStringLiteral("Title text")};
            // Visible marks match the ticked box above, so that unticking it is a real change.
            m.add(Results::SeriesKind::Line, QStringLiteral("Series1")).marksVisible = true;
        });
        view->setDocument(&doc);
        frame = new Tools::ChartWindowFrame(this, &doc, view, {true, {QStringLiteral("Series1")}});
        // Asks the member each time it is called, so a test can change the flag after the window
        // is built.
        frame->busy = [this] { return busy; };
        frame->bindToggles(title, foot, marks);
    }
    Results::ChartDocument doc;
    QLineEdit *first, *second;
    QCheckBox *title, *foot, *marks;
    Results::ChartPlotView* view;
    Tools::ChartWindowFrame* frame;
    bool busy = false;
};

}  // namespace

class ChartWindowFrameTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function.
    void init()
    {
        calls.clear();
        // There is one registry for the whole process, so connections made here last until
        // cleanup() removes them.
        TChartRegistry& registry = TChartRegistry::Instance();
        links = {connect(&registry, &TChartRegistry::registered, this,
                         [this](const QString& caption, QObject* c, QWidget*) {
                             // A null chart object is the release of the window and is recorded as
                             // "none".
                             calls << QStringLiteral("assign %1 %2").arg(caption, c ? QStringLiteral("chart")
                                                                                   : QStringLiteral("none"));
                         }),
                 connect(&registry, &TChartRegistry::exportAsked, this,
                         [this](int tag, QObject*, QWidget*, const QString& caption) {
                             calls << QStringLiteral("export %1 %2").arg(tag).arg(caption);
                         }),
                 connect(&registry, &TChartRegistry::compareAsked, this,
                         [this](QObject*, const QString& caption) {
                             // Comparing has a signal of its own without a tag; recording it as
                             // tag 2 lets it stand in one list with the exports.
                             calls << QStringLiteral("export 2 %1").arg(caption);
                         }),
                 connect(&registry, &TChartRegistry::copyToPanelAsked, this,
                         [this](QObject*) { calls << QStringLiteral("panel"); })};
    }
    void cleanup()
    {
        // Without this the next init() would add a second set of connections and every call would
        // be recorded twice.
        for (const QMetaObject::Connection& c : links) disconnect(c);
    }

    void registrationCloseGuardAndRelease()
    {
        Window w;
        w.show();
        w.frame->registerChart();
        QCOMPARE(calls, QStringList{QStringLiteral("assign Load carrying capacity chart")});
        w.busy = true;
        // A busy window refuses to close, stays visible and keeps its registration: the list still
        // has one entry.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(calls.size(), 1);
        w.busy = false;
        QVERIFY(w.close());
        // The accepted close releases the chart under the same caption.
        QCOMPARE(calls.last(), QStringLiteral("assign Load carrying capacity none"));
    }

    void exportByTagAndCopyToPanels()
    {
        Window w;
        // A child of the window that also lives on the stack: declared after the window, it is
        // destroyed first and takes itself off the window's list of children.
        TGraphExportFrame frame(&w);
        w.frame->bindExport(frame.PrintGraphButton());
        w.frame->bindExport(frame.CopyCompareButton());
        w.frame->bindExport(frame.SaveGraphButton());
        // Tag 7 belongs to no export; its click must leave no entry between "export 3" and "panel"
        // below.
        QToolButton* other = Tools::MakeSpeedButton(&w, QStringLiteral("Other"), 7, QString());
        w.frame->bindExport(other);
        auto* panel = Tools::MakeSpeedButton(&w, QStringLiteral("SpeedButton1"), 0, QString());
        w.frame->bindCopyToPanel(panel);
        for (QToolButton* b :
             {frame.PrintGraphButton(), frame.CopyCompareButton(), frame.SaveGraphButton(), other, panel})
            b->click();
        QCOMPARE(calls, (QStringList{QStringLiteral("export 1 Load carrying capacity"),
                                     QStringLiteral("export 2 Load carrying capacity"),
                                     QStringLiteral("export 3 Load carrying capacity"), QStringLiteral("panel")}));
    }

    void togglesKeepTheTexts()
    {
        Window w;
        // Each box is set to the opposite of its starting state, since setChecked() signals only a
        // change.
        w.title->setChecked(false);
        w.foot->setChecked(true);
        w.marks->setChecked(false);
        QVERIFY(!w.doc.model().title.visible);
        QVERIFY(w.doc.model().foot.visible);
        QVERIFY(!w.doc.model().find(QStringLiteral("Series1"))->marksVisible);
        w.title->setChecked(true);
        QVERIFY(w.doc.model().title.visible);
        // Hiding and showing the title touches only its visible flag; the text must survive.
        QCOMPARE(w.doc.model().title.lines, QStringList{QStringLiteral("Title text")});
    }

    void enterMovesToTheNextControl()
    {
        Window w;
        w.show();
        QApplication::setActiveWindow(&w);
        w.first->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Set again once the window is active, since activation can move the focus.
        w.first->setFocus();
        QTest::keyClick(w.first, Qt::Key_Return);
        // The cast is there because QCOMPARE wants both sides of the same type.
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.second));
    }

    // A window is torn down child by child, and its view may go before the frame: the frame's
    // handlers, still called meanwhile for the window and its controls, never read the freed view.
    void viewFreedBeforeTheFrame()
    {
        Window w;
        w.show();
        // Deleting a child also removes it from its parent, so the window does not free it again.
        delete w.view;
        QTest::mouseClick(w.first, Qt::LeftButton);
        QTest::keyClick(w.first, Qt::Key_A);
        QEvent activate(QEvent::WindowActivate);
        // sendEvent() delivers at once, so the event may live on the stack.
        QApplication::sendEvent(&w, &activate);
        // Activation still registers the chart, although its view is gone.
        QCOMPARE(calls, QStringList{QStringLiteral("assign Load carrying capacity chart")});
    }

    // While a window is torn down its controls still signal (an edit in focus ends its editing as
    // the window goes; here an edit that signals so as it is freed): after the frame's release no
    // handler of the window runs on the half-destroyed window.
    void noHandlerRunsOnAWindowTornDown()
    {
        struct EndingEdit : QLineEdit {
            using QLineEdit::QLineEdit;
            // The connections are still in place here, since they are only cut later in the
            // destructor of QObject.
            ~EndingEdit() override { emit editingFinished(); }
        };
        for (const bool released : {false, true}) {
            // Declared outside the inner scope because the handler still counts while the window
            // is being destroyed.
            int edits = 0;
            {
                struct Edited : Window {
                    ~Edited() override
                    {
                        // Runs before the base destructors, and so before QWidget deletes the
                        // child controls that signal.
                        if (release) frame->release();
                    }
                    bool release = false;
                } w;
                w.release = released;
                auto* edit = new EndingEdit(&w);
                // With the window as context the connection lasts until its QObject part goes,
                // which is after the children are deleted.
                QObject::connect(edit, &QLineEdit::editingFinished, &w, [&edits] { ++edits; });
            }
            // The 1 without a release proves that the edit does signal during destruction; the 0
            // is then owed to release().
            QCOMPARE(edits, released ? 0 : 1);
        }
    }

private:
    QStringList calls;
    std::vector<QMetaObject::Connection> links;
};

QTEST_MAIN(ChartWindowFrameTest)
#include "test_chart_window_frame.moc"

// The progress window has one owner at a time: a second run is refused, and Cancel, closing or
// another run's end reach only the run that holds it.

#include "RunningInfo.h"

#include <QPushButton>
#include <QtTest>

class RunningInfoTest : public QObject {
    Q_OBJECT
private slots:
    void cancelReachesOnlyTheHolder()
    {
        int first = 0, second = 0, a = 0, b = 0;
        QVERIFY(RunningInfo::Acquire(&a, [&] { ++first; }));
        QVERIFY(!RunningInfo::Acquire(&b, [&] { ++second; }));  // refused while the first runs
        QVERIFY(!RunningInfo::Present(&b, nullptr));
        TRunningInfoForm* w = RunningInfo::Present(&a, nullptr);
        QVERIFY(w && w->isVisible());
        RunningInfo::Release(&b);  // the other run ending leaves the window to its holder
        QVERIFY(RunningInfoForm && RunningInfoForm->isVisible());
        QVERIFY(RunningInfo::Holder() == &a);
        w->CancelButton->click();
        QCOMPARE(first, 1);
        QCOMPARE(second, 0);
        RunningInfo::Release(&a);  // closing after the run cancels nobody
        QTRY_VERIFY(!RunningInfoForm);
        QCOMPARE(first, 1);
        QVERIFY(RunningInfo::Holder() == nullptr);

        // The next run holds it; closing the window by the window manager cancels that run only.
        QVERIFY(RunningInfo::Acquire(&b, [&] { ++second; }));
        w = RunningInfo::Present(&b, nullptr);
        QVERIFY(w);
        w->close();
        QTRY_VERIFY(!RunningInfoForm);
        QCOMPARE(second, 1);
        QCOMPARE(first, 1);
        RunningInfo::Release(&b);
        QVERIFY(RunningInfo::Holder() == nullptr);
    }
};

QTEST_MAIN(RunningInfoTest)
#include "test_running_info.moc"

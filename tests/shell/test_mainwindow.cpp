#include <QApplication>
#include <QtTest>

#include "Main.h"

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void showsCaptionAndCloses()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("Korvan GmbH    Tensoria  Version ")));
        QVERIFY(form.windowTitle().endsWith(QStringLiteral("    [64 Bit]")));
        QVERIFY(form.close());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

// Window tests that need a real X server run under a virtual one: a shown window can be grabbed
// from the screen with the colours it painted.

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QtTest>

class TestScreenGrabX11 : public QObject {
    Q_OBJECT
private slots:
    void runsOnAnXServer() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void grabsWhatTheWindowPainted()
    {
        QWidget w;
        w.setAutoFillBackground(true);
        QPalette p = w.palette();
        p.setColor(QPalette::Window, QColor(20, 140, 60));
        w.setPalette(p);
        w.resize(80, 60);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QImage shot;
        // The server may show the window a moment before it has been painted.
        QTRY_VERIFY_WITH_TIMEOUT((shot = w.screen()->grabWindow(w.winId()).toImage(),
                                  !shot.isNull() && shot.pixelColor(40, 30) == QColor(20, 140, 60)),
                                 5000);
        QCOMPARE(shot.size(), QSize(80, 60) * w.devicePixelRatio());
    }
};

QTEST_MAIN(TestScreenGrabX11)
#include "test_screen_grab_x11.moc"

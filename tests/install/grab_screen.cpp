// Grabs the whole screen of the X server it runs on once a window has been drawn there and has
// stayed unchanged for a moment: for the test of the installed program, which is another process.
// Usage: grab_screen <file.png> [seconds to wait at most]; exit 0 when a drawn screen was saved.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

// True when the image shows more than its background colour.
bool Drawn(const QImage& image)
{
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixel(x, y) != first) return true;
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: grab_screen <file.png> [seconds]\n");
        return 2;
    }
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30;
    QScreen* screen = QGuiApplication::primaryScreen();
    QElapsedTimer clock;
    clock.start();
    QImage last;
    int steady = 0;
    // The first showing computes: wait until three grabs half a second apart agree.
    while (clock.elapsed() < seconds * 1000LL) {
        const QImage now = screen->grabWindow(0).toImage();
        steady = Drawn(now) && now == last ? steady + 1 : 0;
        last = now;
        if (steady >= 2) break;
        QThread::msleep(500);
    }
    if (!Drawn(last)) {
        std::fprintf(stderr, "grab_screen: nothing was drawn within %d s\n", seconds);
        return 1;
    }
    if (!last.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "grab_screen: cannot write %s\n", argv[1]);
        return 1;
    }
    return steady >= 2 ? 0 : 1;
}

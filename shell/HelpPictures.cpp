// Makes the pictures of the manual from the program itself and prints the numbers of its worked
// examples: the main window and the graph window as the program starts them, driven by the names
// of their controls. Run by scripts/help-pictures under a virtual X server.
// Usage: tensoria_help_pictures <pictures folder>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>

#include "GraphWindow.h"
#include "JobManager.h"
#include "Main.h"
#include "PageDock.h"
#include "Parameter.h"

#include <cstdio>

namespace {

void Settle(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

void WaitForJobs()
{
    Settle();
    QElapsedTimer t;
    t.start();
    while (Tensoria::JobManager::Instance().busy() && t.elapsed() < 120000) Settle(50);
    Settle();
}

bool Click(QWidget& root, const char* name)
{
    auto* b = root.findChild<QAbstractButton*>(QLatin1String(name));
    if (!b) {
        std::fprintf(stderr, "help-pictures: no control %s\n", name);
        return false;
    }
    b->click();
    WaitForJobs();
    return true;
}

// Saves a grab of the widget as an 8-bit palette PNG, which keeps the files small.
bool Save(QWidget* w, const QString& file)
{
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (!image.save(file, "PNG", 9)) {
        std::fprintf(stderr, "help-pictures: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", qPrintable(file), image.width(), image.height());
    return true;
}

void PrintCase(const char* title)
{
    using namespace Parameter;
    std::printf("\n== %s\n", title);
    std::printf("contact radius a = %.6g um, mean pressure pm = %.6g GPa, pmax = %.6g GPa, order %d\n", Par.ak, Par.pm,
                Par.pmax, int(accuracy));
    if (auto* graph = PageDock::Find<TGraphForm>()) {
        const auto* text = graph->findChild<QTextEdit*>(QStringLiteral("RichEdit1"));
        if (text) std::printf("%s\n", qPrintable(text->toPlainText()));
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tensoria_help_pictures <pictures folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    QTemporaryDir programDir;  // a fresh program folder: standard parameters, no user settings
    bool ok = true;
    {
        TMainForm f(nullptr, programDir.path());
        f.resize(1400, 860);
        f.show();
        WaitForJobs();
        PrintCase("standard parameters, line graph of sigma xx");
        ok &= Save(&f, out.filePath(QStringLiteral("main-window.png")));

        // The charts get more room in a wider window.
        f.resize(2000, 900);
        WaitForJobs();
        ok &= Click(f, "MisesRadioButton") && Click(f, "ContourToolButton");
        PrintCase("standard parameters, von Mises map");
        if (auto* graph = PageDock::Find<TGraphForm>()) ok &= Save(graph, out.filePath(QStringLiteral("map.png")));

        ok &= Click(f, "DepthToolButton") && Click(f, "ShowContactCheckBox");  // with the tangent
        PrintCase("standard parameters, load-depth curve");
        if (auto* graph = PageDock::Find<TGraphForm>()) ok &= Save(graph, out.filePath(QStringLiteral("load-depth.png")));
        ok &= Click(f, "ShowContactCheckBox");

        ok &= Click(f, "ContourToolButton") && Click(f, "OneRadioButton");
        PrintCase("one coating (TiN 1 um on steel), von Mises map");
        ok &= Click(f, "DepthToolButton");
        PrintCase("one coating (TiN 1 um on steel), load-depth curve");
        ok &= Click(f, "LineToolButton");
    }
    return ok ? 0 : 1;
}

#include <QApplication>

#include "Main.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tensoria"));
    TMainForm window;
    MainForm = &window;
    window.show();
    const int rc = QApplication::exec();
    MainForm = nullptr;
    return rc;
}

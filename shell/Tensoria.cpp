/*
 * Runs the main window in Qt's event loop and returns that loop's exit code.
 */
#include <QApplication>

#include "DialogFileUi.h"
#include "Main.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tensoria"));
    DialogFileUi dialogs;
    ConfigFilesUnit::SetFileUi(&dialogs);
    int rc = 0;
    {
        TMainForm window;
        window.show();
        rc = QApplication::exec();
    }
    // Comes after the window's destruction, which may still need dialogs, and before dialogs
    // itself goes out of scope.
    ConfigFilesUnit::SetFileUi(nullptr);
    return rc;
}

// The program finds its delivered folders relative to itself: in the build tree and in an install
// (made by the test "install.into_prefix"), the main window connects both databases and "Help"
// opens the manual's table of contents, in the chosen language where the manual has it.
#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QtTest>

#include "ConfigFilesUnit.h"
#include "DBModulX.h"
#include "Main.h"
#include "Parameter.h"

using namespace Parameter;

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class TestInstalledProgram : public QObject {
    Q_OBJECT

    // Starts the main window as the program in `programDir` would, presses "Help" in English and in
    // German and returns the two documents asked for.
    static QStringList HelpOpenedFrom(const QString& programDir, QString* delivered)
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        {
            TMainForm f(nullptr, programDir);
            f.show();
            *delivered = QDir(ProgramPath).canonicalPath();
            auto* languages = f.findChild<QComboBox*>(QStringLiteral("LanguageComboBox"));
            auto* help = f.findChild<QAbstractButton*>(QStringLiteral("HelpSpeedButton"));
            if (languages && help && languages->count() == 2 && MaterialsDatabase_Available) {
                help->click();
                ProgramLanguage = 1;
                help->click();
                ProgramLanguage = 0;
            }
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QStringList files;
        for (const QUrl& u : catcher.urls) files << u.toLocalFile();
        return files;
    }

    static void Check(const QString& programDir, const QString& deliveredDir)
    {
        QString delivered;
        const QStringList opened = HelpOpenedFrom(programDir, &delivered);
        QCOMPARE(delivered, QDir(deliveredDir).canonicalPath());
        QCOMPARE(opened.size(), 2);  // both databases connected, both languages listed, Help opened twice
        QCOMPARE(QFileInfo(opened[0]).canonicalFilePath(), QDir(deliveredDir).canonicalPath() + "/help/index.html");
        QCOMPARE(QFileInfo(opened[1]).canonicalFilePath(), QDir(deliveredDir).canonicalPath() + "/help/de/index.html");
    }

private slots:
    void buildTree() { Check(QStringLiteral(TENSORIA_PROGRAM_DIR), QStringLiteral(TENSORIA_PROGRAM_DIR)); }

    void install()
    {
        const QString prefix = QStringLiteral(TENSORIA_INSTALL_PREFIX);
        if (!QFileInfo::exists(prefix + "/bin/tensoria")) QSKIP("no install: run the test install.into_prefix first");
        Check(prefix + "/bin", prefix + "/share/tensoria");
    }
};

QTEST_MAIN(TestInstalledProgram)
#include "test_installed_program.moc"

// The two import settings dialogs, offscreen: what they show from their ini files, what OK and
// Cancel store, and how the window is set up.

#include "ImportASCII.h"
#include "ImportLDCurve.h"

#include "DBModulX.h"
#include "IntEdit.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// Drives both import dialogs through their public widgets and compares the ini files they leave
// behind byte by byte. All ini files live in one temporary folder that Parameter::ProgramPath
// points to, and init() clears them so that no test sees the settings of another. A typical test
// writes an ini file, shows the dialog, which loads it, changes widgets, clicks OK or Cancel and
// reads the file again. The import type has to be set before show(), because it decides which file
// is used.
class TestImportDialogs : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString Path(const QString& name) const { return dir.path() + '/' + name; }
    // Opened without the text flag, so the line ends stay as they are on disk and "\r\n" can be
    // compared. A file that cannot be opened reads as empty.
    QByteArray Read(const QString& name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file is closed when f goes out of scope, so the bytes are on disk before a dialog is
    // shown.
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QStringList Items(const QComboBox* b)
    {
        QStringList items;
        for (int i = 0; i < b->count(); ++i) items.append(b->itemText(i));
        return items;
    }

private slots:
    // Runs once before all tests. The path needs its closing slash, just as Path() puts one
    // between folder and name.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        Parameter::ProgramPath = dir.path() + '/';
        RessourceStringUnit::SetDefaultResourceStrings(false);
    }
    // Qt Test calls this before each test function and each data row. Without it the tests that
    // expect a file to be created, or to be absent, would depend on the order of the tests.
    void init()
    {
        for (const char* name : {"Import.ini", "ImportLD.ini", "ImportProfile.ini"}) QFile::remove(Path(name));
    }

    void windowIsAFixedModalDialogOnTop()
    {
        TImportLDForm ld;
        TImportForm ascii;
        // The casts give both pointers the common base type, which the braced list needs to have a
        // single element type.
        for (TImportDialog* d : {static_cast<TImportDialog*>(&ld), static_cast<TImportDialog*>(&ascii)}) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            QVERIFY(d->isModal());
            QVERIFY(d->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            // Equal minimum and maximum sizes mean that the user cannot resize the window.
            QCOMPARE(d->minimumSize(), d->maximumSize());
            const QPoint centre = d->screen()->availableGeometry().center();
            // The horizontal and vertical offsets are added up; four pixels leave room for
            // rounding when sizes are halved.
            QVERIFY((d->geometry().center() - centre).manhattanLength() <= 4);
            // findChild goes by objectName, so these names must be set on the widgets and not just
            // exist as members.
            for (const char* name :
                 {"FirstLine", "LastLine", "DelimiterBox", "DelimiterEdit", "Label3", "ExtEdit", "Button1", "Button2"})
                QVERIFY2(d->findChild<QWidget*>(name), name);
            d->reject();
        }
        for (const char* name :
             {"ColLabel1", "ColLabel2", "DepthComboBox", "ForceComboBox", "LengthUnitBox", "ForceUnitBox"})
            QVERIFY2(ld.findChild<QWidget*>(name), name);
        QCOMPARE(ascii.windowTitle(), QStringLiteral("ASCII import configuration"));
        QCOMPARE(ascii.Button1->text(), QStringLiteral("&OK"));
        QCOMPARE(ld.Button2->text(), QStringLiteral("Cancel"));
        QCOMPARE(ld.FirstLine->MaxInt(), 1000000);
    }

    void loadDepthDialogCreatesItsFile()
    {
        TImportLDForm d;
        // Type 1 is load-depth data in ImportLD.ini, type 2 a surface profile in
        // ImportProfile.ini. Tests that skip this call get ImportLD.ini as well.
        d.SetImportType(1);
        d.show();
        // Showing the dialog without a file writes the defaults at once, in this key order.
        // Columns count from 1, unit indices from 0: hUnitIndex=2 is the third length unit, µm.
        QCOMPARE(Read("ImportLD.ini"),
                 QByteArray("[Import]\r\nToplines=0\r\nFootlines=0\r\nDelimiterIndex=0\r\nDelimiter=;\r\n"
                            "FileExtension=TXT\r\nhColumn=1\r\nFColumn=2\r\nhUnitIndex=2\r\nFUnitIndex=2\r\n"));
        // The chosen item and the typed sign are stored separately, so the sign ";" is shown
        // although the tabulator is selected.
        QCOMPARE(d.DelimiterBox->currentIndex(), 0);
        QCOMPARE(d.DelimiterBox->currentText(), QStringLiteral("Tabulator"));
        QCOMPARE(d.DelimiterEdit->text(), QStringLiteral(";"));
        QVERIFY(d.DelimiterEdit->isEnabled());
        QCOMPARE(d.windowTitle(), QStringLiteral("Configuration of load-displacement data import"));
        QCOMPARE(d.ColLabel1->text(), QStringLiteral("Depth column"));
        QCOMPARE(d.ForceUnitBox->count(), 10);
        QCOMPARE(d.ForceUnitBox->currentText(), QStringLiteral("mN"));
        QCOMPARE(d.LengthUnitBox->currentText(), QString::fromUtf8("µm"));
        d.reject();
    }

    void otherSignIsShownAndKept_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("shown");
        for (int kind : {0, 1}) {
            const QByteArray k = kind == 0 ? "ascii " : "load-depth ";
            // Item 6 is the entry for a sign of the user's own, so here the stored sign is the one
            // in use.
            QTest::newRow(k + "other sign #")
                << kind << QByteArray("[Import]\r\nDelimiterIndex=6\r\nDelimiter=#\r\n") << 6 << "#";
            // Here item 1 is selected and "#" is merely remembered; it must still survive loading
            // and storing.
            QTest::newRow(k + "semicolon, own sign #")
                << kind << QByteArray("[Import]\r\nDelimiterIndex=1\r\nDelimiter=#\r\n") << 1 << "#";
        }
    }
    void otherSignIsShownAndKept()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, stored);
        QFETCH(int, item);
        QFETCH(QString, shown);
        const QString name = kind == 0 ? "Import.ini" : "ImportLD.ini";
        Write(name, stored);
        // Held by the base class so that both dialogs pass through the same steps; QObject's
        // virtual destructor makes deleting through it correct.
        std::unique_ptr<TImportDialog> d;
        if (kind == 0)
            d = std::make_unique<TImportForm>();
        else
            d = std::make_unique<TImportLDForm>();
        d->show();
        QCOMPARE(d->DelimiterBox->currentIndex(), item);
        QCOMPARE(d->DelimiterEdit->text(), shown);
        QTest::mouseClick(d->Button1, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        const QByteArray file = Read(name);
        // The line end belongs to the search text, so a longer value that merely starts with "#"
        // would not pass.
        QVERIFY2(file.contains("Delimiter=#\r\n"), file.constData());
        QVERIFY(file.contains("DelimiterIndex=" + QByteArray::number(item) + "\r\n"));

        // An emptied field keeps the stored sign.
        d->show();
        // OK hides the dialog without destroying it, so the same object can be shown again and
        // emptied.
        d->DelimiterEdit->clear();
        QTest::mouseClick(d->Button1, Qt::LeftButton);
        QVERIFY(Read(name).contains("Delimiter=#\r\n"));
    }

    void separatorChoiceEnablesTheOtherSign()
    {
        TImportForm d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.DelimiterBox->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user,
        // so the signal is sent by hand to reach the code that enables the field.
        emit d.DelimiterBox->activated(1);
        QVERIFY(!d.DelimiterEdit->isEnabled());
        QVERIFY(!d.Label3->isEnabled());
        d.DelimiterBox->setCurrentIndex(6);
        emit d.DelimiterBox->activated(6);
        QVERIFY(d.DelimiterEdit->isEnabled());
        QVERIFY(d.Label3->isEnabled());
        d.reject();
    }

    void profileDialogOffersLengthUnits()
    {
        TImportLDForm d;
        d.SetImportType(2);
        d.show();
        QVERIFY(QFile::exists(Path("ImportProfile.ini")));
        // Shows that the type was known before loading; otherwise the load-depth file would have
        // been created too.
        QVERIFY(!QFile::exists(Path("ImportLD.ini")));
        const QStringList lengths = {"m", "mm", QString::fromUtf8("µm"), "nm", "in", "ft"};
        QCOMPARE(Items(d.LengthUnitBox), lengths);
        // For a profile the second column holds heights, so the force box is refilled with the six
        // length units in place of the ten entries it has for load-depth data.
        QCOMPARE(Items(d.ForceUnitBox), lengths);
        QCOMPARE(d.ColLabel1->text(), QStringLiteral("Distance column"));
        QCOMPARE(d.ColLabel2->text(), QStringLiteral("Height column"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Configuration of surface profile data import"));
        d.reject();
    }

    void columnsAreSelectedAndStored()
    {
        // The remaining keys are left out on purpose: the dialog must cope with a partial file and
        // with keys in another order than its own.
        Write("ImportLD.ini", "[Import]\r\nhColumn=4\r\nFColumn=2\r\nToplines=3\r\n");
        TImportLDForm d;
        d.show();
        QCOMPARE(d.ForceComboBox->currentText(), QStringLiteral("2"));
        QCOMPARE(d.DepthComboBox->currentText(), QStringLiteral("4"));  // a column above 2 is offered too
        QCOMPARE(d.FirstLine->GetInt(), 3);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        QByteArray file = Read("ImportLD.ini");
        QVERIFY(file.contains("FColumn=2\r\n"));
        QVERIFY(file.contains("hColumn=4\r\n"));
        QVERIFY(file.contains("Toplines=3\r\n"));

        d.show();
        // Columns are stored as numbers from 1 and units as indices from 0: index 1 here becomes
        // hColumn=2, while index 3 in the next line stays hUnitIndex=3.
        d.DepthComboBox->setCurrentIndex(1);
        d.LengthUnitBox->setCurrentIndex(3);
        d.LastLine->SetInt(5);
        d.ExtEdit->setText("DAT");
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        file = Read("ImportLD.ini");
        for (const char* key : {"hColumn=2\r\n", "hUnitIndex=3\r\n", "Footlines=5\r\n", "FileExtension=DAT\r\n"})
            QVERIFY2(file.contains(key), key);
    }

    void cancelStoresNothing()
    {
        Write("Import.ini", "[Import]\r\nToplines=2\r\n");
        TImportForm d;
        d.show();
        // Read after show(), since showing can write the file itself; the comparison then covers
        // Cancel alone.
        const QByteArray before = Read("Import.ini");
        d.FirstLine->SetInt(9);
        QTest::mouseClick(d.Button2, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(Read("Import.ini"), before);
    }

    void translatedFromTheDeliveredDatabase()
    {
        // German texts come from the delivered database; the load-depth captions stay as set.
        const QString keepPath = Parameter::DatabasePath;
        // Path and version are globals shared with the other tests, so both are kept here and put
        // back at the end.
        const std::int32_t keepVersion = Parameter::IntVersion;
        Parameter::DatabasePath = QStringLiteral(TENSORIA_DATABASE_DIR "/");
        // The version is packed into one number: 2.4.7, for example, would give 2407.
        Parameter::IntVersion = TENSORIA_VERSION_MAJOR * 1000 + TENSORIA_VERSION_MINOR * 100 + TENSORIA_VERSION_PATCH;
        auto module = std::make_unique<TDataModuleX>();
        // The module must be current and the language set before a dialog is shown, as the texts
        // are looked up through them.
        TDataModuleX::MakeCurrent(module.get());
        Parameter::ProgramLanguage = 1;
        {
            // The inner block destroys both dialogs before the module they took their texts from
            // goes away.
            TImportForm ascii;
            ascii.show();
            QCOMPARE(ascii.windowTitle(), QStringLiteral("Konfiguration des ASCII-Imports"));
            QCOMPARE(ascii.findChild<QLabel*>("Label6")->text(), QStringLiteral("Spaltentrennzeichen"));
            QCOMPARE(ascii.Button2->text(), QStringLiteral("&Abbrechen"));
            QCOMPARE(ascii.DelimiterBox->itemText(5), QStringLiteral("Rückstrich \\"));
            QCOMPARE(ascii.DelimiterBox->itemText(6), QStringLiteral("Anderes Zeichen"));
            // Replacing the item texts must not lose the selection.
            QCOMPARE(ascii.DelimiterBox->currentIndex(), 0);
            TImportLDForm ld;
            ld.SetImportType(2);
            ld.show();
            QCOMPARE(ld.findChild<QLabel*>("Label8")->text(), QStringLiteral("Einheit"));
            // Title and column captions depend on the import type and stay English, while the
            // fixed label above and the tooltip below are translated.
            QCOMPARE(ld.windowTitle(), QStringLiteral("Configuration of surface profile data import"));
            QCOMPARE(ld.ColLabel1->text(), QStringLiteral("Distance column"));
            QVERIFY(ld.ForceComboBox->toolTip().startsWith(QStringLiteral("Spaltennummer")));
        }
        Parameter::ProgramLanguage = 0;
        // The current pointer is cleared before the module is deleted, so it never refers to a
        // destroyed object.
        TDataModuleX::MakeCurrent(nullptr);
        module.reset();
        Parameter::DatabasePath = keepPath;
        Parameter::IntVersion = keepVersion;
    }

    void screenshot()
    {
        // Saved for a look at the layout: TENSORIA_SCREENSHOTS names the folder.
        const QByteArray folder = qgetenv("TENSORIA_SCREENSHOTS");
        // QSKIP leaves the function at once, so a normal run writes no pictures.
        if (folder.isEmpty()) QSKIP("TENSORIA_SCREENSHOTS not set");
        TImportLDForm ld;
        ld.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ld));
        // save() does not create folders; if the named one is absent it returns false and the test
        // fails.
        QVERIFY(ld.grab().save(QString::fromLocal8Bit(folder) + "/ImportLDForm.png"));
        TImportForm ascii;
        ascii.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ascii));
        QVERIFY(ascii.grab().save(QString::fromLocal8Bit(folder) + "/ImportForm.png"));
    }
};

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestImportDialogs)
#include "test_import_dialogs.moc"

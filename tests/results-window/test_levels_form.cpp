// The level dialog: its levels follow count and range, a level file replaces them only when it
// is read in full, and a save writes what the grid shows.

#include "LevelsForm.h"
#include "RessourceStringUnit.h"

#include <QFile>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Drives a real dialog through its public calls and its child widgets, which are looked up by
// object name, so renaming a widget in the form breaks the lookup. Each test builds its own form,
// and files live in a temporary directory that goes when the test ends.
class LevelsFormTest : public QObject {
    Q_OBJECT

    static void CloseMessageBoxes()
    {
        // The zero timer fires only once an event loop runs, so a modal box opened later closes
        // itself from within its own loop.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w)) box->accept();
        });
    }

private slots:
    void initTestCase() { RessourceStringUnit::SetDefaultResourceStrings(true); }

    void levelsFollowCountAndRange()
    {
        TLevelsForm f(5, 0, 100, nullptr);
        const std::vector<double> l = f.levels();
        QCOMPARE(l, (std::vector<double>{0, 25, 50, 75, 100}));
        f.findChild<QSpinBox*>(QStringLiteral("LevelsSpinEdit"))->setValue(11);
        QCOMPARE(f.levels().size(), std::size_t(11));
        // Both ends count as levels, so 11 over 0 to 100 lie 100/10 = 10 apart.
        QCOMPARE(f.levels()[1], 10.0);
        QCOMPARE(f.findChild<QTableWidget*>(QStringLiteral("StringGrid1"))->rowCount(), 11);
    }

    void filesReplaceTheLevelsOnlyWhenReadInFull()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.LEV")), bad = dir.filePath(QStringLiteral("bad.LEV"));
        {
            // Leaving this block closes both files, which flushes them before the form reads them.
            QFile f(good);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The count comes first; decimal comma and point are mixed, and -1,5 must read as
            // -1.5.
            f.write("5\r\n-1,5\r\n0\r\n1.5\r\n3\r\n4,5\r\n");
            QFile b(bad);
            QVERIFY(b.open(QIODevice::WriteOnly));
            b.write("3\r\n1\r\n2\r\n3\r\n");  // fewer than 5 levels
        }
        TLevelsForm f(5, 0, 100, nullptr);
        CloseMessageBoxes();
        QVERIFY(!f.load(bad));
        QCOMPARE(f.levels(), (std::vector<double>{0, 25, 50, 75, 100}));
        QVERIFY(f.load(good));
        QCOMPARE(f.levels().size(), std::size_t(5));
        QCOMPARE(f.levels().front(), -1.5);
        QCOMPARE(f.levels().back(), 4.5);
        // Saved and read again: the same levels.
        const QString copy = dir.filePath(QStringLiteral("copy.LEV"));
        QVERIFY(f.save(copy));
        // Starts with another count and range, so equal levels can only come from the file.
        TLevelsForm g(7, 0, 1, nullptr);
        QVERIFY(g.load(copy));
        QCOMPARE(g.levels(), f.levels());
    }
};

QTEST_MAIN(LevelsFormTest)
#include "test_levels_form.moc"

// The level dialog: its levels follow count and range, a level file replaces them only when it
// is read in full, and a save writes what the grid shows.

#include "ConfigFilesUnit.h"
#include "LevelsForm.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class LevelsFormTest : public QObject {
    Q_OBJECT

    static void CloseMessageBoxes()
    {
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
        QCOMPARE(f.levels()[1], 10.0);
        QCOMPARE(f.findChild<QTableWidget*>(QStringLiteral("StringGrid1"))->rowCount(), 11);
    }

    void filesReplaceTheLevelsOnlyWhenReadInFull()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.LEV")), bad = dir.filePath(QStringLiteral("bad.LEV"));
        {
            QFile f(good);
            QVERIFY(f.open(QIODevice::WriteOnly));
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
        TLevelsForm g(7, 0, 1, nullptr);
        QVERIFY(g.load(copy));
        QCOMPARE(g.levels(), f.levels());
    }

    // Texts typed into a value cell are checked as typed: a refused one beeps and shows the level
    // again; an accepted one stays in the cell but OK applies the equally spaced levels.
    void typedValuesAreCheckedAndNeverReachTheLevels()
    {
        Parameter::LocalFormat.DecimalSeparator = u'.';
        TLevelsForm f(5, 0, 4, nullptr);
        f.show();
        auto* grid = f.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        QCOMPARE(grid->columnCount(), 2);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Level"));
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("2"));
        QSignalSpy beeps(&f, &TLevelsForm::Beeped);
        struct Case {
            int row;
            const char* typed;
            const char* shown;
            bool beep;
        };
        // A refused character ends the check at once: the level's value is shown again.
        const Case cases[] = {{0, "E", "0", true}, {1, "1E5", "1E5", false}, {2, "0,5", "0.5", false},
                              {3, ".", "3", true}, {3, ",5", ".5", false},   {4, "12a", "4", true}};
        for (const Case& c : cases) {
            grid->setCurrentCell(c.row, 1);
            grid->editItem(grid->item(c.row, 1));
            auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(c.row, 1)));
            QVERIFY(editor);
            editor->clear();
            const int before = int(beeps.count());
            QTest::keyClicks(editor, QString::fromLatin1(c.typed));
            QCOMPARE(editor->text(), QString::fromLatin1(c.beep ? c.shown : c.typed));
            QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
            QCOMPARE(grid->item(c.row, 1)->text(), QString::fromLatin1(c.shown));
            QCOMPARE(beeps.count() > before, c.beep);
        }
        QCOMPARE(f.levels(), (std::vector<double>{0, 1, 2, 3, 4}));
    }

    // The file buttons: the program folder, the level filter and extension; an existing file is
    // replaced only after Yes.
    void fileButtonsAskBeforeReplacing()
    {
        QTemporaryDir dir;
        Parameter::ProgramPath = dir.path() + u'/';
        ConfigFilesUnit::RecordingFileUi& ui = ConfigFilesUnit::DefaultFileUi();
        ui.Clear();
        TLevelsForm f(6, 0, 50, nullptr);
        const QString name = dir.filePath(QStringLiteral("mine"));
        ui.fileAnswers = {name};
        f.findChild<QToolButton*>(QStringLiteral("SaveSpeedButton"))->click();
        QCOMPARE(ui.dialogs.size(), std::size_t(1));
        QCOMPARE(ui.dialogs[0].filter, QStringLiteral("Level definition file (*.LEV)|*.LEV"));
        QCOMPARE(ui.dialogs[0].defaultExtension, QStringLiteral("LEV"));
        QCOMPARE(ui.dialogs[0].initialDirectory, Parameter::ProgramPath);
        QVERIFY(QFile::exists(name + QStringLiteral(".LEV")));
        QVERIFY(ui.questions.empty());
        QFile saved(name + QStringLiteral(".LEV"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray first = saved.readAll();
        QVERIFY(first.startsWith("6\r\n0\r\n10\r\n"));
        saved.close();

        // Another count; Cancel (and No, then no other name) keeps the old file, Yes replaces it.
        f.findChild<QSpinBox*>(QStringLiteral("LevelsSpinEdit"))->setValue(11);
        using ConfigFilesUnit::Answer;
        for (Answer answer : {Answer::Cancel, Answer::Yes}) {
            ui.fileAnswers = {name + QStringLiteral(".LEV")};
            ui.choiceAnswers = {answer};
            f.findChild<QToolButton*>(QStringLiteral("SaveSpeedButton"))->click();
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll().startsWith("11\r\n"), answer == Answer::Yes);
            saved.close();
        }
        QCOMPARE(ui.questions.size(), std::size_t(2));
        QVERIFY(ui.questions[0].text.contains(name + QStringLiteral(".LEV")));

        // Read back through the open button in another dialog: the same levels.
        TLevelsForm g(5, -3, 3, nullptr);
        ui.fileAnswers = {name + QStringLiteral(".LEV")};
        g.findChild<QToolButton*>(QStringLiteral("OpenSpeedButton"))->click();
        QCOMPARE(g.levels(), f.levels());
        ui.Clear();
    }
};

QTEST_MAIN(LevelsFormTest)
#include "test_levels_form.moc"

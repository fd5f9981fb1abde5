// Crafted and empty files opened where a user opens them: the results table's Open button and the
// comparison window's line graphs. Each gives its message naming the file, and what the window
// showed stays as it was.

#include "AppHarness.h"
#include "PageDock.h"

#include "Compare2D.h"
#include "RessourceStringUnit.h"
#include "SingleData.h"

using AppTest::App;

namespace {

// A file of `size` bytes that starts with `head`; the rest is zeros, written sparse.
QString Crafted(const QString& name, const QByteArray& head, qint64 size)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(head) != head.size() || !f.resize(size))
        return {};
    return name;
}

// The start of a results file: version, language, application, coordinate type, definitions and
// record size, little-endian.
QByteArray ResultsHead(std::int32_t definitions, std::int32_t recordSize)
{
    QByteArray b;
    const auto i32 = [&](std::int32_t v) {
        for (int k = 0; k < 4; ++k) b.append(char((std::uint32_t(v) >> (8 * k)) & 0xFF));
    };
    i32(5002);
    b.append('\0');
    i32(0);
    b.append('\0');
    i32(definitions);
    i32(recordSize);
    return b;
}

}  // namespace

class AppFileLimitsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RessourceStringUnit::SetDefaultResourceStrings(true); }
    void cleanup() { delete PageDock::Find<TCompareGraph>(); }

    void resultsTableRefusesCraftedFiles()
    {
        App app;
        QVERIFY(app.ShowPage(QStringLiteral("DataTabSheet")));
        QVERIFY(app.ShowPage(QStringLiteral("ProfileTabSheet")));
        TSingleDataForm* table = PageDock::Find<TSingleDataForm>();
        QVERIFY(table);
        QVERIFY(table->AddResultRow(0, 0, 0));
        QVERIFY(App::WaitForRuns());
        const int rows = Parameter::ResLines, columns = Parameter::MaxResultNo;
        QCOMPARE(rows, 1);
        const double value = Parameter::ResultArray.at(0).at(0);

        const QString dir = app.folder();
        struct Case {
            const char* what;
            QString file;
            QString after;  // the message after the file name
        };
        const Case cases[] = {
            {"128 MB of 2.5 million short definitions",
             Crafted(dir + QStringLiteral("/short.RES"), ResultsHead(2500000, 54), 22 + qint64(2500000) * 54),
             QStringLiteral("\nThe file is larger than 64 MB.")},
            {"5000 definitions", Crafted(dir + QStringLiteral("/wide.RES"), ResultsHead(5000, 400), 22 + 5000 * 400),
             {}},
            {"a file of zeros", Crafted(dir + QStringLiteral("/zeros.RES"), {}, 4096), {}},
        };
        for (const Case& c : cases) {
            QVERIFY2(!c.file.isEmpty(), c.what);
            ConfigFilesUnit::DefaultFileUi().fileAnswers = {c.file};
            // The table's own Open button (the main window has one of that name for projects).
            auto* open = table->findChild<QAbstractButton*>(QStringLiteral("OpenSpeedButton"));
            QVERIFY(open && open->isEnabled());
            QTest::mouseClick(open, Qt::LeftButton);
            QCOMPARE(App::TakeMessages(), QStringList{RessourceStringUnit::General_ErrorReading + c.file + c.after});
            QVERIFY2(Parameter::ResLines == rows && Parameter::MaxResultNo == columns, c.what);
            QCOMPARE(Parameter::ResultArray.at(0).at(0), value);
        }
    }

    void comparisonWindowRefusesLineGraphsWithoutPoints()
    {
        App app;
        QVERIFY(app.Click(QStringLiteral("CompareSpeedButton")));
        TCompareGraph* w = PageDock::Find<TCompareGraph>();
        QVERIFY(w && w->isVisible());
        const QString dir = app.folder();
        const auto write = [](const QString& name, const QByteArray& bytes) {
            QFile f(name);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? name : QString();
        };
        struct Case {
            const char* what;
            QString file;
        };
        const Case cases[] = {
            {"blank lines", write(dir + QStringLiteral("/blank.gra"), QByteArray(4 << 20, '\n'))},
            {"titles only", write(dir + QStringLiteral("/titles.GRA"), "Title\r\nSecond\r\n\r\n\r\n\r\nX\r\nY\r\n")},
            {"an empty file", write(dir + QStringLiteral("/empty.gra"), {})},
        };
        for (const Case& c : cases) {
            QVERIFY2(!c.file.isEmpty(), c.what);
            w->FillSeries(3, {c.file});
            QCOMPARE(App::TakeMessages(),
                     QStringList{RessourceStringUnit::General_InvalidFormat + QFileInfo(c.file).fileName()});
        }
        // A line graph with points after them reads as before.
        w->FillSeries(3, {write(dir + QStringLiteral("/line.gra"), QByteArray("\n").repeated(9) + "1 2\n3 4\n")});
        QVERIFY(App::TakeMessages().isEmpty());
        QCOMPARE(w->curves().Curve(w->kanz()).y, (std::vector<double>{2, 4}));
    }
};

QTEST_MAIN(AppFileLimitsTest)
#include "test_app_file_limits.moc"

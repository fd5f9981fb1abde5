// Saves under faults (a failing write, a full file system, a read-only folder, a kill in the
// middle), saves through symbolic links and on file systems without unnamed files, and readers given files crafted to blow up memory: the old file stays whole, no
// temporary file is left, the user gets a message, and no reader takes more than its bound.

#include "FileIo.h"
#include "ImportData.h"
#include "IniFile.h"
#include "InstrumentFile.h"
#include "ProjectFile.h"
#include "ResultDefinitionFile.h"
#include "ResultsFile.h"
#include "SettingsIni.h"

#include "files/support/AvrImage.h"
#include "files/support/ChildProcess.h"
#include "files/support/FailingDisk.h"
#include "files_test_util.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace filestest;
using namespace ConfigFilesUnit;
using namespace Parameter;
using faulttest::Entries;
using faulttest::FailingDisk;

namespace {

// ---- Saves ----

// The writers of this library, each saving the current state under a name; the message it shows
// on failure is checked by the caller.
struct Writer {
    const char* what;
    std::function<bool(const QString&)> save;
};

std::vector<Writer> Writers()
{
    return {
        {"project", [](const QString& f) { QString name = f; return WriteTProject(name, false); }},
        {"import settings",
         [](const QString& f) {
             DefaultFileUi().Clear();
             WriteImportStructure(f, TImportStructure{});
             return DefaultFileUi().messages.empty();
         }},
        {"result definitions", [](const QString& f) { QString name = f; return RSTFileSchreiben(0, name, false); }},
        {"results", [](const QString& f) { QString name = f; return RESFileSchreiben(0, koKart, name, false); }},
    };
}

class FileFaults : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        ResLines = 3;
        MaxResultNo = int(ResultHeader.size());
        ResultArray.assign(ResultHeader.size(), std::vector<double>(3, 1.5));
    }
};

TEST_F(FileFaults, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind)
{
    const QByteArray old = "the old file, whole";
    for (const Writer& w : Writers()) {
        for (const std::int64_t allowed : {std::int64_t(0), std::int64_t(1), std::int64_t(8)}) {
            SCOPED_TRACE(std::string(w.what) + ", bytes written before the disk is full: " + std::to_string(allowed));
            const QString folder = path(QStringLiteral("faults"));
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            const QString file = folder + QStringLiteral("/target");
            ASSERT_TRUE(WriteAll(file, old));
            ui().Clear();
            bool saved;
            {
                FailingDisk full(allowed);
                saved = w.save(file);
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(ReadAll(file), old);
            EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("target")});
            ASSERT_EQ(ui().messages.size(), 1u);
            EXPECT_EQ(ui().messages[0].text, RessourceStringUnit::General_ErrorWriting + file);
        }
        // Without the fault the same writer replaces the file.
        const QString file = path(QStringLiteral("faults/target"));
        EXPECT_TRUE(w.save(file)) << w.what;
        EXPECT_NE(ReadAll(file), old) << w.what;
        EXPECT_EQ(Entries(path(QStringLiteral("faults"))), QStringList{QStringLiteral("target")}) << w.what;
    }
}

TEST_F(FileFaults, NamesAndPermissions)
{
    // A name with a NUL in it would write another file: refused, nothing created.
    const QString withNul = path(QStringLiteral("a")) + QChar(u'\0') + QStringLiteral("b");
    EXPECT_FALSE(WriteFileAtomically(withNul, "x"));
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
    // A folder of the target's name is not replaced.
    QDir().mkpath(path(QStringLiteral("folder")));
    EXPECT_FALSE(WriteFileAtomically(path(QStringLiteral("folder")), "x"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder"))).isDir());

    // A new file is readable like any other new file; a replaced file keeps its permissions.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(path(QStringLiteral("new")), "x"));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("new"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("new"))).constData(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomically(path(QStringLiteral("new")), "yy"));
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("new"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadAll(path(QStringLiteral("new"))), "yy");
    ::umask(mask);
}

// In a child with a mount namespace of its own: a tmpfs of 64 kB filled up to a few bytes, then
// the same tmpfs read-only. Each writer must fail with its message, keep the old file and leave
// no temporary file. Exit codes: 0 passed, 10 + writer number a failure, 77 no mounting here.
int FullAndReadOnlyFileSystems(const QString& mountPoint)
{
    if (::unshare(CLONE_NEWNS) != 0) return 77;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    const QByteArray point = QFile::encodeName(mountPoint);
    if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k") != 0) return 77;
    const QString file = mountPoint + QStringLiteral("/target");
    const QByteArray old = "the old file, whole";
    if (!WriteAll(file, old)) return 2;
    // Fill the file system: only a few hundred bytes stay free.
    {
        QFile filler(mountPoint + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly)) return 3;
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const QStringList before = Entries(mountPoint);
    const std::vector<Writer> writers = Writers();
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 &&
            ::mount(nullptr, point.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return 4;
        for (std::size_t i = 0; i < writers.size(); ++i) {
            DefaultFileUi().Clear();
            const bool saved = writers[i].save(file);
            const bool messaged = DefaultFileUi().messages.size() == 1 &&
                                  DefaultFileUi().messages[0].text == RessourceStringUnit::General_ErrorWriting + file;
            if (saved || !messaged || ReadAll(file) != old || Entries(mountPoint) != before)
                return 10 + 10 * pass + int(i);
        }
    }
    return 0;
}

TEST_F(FileFaults, FullAndReadOnlyFileSystems)
{
    QDir().mkpath(path(QStringLiteral("mnt")));
    const pid_t pid = childtest::Start([&] { ::_exit(FullAndReadOnlyFileSystems(path(QStringLiteral("mnt")))); });
    const childtest::Outcome o = childtest::Wait(pid);
    if (o.exited && o.code == 77) GTEST_SKIP() << "this machine does not allow mounting a tmpfs";
    EXPECT_TRUE(o.ok()) << "failure code " << o.code << " (10 + writer: full disk, 20 + writer: read-only)";
}

TEST_F(FileFaults, ASaveKilledInTheMiddleLeavesTheOldFileOrTheNewOneWhole)
{
    const QString folder = path(QStringLiteral("killed"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/large.TPJ");
    const QByteArray old(1 << 20, 'o');
    const QByteArray fresh(48 << 20, 'n');
    ASSERT_TRUE(WriteAll(file, old));
    int killedWhileWriting = 0;
    for (int round = 0; round < 8; ++round) {
        const pid_t pid = childtest::Start([&] {
            for (;;) WriteFileAtomically(file, fresh);
        });
        ASSERT_GT(pid, 0);
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(2000, 40000)));
        ::kill(pid, SIGKILL);
        childtest::Wait(pid);
        const QByteArray now = ReadAll(file);
        EXPECT_TRUE(now == old || now == fresh) << "round " << round << ": " << now.size() << " bytes";
        if (now == old) ++killedWhileWriting;
        EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("large.TPJ")}) << "round " << round;
    }
    EXPECT_GT(killedWhileWriting, 0);
}

// ---- Symbolic links and temporary files left behind ----

QByteArray LinkText(const QString& link)
{
    char to[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), to, sizeof to);
    return n < 0 ? QByteArray() : QByteArray(to, n);
}

bool IsLink(const QString& name)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(name).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool MakeLink(const QString& link, const QString& to)
{
    return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(link).constData()) == 0;
}

// A project kept as a link into a synced folder: the save replaces the file linked to, in its own
// folder and with its permissions, and the link stays a link. Chains of links and relative links
// too; a link to a missing file makes that file; a link into a missing folder or a loop fails
// and changes nothing.
TEST_F(FileFaults, ASaveThroughSymbolicLinksReplacesTheLinkedFile)
{
    struct Case {
        const char* what;
        QStringList links;  // "name=target" in the folder "work", made in this order
        const char* saved;  // the name given to the save, in "work"
        const char* real;   // the file that must hold the new content, empty when the save fails
    };
    const std::vector<Case> cases = {
        {"an absolute link", {"p.TPJ=@/synced/p.TPJ"}, "p.TPJ", "synced/p.TPJ"},
        {"a relative link", {"p.TPJ=../synced/p.TPJ"}, "p.TPJ", "synced/p.TPJ"},
        {"a chain of three links",
         {"p.TPJ=../other/hop1", "../other/hop1=hop2", "../other/hop2=@/synced/p.TPJ"}, "p.TPJ", "synced/p.TPJ"},
        {"a link to a missing file", {"p.TPJ=../synced/new.TPJ"}, "p.TPJ", "synced/new.TPJ"},
        {"a link into a missing folder", {"p.TPJ=../gone/p.TPJ"}, "p.TPJ", ""},
        {"a loop of links", {"p.TPJ=q.TPJ", "q.TPJ=p.TPJ"}, "p.TPJ", ""},
    };
    const QByteArray old = "the old content";
    const auto at = [&](const QString& name) { return path(u"links/"_qs + name); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(at({})).removeRecursively();
        for (const char* d : {"work", "synced", "other"}) QDir().mkpath(at(QString::fromLatin1(d)));
        ASSERT_TRUE(WriteAll(at(u"synced/p.TPJ"_qs), old));
        ASSERT_EQ(::chmod(QFile::encodeName(at(u"synced/p.TPJ"_qs)).constData(), 0640), 0);
        std::vector<std::pair<QString, QByteArray>> made;
        for (const QString& l : c.links) {
            const QString name = at(u"work/"_qs + l.section(u'=', 0, 0));
            QString to = l.section(u'=', 1);
            if (to.startsWith(u'@')) to = at(to.mid(2));
            ASSERT_TRUE(MakeLink(name, to));
            made.emplace_back(name, QFile::encodeName(to));
        }
        const bool saved = WriteFileAtomically(at(u"work/"_qs + QString::fromLatin1(c.saved)), "new");
        for (const auto& [name, to] : made) {
            EXPECT_TRUE(IsLink(name)) << name.toStdString();
            EXPECT_EQ(LinkText(name), to);
        }
        const QString real = QString::fromLatin1(c.real);
        EXPECT_EQ(saved, !real.isEmpty());
        if (!real.isEmpty()) {
            EXPECT_EQ(ReadAll(at(real)), "new");
            struct stat st{};
            ASSERT_EQ(::stat(QFile::encodeName(at(real)).constData(), &st), 0);
            if (real.endsWith(u"p.TPJ"_qs)) {
                EXPECT_EQ(st.st_mode & 0777, 0640u);
            }
        }
        if (real != u"synced/p.TPJ"_qs) {
            EXPECT_EQ(ReadAll(at(u"synced/p.TPJ"_qs)), old);
        }
        // No temporary file anywhere, and nothing new beside the links.
        QStringList syncedFiles{QStringLiteral("p.TPJ")};
        if (real == u"synced/new.TPJ"_qs) syncedFiles.prepend(QStringLiteral("new.TPJ"));
        EXPECT_EQ(Entries(at(u"synced"_qs)), syncedFiles);
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        EXPECT_EQ(QDir(at(u"work"_qs)).entryList(all).size(),
                  c.links.filter(QRegularExpression(QStringLiteral("^[^.]"))).size());
        EXPECT_EQ(QDir(at(u"other"_qs)).entryList(all).size(),
                  c.links.filter(QRegularExpression(QStringLiteral("^\\.\\./other/"))).size());
    }
}

// The program's own writers through a chain of links: each of them, and the settings ini kept as
// a link in the database folder.
TEST_F(FileFaults, TheWritersAndTheSettingsIniSaveThroughLinks)
{
    QDir().mkpath(path(QStringLiteral("synced")));
    QDir().mkpath(path(QStringLiteral("work")));
    const QString real = path(QStringLiteral("synced/real"));
    ASSERT_TRUE(MakeLink(path(QStringLiteral("work/hop")), real));
    ASSERT_TRUE(MakeLink(path(QStringLiteral("work/target")), QStringLiteral("hop")));
    for (const Writer& w : Writers()) {
        ASSERT_TRUE(WriteAll(real, "old"));
        ui().Clear();
        EXPECT_TRUE(w.save(path(QStringLiteral("work/target")))) << w.what;
        EXPECT_TRUE(ui().messages.empty()) << w.what;
        EXPECT_TRUE(IsLink(path(QStringLiteral("work/target")))) << w.what;
        EXPECT_TRUE(IsLink(path(QStringLiteral("work/hop")))) << w.what;
        EXPECT_GT(ReadAll(real).size(), 3) << w.what;
        EXPECT_EQ(Entries(path(QStringLiteral("synced"))), QStringList{QStringLiteral("real")}) << w.what;
    }

    const QString ini = DatabasePath + u"Tensoria.ini"_qs;
    const QString syncedIni = path(QStringLiteral("synced/Tensoria.ini"));
    ASSERT_TRUE(WriteAll(syncedIni, "[Kept]\r\nKey=1\r\n"));
    QFile::remove(ini);
    ASSERT_TRUE(MakeLink(ini, syncedIni));
    Parameter::StartParamType = 1;
    ASSERT_TRUE(WriteParamsToIniFile());
    EXPECT_TRUE(IsLink(ini));
    const QByteArray written = ReadAll(syncedIni);
    EXPECT_TRUE(written.startsWith("[Kept]\r\nKey=1\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("StartParamType=1")) << written.constData();
}

// Where the file system has no unnamed files, the temporary file has a name; a save killed while
// writing leaves it behind, and the next save of the same file removes it. Only names of the
// saves' pattern for that file go, and never the file of a save still running.
struct NamedTemporaryFilesOnly {
    NamedTemporaryFilesOnly() { SetUnnamedTemporaryFiles(false); }
    ~NamedTemporaryFilesOnly() { SetUnnamedTemporaryFiles(true); }
    NamedTemporaryFilesOnly(const NamedTemporaryFilesOnly&) = delete;
    NamedTemporaryFilesOnly& operator=(const NamedTemporaryFilesOnly&) = delete;
};

TEST_F(FileFaults, TheNextSaveRemovesTheTemporaryFileOfAKilledOne)
{
    const NamedTemporaryFilesOnly named;
    const QString folder = path(QStringLiteral("share"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/large.TPJ");
    const QByteArray fresh(32 << 20, 'n');
    ASSERT_TRUE(WriteAll(file, "old"));
    int leftBehind = 0;
    for (int round = 0; round < 6; ++round) {
        const pid_t pid = childtest::Start([&] {
            for (;;) WriteFileAtomically(file, fresh);
        });
        ASSERT_GT(pid, 0);
        // Killed once it writes its temporary file, at a random moment of that save or a later one.
        for (int wait = 0; wait < 2000 && Entries(folder).size() < 2; ++wait) ::usleep(5000);
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(0, 20000)));
        ::kill(pid, SIGKILL);
        childtest::Wait(pid);
        const QStringList after = Entries(folder);
        ASSERT_LE(after.size(), 2) << after.join(u' ').toStdString();
        if (after.size() == 2) {
            ++leftBehind;
            EXPECT_TRUE(after[0].startsWith(u".large.TPJ."_qs)) << after[0].toStdString();
        }
        ASSERT_TRUE(WriteFileAtomically(file, "saved again"));
        EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("large.TPJ")}) << "round " << round;
        EXPECT_EQ(ReadAll(file), "saved again");
    }
    EXPECT_GT(leftBehind, 0);
}

TEST_F(FileFaults, OnlyTheSavesOwnTemporaryFilesOfThatFileAreRemoved)
{
    const NamedTemporaryFilesOnly named;
    const QString folder = path(QStringLiteral("share"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/p.TPJ");
    ASSERT_TRUE(WriteAll(file, "old"));
    // A save still running holds its temporary file: another save leaves it, and it completes.
    AtomicSave running(file);
    ASSERT_TRUE(running.IsOpen());
    ASSERT_TRUE(running.Write("from the running save"));
    const QString runningName = QFileInfo(running.PathForWriting()).fileName();
    ASSERT_TRUE(runningName.startsWith(u".p.TPJ."_qs)) << runningName.toStdString();

    const QStringList removed = {QStringLiteral(".p.TPJ.a1B2c3"), QStringLiteral(".p.TPJ.ZZZZZZ")};
    const QStringList kept = {QStringLiteral(".p.TPJ.a1B2c"),  QStringLiteral(".p.TPJ.a1B2c3d"),
                              QStringLiteral(".q.TPJ.a1B2c3"), QStringLiteral("p.TPJ.a1B2c3"),
                              QStringLiteral(".p.TPJ.a1-2c3"), QStringLiteral(".p.TPJa1B2c3"),
                              QStringLiteral(".p.TP.a1B2c3"),  QStringLiteral(".xp.TPJ.a1B2c3")};
    for (const QString& n : removed + kept) ASSERT_TRUE(WriteAll(folder + u'/' + n, "partial"));
    // Not regular files: a folder and a link of the pattern stay, and the link's file too.
    QDir().mkpath(folder + QStringLiteral("/.p.TPJ.folder"));
    ASSERT_TRUE(WriteAll(path(QStringLiteral("elsewhere")), "x"));
    ASSERT_TRUE(MakeLink(folder + QStringLiteral("/.p.TPJ.linked"), path(QStringLiteral("elsewhere"))));

    ASSERT_TRUE(WriteFileAtomically(file, "saved"));
    EXPECT_EQ(ReadAll(file), "saved");
    QStringList expected = kept + QStringList{QStringLiteral(".p.TPJ.linked"), QStringLiteral("p.TPJ"), runningName};
    expected.sort();
    QStringList got = Entries(folder);
    got.sort();
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/.p.TPJ.folder")).isDir());
    EXPECT_EQ(ReadAll(path(QStringLiteral("elsewhere"))), "x");

    ASSERT_TRUE(running.Commit());
    EXPECT_EQ(ReadAll(file), "from the running save");
    EXPECT_FALSE(QFileInfo::exists(folder + u'/' + runningName));
}

// ---- Readers ----

constexpr std::size_t MiB = std::size_t(1) << 20;

// A reader given a crafted file of about 1 MB refuses it and stays under its memory bound
// (a multiple of the file's size plus a constant for the program's own working memory).
TEST_F(FileFaults, CraftedFilesAreRefusedWithinTheReadersMemoryBounds)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        std::size_t multiple;  // bytes of memory per byte of file
        std::function<bool(const QByteArray&)> refused;
    };
    std::vector<Case> cases;

    {  // Results file: a million headers of one byte each.
        Bytes f;
        f.i32(5002).u8(0).i32(0).u8(0).i32(1 << 20).i32(1);
        f.zeros(1 << 20).i32(0);
        cases.push_back({"results file with 1-byte headers", f.b, 9, [](const QByteArray& b) {
                             ResultsTable t;
                             return !ParseResults(b, t);
                         }});
    }
    {  // Result definitions: a count of 2^31 - 1.
        Bytes f;
        f.i32(5002).u8(0).i32(0x7FFFFFFF).zeros(1 << 20);
        cases.push_back({"definitions with a count of 2^31", f.b, 3, [](const QByteArray& b) {
                             ResultDefinitions l;
                             return !ParseResultDefinitions(b, l);
                         }});
    }
    {  // Instrument file: a million sequences of one byte each, and channels of one byte.
        using namespace AvrTest;
        Image m;
        QByteArray b = m.Bytes();
        const qsizetype seqBlock = 8 + HeaderSize;
        Put<std::int32_t>(b, 8 + SeqN, 1 << 20);
        QByteArray crafted = b.left(seqBlock);
        Append<std::int32_t>(crafted, 1);
        crafted.append(QByteArray(1 << 20, char(4)));
        cases.push_back({"instrument file with 1-byte sequences", crafted, 9, [](const QByteArray& bytes) {
                             TTestData5 d;
                             return ParseTestData5(bytes, d) != TTestDataOutcome::Ok;
                         }});
    }
    {  // Text data: a first line of half a million numbers, then many short lines.
        QByteArray text;
        for (int i = 0; i < 250000; ++i) text += "1\t";
        text += "1\n";
        text += QByteArray("1\t2\n").repeated(125000);
        cases.push_back({"text data with a wide first line", text, 12, [](const QByteArray& bytes) {
                             TMatrixData m;
                             TImportStructure s;
                             return ParseDataMatrix(QString::fromLatin1(bytes), 1, s, m) != TMatrixOutcome::Ok;
                         }});
    }
    {  // Project: a level count the file cannot hold, and a file of zeros.
        QByteArray zeros(1 << 20, '\0');
        cases.push_back({"project of zeros", zeros, 3, [](const QByteArray& bytes) {
                             ProjectImage p;
                             return !ParseProject(bytes, p);
                         }});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t bound = c.multiple * std::size_t(c.bytes.size()) + 16 * MiB;
        const childtest::Outcome o = childtest::RunWithMemoryLimit(bound, [&] { return c.refused(c.bytes); });
        EXPECT_TRUE(o.ok()) << "exit code " << o.code << " (1 accepted, 2 out of memory, negative: signal)";
    }
}

TEST_F(FileFaults, ATextFileAboveTheSizeLimitIsRefusedUnreadWithAMessage)
{
    const QString file = path(QStringLiteral("huge.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(MaxDataFileBytes + 1));  // sparse: no disk space taken
    }
    TMatrixData m;
    EXPECT_EQ(ReadDataMatrix(file, 1, TImportStructure{}, m), TMatrixOutcome::TooLarge);
    TDataMatrix data;
    int rows = 0, cols = 0;
    QStringList titles;
    const childtest::Outcome o = childtest::RunWithMemoryLimit(16 * MiB, [&] {
        return !DataMatrixLesen(file, 1, TImportStructure{}, data, rows, cols, titles);
    });
    EXPECT_TRUE(o.ok());
    ASSERT_FALSE(DataMatrixLesen(file, 1, TImportStructure{}, data, rows, cols, titles));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith(RessourceStringUnit::General_ErrorReading + file));
}

// Instrument files that a small address space cannot hold: one above the size limit (2 GB,
// sparse) is refused unread with its size in the message; one whose one-byte values would fill
// 256 MB of matrix is refused with the reading error before the matrix is made. The reader returns
// and the caller goes on.
TEST_F(FileFaults, InstrumentFilesBeyondTheReadersLimitsAreRefusedWithAMessage)
{
    using namespace AvrTest;
    Image m;
    m.valueE = 1;
    m.fastRows.clear();
    QByteArray ones = m.Bytes();
    const qint64 rows = (qint64(256) << 20) / (qint64(m.fast.size()) * 8);
    Put<std::int32_t>(ones, 8 + fCount, std::int32_t(rows));
    const QString file = path(QStringLiteral("crafted.AVR"));
    const struct {
        const char* what;
        QByteArray head;
        qint64 size;
        QString message;
    } cases[] = {
        {"2 GB", {}, qint64(2) << 30,
         RessourceStringUnit::General_ErrorReading + file + QStringLiteral("\nThe file is larger than 64 MB.")},
        {"one-byte values of 256 MB", ones, ones.size() + rows * qint64(m.fast.size()),
         RessourceStringUnit::General_ErrorReading + file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(c.head), c.head.size());
            ASSERT_TRUE(f.resize(c.size));  // sparse: no disk space taken
        }
        // What a mapped file takes of the address space is allowed twice over, the rest is 16 MB.
        const std::size_t bound = 2 * std::size_t(std::min<qint64>(c.size, MaxTestDataFileBytes)) + 16 * MiB;
        const childtest::Outcome o = childtest::RunWithMemoryLimit(bound, [&] {
            ui().Clear();
            TTestInformation5 info;
            std::vector<TSequenz5> a, b;
            std::vector<TStageSequenz> st;
            std::vector<TChannelProperties> fp, sp;
            std::vector<TCalcChannelProperties> cp;
            TDataMatrix fc, sc, cc;
            if (Read_DAT5(file, info, a, b, st, fp, sp, cp, fc, sc, cc) || ui().messages.size() != 1) return false;
            if (ui().messages[0].text != c.message) {
                std::fprintf(stderr, "message: %s\n", qPrintable(ui().messages[0].text));
                return false;
            }
            return true;
        });
        EXPECT_TRUE(o.ok()) << "exit code " << o.code << " (1 accepted or other message, 2 out of memory)";
    }
}

// Ini files of 4 MB of short lines (empty ones, one character, keys without section) are read,
// looked up, written to and turned back into bytes within the bound of the text readers: twelve
// times the file plus 16 MB.
TEST_F(FileFaults, IniFilesOfManyShortLinesStayWithinTheTextReadersBound)
{
    const struct {
        const char* what;
        QByteArray line;
    } cases[] = {
        {"lone CRs", "\r"}, {"lone LFs", "\n"}, {"one letter a line", "a\r"}, {"keys without section", "=\n"},
        {"one section, one key repeated", "[s]\r\nk=v\r\n"},
    };
    const QString file = path(QStringLiteral("short-lines.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = c.line.repeated(Tensoria::IniFile::MaxBytes / c.line.size());
        ASSERT_TRUE(WriteFileAtomically(file, bytes));
        const std::size_t bound = 12 * std::size_t(bytes.size()) + 16 * MiB;
        const childtest::Outcome o = childtest::RunWithMemoryLimit(bound, [&] {
            Tensoria::IniFile ini(file);
            if (!ini.Loaded() || ini.ReadString(QStringLiteral("none"), QStringLiteral("k"), QStringLiteral("-")) != u"-")
                return false;
            ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("written"));
            return ini.ReadString(QStringLiteral("S"), QStringLiteral("K")) == u"written" &&
                   ini.ToBytes().size() > bytes.size() / 2;
        });
        EXPECT_TRUE(o.ok()) << "exit code " << o.code << " (2: out of memory)";
    }
}

}  // namespace

// Results and result definition files crafted on disk, read through the program's readers in a
// child whose address space may grow by three times the file plus 16 MB: each is refused with the
// reading error naming the file, and nothing the caller passed is changed.
TEST_F(FileFaults, CraftedResultFilesAreRefusedWithTheReadingErrorWithinTheBound)
{
    // A header of a results file; the rest of the file is zeros, written sparse.
    const auto results = [](std::int32_t n, std::int32_t s) {
        Bytes f;
        f.i32(5002).u8(0).i32(0).u8(0).i32(n).i32(s);
        return f.b;
    };
    struct Case {
        const char* what;
        QByteArray head;
        qint64 size;  // of the whole file
        bool definitions;
        bool tooLarge;  // the message adds the size limit
    };
    const qint64 crafted = 22 + qint64(2500000) * 54;  // 2.5 million definitions of 54 bytes
    const Case cases[] = {
        {"128 MB results file of 2.5 million short definitions", results(2500000, 54), crafted, false, true},
        {"60 MB results file of 1.1 million short definitions", results(1100000, 54), 22 + qint64(1100000) * 54,
         false, false},
        {"results file of 5000 full definitions", results(5000, 400), 22 + qint64(5000) * 400, false, false},
        {"results file of zeros", {}, 4096, false, false},
        {"results file of 22 zeros: no definitions, no rows", {}, 22, false, false},
        {"definition file of zeros", {}, 4096, true, false},
        {"definition file of 9 zeros: no definitions", {}, 9, true, false},
        {"definition file of 5000 definitions", Bytes().i32(5002).u8(0).i32(5000).b, 9 + qint64(5000) * 400, true,
         false},
        {"3 MB definition file", Bytes().i32(5002).u8(0).i32(7864).b, 9 + qint64(7864) * 400, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = path(c.definitions ? QStringLiteral("crafted.RST") : QStringLiteral("crafted.RES"));
        {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(c.head), c.head.size());
            ASSERT_TRUE(f.resize(c.size));  // sparse: no disk space taken
        }
        const QString expected = (c.definitions ? RessourceStringUnit::ConfigFiles_RSTerror + u' '
                                                : RessourceStringUnit::General_ErrorReading) +
                                 name + (c.tooLarge ? QStringLiteral("\nThe file is larger than %1 MB.")
                                                          .arg(c.definitions ? 2 : 64)
                                                    : QString());
        SetDefaultResultValues(0);
        const std::size_t bound = 3 * std::size_t(c.size) + 16 * MiB;
        const childtest::Outcome o = childtest::RunWithMemoryLimit(bound, [&] {
            ui().Clear();
            QString file = name;
            bool refused = false;
            if (c.definitions) {
                refused = !RSTFileLesen(0, file, false) && MaxResultNo == 64;
            } else {
                std::int32_t typeNo = -1, count = -1, lines = -1;
                std::uint8_t language = 99;
                TResultHeaderArray headers;
                TResultArray values;
                TKoordinateType koord = koKart;
                refused = !RESFileLesen(typeNo, file, false, language, count, lines, headers, values, koord) &&
                          count == -1 && lines == -1 && headers.empty() && values.empty();
            }
            if (!refused || ui().messages.size() != 1) return false;
            if (ui().messages[0].text != expected) {
                std::fprintf(stderr, "message: %s\n", qPrintable(ui().messages[0].text));
                return false;
            }
            return true;
        });
        EXPECT_TRUE(o.ok()) << "exit code " << o.code << " (1 accepted or another message, 2 out of memory)";
        QFile::remove(name);
    }
}

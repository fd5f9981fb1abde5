// Saves under faults (a failing write, a full file system, a read-only folder, a kill in the
// middle) and readers given files crafted to blow up memory: the old file stays whole, no
// temporary file is left, the user gets a message, and no reader takes more than its bound.

#include "FileIo.h"
#include "ImportData.h"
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

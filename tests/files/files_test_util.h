#pragma once

// Helpers of the file tests: an independent little-endian byte builder (files are built from the
// layout tables, not by the program's writers), byte readers, and a clean model environment with
// a temporary data and database folder.

#include "ConfigFilesUnit.h"
#include "ModelDocument.h"
#include "Parameter.h"
#include "support/ModelEdit.h"
#include "RessourceStringUnit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace filestest {

/// Appends little-endian fields to a byte image.
struct Bytes {
    QByteArray b;
    Bytes& i32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i) b.append(char((std::uint32_t(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& f64(double v)
    {
        char c[8];
        std::memcpy(c, &v, 8);  // the test hosts are little-endian
        b.append(c, 8);
        return *this;
    }
    Bytes& u8(int v)
    {
        b.append(char(v));
        return *this;
    }
    Bytes& zeros(int n)
    {
        b.append(QByteArray(n, '\0'));
        return *this;
    }
    /// A text as `units` UTF-16LE code units, zero-filled.
    Bytes& wide(const QString& s, int units)
    {
        for (int i = 0; i < units; ++i) {
            const char16_t c = i < s.size() ? s[i].unicode() : 0;
            b.append(char(c & 0xFF));
            b.append(char(c >> 8));
        }
        return *this;
    }
    qsizetype size() const { return b.size(); }
};

inline double F64At(const QByteArray& b, qsizetype off)
{
    double d;
    std::memcpy(&d, b.constData() + off, 8);
    return d;
}
inline std::int32_t I32At(const QByteArray& b, qsizetype off)
{
    std::int32_t v;
    std::memcpy(&v, b.constData() + off, 4);
    return v;
}

inline QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline bool WriteAll(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

/// Fresh model, English texts, the recording dialog interface, and temporary folders as
/// ProgramPath, DataPath and DatabasePath.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace Parameter;
        ASSERT_TRUE(dir.isValid());
        CurrentModel() = Model{};
        ModelDocument::Instance().adoptUnannounced();  // what the routines below edit is this model
        DemoMat.clear();
        DemoThickness.clear();
        RessourceStringUnit::SetDefaultResourceStrings(true);
        SetFormatSettings();
        Init_Parameter();
        IntVersion = 5002;
        ProgramPath = dir.path() + u'/';
        DataPath = oldDataPath = ProgramPath + "Data/";
        DatabasePath = ProgramPath + "Database/";
        QDir().mkpath(DataPath);
        QDir().mkpath(DatabasePath);
        ConfigFilesUnit::SetFileUi(nullptr);
        ConfigFilesUnit::DefaultFileUi().Clear();
        SetStressNameAndSybol(koKart);
        ConfigFilesUnit::SetStandardParameter();
        ModelDocument::Instance().adoptUnannounced();  // the fresh model above is the starting point
    }
    void TearDown() override
    {
        ConfigFilesUnit::DefaultFileUi().Clear();
    }
    ConfigFilesUnit::RecordingFileUi& ui() { return ConfigFilesUnit::DefaultFileUi(); }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    QTemporaryDir dir;
};

}  // namespace filestest

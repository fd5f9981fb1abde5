/*
 * Reads and writes contour level lists as small text files and formats levels for them. Reading
 * goes line by line with a length limit, checks the count first and hands over the values only
 * when the whole list has parsed. Writing builds the complete content in memory and replaces the
 * file in one step. Both sides use the same count limits, so a list too short or too long is
 * refused either way.
 */
#include "LevelFile.h"

#include "FileIo.h"
#include "Levels.h"
#include "NumberFormat.h"
#include "RessourceStringUnit.h"

#include <QFile>

#include <cmath>

namespace Results::LevelFile {

namespace {

constexpr qint64 kMaxLine = 256;

// Next line without its CR LF or LF; false at the end or for an overlong line.
bool NextLine(QIODevice& in, QString& line)
{
    if (in.atEnd()) return false;
    // The two extra bytes leave room for CR LF after a line of full length.
    QByteArray bytes = in.readLine(kMaxLine + 2);
    // A short last line without a line break is still accepted; a long one without it was cut off
    // by the limit.
    if (bytes.size() > kMaxLine && !bytes.endsWith('\n')) return false;
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    line = QString::fromLatin1(bytes);
    return true;
}

}  // namespace

Tensoria::Status Read(QIODevice& in, std::vector<double>& levels)
{
    using Tensoria::Status;
    using Tensoria::StatusCode;
    QString line;
    if (!NextLine(in, line)) return Status::Failure(StatusCode::IoError);
    int count = 0;
    // The range check also bounds the reserve and the loop below, whatever number the file claims.
    if (!NumberFormat::TextToInt(line, count) || count < kMinCount || count > kMaxCount)
        return Status::Failure(StatusCode::IoError);
    std::vector<double> values;
    values.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        if (!NextLine(in, line)) return Status::Failure(StatusCode::IoError);
        // Either separator is accepted whatever the locale: "1,5" and "1.5" both give 1.5.
        line.replace(u',', u'.');
        double v = 0;
        if (!NumberFormat::TextToFloat(line, u'.', v) || !std::isfinite(v)) return Status::Failure(StatusCode::IoError);
        // Order and duplicates are not checked here, and lines after the last counted one are not
        // read.
        values.push_back(v);
    }
    levels = std::move(values);
    return Status::Success();
}

Tensoria::Status Read(const QString& fileName, std::vector<double>& levels)
{
    using Tensoria::Status;
    using Tensoria::StatusCode;
    if (fileName.isEmpty() || !QFile::exists(fileName)) return Status::Failure(StatusCode::BadInput);
    QFile file(fileName);
    // Opened without text translation, so a CR can arrive and is removed by NextLine.
    if (!file.open(QIODevice::ReadOnly)) return Status::Failure(StatusCode::IoError);
    return Read(file, levels);
}

Tensoria::Status Write(const QString& fileName, const QStringList& valueTexts)
{
    using Tensoria::Status;
    using Tensoria::StatusCode;
    const auto count = valueTexts.size();
    if (count < kMinCount || count > kMaxCount) return Status::Failure(StatusCode::BadInput);
    QByteArray bytes = QByteArray::number(qlonglong(count)) + "\r\n";
    // The texts are written as given, without a check that they are numbers; characters outside
    // Latin-1 are lost in the conversion.
    for (const QString& t : valueTexts) bytes += t.toLatin1() + "\r\n";
    if (!ConfigFilesUnit::WriteFileAtomically(fileName, bytes)) return Status::Failure(StatusCode::IoError);
    return Status::Success();
}

QStringList Texts(std::span<const double> levels, QChar decimalSeparator)
{
    QStringList texts;
    texts.reserve(qsizetype(levels.size()));
    for (double v : levels) texts.push_back(FormatLevel(v, decimalSeparator));
    return texts;
}

QString ReadMessage(const QString& fileName) { return RessourceStringUnit::General_ErrorReading + u' ' + fileName; }

QString WriteMessage(const QString& fileName) { return RessourceStringUnit::General_ErrorWriting + u' ' + fileName; }

}  // namespace Results::LevelFile

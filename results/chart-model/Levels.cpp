/*
 * Computes contour levels in equal steps over a range, rounds them to a step picked from the span,
 * and checks texts typed over them. LevelEditor keeps its values and texts aligned row by row: a
 * change of count, range or rounding ends in regenerate(), which rebuilds both lists and so
 * discards typed texts. A typed text changes texts_ alone, and saveFile() writes those texts.
 */
#include "Levels.h"

#include "LevelFile.h"
#include "NumberFormat.h"

#include <algorithm>

#include <cmath>

namespace Results {

double RoundingStep(double span)
{
    // Rows run from large to small bounds, since the first bound below the span wins: a span of
    // 250 fails 1000, exceeds 100 and gets step 1.
    static constexpr struct {
        double above, step;
    } kSteps[] = {{1e6, 1e4}, {1e5, 1000}, {1e4, 100},   {1000, 10},   {100, 1},    {10, 0.1},
                  {1, 0.01},  {0.1, 1e-3}, {0.01, 1e-4}, {1e-3, 1e-5}, {1e-4, 1e-6}};
    for (const auto& row : kSteps)
        if (span > row.above) return row.step;
    return 1e-7;
}

std::vector<double> EquallySpacedLevels(double from, double to, int count, bool round)
{
    if (count < 2) count = 2;
    std::vector<double> levels(static_cast<std::size_t>(count));
    // count is at least 2 here, so the divisor is never 0. From 0 to 10 with 4 levels dL is 3.333
    // and the step 0.01, which rounds the inner levels to 3.33 and 6.67.
    const double dL = (to - from) / double(count - 1);
    const double step = RoundingStep(to - from);
    for (int i = 0; i < count; ++i) {
        double v = from + i * dL;
        if (round) v = std::nearbyint(v / step) * step;  // the default rounding mode rounds ties to even
        levels[std::size_t(i)] = v;
    }
    return levels;
}

QString FormatLevel(double value, QChar decimalSeparator)
{
    return NumberFormat::FormatGeneral(value, 5, 0, decimalSeparator);
}

std::optional<QString> CheckLevelText(const QString& text, QChar decimalSeparator)
{
    const QChar other = decimalSeparator == u'.' ? u',' : u'.';
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar ch = text[i];
        // The first character is judged as typed: ",5" passes and shows ".5", ".5" does not.
        if (i == 0 && (ch == u'E' || ch == decimalSeparator)) return std::nullopt;
        if (ch == other) shown[i] = decimalSeparator;
        const bool accepted = (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-' || ch == u',' || ch == u'.' ||
                              ch == u'E' || ch == u'e';
        if (!accepted) return std::nullopt;
    }
    return shown;
}

LevelEditor::LevelEditor(int count, double from, double to, bool round)
    : count_(std::clamp(count, LevelFile::kMinCount, LevelFile::kMaxCount)), round_(round)
{
    setRange(from, to);
}

void LevelEditor::regenerate()
{
    levels_ = EquallySpacedLevels(from_, to_, count_, round_);
    texts_ = LevelFile::Texts(levels_, decimalSeparator);
}

void LevelEditor::setCount(int count)
{
    count_ = std::clamp(count, LevelFile::kMinCount, LevelFile::kMaxCount);
    regenerate();
}

void LevelEditor::setRange(double from, double to)
{
    if (!std::isfinite(from)) from = 0;
    if (!std::isfinite(to)) to = from + 1;
    // from_ is limited first because the lower bound for to is built on it.
    from_ = std::clamp(from, -kRangeLimit, kRangeLimit - kMinSpan);
    to_ = std::clamp(to, from_ + kMinSpan, kRangeLimit);
    regenerate();
}

void LevelEditor::setRound(bool round)
{
    round_ = round;
    regenerate();
}

bool LevelEditor::editText(int row, const QString& text)
{
    if (row < 0 || row >= texts_.size()) return false;
    const std::optional<QString> shown = CheckLevelText(text, decimalSeparator);
    texts_[row] = shown ? *shown : FormatLevel(levels_[std::size_t(row)], decimalSeparator);
    return shown.has_value();
}

Tensoria::Status LevelEditor::readFile(const QString& fileName)
{
    std::vector<double> values;
    const Tensoria::Status st = LevelFile::Read(fileName, values);
    if (!st.ok()) return st;
    // Set before setRange(), whose regeneration uses it. Only the number of values and the first
    // and last are taken from the file; those between are spaced anew.
    count_ = int(values.size());
    setRange(values.front(), values.back());
    return st;
}

Tensoria::Status LevelEditor::saveFile(const QString& fileName) const { return LevelFile::Write(fileName, texts_); }

}  // namespace Results

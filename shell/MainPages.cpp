/*
 * Keeps the comparison charts in order, filters chart copies, builds the status bar texts, and
 * finds, opens and prints documents for the main window. State between calls lives in
 * ComparisonLayout alone: Copy fills the next chart, Activate marks one, and DeleteActive acts on
 * the marked one, while position_ stays a permutation of 1 to 4. The help functions all take their
 * path from HelpFile, so a failure message names the file that OpenHelp tried.
 */
#include "MainPages.h"

#include "NumberFormat.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QPainter>
#include <QPrinter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace MainPages {

int ComparisonLayout::Copy()
{
    // After chart 4 the target wraps to 1, so a fifth copy in a row reuses chart 1. Positions do
    // not change here.
    const int chart = graphNumber_;
    visible_[chart - 1] = true;
    graphNumber_ = graphNumber_ >= 4 ? 1 : graphNumber_ + 1;
    return chart;
}

void ComparisonLayout::Activate(int chart) { active_ = chart >= 1 && chart <= 4 ? chart : 0; }

bool ComparisonLayout::DeleteActive()
{
    if (active_ == 0) return false;
    const int a = position_[active_ - 1];
    visible_[active_ - 1] = false;
    // With positions {1, 2, 3, 4} and chart 2 active, a is 2: charts 3 and 4 move to places 2 and
    // 3, and chart 2 takes the last place, giving {1, 4, 2, 3}. The next copy then goes into chart
    // 2.
    for (int& p : position_)
        if (p > a) --p;
    position_[active_ - 1] = 4;
    graphNumber_ = active_;
    active_ = 0;
    // With nothing visible the shuffled positions are reset, so the next copy starts at the top
    // left again.
    if (std::none_of(visible_.begin(), visible_.end(), [](bool v) { return v; })) {
        position_ = {1, 2, 3, 4};
        graphNumber_ = 1;
    }
    return true;
}

void ComparisonLayout::Clear()
{
    position_ = {1, 2, 3, 4};
    visible_ = {false, false, false, false};
    graphNumber_ = 1;
    active_ = 0;
}

int ComparisonLayout::ChartAt(int position) const
{
    for (int k = 0; k < 4; ++k)
        if (position_[k] == position) return k + 1;
    return 0;
}

std::array<int, 2> ComparisonLayout::Cell(int position)
{
    switch (position) {
    case 2: return {0, 1};
    case 3: return {1, 1};
    case 4: return {1, 0};
    default: return {0, 0};
    }
}

Results::ChartModel ComparisonCopy(const Results::ChartModel& source)
{
    using Results::SeriesKind;
    Results::ChartModel copy = source;
    std::erase_if(copy.series, [](const Results::Series& s) {
        // The admitted kinds are listed, so a new SeriesKind stays out of comparison copies until
        // it is added here.
        const bool kindCopied = s.kind == SeriesKind::Line || s.kind == SeriesKind::FastLine ||
                                s.kind == SeriesKind::Contour || s.kind == SeriesKind::Surface ||
                                s.kind == SeriesKind::Point || s.kind == SeriesKind::Bar;
        return !s.active || !kindCopied;
    });
    return copy;
}

QString StatusNumber(double value, QChar decimalSeparator)
{
    return NumberFormat::FormatGeneral(value, 4, 2, decimalSeparator);
}

namespace {

// Row of a unit table, or the internal unit's row (factor 1) when the index is outside it.
int UnitRow(Parameter::TUnitType kind, int index)
{
    if (index >= 0 && index < Parameter::UnitCount(kind)) return index;
    for (int i = 0; i < Parameter::UnitCount(kind); ++i)
        if (Parameter::UnitFactor(kind, i) == 1.0) return i;
    return 0;
}

}  // namespace

QStringList StatusBarTexts(const QString& arrangement, int layers, const QString& stressName, double contactRadius,
                           double meanPressure, const Parameter::TUnitsRecord& units, QChar decimalSeparator)
{
    using namespace Parameter;
    namespace R = RessourceStringUnit;
    if (arrangement.isEmpty()) return {};
    // The resolved row serves both the factor and the unit name, so the two agree even when the
    // stored index is out of range.
    const int iL = UnitRow(utLength, units.iLength);
    const int iS = UnitRow(utPressure, units.iStress);
    return {R::Main_Arrangement + QStringLiteral(": ") + arrangement,
            R::Main_Layers + QStringLiteral(": ") + QString::number(layers), stressName,
            R::AllResults_a + QStringLiteral(": ") +
                StatusNumber(contactRadius * UnitFactor(utLength, iL), decimalSeparator) + u' ' +
                UnitName(utLength, iL),
            R::AllResults_p + QStringLiteral(": ") +
                StatusNumber(meanPressure * UnitFactor(utPressure, iS), decimalSeparator) + u' ' +
                UnitName(utPressure, iS)};
}

QString HelpFile(const QString& programDir, int language)
{
    // The manual's translations sit in a folder per language below the English one.
    static const char* const folders[] = {"", "de/"};
    const QString english = programDir + QStringLiteral("/help/index.html");
    if (language <= 0 || language >= int(std::size(folders))) return english;
    const QString translated = programDir + QStringLiteral("/help/") + QLatin1String(folders[language]) +
                               QStringLiteral("index.html");
    // The English path is returned without a test of its own; the callers check that the file
    // exists.
    return QFileInfo(translated).isFile() ? translated : english;
}

bool OpenHelp(const QString& programDir, int language)
{
    const QString file = HelpFile(programDir, language);
    if (!QFileInfo(file).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

QString HelpFailureMessage(const QString& programDir, int language)
{
    namespace R = RessourceStringUnit;
    const QString file = QDir::toNativeSeparators(HelpFile(programDir, language));
    const QString& text = QFileInfo(file).isFile() ? R::Main_HelpNoViewer : R::Main_HelpMissing;
    // replace works in place, so it is applied to a copy and the shared text keeps its
    // placeholder.
    return QString(text).replace(QStringLiteral("%s"), file);
}

bool PrintWindows(const QList<QWidget*>& windows, QPrinter& printer)
{
    // The images are taken before the printer is opened, so a list without a usable one starts no
    // print job.
    QList<QPixmap> images;
    for (QWidget* window : windows)
        if (window) images << window->grab();
    images.removeIf([](const QPixmap& image) { return image.isNull(); });
    if (images.isEmpty()) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (i > 0 && !printer.newPage()) return false;
        const QRect page = painter.viewport();
        QSize size = images[i].size();
        // An 800 by 600 image on a 2400 by 3600 page becomes 2400 by 1800.
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(page.topLeft(), size), images[i]);
    }
    return painter.end();
}

}  // namespace MainPages

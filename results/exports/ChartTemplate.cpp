/*
 * Turns the look of a chart into a JSON template and lays such a template onto another chart.
 * ToJson and Save write titles, axes, legend, 3D view and per-series styling, not the series' data
 * points. Load and FromJson go the other way: one Reader is passed through the helpers, gathers
 * faults in a single flag, and the parsed look is handed out only if that flag is still set at the
 * end. Apply then copies a look onto a chart, matching series by position and kind. Each ...ToJson
 * helper has a ...FromJson partner, and the two must agree on keys and value types.
 */
#include "ChartTemplate.h"

#include <FileIo.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace ChartTemplate {

using Results::Axis;
using Results::ChartModel;
using Results::ChartText;
using Results::Series;

namespace {

// Written as "format" and compared exactly on reading, so changing this text makes existing
// templates unreadable.
const QString kFormat = QStringLiteral("Tensoria chart template");
// FromJson accepts exactly this version. A key that older templates lack must therefore be
// optional on reading, as the axis "color" and the legend's "percent" and "frame" are, or else
// come with a new version.
constexpr int kVersion = 1;
constexpr int kMaxSeries = 10000;

// Reading: every value is checked; the first fault marks the whole template damaged.
struct Reader {
    // Goes from true to false and is not set back, so the helpers can read on after a fault
    // without checking each result. Whoever owns the Reader must test it before using what was
    // read.
    bool ok = true;

    // A missing or wrongly typed value yields an empty object, so reading can go on while the
    // fault stays recorded.
    QJsonObject object(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isObject()) ok = false;
        return v.toObject();
    }
    // Returns the number if it lies in lo..hi, both ends included; otherwise records a fault and
    // returns `lo`. That fallback is a normal-looking value, so callers can't tell a fault from
    // the result alone.
    double number(const QJsonObject& o, const char* key, double lo, double hi)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        const double d = v.toDouble(std::nan(""));
        // Written as a negated "in range" test because comparisons with NaN are false: a NaN lands
        // in the fault branch, which `d < lo || d > hi` would let through.
        if (!v.isDouble() || !(d >= lo && d <= hi)) {
            ok = false;
            return lo;
        }
        return d;
    }
    // Takes whole numbers only: 3.0 passes as 3, while 2.5 records a fault and returns 2. The cast
    // can't overflow, since number() has already held the value between two int bounds.
    int integer(const QJsonObject& o, const char* key, int lo, int hi)
    {
        const double d = number(o, key, lo, hi);
        if (d != std::floor(d)) ok = false;
        return int(d);
    }
    bool boolean(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isBool()) ok = false;
        return v.toBool();
    }
    QString string(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString()) ok = false;
        return v.toString();
    }
    // An unreadable colour records a fault and is returned as the invalid QColor.
    QColor color(const QJsonObject& o, const char* key)
    {
        const QColor c = QColor::fromString(string(o, key));
        if (!c.isValid()) ok = false;
        // Held at the eight bits per channel a template is written with: a colour given finer
        // (#rrrgggbbb) reads back from the saved template as the one read now.
        return c.isValid() ? QColor::fromRgba(c.rgba()) : c;
    }
};

// Bound for axis values, far inside the range of a double (about 1.8e308): even maximum minus
// minimum, at most 2e300, stays finite.
constexpr double kBig = 1e300;

QJsonObject TextToJson(const ChartText& t)
{
    return {{"lines", QJsonArray::fromStringList(t.lines)}, {"visible", t.visible}, {"fontSize", t.fontSize}};
}

// Replaces all lines of `t`; an empty array is valid and gives a text without lines. An entry that
// is no string still adds a line, but its fault makes FromJson discard the whole result.
void TextFromJson(Reader& r, const QJsonObject& o, ChartText& t)
{
    const QJsonValue lines = o.value(QLatin1String("lines"));
    if (!lines.isArray()) r.ok = false;
    t.lines.clear();
    for (const QJsonValue& l : lines.toArray()) {
        if (!l.isString()) r.ok = false;
        t.lines << l.toString();
    }
    t.visible = r.boolean(o, "visible");
    t.fontSize = r.integer(o, "fontSize", -1000, 1000);
}

// AxisFromJson requires every key in this initial list, so one dropped or renamed here makes new
// templates fail to load.
QJsonObject AxisToJson(const Axis& a)
{
    QJsonObject o{{"visible", a.visible},
                  {"title", a.title},
                  {"titleVisible", a.titleVisible},
                  {"titleAngle", a.titleAngle},
                  {"labels", a.labels},
                  {"labelSize", a.labelSize},
                  {"labelsOpposite", a.labelsOpposite},
                  {"labelAngle", a.labelAngle},
                  {"tickLength", a.tickLength},
                  {"automatic", a.automatic},
                  {"minimum", a.minimum},
                  {"maximum", a.maximum},
                  {"logarithmic", a.logarithmic},
                  {"inverted", a.inverted},
                  {"labelFormat", a.labelFormat},
                  {"increment", a.increment},
                  {"gridVisible", a.gridVisible},
                  {"titleFontSize", a.titleFontSize},
                  {"labelFontSize", a.labelFontSize}};
    // Written only when not black: templates of black axes keep their bytes.
    if (a.color != QColor(Qt::black)) o.insert(QStringLiteral("color"), a.color.name(QColor::HexArgb));
    return o;
}

void AxisFromJson(Reader& r, const QJsonObject& o, Axis& a)
{
    a.visible = r.boolean(o, "visible");
    a.title = r.string(o, "title");
    a.titleVisible = r.boolean(o, "titleVisible");
    a.titleAngle = r.number(o, "titleAngle", -360, 360);
    a.labels = r.boolean(o, "labels");
    a.labelSize = r.integer(o, "labelSize", 0, 10000);
    a.labelsOpposite = r.boolean(o, "labelsOpposite");
    a.labelAngle = r.number(o, "labelAngle", -360, 360);
    a.tickLength = r.integer(o, "tickLength", -1000, 1000);
    a.automatic = r.boolean(o, "automatic");
    a.minimum = r.number(o, "minimum", -kBig, kBig);
    a.maximum = r.number(o, "maximum", -kBig, kBig);
    a.logarithmic = r.boolean(o, "logarithmic");
    a.inverted = r.boolean(o, "inverted");
    a.labelFormat = r.string(o, "labelFormat");
    a.increment = r.number(o, "increment", 0, kBig);
    a.gridVisible = r.boolean(o, "gridVisible");
    a.titleFontSize = r.integer(o, "titleFontSize", -1000, 1000);
    a.labelFontSize = r.integer(o, "labelFontSize", -1000, 1000);
    // A missing key means black, the counterpart of AxisToJson leaving it out. A key that is
    // present but no valid colour is still a fault.
    a.color = o.contains(QLatin1String("color")) ? r.color(o, "color") : QColor(Qt::black);
}

// Kind and mark style are stored as their enum numbers, so reordering those enumerators would
// change the meaning of saved templates. Colours are written as #AARRGGBB to keep their alpha.
QJsonObject SeriesToJson(const Series& s)
{
    return {{"kind", int(s.kind)},
            {"showInLegend", s.showInLegend},
            {"color", s.color.name(QColor::HexArgb)},
            {"penWidth", s.penWidth},
            {"errorPenWidth", s.errorPenWidth},
            {"marksVisible", s.marksVisible},
            {"markStyle", int(s.markStyle)},
            {"markWidth", s.markWidth},
            {"markHeight", s.markHeight},
            {"filled", s.contour.filled},
            {"wireFrame", s.surface.wireFrame},
            {"frame", s.surface.frame},
            {"transparency", s.surface.transparency},
            {"paletteSteps", s.palette.steps},
            {"useColorRange", s.palette.useColorRange},
            {"low", s.palette.low.name(QColor::HexArgb)},
            {"middle", s.palette.middle.name(QColor::HexArgb)},
            {"high", s.palette.high.name(QColor::HexArgb)}};
}

void SeriesFromJson(Reader& r, const QJsonObject& o, Series& s)
{
    // The range check comes before the cast, so no number above Surface becomes a SeriesKind. An
    // enumerator placed after Surface would be written by SeriesToJson but refused here until this
    // bound is raised; the same goes for Diamond and the mark style below.
    s.kind = Results::SeriesKind(r.integer(o, "kind", 0, int(Results::SeriesKind::Surface)));
    s.showInLegend = r.boolean(o, "showInLegend");
    s.color = r.color(o, "color");
    s.penWidth = r.integer(o, "penWidth", 0, 1000);
    s.errorPenWidth = r.integer(o, "errorPenWidth", 0, 1000);
    s.marksVisible = r.boolean(o, "marksVisible");
    s.markStyle = Results::MarkStyle(r.integer(o, "markStyle", 0, int(Results::MarkStyle::Diamond)));
    s.markWidth = r.integer(o, "markWidth", 0, 1000);
    s.markHeight = r.integer(o, "markHeight", 0, 1000);
    s.contour.filled = r.boolean(o, "filled");
    s.surface.wireFrame = r.boolean(o, "wireFrame");
    s.surface.frame = r.boolean(o, "frame");
    s.surface.transparency = r.integer(o, "transparency", 0, 100);
    s.palette.steps = r.integer(o, "paletteSteps", 1, 10000);
    s.palette.useColorRange = r.boolean(o, "useColorRange");
    s.palette.low = r.color(o, "low");
    s.palette.middle = r.color(o, "middle");
    s.palette.high = r.color(o, "high");
}

// The look of series `from` laid onto `to` (same kind).
void CopySeriesLook(const Series& from, Series& to)
{
    to.showInLegend = from.showInLegend;
    to.color = from.color;
    to.penWidth = from.penWidth;
    to.errorPenWidth = from.errorPenWidth;
    to.marksVisible = from.marksVisible;
    to.markStyle = from.markStyle;
    to.markWidth = from.markWidth;
    to.markHeight = from.markHeight;
    // Only the fill flag is taken from the contour settings, leaving the rest of `to.contour`
    // alone, whereas surface and palette are replaced as a whole.
    to.contour.filled = from.contour.filled;
    to.surface = from.surface;
    to.palette = from.palette;
}

}  // namespace

// Builds the document in memory. Keys that are left out at their default value must be read back
// as that same default in FromJson.
QByteArray ToJson(const ChartModel& chart)
{
    QJsonArray axes, custom, series;
    for (const Axis& a : chart.axes) axes.append(AxisToJson(a));
    for (const Axis& a : chart.customAxes) custom.append(AxisToJson(a));
    for (const Series& s : chart.series) series.append(SeriesToJson(s));
    const Results::View3D& v = chart.view3D;
    QJsonObject legend{{"visible", chart.legend.visible},   {"pointValues", chart.legend.pointValues},
                       {"fontSize", chart.legend.fontSize}, {"customPosition", chart.legend.customPosition},
                       {"left", chart.legend.left},         {"top", chart.legend.top}};
    // Written only when not the default: templates of other legends keep their bytes.
    if (chart.legend.percent) legend.insert(QStringLiteral("percent"), true);
    if (!chart.legend.frame) legend.insert(QStringLiteral("frame"), false);
    const QJsonObject root{{"format", kFormat},
                           {"version", kVersion},
                           {"title", TextToJson(chart.title)},
                           {"subTitle", TextToJson(chart.subTitle)},
                           {"foot", TextToJson(chart.foot)},
                           {"axes", axes},
                           {"customAxes", custom},
                           {"legend", legend},
                           {"view3D", QJsonObject{{"enabled", v.enabled},
                                                  {"orthogonal", v.orthogonal},
                                                  {"rotation", v.rotation},
                                                  {"elevation", v.elevation},
                                                  {"horizontalOffset", v.horizontalOffset},
                                                  {"verticalOffset", v.verticalOffset},
                                                  {"zoom", v.zoom},
                                                  {"perspective", v.perspective},
                                                  {"depthPercent", v.depthPercent}}},
                           {"color", chart.color.name(QColor::HexArgb)},
                           {"backWallVisible", chart.backWallVisible},
                           {"frameVisible", chart.frameVisible},
                           {"series", series}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Gives BadInput for every kind of fault and leaves `look` untouched then: everything is read into
// a local model that replaces `look` only as the last step.
Tensoria::Status FromJson(const QByteArray& json, ChartModel& look)
{
    const auto bad = Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
    if (json.size() > kMaxFileSize) return bad;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return bad;
    const QJsonObject root = doc.object();
    Reader r;
    // Checked first, so a file of another kind is refused before its content is read. The test of
    // `r.ok` is needed here: a missing version makes integer() return its lower bound 1, which
    // equals kVersion and would otherwise pass.
    if (r.string(root, "format") != kFormat || r.integer(root, "version", 1, kVersion) != kVersion || !r.ok) return bad;

    ChartModel out;
    TextFromJson(r, r.object(root, "title"), out.title);
    TextFromJson(r, r.object(root, "subTitle"), out.subTitle);
    TextFromJson(r, r.object(root, "foot"), out.foot);
    // A missing or non-array value becomes an empty array, which the count check below refuses.
    // The count must match exactly because the loop reads every standard axis by index.
    const QJsonArray axes = root.value(QLatin1String("axes")).toArray();
    if (axes.size() != Results::StandardAxisCount) return bad;
    for (int i = 0; i < Results::StandardAxisCount; ++i)
        AxisFromJson(r, axes.at(i).toObject(), out.axes[std::size_t(i)]);
    const QJsonValue custom = root.value(QLatin1String("customAxes"));
    if (!custom.isArray() || custom.toArray().size() > 1000) return bad;
    // An entry that is no object is read as an empty one, and its missing required keys record the
    // fault.
    for (const QJsonValue& a : custom.toArray()) AxisFromJson(r, a.toObject(), out.customAxes.emplace_back());
    const QJsonObject legend = r.object(root, "legend");
    out.legend.visible = r.boolean(legend, "visible");
    out.legend.pointValues = r.boolean(legend, "pointValues");
    out.legend.fontSize = r.integer(legend, "fontSize", -1000, 1000);
    out.legend.customPosition = r.boolean(legend, "customPosition");
    out.legend.left = r.integer(legend, "left", -100000, 100000);
    out.legend.top = r.integer(legend, "top", -100000, 100000);
    // Both optional keys fall back to what ToJson omits: percent off, frame on. The short-circuit
    // keeps boolean() from recording a fault for an absent key, while a present one of the wrong
    // type still counts.
    out.legend.percent = legend.contains(QLatin1String("percent")) && r.boolean(legend, "percent");
    out.legend.frame = !legend.contains(QLatin1String("frame")) || r.boolean(legend, "frame");
    const QJsonObject v = r.object(root, "view3D");
    out.view3D.enabled = r.boolean(v, "enabled");
    out.view3D.orthogonal = r.boolean(v, "orthogonal");
    out.view3D.rotation = r.integer(v, "rotation", -360, 720);
    out.view3D.elevation = r.integer(v, "elevation", -360, 720);
    out.view3D.horizontalOffset = r.integer(v, "horizontalOffset", -100000, 100000);
    out.view3D.verticalOffset = r.integer(v, "verticalOffset", -100000, 100000);
    out.view3D.zoom = r.integer(v, "zoom", 1, 100000);
    out.view3D.perspective = r.integer(v, "perspective", 0, 100);
    out.view3D.depthPercent = r.integer(v, "depthPercent", 0, 1000);
    out.color = r.color(root, "color");
    out.backWallVisible = r.boolean(root, "backWallVisible");
    out.frameVisible = r.boolean(root, "frameVisible");
    const QJsonValue series = root.value(QLatin1String("series"));
    // The limit is tested before the loop, so an oversized list is refused without building its
    // series.
    if (!series.isArray() || series.toArray().size() > kMaxSeries) return bad;
    for (const QJsonValue& s : series.toArray()) {
        out.series.emplace_back();
        SeriesFromJson(r, s.toObject(), out.series.back());
    }
    // The one place where faults from all the reads since the format check take effect; it must
    // stay ahead of the assignment to `look`, or fallback values would reach the caller.
    if (!r.ok) return bad;
    look = std::move(out);
    return Tensoria::Status::Success();
}

// Returns false with `chart` unchanged if the two differ in 3D mode or back wall. Otherwise the
// chart-wide settings are replaced, custom axes included, even if the template has none.
bool Apply(const ChartModel& look, ChartModel& chart)
{
    if (look.view3D.enabled != chart.view3D.enabled || look.backWallVisible != chart.backWallVisible) return false;
    chart.title = look.title;
    chart.subTitle = look.subTitle;
    chart.foot = look.foot;
    chart.axes = look.axes;
    chart.customAxes = look.customAxes;
    chart.legend = look.legend;
    chart.view3D = look.view3D;
    chart.color = look.color;
    chart.frameVisible = look.frameVisible;
    // Pairs series by index up to the shorter list. With 3 series in the look and 5 in the chart,
    // the first three are styled where their kinds match, and the last two keep their own look.
    for (std::size_t i = 0; i < chart.series.size() && i < look.series.size(); ++i)
        if (chart.series[i].kind == look.series[i].kind) CopySeriesLook(look.series[i], chart.series[i]);
    return true;
}

// Any failure to write is reported as IoError.
Tensoria::Status Save(const QString& fileName, const ChartModel& chart)
{
    if (!ConfigFilesUnit::WriteFileAtomically(fileName, ToJson(chart)))
        return Tensoria::Status::Failure(Tensoria::StatusCode::IoError);
    return Tensoria::Status::Success();
}

// `look` changes only if FromJson succeeds.
Tensoria::Status Load(const QString& fileName, ChartModel& look)
{
    // The size is checked while reading too: a file that grows after the check is not read past it.
    QByteArray bytes;
    // Tells the two read failures apart: a file over kMaxFileSize is BadInput, like other unusable
    // content, and anything else is IoError.
    bool tooLarge = false;
    if (!ConfigFilesUnit::ReadWholeFile(fileName, bytes, kMaxFileSize, &tooLarge))
        return Tensoria::Status::Failure(tooLarge ? Tensoria::StatusCode::BadInput : Tensoria::StatusCode::IoError);
    return FromJson(bytes, look);
}

}  // namespace ChartTemplate

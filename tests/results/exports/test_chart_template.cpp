// Chart templates: the look of a chart kept without its data and laid onto charts again.

#include "ChartTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Results;

namespace {

// A 2-D line chart with a look far from the defaults.
ChartModel Styled()
{
    // Only values unlike the defaults show that a template carried them: a field left at its
    // default would also pass if the template dropped it. Several tests search the written JSON
    // for numbers set here, such as the maximum 7.25, the legend font size 7 and the pen width 4,
    // so a change here must be made there too.
    ChartModel chart;
    chart.title.lines = {QStringLiteral("σ / MPa"), QStringLiteral("second")};
    chart.subTitle.fontSize = 14;
    chart.foot.lines = {QStringLiteral("Foot")};
    chart.axis(BottomAxis).title = QStringLiteral("x / µm");
    chart.axis(BottomAxis).inverted = true;
    chart.axis(BottomAxis).automatic = false;
    chart.axis(BottomAxis).minimum = -2.5;
    chart.axis(BottomAxis).maximum = 7.25;
    chart.axis(LeftAxis).labelFormat = QStringLiteral("#,##0.00");
    chart.axis(LeftAxis).increment = 0.05;
    chart.axis(LeftAxis).labelFontSize = 13;
    chart.customAxes.resize(1);
    chart.customAxes[0].title = QStringLiteral("custom");
    chart.legend.visible = false;
    chart.legend.fontSize = 7;
    chart.color = QColor(10, 20, 30);
    chart.frameVisible = false;
    // Each reference returned by add is finished with before the next add, so nothing depends on
    // earlier series staying in place while the list grows.
    Series& a = chart.add(SeriesKind::Line, QStringLiteral("LineSeries"), QStringLiteral("curve"));
    a.color = Qt::red;
    a.penWidth = 4;
    a.marksVisible = true;
    a.markStyle = MarkStyle::Diamond;
    a.markWidth = 9;
    a.markHeight = 2;
    Series& e = chart.add(SeriesKind::ErrorBar, QStringLiteral("Error"), QStringLiteral("error"));
    e.errorPenWidth = 6;
    chart.setIdentity(QStringLiteral("GraphForm"), QStringLiteral("_Line"));
    return chart;
}

// The same series with data and default looks.
ChartModel Plain(bool threeD = false)
{
    // Series 0 is a line as in Styled, while series 1 is a point series where Styled has error
    // bars. Applying Styled's look therefore meets one matching kind and one differing kind. The
    // single point in each series shows whether data survives.
    ChartModel chart;
    chart.view3D.enabled = threeD;
    chart.add(SeriesKind::Line, QStringLiteral("LineSeries"), QStringLiteral("mine")).add(1, 2);
    chart.add(SeriesKind::Point, QStringLiteral("Points"), QStringLiteral("points")).add(3, 4);
    chart.setIdentity(QStringLiteral("FitForm"));
    return chart;
}

}  // namespace

// Takes the look through bytes, then through a file, and finally lays it onto a chart that has its
// own data and identity.
TEST(ChartTemplate, RoundTripKeepsTheLookAndApplyKeepsDataAndIdentity)
{
    const ChartModel styled = Styled();
    const QByteArray json = ChartTemplate::ToJson(styled);
    ChartModel look;
    ASSERT_TRUE(ChartTemplate::FromJson(json, look));
    // Comparing the rewritten JSON checks every field the template stores at once, without listing
    // them here.
    EXPECT_EQ(ChartTemplate::ToJson(look), json);

    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("look.tee"));
    ASSERT_TRUE(ChartTemplate::Save(name, styled));
    ChartModel loaded;
    ASSERT_TRUE(ChartTemplate::Load(name, loaded));
    EXPECT_EQ(ChartTemplate::ToJson(loaded), json);

    ChartModel chart = Plain();
    ASSERT_TRUE(ChartTemplate::Apply(loaded, chart));
    EXPECT_EQ(chart.title.lines, styled.title.lines);
    EXPECT_EQ(chart.axis(BottomAxis).minimum, -2.5);
    EXPECT_TRUE(chart.axis(BottomAxis).inverted);
    EXPECT_EQ(chart.axis(LeftAxis).labelFormat, QStringLiteral("#,##0.00"));
    // The target had no custom axis, so the list itself is taken from the look and not just the
    // axes both charts share.
    EXPECT_EQ(chart.customAxes.size(), 1u);
    EXPECT_FALSE(chart.legend.visible);
    EXPECT_EQ(chart.color, QColor(10, 20, 30));
    // Series 0 is a line in both: its look changes, its title and points stay.
    EXPECT_EQ(chart.series[0].penWidth, 4);
    EXPECT_EQ(chart.series[0].markStyle, MarkStyle::Diamond);
    EXPECT_EQ(chart.series[0].color, QColor(Qt::red));
    EXPECT_EQ(chart.series[0].title, QStringLiteral("mine"));
    // Plain adds the point (1, 2), so y still holds the single value 2 after the look is applied.
    EXPECT_EQ(chart.series[0].y, std::vector<double>{2});
    // Series 1 differs in kind (points against error bars): left alone.
    EXPECT_EQ(chart.series[1].errorPenWidth, 1);
    // Plain passes only the form name to setIdentity, and the identity then ends in "_Chart1".
    // Styled's "GraphForm" and "_Line" must not show up here.
    EXPECT_EQ(chart.identity(), QStringLiteral("FitForm_Chart1")) << "the sub-footer names the chart, not its look";
}

// Colours written finer than a template writes them (12 or 16 bits per channel) are read as the
// colours the template then holds: the look read equals the look read back from its saved text.
TEST(ChartTemplate, AFineColourReadsAsItsSavedTemplateReadsBack)
{
    const QByteArray good = ChartTemplate::ToJson(Styled());
    // Nine hex digits give three per channel and twelve give four, both finer than the two per
    // channel a template writes. The name "red" is a third spelling that the reader accepts.
    for (const char* fine : {"#ff0000f0f", "#fff000000f0f", "red"}) {
        QByteArray bytes = good;
        // This is the chart colour of Styled, QColor(10, 20, 30), written with alpha first: ff,
        // then 0a, 14 and 1e.
        const qsizetype at = bytes.indexOf("\"color\": \"#ff0a141e\"");
        ASSERT_GE(at, 0);
        bytes.replace(at, qsizetype(qstrlen("\"color\": \"#ff0a141e\"")), QByteArray("\"color\": \"") + fine + '"');
        ChartModel look, again;
        ASSERT_TRUE(ChartTemplate::FromJson(bytes, look)) << fine;
        const QByteArray text = ChartTemplate::ToJson(look);
        ASSERT_TRUE(ChartTemplate::FromJson(text, again)) << fine;
        // If the reader kept the extra bits, look would hold a finer colour than its own saved
        // text, and the two would differ here.
        EXPECT_EQ(again.color, look.color) << fine;
        EXPECT_EQ(ChartTemplate::ToJson(again), text) << fine;
    }
}

// An axis colour and a legend placed in percent or without a frame go through a template; a
// template of black axes and a framed legend holds none of these keys, as before they existed.
TEST(ChartTemplate, AxisColourAndLegendPlaceOnlyWhereSet)
{
    // Parsing the JSON tells a missing key from one written with its default value, which a look
    // read back could not show.
    const QJsonObject plain = QJsonDocument::fromJson(ChartTemplate::ToJson(Plain())).object();
    for (const QJsonValue& a : plain.value(QStringLiteral("axes")).toArray())
        EXPECT_FALSE(a.toObject().contains(QStringLiteral("color")));
    const QJsonObject legend = plain.value(QStringLiteral("legend")).toObject();
    EXPECT_FALSE(legend.contains(QStringLiteral("percent")) || legend.contains(QStringLiteral("frame")));

    ChartModel chart = Plain();
    chart.axis(RightAxis).color = Qt::red;
    chart.legend.percent = true;
    chart.legend.frame = false;
    ChartModel look;
    ASSERT_TRUE(ChartTemplate::FromJson(ChartTemplate::ToJson(chart), look));
    EXPECT_EQ(look.axis(RightAxis).color, QColor(Qt::red));
    // The left axis was not given a colour, so its key is absent and reading must fall back to
    // black.
    EXPECT_EQ(look.axis(LeftAxis).color, QColor(Qt::black));
    EXPECT_TRUE(look.legend.percent);
    EXPECT_FALSE(look.legend.frame);
}

// Apply returns false and leaves the chart untouched when the two differ in 3-D or in back wall
// visibility. Both directions are tried: a flat look on a 3-D chart and a 3-D look on a flat one.
TEST(ChartTemplate, AppliedOnlyWhenThreeDAndBackWallAgree)
{
    const ChartModel twoD = Styled();
    ChartModel threeD = Plain(true);
    // A rotation of its own lets the comparison below notice a view overwritten by the refused
    // look, and later shows the accepted look replacing 300 with 10.
    threeD.view3D.rotation = 300;
    const QByteArray before = ChartTemplate::ToJson(threeD);
    EXPECT_FALSE(ChartTemplate::Apply(twoD, threeD));
    EXPECT_EQ(ChartTemplate::ToJson(threeD), before);

    ChartModel map3D = Plain(true);
    map3D.view3D.rotation = 10;
    ChartModel line = Plain(false);
    const QByteArray lineBefore = ChartTemplate::ToJson(line);
    EXPECT_FALSE(ChartTemplate::Apply(map3D, line));
    EXPECT_EQ(ChartTemplate::ToJson(line), lineBefore);

    // Both charts are flat here, so the back wall alone causes the refusal.
    ChartModel noWall = Plain(false);
    noWall.backWallVisible = false;
    EXPECT_FALSE(ChartTemplate::Apply(twoD, noWall));
    EXPECT_TRUE(ChartTemplate::Apply(map3D, threeD));
    EXPECT_EQ(threeD.view3D.rotation, 10);
}

TEST(ChartTemplate, FirstPresentationUndoesMarksLinesAndLetters)
{
    ChartModel chart = Styled();
    // This is a copy by value, so the edits below change chart and leave first as the reference.
    const ChartModel first = chart;  // as written at the first registration
    // Each value moves away from Styled's: mark width 9 to 12 on the line, error pen 6 to 1 on the
    // error bars. Both series keep their kind, so applying the look reaches both.
    for (Series& s : chart.series) {
        s.markWidth = 12;
        s.penWidth = 15;
        s.errorPenWidth = 1;
    }
    for (Axis* a : chart.axisList()) a->labelFontSize += 5;
    chart.legend.fontSize = 1;
    ChartModel look;
    ASSERT_TRUE(ChartTemplate::FromJson(ChartTemplate::ToJson(first), look));
    ASSERT_TRUE(ChartTemplate::Apply(look, chart));
    EXPECT_EQ(ChartTemplate::ToJson(chart), ChartTemplate::ToJson(first));
}

TEST(ChartTemplate, DamagedTemplatesAreRefusedAndChangeNothing)
{
    const QByteArray good = ChartTemplate::ToJson(Styled());
    // Swaps the first occurrence of a text in a copy of the good template, so each case has one
    // defect. EXPECT is used since ASSERT returns without a value, which a lambda returning bytes
    // can't do.
    auto replaced = [&](const char* from, const char* to) {
        QByteArray b = good;
        const qsizetype at = b.indexOf(from);
        EXPECT_GE(at, 0) << from;
        return b.replace(at, qsizetype(qstrlen(from)), to);
    };
    // Most replacements stay well-formed JSON, so the refusal must come from checking keys, types
    // and ranges and not from the parser. 1e400 lies beyond the largest double, about 1.8e308, and
    // the last case is one byte over the size limit.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"not an object", QByteArray("[1, 2]")},
        {"other format", replaced("Tensoria chart template", "Other")},
        {"newer version", replaced("\"version\": 1", "\"version\": 2")},
        {"missing key", replaced("\"frameVisible\"", "\"frameVisibel\"")},
        {"wrong type", replaced("\"legend\": {", "\"legend\": 3, \"x\": {")},
        {"font size as text", replaced("\"fontSize\": 7", "\"fontSize\": \"7\"")},
        {"fractional width", replaced("\"penWidth\": 4", "\"penWidth\": 4.5")},
        {"zoom zero", replaced("\"zoom\": 100", "\"zoom\": 0")},
        {"unknown series kind", replaced("\"kind\": 3", "\"kind\": 99")},
        {"bad colour", replaced("\"color\": \"#ff0a141e\"", "\"color\": \"nocolour\"")},
        {"huge number", replaced("\"maximum\": 7.25", "\"maximum\": 1e400")},
        {"oversized", QByteArray(int(ChartTemplate::kMaxFileSize) + 1, ' ')},
    };
    for (const auto& [what, bytes] : cases) {
        // Starting from a filled chart makes a partial read visible: fields taken over before the
        // defect was met would change the JSON.
        ChartModel look = Plain();
        const QByteArray before = ChartTemplate::ToJson(look);
        EXPECT_EQ(ChartTemplate::FromJson(bytes, look).code, Tensoria::StatusCode::BadInput) << what;
        EXPECT_EQ(ChartTemplate::ToJson(look), before) << what;
    }
    ChartModel look;
    // A file that can't be opened gives IoError, which keeps it apart from the BadInput of a file
    // with damaged content.
    EXPECT_EQ(ChartTemplate::Load(QStringLiteral("/nonexistent/x.tee"), look).code, Tensoria::StatusCode::IoError);
}

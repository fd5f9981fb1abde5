// The ASCII matrix export read back by the comparison window's reader: titles, axes and curves.

#include "ChartExport.h"

#include <CompareReaders.h>
#include <FileUi.h>

#include <QTemporaryDir>

using namespace Results;

TEST(ExportReadBack, ComparisonReaderTakesTitlesAxesAndCurves)
{
    ChartModel chart;
    chart.title.lines = {QStringLiteral("Von Mises"), QStringLiteral("R = 10 µm")};
    chart.axis(BottomAxis).title = QStringLiteral("x / µm");
    chart.axis(LeftAxis).title = QStringLiteral("σ / MPa");
    chart.axis(LeftAxis).inverted = true;
    chart.customAxes.resize(1);
    chart.customAxes[0].title = QStringLiteral("extra");
    // Strain-sized values are written in exponent form and must not read back as zero.
    const std::vector<double> ys = {-3.21e-6, 1.5e-6, 0.00999, 100, 200.5, 1234.56789, 0};
    Series& a = chart.add(SeriesKind::Line, QStringLiteral("A"), QStringLiteral("first"));
    for (std::size_t i = 0; i < ys.size(); ++i) a.add(0.25 * double(i), ys[i]);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(ChartExport::WriteMatrix(name, chart, QStringLiteral("Graph"), 1));

    const Compare2D::TFileCurves read = Compare2D::MatrixLesen2(name, [](int, Parameter::TMatrixCol&) { return true; });
    ASSERT_TRUE(read.ok) << qPrintable(read.messageName);
    EXPECT_EQ(read.titleLines.value(0), QStringLiteral("Von Mises"));
    EXPECT_EQ(read.axes[Compare2D::BottomAxis].title, QStringLiteral("x / µm"));
    EXPECT_TRUE(read.axes[Compare2D::LeftAxis].inverted);
    ASSERT_GE(read.curves.size(), 1u);
    const Compare2D::TFileCurve& c = read.curves[0];
    ASSERT_EQ(c.x.size(), ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i) {
        EXPECT_NEAR(c.x[i], 0.25 * double(i), 1e-12);
        // Six significant digits below 0.01, five decimals above.
        EXPECT_NEAR(c.y[i], ys[i], std::abs(ys[i]) < 0.01 ? std::abs(ys[i]) * 1e-5 : 5e-6) << i;
    }
}

// The main window's pages: calculation range arithmetic, comparison chart positions and copies,
// status texts, docking into a page and finding a window by its type, help and printing.
#include <QtTest>
#include "../support/ModelEdit.h"

#include "ConfigRange.h"
#include "ConfigResultList.h"
#include "ConfigUnits.h"
#include "MainPages.h"
#include "PageDock.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"
#include "ResultDefinitionFile.h"
#include "ResultDefinitions.h"

#include <QDesktopServices>
#include <QLayout>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>

using namespace ConfigRange;

namespace {

}  // namespace

// Small windows for the docking routine and the lookup by type.
class TTestPageForm : public QWidget {
    Q_OBJECT
public:
    TTestPageForm() { ++created; }
    static inline int created = 0;
};

class TOtherPageForm : public QWidget {
    Q_OBJECT
};

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class TestPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RessourceStringUnit::SetDefaultResourceStrings(true); }

    // A typed spacing gives span / spacing rounded half to even, plus one, always within 2..2000.
    void countFromSpacing_data()
    {
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("50 by 0.3: 166.67 -> 167 + 1") << 50.0 << 0.3 << 168 << "0.2994";
        QTest::newRow("1.25 by 0.5: 2.5 ties to 2") << 1.25 << 0.5 << 3 << "0.625";
        QTest::newRow("1.75 by 0.5: 3.5 ties to 4") << 1.75 << 0.5 << 5 << "0.4375";
        QTest::newRow("spacing above the span") << 1.0 << 5.0 << 2 << "1";
        QTest::newRow("spacing far below 2000 points") << 1.0 << 1e-9 << 2000 << "0.0005003";
        QTest::newRow("zero spacing") << 1.0 << 0.0 << 2000 << "0.0005003";
        QTest::newRow("negative spacing") << 1.0 << -0.1 << 2000 << "0.0005003";
    }
    void countFromSpacing()
    {
        QFETCH(double, span);
        QFETCH(double, spacing);
        QFETCH(int, count);
        QFETCH(QString, shown);
        const int n = CountFromSpacing(span, spacing);
        QCOMPARE(n, count);
        QCOMPARE(MainPages::StatusNumber(SpacingOf(span, n)), shown);
        QVERIFY(std::isfinite(SpacingOf(span, n)));
    }

    void roundHalfEven()
    {
        const double in[] = {0.5, 1.5, 2.5, -2.5, 2.4999, 2.5001, 3.0};
        const double out[] = {0, 2, 2, -2, 2, 3, 3};
        for (int i = 0; i < 7; ++i) QCOMPARE(RoundHalfEven(in[i]), out[i]);
    }

    // A count below 2 is never used as a divisor.
    void spacingOfSmallCounts()
    {
        QCOMPARE(SpacingOf(10, 1), 10.0);
        QCOMPARE(SpacingOf(10, 0), 10.0);
        QCOMPARE(SpacingOf(10, 11), 1.0);
        const Limits l = SpacingLimits(-25, 25);
        QCOMPARE(l.max, 50.0);
        QCOMPARE(l.min, 50.0 / 1999);
        // Any spacing within the limits gives a count within 2..2000.
        for (double s : {l.min, l.max, 0.5 * (l.min + l.max)}) {
            const int n = CountFromSpacing(50, s);
            QVERIFY(n >= MinCount && n <= MaxCount);
        }
    }

    // Coupling limits: with mm shown and z up to 10 µm, the lower field accepts at most 0.0099999.
    void couplingLimits()
    {
        const Limits l = CouplingLimits({0, 10}, 0.001);
        QVERIFY(std::abs(l.max - 0.0099999) < 1e-15);
        QVERIFY(std::abs(l.min - 0.0000001) < 1e-15);
    }

    // Bounds too large for their fields: both bounds by the same power of 1000, only when out.
    void scaleRow_data()
    {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("lowerLimit");
        QTest::addColumn<double>("expLower");
        QTest::addColumn<double>("expUpper");
        QTest::newRow("upper 200000 um shown in um") << -25.0 << 200000.0 << 1.0 << -1e5 << -0.025 << 200.0;
        QTest::newRow("inside: left alone") << -25.0 << 25.0 << 1.0 << -1e5 << -25.0 << 25.0;
        QTest::newRow("exactly at the limit") << -1e5 << 1e5 << 1.0 << -1e5 << -1e5 << 1e5;
        QTest::newRow("positive z lower survives") << 2.0 << 50.0 << 1.0 << 0.0 << 2.0 << 50.0;
        QTest::newRow("negative z lower becomes 0") << -3.0 << 50.0 << 1.0 << 0.0 << 0.0 << 50.0;
        QTest::newRow("nm: both by 1000") << 150.0 << 300.0 << 1000.0 << -1e5 << 0.15 << 0.3;
        QTest::newRow("lower alone out: same power") << -3e8 << 5.0 << 1.0 << -1e5 << -300.0 << 5e-6;
    }
    void scaleRow()
    {
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(double, factor);
        QFETCH(double, lowerLimit);
        QFETCH(double, expLower);
        QFETCH(double, expUpper);
        const Row r = ScaleRowToLimits({lower, upper}, factor, lowerLimit, 1e5);
        QCOMPARE(r.lower, expLower);
        QCOMPARE(r.upper, expUpper);
    }

    // Whatever the stored row, after scaling it lies within its limits with lower < upper.
    void scaleRowAlwaysOrdered()
    {
        const double values[] = {-1e12, -2e5, -3, 0, 1e-9, 7, 1e5, 3e8, 1e15};
        for (double lo : values)
            for (double up : values)
                for (double lowerLimit : {-1e5, 0.0}) {
                    const Row r = ScaleRowToLimits({lo, up}, 1.0, lowerLimit, 1e5);
                    QVERIFY2(r.lower < r.upper, qPrintable(QStringLiteral("%1 %2").arg(lo).arg(up)));
                    QVERIFY(r.lower >= lowerLimit && r.upper <= 1e5);
                }
    }

    void takeBackLowerX()
    {
        QCOMPARE(TakeBackLowerX(3.0), 2.99999999);
        QCOMPARE(TakeBackLowerX(3.000000001), 3.000000001 - 1e-8);
        QCOMPARE(TakeBackLowerX(2.9999999), 2.9999999);
        QCOMPARE(TakeBackLowerX(-2.0), -2.00000001);
        QCOMPARE(TakeBackLowerX(0.5), 0.5);
    }

    // Stored unit indices outside their tables become the internal unit (factor 1).
    void unitRepair()
    {
        Parameter::TUnitsRecord u;
        u.iLength = 3;  // nm: inside, kept
        u.iEnergy = 9;  // 7 entries
        u.iStrain = 5;  // 2 entries
        u.iForce = 10;  // 10 entries
        u.iAngle = 1;
        QVERIFY(ConfigUnits::RepairUnitIndices(u));
        QCOMPARE(u.iLength, 3);
        QCOMPARE(u.iEnergy, 3);
        QCOMPARE(Parameter::UnitName(Parameter::utEnergy, u.iEnergy), QStringLiteral("nJ"));
        QCOMPARE(u.iStrain, 0);
        QCOMPARE(u.iForce, 2);
        QCOMPARE(Parameter::UnitName(Parameter::utForce, u.iForce), QStringLiteral("mN"));
        QCOMPARE(u.iAngle, 1);
        QVERIFY(!ConfigUnits::RepairUnitIndices(u));
    }

    // A unit change reaches every free row of its kind and nothing else.
    void unitChangeOfRows()
    {
        using namespace Parameter;
        TResultHeaderArray rows(5);
        const TUnitType kinds[] = {utLength, utLength, utPressure, utLength, utAngle};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].UnitType = kinds[i];
            rows[i].iUnit = 2;
            rows[i].ufak = 1;
        }
        rows[1].FixedUnit = true;
        TUnitsRecord u;
        u.iLength = 2;
        u.iStress = 1;
        ConfigUnits::ApplyUnit(ConfigUnits::UnitChoices[0], 3, u, rows, 4);  // nm, row 4 outside the count
        QCOMPARE(u.iLength, 3);
        QCOMPARE(u.iStress, 1);
        QCOMPARE(rows[0].ufak, 1000.0);
        QCOMPARE(QString::fromUtf16(rows[0].sUnit), QStringLiteral("nm"));
        QCOMPARE(rows[0].iUnit, 3);
        QCOMPARE(rows[1].ufak, 1.0);  // fixed
        QCOMPARE(rows[2].ufak, 1.0);  // other kind
        QCOMPARE(rows[3].ufak, 1000.0);
        QCOMPARE(rows[4].ufak, 1.0);
        // Strain " " -> "%" gives the factor 100.
        rows[2].UnitType = utPercent;
        ConfigUnits::ApplyUnit(ConfigUnits::UnitChoices[3], 1, u, rows, 5);
        QCOMPARE(rows[2].ufak, 100.0);
        QCOMPARE(QString::fromUtf16(rows[2].sUnit), QStringLiteral("%"));
    }

    void ownerAndFolderTexts()
    {
        const QString longName(300, u'x');
        ConfigUnits::SetProgramOwner(longName);
        QCOMPARE(ConfigUnits::ProgramOwnerText(), QString(255, u'x'));
        QCOMPARE(Parameter::ProgramOwner[255], u'\0');
        ConfigUnits::SetProgramOwner(QStringLiteral("Lab"));
        QCOMPARE(ConfigUnits::ProgramOwnerText(), QStringLiteral("Lab"));
        QCOMPARE(ConfigUnits::FolderText("/data/x"), QStringLiteral("/data/x/"));
        QCOMPARE(ConfigUnits::FolderText("/data/x/"), QStringLiteral("/data/x/"));
    }

    // The colour list: values as blue * 65536 + green * 256 + red, black outside.
    void colorTable()
    {
        using namespace ConfigResultList;
        const int values[] = {0,     128,     8388608,  16711680, 8421504, 12632256, 255,
                              32768, 8388736, 16711935, 32896,    8421376, 65280,    16776960};
        for (int i = 0; i < 14; ++i) {
            QCOMPARE(GetColorName(i), values[i]);
            QCOMPARE(GetColorIndex(values[i]), i);
        }
        QCOMPARE(GetColorName(-1), 0);
        QCOMPARE(GetColorName(14), 0);
        QCOMPARE(GetColorIndex(12345), 0);
        QCOMPARE(QLatin1String(ColorTable[1].caption), QLatin1String("Brown"));
    }

    // Modify keeps consistent units; "All equal" for digits respects each row's largest count.
    void resultRows()
    {
        using namespace ConfigResultList;
        using namespace Parameter;
        TResultHeaderArray list(4);
        list[0].UnitType = utPercent;
        list[1].UnitType = utEnergy;
        list[2].UnitType = utCompliance;
        list[3].UnitType = utLength;
        list[3].FixedUnit = true;
        list[3].iUnit = 2;
        list[3].ufak = 1;
        for (auto& r : list) r.MaxDigits = 8;
        list[1].MaxDigits = 4;
        list[0].color = 128;

        RowFields f = FieldsOf(list[0]);
        QCOMPARE(f.colorIndex, 1);  // Brown
        f.unitIndex = 1;            // "%"
        Modify(list[0], f);
        QCOMPARE(list[0].ufak, 100.0);
        QCOMPARE(QString::fromUtf16(list[0].sUnit), QStringLiteral("%"));
        QCOMPARE(list[0].color, 128);

        f = FieldsOf(list[1]);
        f.unitIndex = 3;  // nJ
        Modify(list[1], f);
        QCOMPARE(QString::fromUtf16(list[1].sUnit), QStringLiteral("nJ"));
        QCOMPARE(list[1].ufak, 1.0);
        f = FieldsOf(list[2]);
        f.unitIndex = 1;
        Modify(list[2], f);
        QCOMPARE(list[2].ufak, 1.0);
        f = FieldsOf(list[3]);
        f.unitIndex = 3;
        f.colorIndex = -1;  // none chosen: black
        f.symbol = QString(40, u's');
        Modify(list[3], f);
        QCOMPARE(list[3].iUnit, 2);  // fixed unit kept
        QCOMPARE(list[3].color, 0);
        QCOMPARE(QString::fromUtf16(list[3].symbol).size(), 10);

        f.digits = 6;
        ApplyAllEqual(list, 4, AllEqual::Digits, f);
        QCOMPARE(list[0].Digits, 6);
        QCOMPARE(list[1].Digits, 0);  // MaxDigits 4 keeps its digits
        QCOMPARE(list[2].Digits, 6);
        f.bold = true;
        ApplyAllEqual(list, 3, AllEqual::Bold, f);
        QVERIFY(list[0].bold && list[2].bold && !list[3].bold);

        int row = 0;
        QVERIFY(!MoveRow(list, 4, row, -1));
        row = 3;
        QVERIFY(!MoveRow(list, 4, row, +1));
        QVERIFY(MoveRow(list, 4, row, -1));
        QCOMPARE(row, 2);
        QCOMPARE(list[2].UnitType, utLength);
    }

    void suggestedNames()
    {
        using ConfigResultList::SuggestedRstName;
        QCOMPARE(SuggestedRstName(0, 1), QStringLiteral("Contact_Results_DE"));
        QCOMPARE(SuggestedRstName(1, 0), QStringLiteral("unknown_EN"));
        QCOMPARE(SuggestedRstName(0, 2), QStringLiteral("Contact_Results"));
    }

    // After a save that wrote nothing the name still names an existing file or "Default".
    void fileNameAfterSave()
    {
        using ConfigResultList::FileNameAfterSave;
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        QFile f(folder + "Mine.RST");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(FileNameAfterSave(true, folder + "New.RST", "Default", folder), QStringLiteral("New.RST"));
        QCOMPARE(FileNameAfterSave(false, QString(), "Mine.RST", folder), QStringLiteral("Mine.RST"));
        QCOMPARE(FileNameAfterSave(false, QString(), "Gone.RST", folder), QStringLiteral("Default"));
        QCOMPARE(FileNameAfterSave(false, QString(), "Default", folder), QStringLiteral("Default"));
    }

    // The other application's list is a working copy: the shared list keeps the model's rows.
    void workingCopyAndRoundTrip()
    {
        using namespace ConfigResultList;
        using namespace Parameter;
        AppNo = 0;
        TensoriaTest::Adopt();
        ConfigFilesUnit::SetDefaultResultValues(0);
        const int count = MaxResultNo;
        QCOMPARE(count, ConfigFilesUnit::DefaultResultCount(0));
        const WorkingList other = LoadList(1, "Default", QString());
        QCOMPARE(other.count(), ConfigFilesUnit::DefaultResultCount(1));
        QCOMPARE(MaxResultNo, count);
        QCOMPARE(int(ResultHeader.size()) >= count, true);
        QVERIFY(!CommitToShared(other));
        QCOMPARE(MaxResultNo, count);

        // An edited list of the model's application, saved and read back unchanged.
        WorkingList mine = LoadList(0, "Default", QString());
        RowFields f = FieldsOf(mine.rows[0]);
        f.symbol = QStringLiteral("sig");
        f.colorIndex = 6;
        f.bold = true;
        Modify(mine.rows[0], f);
        int row = 0;
        MoveRow(mine.rows, mine.count(), row, +1);
        QVERIFY(CommitToShared(mine));
        QTemporaryDir dir;
        QString name = dir.filePath("Contact_Results_EN.RST");
        QVERIFY(ConfigFilesUnit::RSTFileSchreiben(0, name, false));
        const WorkingList back = LoadList(0, "Contact_Results_EN.RST", dir.path() + u'/');
        QCOMPARE(back.count(), mine.count());
        ConfigFilesUnit::ResultDefinitions a, b;
        a.headers = mine.rows;
        b.headers = back.rows;
        QVERIFY(ConfigFilesUnit::ResultDefinitionBytes(a) == ConfigFilesUnit::ResultDefinitionBytes(b));
        QCOMPARE(QString::fromUtf16(back.rows[1].symbol), QStringLiteral("sig"));
    }

    // Copies fill charts 1..4 in a cycle; deletions close the gap and the next copy refills.
    void comparisonPositions()
    {
        MainPages::ComparisonLayout g;
        for (int k = 1; k <= 4; ++k) QCOMPARE(g.Copy(), k);
        QCOMPARE(g.Copy(), 1);  // the fifth copy overwrites chart 1
        QCOMPARE(g.GraphNumber(), 2);

        g.Clear();
        for (int k = 1; k <= 4; ++k) g.Copy();
        g.Activate(2);
        QVERIFY(g.DeleteActive());
        QCOMPARE(g.Position(3), 2);  // chart 3 top right
        QCOMPARE(g.Position(4), 3);  // chart 4 bottom right
        QCOMPARE(g.Position(2), 4);
        QVERIFY(!g.Visible(2));
        QCOMPARE(g.ActiveChart(), 0);
        QCOMPARE(g.Copy(), 2);  // shown again at the bottom left
        QCOMPARE(g.ComparisonLayout::Cell(g.Position(2)), (std::array<int, 2>{1, 0}));

        g.Activate(1);
        QVERIFY(g.DeleteActive());
        QCOMPARE(g.ChartAt(1), 3);
        QCOMPARE(g.ChartAt(2), 4);
        QCOMPARE(g.ChartAt(3), 2);
        QCOMPARE(g.ChartAt(4), 1);
        // Every position holds exactly one chart.
        for (int p = 1; p <= 4; ++p) QVERIFY(g.ChartAt(p) != 0);

        QVERIFY(!g.DeleteActive());  // nothing active: nothing happens

        g.Clear();
        g.Copy();
        g.Copy();
        g.Activate(2);
        g.DeleteActive();
        g.Activate(1);
        g.DeleteActive();  // the last visible chart: positions reset, next copy to chart 1
        for (int k = 1; k <= 4; ++k) QCOMPARE(g.Position(k), k);
        QCOMPARE(g.Copy(), 1);
        QCOMPARE(g.Position(1), 1);
    }

    // A copy is deep, keeps maps with their palette, bars with their colours and labels, and only
    // the active series of copied kinds.
    void comparisonCopy()
    {
        using namespace Results;
        ChartModel source;
        source.add(SeriesKind::Line, "LineSeries").add(0, 1);
        Series& map = source.add(SeriesKind::Surface, "SurfaceSeries");
        map.grid = MapGrid::Regular(200, 0, 1, 200, 0, 1, 2.0);
        map.palette.steps = 17;
        map.palette.middle = Qt::yellow;
        map.palette.useColorRange = false;
        source.add(SeriesKind::ErrorBar, "ErrorSeries").add(1, 2, 0.1);
        source.add(SeriesKind::Point, "MaximaSeries").active = false;
        source.add(SeriesKind::Contour, "ContourSeries").grid = MapGrid::Regular(3, 0, 1, 3, 0, 1);
        Series& bars = source.add(SeriesKind::Bar, "Series1");
        bars.add(1, 80);
        bars.pointColors = {Qt::red};
        bars.labels = {QStringLiteral("Substrate")};
        source.title.lines = {QStringLiteral("Map")};

        ChartModel copy = MainPages::ComparisonCopy(source);
        QCOMPARE(copy.series.size(), std::size_t(4));
        const Series* copiedBars = copy.find("Series1");
        QVERIFY(copiedBars && copiedBars->kind == SeriesKind::Bar);
        QCOMPARE(copiedBars->y, std::vector<double>{80});
        QCOMPARE(copiedBars->pointColors, std::vector<QColor>{QColor(Qt::red)});
        QCOMPARE(copiedBars->labels, std::vector<QString>{QStringLiteral("Substrate")});
        QVERIFY(copy.find("ErrorSeries") == nullptr && copy.find("MaximaSeries") == nullptr);
        const Series* s = copy.find("SurfaceSeries");
        QVERIFY(s);
        QCOMPARE(s->palette.steps, 17);
        QCOMPARE(s->palette.middle, QColor(Qt::yellow));
        QVERIFY(!s->palette.useColorRange);
        QCOMPARE(s->grid.nx(), std::size_t(200));
        QCOMPARE(copy.title.lines, source.title.lines);
        // Deep: changing the source leaves the copy.
        source.find("SurfaceSeries")->grid.at(0, 0) = -1;
        source.find("SurfaceSeries")->palette.steps = 3;
        QCOMPARE(s->grid.at(0, 0), 2.0);
        QCOMPARE(s->palette.steps, 17);
    }

    void statusTexts_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<int>("iLength");
        QTest::addColumn<int>("iStress");
        QTest::addColumn<QString>("panel3");
        QTest::addColumn<QString>("panel4");
        QTest::newRow("um, GPa") << 12.3456 << 2 << 0 << "Contact radius: 12.35 µm"
                                 << "Contact pressure: 1.5 GPa";
        QTest::newRow("nm, MPa") << 12.3456 << 3 << 1 << "Contact radius: 1.235E04 nm"
                                 << "Contact pressure: 1500 MPa";
        QTest::newRow("index outside: internal") << 12.3456 << 40 << 99 << "Contact radius: 12.35 µm"
                                                 << "Contact pressure: 1.5 GPa";
    }
    void statusTexts()
    {
        QFETCH(double, radius);
        QFETCH(int, iLength);
        QFETCH(int, iStress);
        QFETCH(QString, panel3);
        QFETCH(QString, panel4);
        Parameter::TUnitsRecord units;
        units.iLength = std::uint8_t(iLength);
        units.iStress = std::uint8_t(iStress);
        const QStringList t = MainPages::StatusBarTexts("Sphere", 2, "von Mises", radius, 1.5, units);
        QCOMPARE(t.size(), 5);
        QCOMPARE(t[0], QStringLiteral("Arrangement: Sphere"));
        QCOMPARE(t[1], QStringLiteral("Layers: 2"));
        QCOMPARE(t[2], QStringLiteral("von Mises"));
        QCOMPARE(t[3], panel3);
        QCOMPARE(t[4], panel4);
        QVERIFY(MainPages::StatusBarTexts("", 2, "x", 1, 1, units).isEmpty());
        QCOMPARE(MainPages::StatusNumber(12.3456, u','), QStringLiteral("12,35"));
    }

    // Created when the owner's slot is null, docked and shown; closing frees the window and clears the slot.
    void showDocked()
    {
        QWidget panel;
        panel.resize(300, 200);
        panel.show();
        TTestPageForm::created = 0;
        QPointer<TTestPageForm> slot;
        TTestPageForm* w = MainPages::ShowDocked(slot, &panel);
        QVERIFY(w && w == slot);
        QCOMPARE(w->parentWidget(), &panel);
        QVERIFY(w->isVisible());
        QCOMPARE(MainPages::ShowDocked(slot, &panel), w);  // second selection: same window
        QCOMPARE(TTestPageForm::created, 1);
        QCOMPARE(panel.layout()->count(), 1);
        w->close();
        QTRY_VERIFY(slot.isNull());
        QVERIFY(MainPages::ShowDocked(slot, &panel));  // created anew
        QCOMPARE(TTestPageForm::created, 2);
        delete slot.data();
    }

    // A window finds another by its type, docked in a registered panel or a window of its own,
    // and asks the panels' owner by type to show one.
    void findAndShowByType()
    {
        QWidget owner;
        auto* panel = new QWidget(&owner);
        panel->setObjectName(QStringLiteral("TestTypePanel"));
        PageDock::RegisterPanel(panel);
        owner.show();
        QVERIFY(!PageDock::Find<TTestPageForm>());

        QPointer<TTestPageForm> docked;
        MainPages::ShowDocked(docked, panel);
        QCOMPARE(PageDock::Find<TTestPageForm>(), docked.data());
        QVERIFY(!PageDock::Find<TOtherPageForm>());  // a window of another type is not taken
        auto* free = new TOtherPageForm;  // a window of its own
        QCOMPARE(PageDock::Find<TOtherPageForm>(), free);
        delete free;
        QVERIFY(!PageDock::Find<TOtherPageForm>());

        // The request names the type; the answer is the window shown in a panel, else none.
        QList<const QMetaObject*> asked;
        const QMetaObject::Connection answer =
            connect(&PageDock::Requests::Instance(), &PageDock::Requests::showAsked, this,
                    [&](const QMetaObject* type) {
                        asked << type;
                        if (type == &TTestPageForm::staticMetaObject) MainPages::ShowDocked(docked, panel);
                    });
        docked->hide();
        QCOMPARE(PageDock::Show<TTestPageForm>(), docked.data());
        QVERIFY(docked->isVisible());
        QVERIFY(!PageDock::Show<TOtherPageForm>());
        QCOMPARE(asked, (QList<const QMetaObject*>{&TTestPageForm::staticMetaObject, &TOtherPageForm::staticMetaObject}));
        disconnect(answer);

        docked->close();
        QTRY_VERIFY(!PageDock::Find<TTestPageForm>());
    }

    // The help document goes to the desktop's handler; a missing document opens nothing.
    void help()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        QTemporaryDir dir;
        QVERIFY(!MainPages::OpenHelp(dir.path()));
        QVERIFY(catcher.urls.isEmpty());
        QVERIFY(QDir(dir.path()).mkdir("help"));
        QFile f(MainPages::HelpFile(dir.path()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
        f.close();
        QVERIFY(MainPages::OpenHelp(dir.path()));
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls[0].toLocalFile(), MainPages::HelpFile(dir.path()));
        QDesktopServices::unsetUrlHandler("file");
        // The shipped document exists.
        QVERIFY(QFileInfo::exists(QStringLiteral(TENSORIA_SOURCE_DIR "/help/index.html")));
    }

    // Printing a window to PDF gives one page; no window prints nothing.
    void printToPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("page.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QVERIFY(!MainPages::PrintWindows({nullptr}, printer));
        QWidget w;
        w.resize(1600, 400);  // wider than the page: scaled to fit
        w.setStyleSheet("background: red");
        QVERIFY(MainPages::PrintWindows({&w}, printer));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
        QCOMPARE(QString::fromLatin1(pdf).count(page), 1);
    }
};

QTEST_MAIN(TestPages)
#include "test_pages.moc"

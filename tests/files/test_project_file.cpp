// Project files built byte by byte from the layout table: every field at its offset, read and
// written again to the same bytes, and the reader's rules for odd and damaged files.

#include "files_test_util.h"
#include "ModelDocument.h"

#include <QScopeGuard>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

using namespace Parameter;
using namespace ConfigFilesUnit;
using filestest::Bytes;
using filestest::F64At;
using filestest::FilesTest;
using filestest::I32At;
using filestest::ReadAll;
using filestest::WriteAll;

namespace {

class ProjectFileTest : public FilesTest {};

struct Names {
    // The count is kept apart from the lists, so an image can announce more or fewer names than it
    // holds; a length may likewise differ from the 251 bytes of a normal entry.
    int count = 2;
    QList<QString> names{"Default", "Default"};
    QList<int> lengths{251, 251};
};

struct Spec {
    int n = 0;
    bool cantilever = false;
    int levels = 30;
    std::int32_t version = 5002;
    int appNo = 0;
    std::int32_t points = 50, linePoints = 500;
    // A geo of -1 lets the cantilever flag choose the code, 5 or 0; a value from 0 up is written
    // as it stands, which allows codes that the reader must refuse.
    int koord = 1, geo = -1, schnitt = 3, mode = 1;
    bool withNames = true;
    Names names;
    double E1 = -1;  // modulus of coating 1 when set
};

// Neighbouring fields of one material differ by 1, so reading them in exchange would show, and
// 0.125 is exact in binary, which allows comparison with ==. The last field of material 3 is 100 +
// 30 + 13 + 0.125 = 143.125.
double MatValue(int i, int field) { return 100 + 10 * i + field + 0.125; }

void Material(Bytes& f, const QString& name, int i)
{
    // The 51 two-byte characters and 2 bytes of padding take 104 bytes, which puts the modulus at
    // 104 and Poisson's ratio at 112 of a material; with 14 doubles the record is 216 bytes long.
    // The tests below patch files by these numbers.
    f.wide(name, 51).zeros(2);
    f.f64(100 + 10 * i).f64(0.2 + 0.01 * i);  // E, n
    for (int field = 2; field < 14; ++field) f.f64(MatValue(i, field));
}

// The image of a project as the layout table gives it.
QByteArray TpjImage(const Spec& s)
{
    const int n = s.n;
    Bytes f;
    // Four bytes and 256 two-byte characters end at 516, where the 17 unit indices start; those
    // end at 533, the offset in the next remark. The offsets noted behind the layer stack are such
    // sums for a file without coatings, so a field added here moves the ones behind it.
    f.i32(s.version).wide("Tester", 256);
    for (int u : {2, 1, 1, 1, 2, 1, 3, 1, 2, 2, 1, 1, 0, 0, 0, 0, 5}) f.u8(u);
    f.u8(1).u8(0).u8(9).u8(s.appNo);  // 533 Normalized .. 536 AppNo
    f.u8(s.koord).u8(s.geo >= 0 ? s.geo : s.cantilever ? 5 : 0).u8(s.schnitt).u8(s.mode);  // 537..540
    f.i32(25).u8(13).u8(1);       // 541, 545 stress, 546 spitze
    Material(f, "Diamond X", 9);  // 547 Ind
    f.u8(n);                      // 763
    // Index 0 is the substrate, so n coatings make n + 1 materials and thicknesses, and n + 2
    // values in hh.
    for (int i = 0; i <= n; ++i) {
        Bytes m;
        Material(m, QString("Mat %1").arg(i), i);
        if (i == 1 && s.E1 >= 0) std::memcpy(m.b.data() + 104, &s.E1, 8);
        f.b += m.b;
    }
    for (int i = 0; i <= n; ++i) f.f64(i == 0 ? 1e6 : 0.5 * i);  // Dicken
    for (int i = 0; i <= n + 1; ++i) f.f64(1e12 / (i + 1));      // hh as stored
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k < 50; ++k) f.f64(i + 0.01 * k);  // IntStress
    for (int k = 0; k < 24; ++k) f.f64(3 + 0.5 * k);       // Par
    f.u8(1).f64(2.75).u8(1).f64(2.5);                      // 1596 .. 1606
    for (int k = 0; k < 5; ++k) f.f64(10 + k);             // Pmax
    for (int k = 0; k < 5; ++k) f.f64(-10 - k);            // Pmin
    for (int k = 0; k < 5; ++k) f.i32(s.points + k);       // Points
    f.i32(s.linePoints);
    for (int k = 0; k < 5; ++k) f.f64(0.25 * k);  // aPos
    f.u8(1).u8(0).i32(s.levels);
    for (int k = 0; k < s.levels; ++k) f.f64(0.1 * k);
    f.f64(1.5).f64(33).i32(17).f64(0.3);  // Rmin Rmax Rsteps myCrit
    if (s.withNames) {
        f.i32(s.names.count);
        for (int k = 0; k < s.names.names.size(); ++k) {
            // The entry gets as many bytes as its stated length, cut from the name or filled up
            // with zeros, so the next one starts where a reader that goes by the length expects
            // it.
            const int len = s.names.lengths[k];
            Bytes name;
            name.wide(s.names.names[k], 251 * 2);
            f.i32(len);
            f.b += name.b.left(std::min(len, int(name.b.size())));
            if (len > name.b.size()) f.zeros(len - int(name.b.size()));
        }
    }
    if (s.cantilever) f.f64(300).f64(1000).f64(50);
    return f.b;
}

bool Read(const QByteArray& bytes, const QString& name, bool messages = true)
{
    EXPECT_TRUE(WriteAll(name, bytes));
    return ReadTProject(name, messages);
}

}  // namespace

TEST_F(ProjectFileTest, FileSizesOfTheLayoutTable)
{
    // Tests the image builder itself, on which the other tests rest. Without coatings myCrit ends
    // at 1792 plus 240 for 30 levels; the count adds 4 and two names 2 * 255, together 2546. Three
    // coatings add 3 * 632 and the cantilever's dimensions 24, which gives 4466.
    Spec sphere;
    EXPECT_EQ(TpjImage(sphere).size(), 2546);
    Spec cantilever;
    cantilever.n = 3;
    cantilever.cantilever = true;
    EXPECT_EQ(TpjImage(cantilever).size(), 4466);
}

TEST_F(ProjectFileTest, EveryFieldAtItsOffsetAndTheSameBytesWrittenAgain)
{
    for (const bool cantilever : {false, true}) {
        SCOPED_TRACE(cantilever ? "cantilever, three coatings" : "sphere, no coating");
        Spec s;
        s.cantilever = cantilever;
        s.n = cantilever ? 3 : 0;
        const QByteArray file = TpjImage(s);
        const int n = s.n, A = s.levels;
        int loaded = 0;
        const QMetaObject::Connection counting = QObject::connect(
            &ModelDocument::Instance(), &ModelDocument::changed, [&](Changes what, quint64) {
                if (what & Change::Replaced) ++loaded;
            });
        // The slot writes to the local variable loaded, and a failed ASSERT leaves the loop early,
        // so the connection has to go on each way out.
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(counting); });
        ASSERT_TRUE(Read(file, path("p.TPJ")));
        EXPECT_EQ(loaded, 1);
        EXPECT_TRUE(ui().messages.empty());

        EXPECT_EQ(WideCharsToString(ProgramOwner), "Tester");
        EXPECT_EQ(BasicUnits.iForce, 1);
        EXPECT_EQ(BasicUnits.iEnergy, 3);
        EXPECT_EQ(BasicUnits.iFree5, 5);
        EXPECT_TRUE(Normalized);
        EXPECT_FALSE(PromptCalc);
        EXPECT_EQ(accuracy, 9);
        EXPECT_EQ(KoordinateType, koZyl);
        EXPECT_EQ(geo, cantilever ? geCantilever : geSphere);
        EXPECT_EQ(schnitt, RZ);
        EXPECT_EQ(ContactMode, cmContact);
        EXPECT_EQ(stress, 13);
        EXPECT_EQ(WideCharsToString(Ind.Material), "Diamond X");
        ASSERT_EQ(schichten, n);
        ASSERT_EQ(Mat.size(), std::size_t(n + 1));
        ASSERT_EQ(hh.size(), std::size_t(n + 2));
        EXPECT_EQ(WideCharsToString(Mat[std::size_t(n)].Material), QString("Mat %1").arg(n));
        // This is the last field of the last material, and free4[4] below is the last of its
        // layer's 50 stress values: a slip of a few bytes earlier in the stack would reach them.
        EXPECT_EQ(Mat[std::size_t(n)].free4, MatValue(n, 13));
        EXPECT_EQ(Dicken[std::size_t(n)], n == 0 ? 1e6 : 0.5 * n);
        EXPECT_EQ(hh[std::size_t(n + 1)], 1e12 / (n + 2));
        EXPECT_EQ(IntStress[std::size_t(n)].free4[4], n + 0.49);
        EXPECT_EQ(LastMat.size(), std::size_t(n + 1));
        EXPECT_EQ(Lastdi[std::size_t(n)], Dicken[std::size_t(n)]);

        // Fields after the layer stack, at the offsets of the table.
        struct At {
            // The value stored is checked in the image and the value read in the program's
            // variable, so a failure tells whether the builder or the reader has the field in the
            // wrong place.
            const char* field;
            qsizetype offset;
            double stored, read;
        };
        // A coating adds 216 bytes of material, 8 of thickness, 8 in hh and 400 of stresses, 632
        // in all, and a level adds 8. Fields before the levels move by L, those behind them by LA.
        const qsizetype L = 632 * n, LA = L + 8 * A;
        const At doubles[] = {{"Par.radius", 1404 + L, 3, Par.radius},
                              {"Par.free10", 1404 + L + 184, 3 + 0.5 * 23, Par.free10},
                              {"MaxIntStressDepth", 1597 + L, 2.75, MaxIntStressDepth},
                              {"TimesContact", 1606 + L, 2.5, TimesContact},
                              {"Pmax.X", 1614 + L, 10, Pmax.X},
                              {"Pmin.F", 1654 + L + 32, -14, Pmin.F},
                              {"aPos.F", 1718 + L + 32, 1.0, aPos.F},
                              {"last level", 1764 + L + 8 * (A - 1), 0.1 * (A - 1), myLevels.back()},
                              {"Rmin", 1764 + LA, 1.5, Rmin},
                              {"Rmax", 1772 + LA, 33, Rmax},
                              {"myCrit", 1784 + LA, 0.3, myCrit}};
        for (const At& a : doubles) {
            SCOPED_TRACE(a.field);
            EXPECT_EQ(F64At(file, a.offset), a.stored);
            EXPECT_EQ(a.read, a.stored);
        }
        EXPECT_TRUE(InternalStressesDefined);
        EXPECT_TRUE(AutoRange);
        EXPECT_EQ(I32At(file, 1694 + L + 16), 54);
        EXPECT_EQ(Points.nF, 54);
        EXPECT_EQ(LinePoints, 500);
        EXPECT_EQ(GraphMode, 1);
        EXPECT_FALSE(AutoLevels);
        EXPECT_EQ(AnzLevels, A);
        EXPECT_EQ(Rsteps, 17);
        EXPECT_EQ(I32At(file, 1780 + LA), 17);
        EXPECT_EQ(I32At(file, 1796 + LA), 251);
        EXPECT_EQ(WideCharsToString(AppResultsFile[1]), "Default");
        EXPECT_EQ(MaxResultNo, 64);
        if (cantilever) {
            EXPECT_EQ(CantBreite, 300);
            EXPECT_EQ(CantLaenge, 1000);
            EXPECT_EQ(CantDicke, 50);
        }

        // The written file must equal the image to the byte, padding included, which also covers
        // the fields without a check of their own above.
        QString out = path("again.TPJ");
        ASSERT_TRUE(WriteTProject(out, false));
        EXPECT_EQ(ReadAll(out), file);
    }
}

TEST_F(ProjectFileTest, ResultListNames)
{
    // Three lists in the database folder.
    SetDefaultResultValues(0);
    // The lists have to exist in DatabasePath, as a name without its file is replaced by Default
    // on reading.
    for (const char* name : {"a.RST", "b.RST", "c.RST"}) {
        QString file = DatabasePath + name;
        ASSERT_TRUE(RSTFileSchreiben(0, file, false));
    }
    struct Case {
        const char* what;
        Names names;
        bool withNames;
        const char* first;
        const char* second;
    };
    // An entry of 251 bytes holds 125 two-byte characters and one odd byte, so this name leaves no
    // room for a complete terminating zero and gives way to Default.
    const QString longName = QString(125, u'x');
    const Case cases[] = {
        {"ends after myCrit", {}, false, "Default", "Default"},
        {"three names, two kept", {3, {"a.RST", "b.RST", "c.RST"}, {251, 251, 251}}, true, "a.RST", "b.RST"},
        {"deleted file", {2, {"gone.RST", "b.RST"}, {251, 251}}, true, "Default", "b.RST"},
        {"folders dropped", {2, {"sub/a.RST", "C:\\lists\\b.RST"}, {251, 251}}, true, "a.RST", "b.RST"},
        {"no terminating zero", {2, {longName, "b.RST"}, {251, 251}}, true, "Default", "b.RST"},
        {"length above an entry", {2, {"a.RST", "b.RST"}, {600, 251}}, true, "Default", "b.RST"},
        {"length beyond the file", {2, {"a.RST"}, {100000}}, true, "Default", "Default"},
        {"count 0", {0, {}, {}}, true, "Default", "Default"},
        {"one name", {1, {"c.RST"}, {251}}, true, "c.RST", "Default"},
    };
    // An unusable entry falls back to Default alone: after a stated length of 600 the second name
    // is still found, so the reader moves on by the stored length even where it rejects the name.
    // Folders are cut off at either kind of slash, and two entries remain whatever the count says.
    // The load succeeds without a message in each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spec s;
        s.withNames = c.withNames;
        s.names = c.names;
        ui().Clear();
        ASSERT_TRUE(Read(TpjImage(s), path("names.TPJ")));
        EXPECT_EQ(WideCharsToString(AppResultsFile[0]), c.first);
        EXPECT_EQ(WideCharsToString(AppResultsFile[1]), c.second);
        EXPECT_EQ(AppResultsFile.size(), 2u);
        EXPECT_EQ(MaxResultNo, 64);
        EXPECT_TRUE(ui().messages.empty());
    }
    // The names of a cantilever project come before its dimensions, whatever their count.
    Spec s;
    s.cantilever = true;
    // The third name and the 600 bytes of the second must both be stepped over in full; otherwise
    // the dimensions behind them would come from the middle of a name.
    s.names = {3, {"a.RST", "b.RST", "sub/c.RST"}, {251, 600, 251}};
    ASSERT_TRUE(Read(TpjImage(s), path("names.TPJ")));
    EXPECT_EQ(CantLaenge, 1000);
}

TEST_F(ProjectFileTest, ValuesBroughtIntoTheirLimits)
{
    struct Case {
        int appNo, points, linePoints;
        int expAppNo, expPoints, expLinePoints;
    };
    // Point counts are clamped, 1 to 2 and 5000 to 2000, line points to 2 and 10000, while an
    // AppNo such as 2 or 255 becomes 0 rather than the nearest valid value. The read still
    // succeeds. AppNo also decides MaxResultNo, 64 for 0 and 41 for 1.
    for (const Case& c : {Case{2, 1, 0, 0, 2, 2}, Case{255, 5000, 20000, 0, 2000, 10000}, Case{1, 2, 2, 1, 2, 2}}) {
        SCOPED_TRACE(c.appNo);
        Spec s;
        s.appNo = c.appNo;
        s.points = c.points;
        s.linePoints = c.linePoints;
        ASSERT_TRUE(Read(TpjImage(s), path("limits.TPJ")));
        EXPECT_EQ(AppNo, c.expAppNo);
        EXPECT_EQ(Points.nX, c.expPoints);
        EXPECT_EQ(LinePoints, c.expLinePoints);
        EXPECT_EQ(MaxResultNo, c.expAppNo == 0 ? 64 : 41);
    }
}

TEST_F(ProjectFileTest, IncompleteMaterialsTakeTheDefaults)
{
    Spec s;
    s.n = 2;
    // A modulus of 0 marks the coating as incomplete, and the defaults replace name, thickness and
    // modulus together. A small positive modulus such as 0.0005 is refused instead, as a later
    // test shows.
    s.E1 = 0;
    ASSERT_TRUE(Read(TpjImage(s), path("m.TPJ")));
    EXPECT_EQ(WideCharsToString(Mat[1].Material), "TiN");
    EXPECT_EQ(Dicken[1], 1);
    EXPECT_EQ(WideCharsToString(Mat[2].Material), "Mat 2");
    EXPECT_EQ(LastMat[1].E, 400);

    // Above the third coating: a copy of the third.
    Spec c;
    c.cantilever = true;
    c.n = 5;
    QByteArray file = TpjImage(c);
    const double zero = 0;
    std::memcpy(file.data() + 764 + 4 * 216 + 104, &zero, 8);  // Mat[4].E
    ASSERT_TRUE(Read(file, path("m.TPJ")));
    EXPECT_EQ(WideCharsToString(Mat[4].Material), "Mat 3");
    // The thickness comes along with the material: the 1.5 of coating 3 replaces the stored 2.0,
    // while coating 5 keeps its own name.
    EXPECT_EQ(Dicken[4], Dicken[3]);
    EXPECT_EQ(WideCharsToString(Mat[5].Material), "Mat 5");
}

TEST_F(ProjectFileTest, NewerVersionIsReadWithANotice)
{
    Spec s;
    s.version = 9999;
    ASSERT_TRUE(Read(TpjImage(s), path("new.TPJ")));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text,
              "Configuration file is from a newer program version! - Some features may not work!");
    // 13 is the stored value, the standard parameters having 1, so the notice goes with a real
    // read and not with a fallback.
    EXPECT_EQ(stress, 13);
}

TEST_F(ProjectFileTest, DamagedFilesGiveTheMessageAndTheStandardParameters)
{
    const QByteArray good = TpjImage(Spec{});
    auto with = [](auto change) {
        Spec s;
        change(s);
        return TpjImage(s);
    };
    // Patches a fixed offset of the finished sphere image, which works because without coatings
    // the layer stack has a known length. Images of another shape are built by with() from a
    // changed Spec.
    auto withInt = [&](qsizetype off, std::int32_t v) {
        QByteArray b = good;
        std::memcpy(b.data() + off, &v, 4);
        return b;
    };
    auto withF64 = [&](qsizetype off, double v) {
        QByteArray b = good;
        std::memcpy(b.data() + off, &v, 8);
        return b;
    };
    auto withU8 = [&](qsizetype off, int v) {
        QByteArray b = good;
        b[off] = char(v);
        return b;
    };
    // Offsets in the sphere without coatings: units at 516, accuracy 535, indenter 547, substrate
    // 764, its thickness 980, Par 1404, the first level 1764.
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // These are structural faults: codes out of range, counts that do not fit the bytes, numbers
    // that cannot be a thickness or a level. The cut at 1791 + 240 falls one byte short of the end
    // of myCrit, as the 30 levels take 240 bytes, and chopped(1) likewise cuts into the last
    // dimension. A file that ends right after myCrit is valid, as the names test shows.
    const Case cases[] = {
        {"length unit index 200", withU8(516, 200)},
        {"force unit index 10", withU8(517, 10)},
        {"series order 0", withU8(535, 0)},
        {"negative thickness", withF64(980, -1)},
        {"NaN contour level", withF64(1764, std::nan(""))},
        {"a file of zeros", QByteArray(good.size(), '\0')},
        {"truncated in the layer stack", good.left(900)},
        {"truncated before myCrit", good.left(1791 + 240)},
        {"cantilever without its dimensions", with([](Spec& s) { s.cantilever = true; }).chopped(1)},
        {"four coatings on a sphere", with([](Spec& s) { s.n = 4; })},
        {"eight coatings on a cantilever", with([](Spec& s) {
             s.n = 8;
             s.cantilever = true;
         })},
        {"negative level count", withInt(1760, -1)},
        {"level count beyond the file", withInt(1760, 0x10000000)},
        {"coordinate type 2", with([](Spec& s) { s.koord = 2; })},
        {"geometry 6", with([](Spec& s) { s.geo = 6; })},
        {"section 6", with([](Spec& s) { s.schnitt = 6; })},
        {"contact mode 3", with([](Spec& s) { s.mode = 3; })},
        {"empty file", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui().Clear();
        // 7 is neither the 13 of the image nor the standard 1, so the check below tells which of
        // the three the model ended with.
        EditModel(Change::Quantity, [] { stress = 7; });
        int loaded = 0;
        const QMetaObject::Connection counting = QObject::connect(
            &ModelDocument::Instance(), &ModelDocument::changed, [&](Changes what, quint64) {
                if (what & Change::Replaced) ++loaded;
            });
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(counting); });
        EXPECT_FALSE(Read(c.bytes, path("bad.TPJ")));
        EXPECT_EQ(loaded, 1);  // the standard parameters replace the model: every window hears it
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].text,
                  "Error reading configuration file! - Default parameters used!\n" + path("bad.TPJ"));
        EXPECT_EQ(stress, 1);  // the standard parameters
        EXPECT_EQ(Par.Fn, 50);
        EXPECT_EQ(schichten, 0);
        EXPECT_EQ(Mat.size(), 1u);
        // The image has the owner Tester near its start, so "undefined" shows that fields read
        // before the damage do not stay.
        EXPECT_EQ(WideCharsToString(ProgramOwner), "undefined");
    }
    ui().Clear();
    EXPECT_FALSE(Read(good.left(100), path("bad.TPJ"), false));
    EXPECT_TRUE(ui().messages.empty());
}

// A sound file holding a value that no field takes is refused with a message naming the value, and
// the open model stays whole: nothing is replaced by a default, nothing announced.
TEST_F(ProjectFileTest, ValuesOutsideTheirRangeAreRefusedAndTheModelKept)
{
    const QByteArray good = TpjImage(Spec{});
    auto withF64 = [&](qsizetype off, double v) {
        QByteArray b = good;
        std::memcpy(b.data() + off, &v, 8);
        return b;
    };
    // Offsets in the sphere without coatings: indenter 547, substrate 764, Par 1404 (radius, angle,
    // Fn, Ft, my at 0, 8, 16, 24, 32); the elastic constants at 104 and 112 of a material.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* named;
    };
    // A substrate name that fills its field: the message names its first 50 characters.
    QByteArray unended = withF64(764 + 104, 0.0005);
    // Fills the 51 characters of the substrate's name, each an A with its zero high byte, so no
    // terminating zero is left inside the field.
    for (int i = 0; i < 51; ++i) unended.replace(764 + 2 * i, 2, QByteArray("A\0", 2));
    // Kept in a variable because the table stores a bare pointer into it, which must stay valid
    // until the loop has run.
    const QByteArray fifty = "Young´s modulus of " + QByteArray(50, 'A') + ": ";
    const Case cases[] = {
        {"a substrate name without its end", unended, fifty.constData()},
        {"normal force 0", withF64(1404 + 16, 0), "Normal force: "},
        {"normal force 1e12 mN", withF64(1404 + 16, 1e12), "Normal force: "},
        {"normal force 1e308", withF64(1404 + 16, 1e308), "Normal force: "},
        {"lateral force 2e6 mN", withF64(1404 + 24, 2e6), "Lateral force: "},
        {"friction coefficient 200", withF64(1404 + 32, 200), "Friction coefficient: "},
        {"radius 1e12 µm", withF64(1404, 1e12), "Indenter radius: "},
        {"radius 0", withF64(1404, 0), "Indenter radius: "},
        {"substrate modulus 0.0005 GPa", withF64(764 + 104, 0.0005), "Young´s modulus of Mat 0: "},
        {"negative substrate modulus", withF64(764 + 104, -200), "Young´s modulus of Mat 0: "},
        {"substrate modulus 1e308", withF64(764 + 104, 1e308), "Young´s modulus of Mat 0: "},
        {"Poisson's ratio 0.4999995", withF64(764 + 112, 0.4999995), "Poisson´s ratio of Mat 0: "},
        {"Poisson's ratio 0.7", withF64(764 + 112, 0.7), "Poisson´s ratio of Mat 0: "},
        {"indenter modulus 0", withF64(547 + 104, 0), "Young´s modulus of Diamond X is undefined!"},
        {"Poisson's ratio -1 of the indenter", withF64(547 + 112, -1), "Poisson´s ratio of Diamond X: "},
        {"coating modulus 0.0005 GPa", TpjImage([] {
             Spec s;
             s.n = 1;
             s.E1 = 0.0005;
             return s;
         }()),
         "Young´s modulus of Mat 1: "},
    };
    // Coatings under a cone or a point force, or under an indenter code the layered solver does not
    // take: refused with the reason, never computed as another arrangement (or as zeros).
    const auto coated = [](int geo, int spitze) {
        Spec s;
        s.n = 1;
        s.geo = geo;
        QByteArray b = TpjImage(s);
        // Byte 546 is the indenter code and 538 the geometry. Setting them apart allows a sphere
        // with the cone's code 3, which is refused as well, so the check cannot go by the geometry
        // alone.
        b[546] = char(spitze);
        return b;
    };
    const char* tip = "Cone and concentrated force act on an uncoated substrate only";
    const Case arrangements[] = {
        {"a cone on one coating", coated(2, 3), tip},
        {"a point force on one coating", coated(4, 4), tip},
        {"a sphere on one coating with the cone's code", coated(0, 3), tip},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(arrangements), std::end(arrangements));
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        ui().Clear();
        // Both marks differ from the file, which has 13 and 3 + 0.5 * 2 = 4, and from the standard
        // values 1 and 50, so their survival proves that neither was loaded.
        TensoriaTest::Edit([] {
            stress = 7;
            Par.Fn = 12.5;
        });
        int loaded = 0;
        const QMetaObject::Connection counting = QObject::connect(
            &ModelDocument::Instance(), &ModelDocument::changed, [&](Changes what, quint64) {
                if (what & Change::Replaced) ++loaded;
            });
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(counting); });
        EXPECT_FALSE(Read(c.bytes, path("range.TPJ")));
        // Here no replacement is announced, in contrast to damaged files: a readable file with an
        // impossible value must not cost the user the open model.
        EXPECT_EQ(loaded, 0);
        ASSERT_EQ(ui().messages.size(), 1u);
        const QString text = ui().messages[0].text;
        EXPECT_TRUE(text.startsWith("Error reading configuration file!\n" + path("range.TPJ") + "\n" + c.named))
            << text.toStdString();
        EXPECT_FALSE(text.contains("Default parameters used")) << text.toStdString();
        EXPECT_EQ(stress, 7);
        EXPECT_EQ(Par.Fn, 12.5);
    }
    // The same files are read at the range's ends.
    for (const QByteArray& bytes : {withF64(1404 + 16, 1e6), withF64(1404 + 16, 1e-6), withF64(1404, 1e6),
                                    withF64(764 + 104, 0.001), withF64(764 + 112, 0.49999)}) {
        ui().Clear();
        // The limits belong to the range: a force of 1e-6 or 1e6, a radius of 1e6, a modulus of
        // 0.001 and a ratio of 0.49999 load without a message, while 0.0005 and 0.4999995 above do
        // not.
        EXPECT_TRUE(Read(bytes, path("range.TPJ")));
        EXPECT_TRUE(ui().messages.empty());
    }
}

TEST_F(ProjectFileTest, MissingFile)
{
    TensoriaTest::Edit([] { stress = 7; });
    const QString name = path("none.TPJ");
    EXPECT_FALSE(ReadTProject(name, true));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, name + "not found! - Default parameters used!");
    EXPECT_EQ(ui().messages[0].caption, "Information");
    EXPECT_EQ(ui().messages[0].icon, MessageIcon::Warning);
    // An absent file puts the standard parameters in place, unlike the oversized file below, which
    // leaves the 7.
    EXPECT_EQ(stress, 1);
}

// A file far larger than any project is refused before it is read; the model stays as it was.
TEST_F(ProjectFileTest, OversizedFileIsRefusedAndTheModelKept)
{
    TensoriaTest::Edit([] { stress = 7; });
    const QString name = path("huge.TPJ");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(MaxProjectFileBytes + 1));  // sparse: no time or disk spent
    f.close();
    EXPECT_FALSE(ReadTProject(name, true));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "Error reading " + name + "\nThe file is larger than 16 MB.");
    EXPECT_EQ(ui().messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(stress, 7);
    // At the limit the file is read (and refused as damaged, a file of zeros being no project).
    ui().Clear();
    ASSERT_TRUE(f.resize(MaxProjectFileBytes));
    EXPECT_FALSE(ReadTProject(name, true));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith("Error reading configuration file!"));
}

TEST_F(ProjectFileTest, SaveDialog)
{
    QString known = path("known.TPJ");
    EXPECT_TRUE(WriteTProject(known, true));  // cancelled: the known name is used
    // This is the 2546 bytes of the sphere image less 240: the model saved here has the same
    // layout with no contour levels.
    EXPECT_EQ(ReadAll(known).size(), 2306);
    ASSERT_EQ(ui().dialogs.size(), 1u);
    EXPECT_EQ(ui().dialogs[0].fileName, "known.TPJ");
    EXPECT_EQ(ui().dialogs[0].initialDirectory, DataPath);

    QString none;
    EXPECT_FALSE(WriteTProject(none, false));  // cancelled without a name

    const QString chosen = path("chosen.TPJ");
    ASSERT_TRUE(WriteAll(chosen, "old"));
    ui().fileAnswers = {chosen};
    EXPECT_FALSE(WriteTProject(known, true));  // No to the overwrite question
    EXPECT_EQ(ReadAll(chosen), "old");
    EXPECT_EQ(ui().questions.size(), 1u);

    ui().fileAnswers = {chosen};
    ui().questionAnswers = {true};
    EXPECT_TRUE(WriteTProject(known, true));
    // The name is passed by reference and takes the chosen path, so a caller that saves again
    // writes to the new file.
    EXPECT_EQ(known, chosen);
    EXPECT_EQ(ReadAll(chosen).size(), 2306);
}

TEST_F(ProjectFileTest, FailedSaveReportsTheError)
{
    // A file name that is a folder cannot be replaced; a file in a missing folder cannot be made.
    QString folder = path("Data");
    EXPECT_FALSE(WriteTProject(folder, false));
    QString nowhere = path("no/such/p.TPJ");
    EXPECT_FALSE(WriteTProject(nowhere, false));
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[1].text, "Error writing " + nowhere);
}

TEST_F(ProjectFileTest, ImpactEnergyIsKeptInMillijoule)
{
    // ½ m v² with m in g and v in m/s gives mJ.
    EXPECT_DOUBLE_EQ(ImpactEnergy(2, 3), 9);
    SetStandardParameter();
    EXPECT_DOUBLE_EQ(Par.Ui, 0.5 * Par.m * Par.v * Par.v);
}

TEST_F(ProjectFileTest, CurrentModelWrittenAndReadBackKeepsEveryField)
{
    SetDefaultResultValues(0);
    // The list is saved first: without its file the reader would put Default in place of mine.RST
    // and the byte comparison would fail.
    QString list = DatabasePath + "mine.RST";
    ASSERT_TRUE(RSTFileSchreiben(0, list, false));
    TensoriaTest::Edit([] {
        // Sizes the layer arrays before elements 1 and 2 are written below. The number of levels
        // likewise has to match the three values in myLevels, since the file stores the count and
        // then the levels.
        SetFilmDimensions(2, 0);
        schichten = 2;
        Mat[1].E = 321;
        IntStress[2].XZ[1] = -0.75;
        Par.Ft = 12;
        AnzLevels = 3;
        myLevels = {1, 2, 4};
        SetWideChars(AppResultsFile[0], u"mine.RST"_qs);
    });
    // The owner is set outside the edit because it is no part of the model; ProjectBytes takes it
    // as an argument of its own.
    SetWideChars(ProgramOwner, u"Owner of the project"_qs);
    const QByteArray before = ProjectBytes(CurrentModel(), ProgramOwner, IntVersion);
    QString name = path("round.TPJ");
    ASSERT_TRUE(WriteTProject(name, false));
    // Puts the standard values back, so what is compared afterwards has to come from the file.
    SetStandardParameter();
    Init_Parameter();
    ASSERT_TRUE(ReadTProject(name, true));
    EXPECT_EQ(ProjectBytes(CurrentModel(), ProgramOwner, IntVersion), before);
    // Equal bytes would not show a field that both images leave out, so a few values are checked
    // directly.
    EXPECT_EQ(Mat[1].E, 321);
    EXPECT_EQ(WideCharsToString(AppResultsFile[0]), "mine.RST");
    EXPECT_TRUE(ui().messages.empty());
}

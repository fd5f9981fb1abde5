// The quick find's WHERE part run on a database: words as typed with literal % and _, Unicode
// case folding, numeric bounds; and a materials record as the model takes it.

#include "MaterialRecord.h"
#include "QuickFind.h"

#include "../ui-services/db_test_support.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// Runs conditions built by QuickFind::TWhereBuilder on a real SQLite table and checks which rows
// come back, so that quoting, escaping and parameter binding are tested together with the SQL
// text. SetUp fills the table and connects the module; Names() then turns a finished TWhere into
// the list of matching materials. Two further tests do not use this fixture: one passes a record
// to the model through a lookup function and needs no database, the other creates the delivered
// database in an empty place.
class QuickFindTest : public DatabaseFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the lines below already work with its folder and
        // its module.
        DatabaseFolderTest::SetUp();
        // The rows come in near-identical pairs: "100% dense" and "100 dense", "a_b" and "axb",
        // "Smith, J" and "smith. j" each differ in the one character under test. Changing a row or
        // its modulus shifts the expected counts in the tests below.
        MakeDatabase(QStringLiteral("Materials.sqlite"),
                     QStringLiteral("CREATE TABLE Materials (ID INTEGER PRIMARY KEY, Material TEXT, E_Modulus REAL,"
                                    " Poisson REAL, Density REAL, Yield_strength REAL, Tensile_strength REAL,"
                                    " KIC REAL, Fatigue REAL, Thermal_expansion REAL, Surface_En REAL, costs REAL);"
                                    "INSERT INTO Materials (Material, E_Modulus) VALUES ('O''Brien alloy', 100),"
                                    " ('Filler 100% dense', 1.5), ('Filler 100 dense', 2), ('a_b', 3), ('axb', 4),"
                                    " ('Über steel', 210), ('Smith, J', 5), ('smith. j', 6);"));
        ASSERT_TRUE(module->ConnectToDB(module->ADOConnection_MaterialsDB));
    }

    QStringList Names(const QuickFind::TWhere& w)
    {
        // w.sql is either empty or begins with its own " where", so it can be appended directly to
        // the select. Ordering by ID gives insertion order, which makes the lists comparable, and
        // field 1 is Material, the column after ID.
        TDBQuery q(&module->ADOConnection_MaterialsDB);
        q.SQL = QStringLiteral("select * from Materials") + w.sql + QStringLiteral(" order by ID");
        q.Params = w.params;
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) out << q.Field(1).toString();
        return out;
    }
};

TEST_F(QuickFindTest, WordsAreFoundAsTyped)
{
    // As a wildcard, the % in "100%" would also find "Filler 100 dense", and the _ in "a_b" would
    // also find "axb". "ÜBER" needs Unicode folding, since SQLite's built-in lower() folds ASCII
    // letters only. The backslash is the escape character of the like pattern, so it must be
    // escaped itself; no row contains one.
    const struct {
        const char* word;
        QStringList expected;
    } cases[] = {
        {"o'brien", {QStringLiteral("O'Brien alloy")}},
        {"100%", {QStringLiteral("Filler 100% dense")}},
        {"a_b", {QStringLiteral("a_b")}},
        {"über", {QStringLiteral("Über steel")}},
        {"ÜBER", {QStringLiteral("Über steel")}},
        {"Smith, J", {QStringLiteral("Smith, J")}},
        {"  none ", {}},  // the placeholder: no condition, every row
        {"back\\slash", {}},
    };
    for (const auto& c : cases) {
        QuickFind::TWhereBuilder b(QStringLiteral("none"));
        b.AddWord(QStringLiteral("Material"), QString::fromUtf8(c.word));
        const QStringList got = Names(b.Where());
        // The placeholder is recognised after trimming. Its empty list in the table does not mean
        // "no rows", so this case is checked against all eight rows instead.
        if (QString::fromUtf8(c.word).trimmed() == QStringLiteral("none")) {
            EXPECT_TRUE(b.Where().empty());
            EXPECT_EQ(got.size(), 8);
        } else {
            EXPECT_EQ(got, c.expected) << c.word;
        }
    }
}

TEST_F(QuickFindTest, RangeBoundsAreNumbers)
{
    // The bounds are inclusive and a decimal comma counts as a point: "1,5" as minimum keeps all
    // eight rows, the one at 1.5 among them, and as maximum it keeps just that one. From 2 to 4
    // the moduli 2, 3 and 4 remain.
    const struct {
        const char *min, *max, *sql;
        int rows;
    } cases[] = {
        {"1,5", "", " where E_Modulus >= ?", 8},
        {"", "1,5", " where E_Modulus <= ?", 1},
        {" 2 ", "4", " where E_Modulus between ? and ?", 3},
        {"abc", "4", " where E_Modulus <= ?", 4},  // a bound that is no number is ignored
        {"x", "", "", 8},
    };
    for (const auto& c : cases) {
        QuickFind::TWhereBuilder b(QStringLiteral("none"));
        b.AddRange(QStringLiteral("E_Modulus"), QString::fromLatin1(c.min), QString::fromLatin1(c.max));
        EXPECT_EQ(b.Where().sql, QString::fromLatin1(c.sql)) << c.min << "/" << c.max;
        EXPECT_EQ(Names(b.Where()).size(), c.rows) << c.min << "/" << c.max;
    }
    double v = 0;
    EXPECT_TRUE(QuickFind::ReadBound(QStringLiteral("1,5"), v));
    EXPECT_EQ(v, 1.5);
    // Word and range joined with "and" in the order added.
    QuickFind::TWhereBuilder b(QStringLiteral("none"));
    // "filler" alone matches the moduli 1.5 and 2; the upper bound then drops the second. The
    // parameters must be stored in the same order as the question marks.
    b.AddWord(QStringLiteral("Material"), QStringLiteral("filler"));
    b.AddRange(QStringLiteral("E_Modulus"), QString(), QStringLiteral("1.5"));
    EXPECT_EQ(b.Where().sql, QStringLiteral(" where lcase(Material) like ? escape '\\' and E_Modulus <= ?"));
    EXPECT_EQ(Names(b.Where()), QStringList{QStringLiteral("Filler 100% dense")});
}

TEST(MaterialRecord, TransferConvertsStrengthsAndReadsNullAsZero)
{
    // A QVariant that has the type double but no value, which is how a NULL column arrives from a
    // query.
    const QVariant null(QMetaType(QMetaType::Double));
    QMap<QString, QVariant> row{{QStringLiteral("Material"), QStringLiteral("S355")},
                                {QStringLiteral("E_Modulus"), 210.0},
                                {QStringLiteral("Poisson"), 0.3},
                                {QStringLiteral("Density"), null},
                                {QStringLiteral("Yield_strength"), 350.0},
                                {QStringLiteral("Tensile_strength"), 500.0},
                                {QStringLiteral("KIC"), 50.0},
                                {QStringLiteral("Fatigue"), 200.0},
                                {QStringLiteral("Thermal_expansion"), 12.0},
                                {QStringLiteral("Surface_En"), null},
                                {QStringLiteral("costs"), 1.25}};
    // ToModel asks for each column by name through the function it is given, so a map can take the
    // place of a query row.
    const auto m = MaterialRecord::ToModel([&](const QString& c) { return row.value(c); });
    EXPECT_EQ(QString::fromUtf16(m.Material), QStringLiteral("S355"));
    // The strengths are divided by 1000 on the way to the model, 350 becoming 0.35, while fatigue
    // strength and KIC keep their numbers.
    EXPECT_DOUBLE_EQ(m.Y, 0.35);
    EXPECT_DOUBLE_EQ(m.T, 0.5);
    EXPECT_EQ(m.Fat, 200);
    EXPECT_EQ(m.KIc, 50);
    EXPECT_EQ(m.rho, 0);
    EXPECT_EQ(m.g, 0);
    EXPECT_EQ(m.price, 1.25);
    // The way back mirrors the reading of NULL: a zero in the model is stored as NULL, so the two
    // cannot be told apart afterwards.
    EXPECT_TRUE(MaterialRecord::Stored(0).isNull());
    EXPECT_EQ(MaterialRecord::Stored(2.5).toDouble(), 2.5);

    // Names: cut at 50 characters, never inside a surrogate pair.
    Parameter::Materialtyp3 n;
    MaterialRecord::SetName(n, QString(60, QLatin1Char('x')));
    EXPECT_EQ(QString::fromUtf16(n.Material).size(), 50);
    // The emoji takes two UTF-16 units, numbers 50 and 51. A plain cut at 50 would keep half of
    // it, so the name ends at 49.
    MaterialRecord::SetName(n, QString(49, QLatin1Char('x')) + QStringLiteral("\U0001F600z"));
    EXPECT_EQ(QString::fromUtf16(n.Material), QString(49, QLatin1Char('x')));
}

TEST_F(DatabaseFolderTest, TheDeliveredDatabaseIsCreatedWhereNoneExists)
{
    const QString folder = Path(QStringLiteral("sub/Database"));
    QString error;
    ASSERT_TRUE(MaterialsDatabase::EnsureMaterialsDatabase(folder, error)) << error.toStdString();
    // ConnectToDB is given no folder, so the path must be set before the call, with its closing
    // slash.
    Parameter::DatabasePath = folder + QLatin1Char('/');
    ASSERT_TRUE(module->ConnectToDB(module->ADOConnection_MaterialsDB));
    QSqlQuery q(module->ADOConnection_MaterialsDB.Database());
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from Materials")) && q.next());
    EXPECT_GE(q.value(0).toInt(), 15);
    // An existing database is left alone.
    ASSERT_TRUE(q.exec(QStringLiteral("delete from Materials")));
    // The emptied table serves as a marker: had the second call put a fresh copy in place, the
    // count would be at least 15 again instead of 0.
    ASSERT_TRUE(MaterialsDatabase::EnsureMaterialsDatabase(folder, error));
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from Materials")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

}  // namespace

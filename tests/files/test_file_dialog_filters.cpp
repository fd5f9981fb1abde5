// A save dialog's filter decides the file's type; the name is given that filter's extension.

#include "FileIo.h"

#include <gtest/gtest.h>

namespace CF = ConfigFilesUnit;

namespace {
const QString kFilter = QStringLiteral("ASCII matrix with header(*.TXT)|*.TXT|ASCII matrix without header(*.ASC)|*.ASC|"
                                       "EXCEL File (*.XLSX)|*.xlsx|Scalable Vector Graphics (*.SVG)|*.SVG");
}

TEST(FileDialogFilters, NameTakesTheChosenFiltersExtension)
{
    struct Case {
        const char* typed;
        int filter;
        const char* saved;
    };
    const Case cases[] = {
        {"/d/result", 3, "/d/result.xlsx"},           // no extension: the filter's
        {"/d/result.TXT", 3, "/d/result.xlsx"},       // another type of the list: replaced
        {"/d/result.xlsx", 3, "/d/result.xlsx"},      // already right
        {"/d/result.XLSX", 3, "/d/result.XLSX"},      // case does not matter
        {"/d/picture.png", 4, "/d/picture.png.SVG"},  // an unknown extension stays part of the name
        {"/d.v2/result", 2, "/d.v2/result.ASC"},      // a dot in a folder is no extension
        {"/d/result.", 1, "/d/result.TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CF::WithFilterExtension(QString::fromUtf8(c.typed), kFilter, c.filter), QString::fromUtf8(c.saved))
            << c.typed << " filter " << c.filter;
    EXPECT_EQ(CF::FilterExtension(kFilter, 3), QStringLiteral("xlsx"));
    EXPECT_EQ(CF::FilterExtension(kFilter, 9), QString());
}

TEST(FileDialogFilters, ChosenFilterWinsOverTheTypedExtension)
{
    CF::RecordingFileUi& ui = CF::DefaultFileUi();
    ui.Clear();
    // Without a scripted filter the recording dialog takes the one matching the name's extension.
    ui.fileAnswers = {QStringLiteral("/d/a.ASC"), QStringLiteral("/d/b.ASC"), QStringLiteral("/d/c"),
                      QStringLiteral("/d/t.RES")};
    ui.filterAnswers = {};
    auto a = CF::ChooseFileAndFilter(true, kFilter, QStringLiteral("TXT"), QStringLiteral("/d/"), QString());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->filter, 2);
    EXPECT_EQ(a->name, QStringLiteral("/d/a.ASC"));
    ui.filterAnswers = {3};
    auto b = CF::ChooseFileAndFilter(true, kFilter, QStringLiteral("TXT"), QStringLiteral("/d/"), QString());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->filter, 3);
    EXPECT_EQ(b->name, QStringLiteral("/d/b.xlsx"));
    ui.filterAnswers = {1};
    auto c = CF::ChooseFileAndFilter(true, kFilter, QStringLiteral("TXT"), QStringLiteral("/d/"), QString());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, QStringLiteral("/d/c.TXT"));
    // Keeping a typed extension: only a name without one gets the filter's.
    const QString table = QStringLiteral("Results (*.RES)|*.RES|Text (*.TXT)|*.TXT");
    ui.filterAnswers = {2};
    auto t = CF::ChooseFileAndFilter(true, table, QStringLiteral("RES"), QStringLiteral("/d/"), QString(), false);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->filter, 2);
    EXPECT_EQ(t->name, QStringLiteral("/d/t.RES"));
    EXPECT_FALSE(CF::ChooseFileAndFilter(true, kFilter, QStringLiteral("TXT"), QString(), QString()))
        << "no answer left: cancelled";
    ASSERT_EQ(ui.dialogs.size(), 5u);
    EXPECT_EQ(ui.dialogs[0].filter, kFilter);
    ui.Clear();
}

/*
 * Holds the editing rules for result lists: turning a row into plain editor fields and back,
 * offering units and colours, moving rows, and reading or committing whole lists. FieldsOf and
 * Modify are the two directions between a row and its RowFields, and both work on rows the caller
 * owns. LoadList and ChooseList borrow the shared ResultHeader because the readers write there,
 * take a copy as a WorkingList and put the shared values back. CommitToShared is the way an edited
 * copy returns to the model, and it accepts just the list of the application AppNo.
 */
#include "ConfigResultList.h"

#include "FileUi.h"
#include "ModelDocument.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"
#include "ResultDefinitionFile.h"
#include "ResultDefinitions.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ConfigResultList {

using namespace Parameter;

const std::array<ColorEntry, 14> ColorTable{{{"Black", 0, 0, 0},
                                             {"Brown", 128, 0, 0},
                                             {"Navy", 0, 0, 128},
                                             {"Blue", 0, 0, 255},
                                             {"Gray", 128, 128, 128},
                                             {"Silver", 192, 192, 192},
                                             {"Red", 255, 0, 0},
                                             {"Green", 0, 128, 0},
                                             {"Purple", 128, 0, 128},
                                             {"Fuchsia", 255, 0, 255},
                                             {"Olive", 128, 128, 0},
                                             {"Teal", 0, 128, 128},
                                             {"Lime", 0, 255, 0},
                                             {"Aqua", 0, 255, 255}}};

// The channels are packed with red in the lowest byte: Olive (128, 128, 0) gives 128 * 256 + 128 =
// 32896. The -1 of an empty colour choice falls under the range check and yields 0, which is also
// Black's value.
int GetColorName(int index)
{
    if (index < 0 || index >= int(ColorTable.size())) return 0;
    const ColorEntry& c = ColorTable[std::size_t(index)];
    return c.blue * 65536 + c.green * 256 + c.red;
}

// Searches the table through GetColorName, so both directions use the same packing. The fourteen
// values differ, so an entry finds itself again; a colour outside the table shows as entry 0, and
// a later Modify of that row stores black.
int GetColorIndex(int color)
{
    for (int i = 0; i < int(ColorTable.size()); ++i)
        if (GetColorName(i) == color) return i;
    return 0;
}

namespace {

// These kinds carry their unit name in the row itself instead of a table. UnitsOffered and
// OfferedFactor both ask here, so the single name offered and the factor 1 stay in step.
bool OwnUnitKind(TUnitType kind)
{
    return kind == utTime || kind == utTemperature || kind == utEdensity || kind == utOther;
}

template <std::size_t N> void CopyText(char16_t (&field)[N], const QString& text)
{
    // One place is kept for the terminating zero, so a field of 30 takes 29 characters. The whole
    // field is zeroed before the copy, otherwise the tail of a longer old text would remain in the
    // row.
    const QString t = text.left(int(N) - 1);
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(reinterpret_cast<const char16_t*>(t.utf16()), t.size(), field);
}

template <std::size_t N> QString Text(const char16_t (&field)[N])
{
    // Stops at the first zero or at the end of the array, so a field filled to its last place is
    // read without running past it.
    const auto end = std::find(std::begin(field), std::end(field), u'\0');
    return QString::fromUtf16(field, end - std::begin(field));
}

}  // namespace

QStringList UnitsOffered(const TResultHeader& row)
{
    if (row.UnitType == utNone) return {QStringLiteral(" ")};
    if (OwnUnitKind(row.UnitType)) return {Text(row.sUnit)};
    // Names are added in table order, so the position of an entry in the list is the unit index
    // that Modify stores in iUnit.
    QStringList names;
    for (int i = 0; i < UnitCount(row.UnitType); ++i) names << UnitName(row.UnitType, i);
    return names;
}

double OfferedFactor(TUnitType kind, int index)
{
    if (kind == utNone || kind == utCompliance || OwnUnitKind(kind)) return 1.0;
    return UnitFactor(kind, index);
}

RowFields FieldsOf(const TResultHeader& row)
{
    RowFields f;
    f.symbol = Text(row.symbol);
    f.show = row.show;
    f.print = row.print;
    f.unitIndex = row.iUnit;
    f.digits = row.Digits;
    f.colorIndex = GetColorIndex(row.color);
    f.bold = row.bold;
    f.title = Text(row.AxisTitle);
    f.comment = Text(row.Description);
    return f;
}

void Modify(TResultHeader& row, const RowFields& f)
{
    CopyText(row.symbol, f.symbol);
    row.show = f.show;
    row.print = f.print;
    // The list is built as copies before sUnit is rewritten. For kinds with their own unit the
    // only entry is the text of sUnit itself, and CopyText zeroes that field before filling it.
    const QStringList units = UnitsOffered(row);
    // Index, factor and name change together or not at all; a row with a new factor under an old
    // unit name would be labelled wrongly.
    if (!row.FixedUnit && f.unitIndex >= 0 && f.unitIndex < units.size()) {
        row.iUnit = std::uint8_t(f.unitIndex);
        row.ufak = OfferedFactor(row.UnitType, f.unitIndex);
        CopyText(row.sUnit, units.at(f.unitIndex));
    }
    // Nine digits on a row with MaxDigits 4 become 4. A negative MaxDigits counts as 0, because
    // std::clamp needs an upper bound that is not below the lower one.
    row.Digits = std::clamp(f.digits, 0, std::max(row.MaxDigits, 0));
    row.color = GetColorName(f.colorIndex);
    row.bold = f.bold;
    CopyText(row.AxisTitle, f.title);
    CopyText(row.Description, f.comment);
}

void ApplyAllEqual(TResultHeaderArray& list, int rows, AllEqual what, const RowFields& f)
{
    rows = std::min(rows, int(list.size()));
    for (int i = 0; i < rows; ++i) {
        TResultHeader& r = list[std::size_t(i)];
        switch (what) {
        case AllEqual::Show: r.show = f.show; break;
        case AllEqual::Print: r.print = f.print; break;
        case AllEqual::Digits:
            // A row that cannot show so many digits keeps its own number instead of being cut:
            // with 5 digits asked, a row allowing 3 is left alone and a row allowing 6 gets 5.
            if (r.MaxDigits >= f.digits) r.Digits = f.digits;
            break;
        case AllEqual::Color: r.color = GetColorName(f.colorIndex); break;
        case AllEqual::Bold: r.bold = f.bold; break;
        }
    }
}

bool MoveRow(TResultHeaderArray& list, int rows, int& row, int direction)
{
    rows = std::min(rows, int(list.size()));
    const int other = row + direction;
    // Both positions are tested before the swap, so at either end the list and the caller's row
    // stay as they were. Row 0 moved up gives the neighbour -1 and returns false.
    if (row < 0 || row >= rows || other < 0 || other >= rows) return false;
    std::swap(list[std::size_t(row)], list[std::size_t(other)]);
    row = other;
    return true;
}

QString SuggestedRstName(int app, int language)
{
    QString name = app == 0 ? QStringLiteral("Contact_Results") : QStringLiteral("unknown");
    // A language other than 0 and 1 adds no ending; application 0 with language 1 gives
    // "Contact_Results_DE".
    if (language == 0) name += QStringLiteral("_EN");
    if (language == 1) name += QStringLiteral("_DE");
    return name;
}

QString FileNameAfterSave(bool written, const QString& writtenPath, const QString& previous, const QString& folder)
{
    if (written) return QFileInfo(writtenPath).fileName().left(250);
    // "Default" stands for the built-in list and is not looked up as a file. The folder is joined
    // by plain concatenation, so it has to end with a separator.
    if (previous != QLatin1String("Default") && QFileInfo(folder + previous).isFile()) return previous;
    return QStringLiteral("Default");
}

WorkingList LoadList(int app, const QString& fileName, const QString& folder)
{
    // The readers fill ResultHeader: read there, then put the model's list back (one edit, which
    // then changed nothing).
    const Parameter::ModelDocument::Edit edit(Parameter::Change::ResultList);
    const TResultHeaderArray shared = ResultHeader;
    const std::int32_t sharedCount = MaxResultNo;
    const std::uint8_t language = ResultsLanguage;
    const std::int32_t lines = ResLines;
    QString name = folder + fileName;
    // The tests run from left to right: the reader is called only for a named file that exists,
    // and a false result from it leads to the built-in values as well.
    if (fileName == QLatin1String("Default") || !QFileInfo(name).isFile() ||
        !ConfigFilesUnit::RSTFileLesen(app, name, false))
        ConfigFilesUnit::SetDefaultResultValues(app);
    WorkingList list{app, ResultHeader};
    // count() is the size of rows, so the copy is trimmed to the rows in use; the clamp keeps a
    // bad MaxResultNo from enlarging it.
    list.rows.resize(std::size_t(std::clamp<int>(MaxResultNo, 0, int(list.rows.size()))));
    ResultHeader = shared;
    MaxResultNo = sharedCount;
    ResultsLanguage = language;
    ResLines = lines;
    return list;
}

WorkingList ChooseList(int app, const QString& folder, QString& fileName)
{
    // The reader fills ResultHeader: read there, then put the model's list back.
    const Parameter::ModelDocument::Edit edit(Parameter::Change::ResultList);
    const TResultHeaderArray shared = ResultHeader;
    const std::int32_t sharedCount = MaxResultNo;
    const std::uint8_t language = ResultsLanguage;
    const std::int32_t lines = ResLines;
    QString path;  // empty: the reader asks for the file
    bool ok = ConfigFilesUnit::RSTFileLesen(app, path, true);
    if (ok) {
        const QFileInfo chosen(path);
        const QString target = folder + chosen.fileName();
        // Compares absolute paths so that a file picked in the settings folder itself is not
        // copied onto itself.
        if (QFileInfo(target).absoluteFilePath() != chosen.absoluteFilePath()) {
            // QFile::copy does not overwrite, so an existing target has to be removed first.
            // Declining the question short-circuits before the removal and leaves the old file in
            // place.
            if (QFileInfo::exists(target) && (!ConfigFilesUnit::AskOverwrite(target) || !QFile::remove(target))) {
                ok = false;
            } else if (!QFile::copy(path, target)) {
                ConfigFilesUnit::ShowFileError(RessourceStringUnit::General_ErrorWriting, target);
                ok = false;
            }
        }
    }
    // Runs after a failed copy too, replacing the rows the reader had already delivered, so that
    // the list matches the name "Default" set below.
    if (!ok) ConfigFilesUnit::SetDefaultResultValues(app);
    WorkingList list{app, ResultHeader};
    list.rows.resize(std::size_t(std::clamp<int>(MaxResultNo, 0, int(list.rows.size()))));
    fileName = ok ? QFileInfo(path).fileName().left(250) : QStringLiteral("Default");
    ResultHeader = shared;
    MaxResultNo = sharedCount;
    ResultsLanguage = language;
    ResLines = lines;
    return list;
}

bool CommitToShared(const WorkingList& list)
{
    // A list of another application stays in the editor's copy; writing it would put foreign rows
    // under the model's AppNo.
    if (list.app != AppNo) return false;
    Parameter::EditModel(Parameter::Change::ResultList, [&list] {
        // Rows and count are set inside one edit because readers of the header rely on MaxResultNo
        // to know how many rows count.
        ResultHeader = list.rows;
        MaxResultNo = list.count();
    });
    return true;
}

}  // namespace ConfigResultList

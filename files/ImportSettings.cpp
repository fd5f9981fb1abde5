/*
 * Carries import settings between an ini file, a structure in memory and the plain state a dialog
 * edits. Show loads the file, or creates it from the defaults of its kind, and turns columns and
 * units into list positions; Accept turns the positions back and writes the file. Both work on the
 * same stored structure and separator sign, so Show has to run first: what Accept does not take
 * from the state is written as last loaded.
 */
#include "ImportSettings.h"

#include "ImportData.h"
#include "IniFile.h"

#include <QFileInfo>

#include <algorithm>

namespace ConfigFilesUnit {

using Parameter::TImportStructure;

namespace {

template <std::size_t N> QStringList Names(const std::array<QString, N>& units)
{
    return QStringList(units.begin(), units.end());
}

// Column items "1", "2", and a stored column above 2 so that OK keeps it.
QStringList ColumnItems(int column)
{
    QStringList items{QStringLiteral("1"), QStringLiteral("2")};
    if (column > 2) items.append(QString::number(column));
    return items;
}

// A column not in the list, such as 0, shows as item 0, and OK then stores column 1.
int ItemOf(const QStringList& items, int column)
{
    const int i = int(items.indexOf(QString::number(column)));
    return i < 0 ? 0 : i;
}

// Inverse of ItemOf: column 5 gives the items 1, 2, 5 and item 2, which leads back to 5.
int ColumnOf(const QStringList& items, int item)
{
    return (item >= 0 && item < items.size()) ? items[item].toInt() : 1;
}

int Within(int i, qsizetype count) { return (i >= 0 && i < count) ? i : 0; }

}  // namespace

TImportStructure DefaultImportStructure(TImportSettings::TKind kind)
{
    TImportStructure s;
    s.DelimiterIndex = 0;
    // With index 0 the separator is a tab; this sign counts only for index 6.
    s.Delimiter = u';';
    s.FileExtension = QStringLiteral("TXT");
    s.hColumn = 1;
    s.FColumn = 2;
    s.hUnitIndex = 2;
    s.FUnitIndex = 2;
    if (kind == TImportSettings::Profile) {
        // A profile instrument's text export: 19 header lines, tab separated.
        s.toplines = 19;
        s.Delimiter = u'\t';
    }
    return s;
}

// The default applies only to a missing key. A key with nothing behind '=' gives an empty text,
// which Accept replaces by a blank.
QString ReadImportOwnSign(const QString& FileName)
{
    return Tensoria::IniFile(FileName).ReadString(QStringLiteral("Import"), QStringLiteral("Delimiter"),
                                                  QStringLiteral(";"));
}

// The position in this list is stored as DelimiterIndex, so the order must match DelimiterOf and
// the count the 7 in Show.
QStringList TImportSettings::DelimiterItems()
{
    return {QStringLiteral("Tabulator"), QStringLiteral("Semicolon"), QStringLiteral("Comma"),
            QStringLiteral("Space"),     QStringLiteral("Slash /"),   QStringLiteral("Backslash \\"),
            QStringLiteral("Other sign")};
}

TImportSettings::TImportSettings(TKind kind, const QString& folder)
    : kind_(kind), aImport_(DefaultImportStructure(kind))
{
    // Indexed by TKind, so the order must follow the enum.
    static const char* names[] = {"Import.ini", "ImportLD.ini", "ImportProfile.ini"};
    fileName_ = folder + QLatin1String(names[kind]);
}

TImportDialogState TImportSettings::Show()
{
    // Checked first because ReadImportStructure shows a message for a missing file and falls back
    // on its own defaults, not those of the kind.
    if (QFileInfo(fileName_).isFile()) {
        ReadImportStructure(fileName_, aImport_);
        ownSign_ = ReadImportOwnSign(fileName_);
    } else {
        WriteImportStructure(fileName_, aImport_);
        ownSign_ = QString(QChar(aImport_.Delimiter));
    }
    TImportDialogState st;
    st.FirstLine = aImport_.toplines;
    st.LastLine = aImport_.footlines;
    // An index without an item (a separator the list does not offer) reads as tab: item 0.
    st.DelimiterItem = Within(aImport_.DelimiterIndex, 7);
    st.OwnSign = ownSign_.left(1);
    st.Extension = aImport_.FileExtension;
    if (kind_ == Ascii) return st;

    const bool profile = kind_ == Profile;
    st.Caption = profile ? QStringLiteral("Configuration of surface profile data import")
                         : QStringLiteral("Configuration of load-displacement data import");
    st.ColLabel1 = profile ? QStringLiteral("Distance column") : QStringLiteral("Depth column");
    st.ColLabel2 = profile ? QStringLiteral("Height column") : QStringLiteral("Force column");
    st.LengthUnits = Names(Parameter::LengthUnit);
    // A profile's second column is a height, so FUnitIndex then counts in the length units.
    st.ForceUnits = profile ? Names(Parameter::LengthUnit) : Names(Parameter::ForceUnit);
    st.DepthItems = ColumnItems(aImport_.hColumn);
    st.ForceItems = ColumnItems(aImport_.FColumn);
    st.DepthItem = ItemOf(st.DepthItems, aImport_.hColumn);
    st.ForceItem = ItemOf(st.ForceItems, aImport_.FColumn);
    st.LengthUnitItem = Within(aImport_.hUnitIndex, st.LengthUnits.size());
    st.ForceUnitItem = Within(aImport_.FUnitIndex, st.ForceUnits.size());
    return st;
}

TImportStructure TImportSettings::Accept(const TImportDialogState& st)
{
    aImport_.toplines = st.FirstLine;
    aImport_.footlines = st.LastLine;
    aImport_.DelimiterIndex = st.DelimiterItem;
    // An empty other-sign field keeps the stored sign (a blank when there was none).
    const QString own = !st.OwnSign.isEmpty() ? st.OwnSign : (!ownSign_.isEmpty() ? ownSign_ : QStringLiteral(" "));
    // own has at least one character here, as the last fallback is a blank.
    aImport_.Delimiter = own[0].unicode();
    aImport_.FileExtension = st.Extension.left(6);
    // For Ascii the state has no column or unit lists; the loaded values stay and are written
    // back.
    if (kind_ != Ascii) {
        aImport_.hColumn = ColumnOf(st.DepthItems, st.DepthItem);
        aImport_.FColumn = ColumnOf(st.ForceItems, st.ForceItem);
        aImport_.hUnitIndex = st.LengthUnitItem;
        aImport_.FUnitIndex = st.ForceUnitItem;
    }
    WriteImportStructure(fileName_, aImport_);
    // A later Accept with an empty sign field falls back on the sign just stored.
    ownSign_ = own.left(1);
    return aImport_;
}

}  // namespace ConfigFilesUnit

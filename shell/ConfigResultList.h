#pragma once

// Rules of the settings page's result-list editor, without widgets: the colour table, the units
// offered per kind, Modify, "All equal", moving rows, the suggested file name and the working
// copy that keeps the shared list on the model's application.

#include "Parameter.h"

#include <QString>
#include <QStringList>

#include <array>

namespace ConfigResultList {

/// One entry of the colour list.
struct ColorEntry {
    const char* caption;
    int red, green, blue;
};
/// The colour list in its order.
extern const std::array<ColorEntry, 14> ColorTable;

/// Colour value (blue * 65536 + green * 256 + red) of an entry; black outside the list.
int GetColorName(int index);
/// Entry of a colour value; 0 (black) when no entry has it.
int GetColorIndex(int color);

/// Units the unit list offers for a row (a blank for kinds without units, the row's own unit for
/// kinds with one fixed unit).
QStringList UnitsOffered(const Parameter::TResultHeader& row);
/// Factor of entry `index` of a kind's list; 1 for kinds without a factor table.
double OfferedFactor(Parameter::TUnitType kind, int index);

/// The row fields of the editor.
struct RowFields {
    QString symbol;
    bool show = false, print = false;
    int unitIndex = -1;  ///< entry of the unit list; -1 none chosen
    int digits = 0;
    int colorIndex = -1;  ///< entry of the colour list; -1 none chosen (black)
    bool bold = false;
    QString title, comment;
};
/// The fields of a row as the editor shows them.
RowFields FieldsOf(const Parameter::TResultHeader& row);
/// Modify: the fields into the row; texts cut to their fields, a fixed unit or no unit entry
/// chosen keeps the row's unit.
void Modify(Parameter::TResultHeader& row, const RowFields& f);

/// What an "All equal" button sets in every row.
enum class AllEqual { Show, Print, Digits, Color, Bold };
/// Applies one field to the first `rows` rows; digits only where MaxDigits allows them.
void ApplyAllEqual(Parameter::TResultHeaderArray& list, int rows, AllEqual what, const RowFields& f);

/// Swaps row `row` with its neighbour (direction -1 up, +1 down) within the first `rows` rows;
/// `row` follows. False (nothing changed) at the ends.
bool MoveRow(Parameter::TResultHeaderArray& list, int rows, int& row, int direction);

/// Suggested name of a saved list: "Contact_Results" or "unknown", then "_EN" or "_DE".
QString SuggestedRstName(int app, int language);

/// The file name kept for an application after "Save in RST file": the written file's name; when
/// nothing was written, the previous name while that file exists in `folder`, else "Default".
QString FileNameAfterSave(bool written, const QString& writtenPath, const QString& previous, const QString& folder);

/// The list an editor works on: a copy of an application's list. The shared ResultHeader only
/// ever holds the list of the model's application AppNo.
struct WorkingList {
    int app = 0;
    Parameter::TResultHeaderArray rows;
    int count() const { return int(rows.size()); }
};
/// The built-in or the named list of an application, read without touching ResultHeader.
WorkingList LoadList(int app, const QString& fileName, const QString& folder);
/// The list file the user picks in the open dialog, read for an application. On success
/// `fileName` is the name the settings keep: the file's name in `folder`, where a file picked in
/// another folder is copied first (replacing one of that name only after the overwrite question),
/// so that the name always finds the list again. Otherwise (cancelled, unreadable, another
/// language, not copied) `fileName` is "Default" and the list the built-in one.
WorkingList ChooseList(int app, const QString& folder, QString& fileName);
/// Copies an edited list into ResultHeader when it belongs to the model's application.
bool CommitToShared(const WorkingList& list);

}  // namespace ConfigResultList

#pragma once

// What the two import settings dialogs show and store, without widgets: the dialog fills its
// controls from a TImportDialogState and hands the edited state back on OK.

#include "Parameter.h"

#include <QString>
#include <QStringList>

namespace ConfigFilesUnit {

/// The controls of an import settings dialog.
struct TImportDialogState {
    QString Caption;                     ///< window caption (empty: the form's own)
    int FirstLine = 0, LastLine = 0;     ///< header and footer lines
    int DelimiterItem = 0;               ///< DelimiterBox: 0 tab .. 6 other sign
    QString OwnSign;                     ///< DelimiterEdit: the stored other sign
    QString Extension;                   ///< ExtEdit
    QString ColLabel1, ColLabel2;        ///< column captions (load-depth and profile only)
    QStringList DepthItems, ForceItems;  ///< column numbers offered
    int DepthItem = 0, ForceItem = 0;
    QStringList LengthUnits, ForceUnits;  ///< unit names offered
    int LengthUnitItem = 0, ForceUnitItem = 0;
};

/// The settings of one import structure file and the dialog that edits it.
class TImportSettings {
public:
    enum TKind { Ascii, LoadDepth, Profile };
    /// kind's file in folder (ending with a separator).
    TImportSettings(TKind kind, const QString& folder);

    QString FileName() const { return fileName_; }
    /// Reads the file, creating it from the defaults when missing; the controls to show.
    TImportDialogState Show();
    /// OK: the structure of the edited controls, written to the file.
    Parameter::TImportStructure Accept(const TImportDialogState& state);

    /// Separator items of DelimiterBox.
    static QStringList DelimiterItems();

private:
    TKind kind_;
    QString fileName_;
    Parameter::TImportStructure aImport_;
    QString ownSign_;  // the "Delimiter" key as stored
};

/// The structure a tool reads with, and its dialog starts from, while kind's file does not exist.
Parameter::TImportStructure DefaultImportStructure(TImportSettings::TKind kind);

/// The "Delimiter" key's own text (";" when missing); the separator of index 6.
QString ReadImportOwnSign(const QString& FileName);

}  // namespace ConfigFilesUnit

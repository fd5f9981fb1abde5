#pragma once

// The contour level dialog "Define Levels": count, range, rounding and the level values, which may
// be typed, loaded from and saved to level files. Its logic is Results::LevelEditor.

#include "Levels.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QSpinBox;
class QTableWidget;
class QToolButton;
class TRealEdit;

class TLevelsForm : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("Module", "LevelsForm")
public:
    /// A dialog with count levels from `from` to `to` (the range of the map shown).
    TLevelsForm(int count, double from, double to, QWidget* parent = nullptr);

    /// The levels OK applies: equally spaced over the range (texts typed into the grid stay there).
    std::vector<double> levels() const;
    Results::LevelEditor& editor() { return editor_; }

    /// Reads or saves a level file; false (after the warning) when it failed.
    bool load(const QString& fileName);
    bool save(const QString& fileName);
    /// The buttons' actions: the file dialog in the program folder, then load or save. A file that
    /// exists is overwritten only after Yes to the question; No chooses another name, Cancel stops.
    void OpenSpeedButtonClick();
    void SaveSpeedButtonClick();
    /// A text typed into row `row` (0-based) of the value column, checked at every change: accepted
    /// texts stay in the cell (with the user's separator); a refused one beeps and the level's value
    /// is shown again. Returns whether it was accepted.
    bool StringGrid1SetEditText(int row, const QString& text);
    /// The dialog was closed by its close box (neither OK nor Cancel): nothing is to change.
    bool closedByBox() const { return closedByBox_; }

signals:
    /// A typed text was refused (with the system's beep).
    void Beeped();

protected:
    /// Notes whether the dialog was left through its close box (which changes nothing).
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fill();
    void rangeEdited();

    Results::LevelEditor editor_;
    QSpinBox* LevelsSpinEdit = nullptr;
    TRealEdit* FromRealEdit = nullptr;
    TRealEdit* ToRealEdit = nullptr;
    QCheckBox* RoundCheckBox = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    bool filling_ = false;
    bool closedByBox_ = false;
};

#pragma once

// The contour level dialog: count, range, rounding and the level values, which may be typed,
// loaded from and saved to level files. Its logic is Results::LevelEditor.

#include "Levels.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

class TLevelsForm : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("Module", "LevelsForm")
public:
    /// A dialog with count levels from `from` to `to` (the range of the map shown).
    TLevelsForm(int count, double from, double to, QWidget* parent = nullptr);

    /// The levels as accepted: the value column read as numbers, ascending.
    std::vector<double> levels() const;
    Results::LevelEditor& editor() { return editor_; }

    /// Reads or saves a level file; false (after the warning) when it failed.
    bool load(const QString& fileName);
    bool save(const QString& fileName);

protected:
    /// Translates the dialog each time it is shown (a hidden window is not translated).
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void rangeEdited();

    Results::LevelEditor editor_;
    QSpinBox* CountSpinEdit = nullptr;
    QLineEdit* FromEdit = nullptr;
    QLineEdit* ToEdit = nullptr;
    QCheckBox* RoundCheckBox = nullptr;
    QTableWidget* LevelGrid = nullptr;
    bool filling_ = false;
};

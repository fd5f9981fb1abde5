#pragma once

#include <QMainWindow>
#include <QString>

/// The program's main window. Holds the parameter input; results and tools are docked into its pages.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    /// Caption with maker, program name, version and word width.
    void SetMainFormCaption();
    static QString MainFormCaption();
};

/// The one main window of the program (null before creation and after closing).
extern TMainForm* MainForm;

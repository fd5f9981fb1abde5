#pragma once

// The small stay-on-top window of a long calculation: one Cancel button and the Stop flag that
// the running loop polls between its steps.

#include <QDialog>
#include <QPointer>

class QPushButton;

class TRunningInfoForm : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("Module", "RunningInfo")
public:
    explicit TRunningInfoForm(QWidget* owner = nullptr);

    /// Clears Stop, shows or hides the Cancel button and shows the window (modeless).
    void Present(bool withbutton);
    /// True once the user asked to cancel since the last Present.
    bool Stop = false;

    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    /// A close by the window manager counts as Cancel; the window frees itself.
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
};

/// The one progress window (null while none exists).
extern QPointer<TRunningInfoForm> RunningInfoForm;

namespace RunningInfo {
/// Creates the progress window when missing (owned by `owner`) and presents it with Cancel.
TRunningInfoForm* Begin(QWidget* owner);
/// Pumps the message queue once; true when the user asked to cancel.
bool Poll();
/// Closes the progress window when it exists.
void End();
}  // namespace RunningInfo

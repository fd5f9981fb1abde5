#pragma once

// The small stay-on-top window of a long calculation: one Cancel button and the Stop flag that
// the running loop polls between its steps.

#include <QDialog>
#include <QPointer>

#include <functional>

class QPushButton;
namespace Tensoria {
class Feedback;
}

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
/// The progress window has one owner at a time: a run asks for it, is refused while another run
/// holds it, and gets back only its own Cancel. `holder` names the run (any address it owns).
/// False (nothing changes) while another run holds the window; `cancel` is what the window's
/// Cancel, Escape or closing does for this run.
bool Acquire(const void* holder, std::function<void()> cancel);
/// Shows the window for the run that holds it (owned by `owner`); null for any other run.
TRunningInfoForm* Present(const void* holder, QWidget* owner);
/// The run gives the window back and it closes; a run that does not hold it changes nothing.
void Release(const void* holder);
/// The run that holds the window (null: none).
const void* Holder();

/// A window's run asks for the progress window: true when it holds it (the window is shown over
/// `owner`, its Cancel cancels `feedback` and the model document announces the run `what`); false,
/// with nothing changed, while another run holds it (the caller refuses with General_CalcRunning).
bool StartRun(Tensoria::Feedback* feedback, QWidget* owner, const QString& what);
/// The run gives the window back (it closes) and its end is announced; nothing for a refused run.
void EndRun(Tensoria::Feedback* feedback, const QString& what);

/// Creates the progress window when missing (owned by `owner`) and presents it with Cancel.
TRunningInfoForm* Begin(QWidget* owner);
/// Pumps the message queue once; true when the user asked to cancel.
bool Poll();
/// Closes the progress window when it exists.
void End();
}  // namespace RunningInfo

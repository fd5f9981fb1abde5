#pragma once

// The small stay-on-top window of a long calculation: one Cancel button; it shows while a job runs
// and stops that job.

#include <QDialog>

#include <functional>

class QPushButton;

class TRunningInfoForm : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("Module", "RunningInfo")
public:
    explicit TRunningInfoForm(QWidget* owner = nullptr);

    /// Shows or hides the Cancel button and shows the window (modeless).
    void Present(bool withbutton);
    /// Says what runs in the title bar instead of the calculation, the window as wide as it needs.
    void SetCaption(const QString& caption);

    QPushButton* CancelButton = nullptr;

signals:
    /// The user asked to cancel: Cancel, Escape or closing the window.
    void cancelRequested();

protected:
    void showEvent(QShowEvent* e) override;
    /// The window as wide as its title needs (at least 249 pixels), the button filling it.
    void FitWidth();
    /// A close by the window manager counts as Cancel; the window frees itself.
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QString caption_;  ///< what runs, when not a calculation
};

namespace RunningInfo {
/// From now on the progress window follows the program's jobs (Tensoria::JobManager): it shows
/// over `owner` for the running job once that job's progress delay has passed, its Cancel (also
/// Escape or closing it) stops that job and no other, and it closes when the job ends, before the
/// job's result is shown. `hold` hears true while it shows for a job whose inputs wait, and false
/// when it closes; it is called only while `owner` lives. A later call takes the place of this one.
void FollowJobs(QWidget* owner, std::function<void(bool)> hold = {});

/// The one progress window, kept by the jobs' follower (null while none exists).
TRunningInfoForm* Window();
}  // namespace RunningInfo

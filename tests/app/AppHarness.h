#pragma once

// The program as a user meets it: the real main window, started as the program starts it on a
// temporary program folder that holds the shipped databases, driven by object names (click,
// choose, type and leave the field), waiting for the runs to end.

#include "DBModulX.h"
#include "FileUi.h"
#include "GraphWindow.h"
#include "JobManager.h"
#include "Main.h"
#include "ModelDocument.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RunningInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace AppTest {

class App {
public:
    /// Starts the program with the standard parameters (immediate calculation on), in `language`
    /// (0 English, 1 German) as chosen in the settings before the start.
    explicit App(int language = 0) : App(language, {}) {}
    /// The same, with `before` called on the program's database folder before the program starts
    /// (to put a user's files there) and, unless `waitForRuns` is false, the start's runs waited for.
    /// With `programFolder` the program starts on that folder (as a user starts it again), whose
    /// databases are left as they are (the shipped ones are put in where missing).
    App(int language, const std::function<void(const QString& databaseFolder)>& before, bool waitForRuns = true,
        const QString& programFolder = {})
        : folder_(programFolder.isEmpty() ? dir_.path() : programFolder)
    {
        Parameter::ModelDocument::Instance().replace(Parameter::Model{});
        Parameter::StartParamType = 0;
        Parameter::ProgramLanguage = 0;
        ConfigFilesUnit::DefaultFileUi().Clear();
        QDir(folder_).mkpath(QStringLiteral("Database"));
        const QDir shipped(QStringLiteral(TENSORIA_DATABASE_DIR));
        for (const QString& name : shipped.entryList({QStringLiteral("*.sqlite")}, QDir::Files))
            if (!QFileInfo::exists(folder_ + QStringLiteral("/Database/") + name))
                QFile::copy(shipped.filePath(name), folder_ + QStringLiteral("/Database/") + name);
        if (language != 0) {
            QFile ini(folder_ + QStringLiteral("/Database/Tensoria.ini"));
            if (ini.open(QIODevice::WriteOnly))
                ini.write(QStringLiteral("[Settings]\r\nProgramLanguage=%1\r\n").arg(language).toLatin1());
        }
        if (before) before(folder_ + QStringLiteral("/Database"));
        main_ = std::make_unique<TMainForm>(nullptr, folder_);
        main_->show();
        QApplication::setActiveWindow(main_.get());
        (void)QTest::qWaitForWindowExposed(main_.get());
        if (waitForRuns) WaitForRuns();
    }
    ~App()
    {
        WaitForRuns();
        main_.reset();
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    TMainForm& main() { return *main_; }
    QString folder() const { return folder_; }

    /// The widget named `name` in the main window or any other window of the program.
    template <class T = QWidget> T* Find(const QString& name) const
    {
        if (main_->objectName() == name) return qobject_cast<T*>(main_.get());
        if (T* w = main_->findChild<T*>(name)) return w;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == name)
                if (T* w = qobject_cast<T*>(top)) return w;
            if (T* w = top->findChild<T*>(name)) return w;
        }
        return nullptr;
    }
    template <class T = QWidget> T* Get(const QString& name) const
    {
        T* w = Find<T>(name);
        if (!w) qWarning("no widget named %s", qPrintable(name));
        return w;
    }

    /// Clicks a button as the user does (it must be enabled and shown).
    bool Click(const QString& name)
    {
        auto* b = Get<QAbstractButton>(name);
        if (!b || !b->isEnabled()) return false;
        // Radio buttons and check boxes take a click on their mark or text, at the left.
        const bool marked = b->inherits("QRadioButton") || b->inherits("QCheckBox");
        QTest::mouseClick(b, Qt::LeftButton, {}, marked ? QPoint(6, b->height() / 2) : QPoint());
        QCoreApplication::processEvents();
        return true;
    }
    /// Chooses the entry with text `text` of a combo box as the user does (activated fires).
    bool Choose(const QString& name, const QString& text)
    {
        auto* c = Get<QComboBox>(name);
        if (!c) return false;
        const int i = c->findText(text);
        if (i < 0) return false;
        c->setCurrentIndex(i);
        emit c->activated(i);
        QCoreApplication::processEvents();
        return true;
    }
    /// Shows the tab `page` of the tab widget that holds it.
    bool ShowPage(const QString& page)
    {
        QWidget* w = Get(page);
        if (!w) return false;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                tabs->setCurrentWidget(w);
                QCoreApplication::processEvents();
                return tabs->currentWidget() == w;
            }
        }
        return false;
    }
    /// Types `text` into a numeric field and leaves it with Tab; then, unless `settle` is false,
    /// runs the event loop once.
    bool Type(const QString& name, const QString& text, bool settle = true)
    {
        auto* e = Get<TRealEdit>(name);
        if (!e || !e->isEnabled()) return false;
        e->setFocus(Qt::TabFocusReason);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(e, &in);
        e->selectAll();
        QTest::keyClicks(e, text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
        if (settle) QCoreApplication::processEvents();
        return true;
    }
    /// Opens the editor of a grid's cell, types `text` and commits it through the window's
    /// read-back (the editor is found in the view: another window may hold the focus).
    bool EditCell(const QString& grid, int row, int col, const QString& text)
    {
        auto* g = Get<QTableWidget>(grid);
        if (!g) return false;
        g->setCurrentCell(row, col);
        g->editItem(g->item(row, col));
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        if (!editor) return false;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        main_->ReadBackGrids();
        return true;
    }
    /// Waits until no job runs or waits (at most 60 s).
    static bool WaitForRuns()
    {
        for (int i = 0; i < 6000; ++i) {
            QCoreApplication::processEvents();
            if (!Tensoria::JobManager::Instance().busy()) return true;
            QTest::qWait(10);
        }
        return false;
    }
    /// With TENSORIA_SCREENSHOT_DIR set (a run under Xvfb), the whole screen as it is now is
    /// saved there as `name`, for a look by eye; otherwise nothing.
    static void Shot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("TENSORIA_SCREENSHOT_DIR");
        if (dir.isEmpty() || !QGuiApplication::primaryScreen()) return;
        QTest::qWait(300);  // queued paints first
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name));
    }
    /// Messages shown since the last call.
    static QStringList TakeMessages()
    {
        QStringList texts;
        for (const auto& m : ConfigFilesUnit::DefaultFileUi().messages) texts << m.text;
        ConfigFilesUnit::DefaultFileUi().Clear();
        return texts;
    }

private:
    QTemporaryDir dir_;
    QString folder_;
    std::unique_ptr<TMainForm> main_;
};

/// The platform for a run of the program in a process of its own: no real screen, one of `width`
/// x `height` pixels (a file in `dir` describes it). Give it as QT_QPA_PLATFORM.
inline QString ScreenPlatform(const QTemporaryDir& dir, int width, int height)
{
    const QString config = dir.filePath(QStringLiteral("screen-%1x%2.json").arg(width).arg(height));
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                    .arg(width)
                    .arg(height)
                    .toUtf8());
    return QStringLiteral("offscreen:configfile=") + config;
}

}  // namespace AppTest

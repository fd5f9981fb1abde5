// No dead control: every enabled button and action a user reaches from the main window (every
// page opened, every docked window shown) does something when used. A control without a receiver
// passes only when the list below names the routine that reads it, or why it is inert.

#include "AppHarness.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QMenu>
#include <QSet>
#include <QTabBar>
#include <QToolButton>
#include <QWidgetAction>

#include <map>

using AppTest::App;

namespace {

// Receivers of a signal: QObject::receivers is protected, so it is reached through a derived class.
struct Receivers : QObject {
    static int Of(const QObject* o, const char* signal) { return (o->*(&Receivers::receivers))(signal); }
};

bool Connected(const QObject* o, std::initializer_list<const char*> names)
{
    for (const char* s : names)
        if (Receivers::Of(o, s) > 0) return true;
    return false;
}

bool ButtonWorks(const QAbstractButton* b)
{
    // pressed and released are left out: tool buttons connect them to themselves (their menu timer).
    if (Connected(b, {SIGNAL(clicked(bool)), SIGNAL(clicked()), SIGNAL(toggled(bool))})) return true;
    if (const QButtonGroup* g = b->group())
        if (Connected(g, {SIGNAL(idClicked(int)), SIGNAL(buttonClicked(QAbstractButton*)), SIGNAL(idToggled(int,bool)),
                          SIGNAL(buttonToggled(QAbstractButton*,bool))}))
            return true;
    if (auto* t = qobject_cast<const QToolButton*>(b)) return t->menu() || t->defaultAction();
    return false;
}

bool ActionWorks(const QAction* a)
{
    if (a->menu() || a->isSeparator() || qobject_cast<const QWidgetAction*>(a)) return true;
    if (Connected(a, {SIGNAL(triggered(bool)), SIGNAL(triggered()), SIGNAL(toggled(bool))})) return true;
    if (const QActionGroup* g = a->actionGroup())
        return Connected(g, {SIGNAL(triggered(QAction*))});
    return false;
}

// Qt's own parts of composite widgets (tab bar arrows, tool bar extension, line-edit clear buttons).
bool QtInternal(const QObject* o)
{
    if (o->objectName().startsWith(QLatin1String("qt_"))) return true;
    for (const QObject* p = o->parent(); p; p = p->parent())
        if (qobject_cast<const QTabBar*>(p) || p->inherits("QAbstractSpinBox") || p->inherits("QComboBox") ||
            p->inherits("QLineEdit") || p->inherits("QDialogButtonBox") || p->inherits("QCalendarWidget"))
            return true;
    return false;
}

// "window/control" of a control: its window's or docked form's name and its own name or text.
QString Key(const QObject* o, const QString& text)
{
    QString form;
    for (const QObject* p = o->parent(); p; p = p->parent()) {
        const auto* w = qobject_cast<const QWidget*>(p);
        if (w && (w->isWindow() || w->metaObject()->classInfo(w->metaObject()->indexOfClassInfo("Module")).value() ||
                  w->objectName().endsWith(QLatin1String("Form")))) {
            form = w->objectName();
            break;
        }
    }
    const QString name = o->objectName().isEmpty() ? QStringLiteral("\"%1\"").arg(text) : o->objectName();
    return form + u'/' + name;
}

// Controls without a receiver of their own, each with the routine that reads it or why it is inert.
const std::map<QString, const char*>& Reviewed()
{
    static const std::map<QString, const char*> list = {
#include "dead_controls_reviewed.inc"
    };
    return list;
}

}  // namespace

class DeadControls : public QObject {
    Q_OBJECT

    QSet<QString> seen_;
    QStringList dead_;

    // Every enabled, shown button and action of every window of the program, as it is now.
    void collect()
    {
        QCoreApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
                if (!b->isVisible() || !b->isEnabled() || QtInternal(b)) continue;
                const QString key = Key(b, b->text());
                if (seen_.contains(key)) continue;
                seen_.insert(key);
                if (!ButtonWorks(b) && !Reviewed().count(key)) dead_ << key;
            }
            for (QAction* a : top->findChildren<QAction*>()) {
                if (!a->isVisible() || !a->isEnabled() || QtInternal(a)) continue;
                bool shown = false;
                for (QObject* o : a->associatedObjects())
                    if (auto* w = qobject_cast<QWidget*>(o)) shown = shown || w->isVisible() || qobject_cast<QMenu*>(w);
                if (!shown && !qobject_cast<QWidget*>(a->parent())) continue;
                const QString key = Key(a, a->text());
                if (seen_.contains(key)) continue;
                seen_.insert(key);
                if (!ActionWorks(a) && !Reviewed().count(key)) dead_ << key;
            }
        }
    }

    // Shows every page of every tab widget reachable now, collecting at each.
    void visitPages(App& app)
    {
        for (int round = 0; round < 2; ++round) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible()) continue;
                for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
                    if (!tabs->isVisible()) continue;
                    for (int i = 0; i < tabs->count(); ++i) {
                        if (!tabs->isTabVisible(i)) continue;
                        tabs->setCurrentIndex(i);
                        App::WaitForRuns();
                        collect();
                    }
                }
            }
        }
        Q_UNUSED(app);
    }

private slots:
    void everyEnabledControlDoesSomething()
    {
        App app;
        visitPages(app);
        // The cantilever's pages appear with its geometry; the database and tool windows through
        // the buttons of their pages.
        QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
        QVERIFY(app.Click(QStringLiteral("CantileverButton")));
        visitPages(app);
        QVERIFY(app.ShowPage(QStringLiteral("CalculationTabSheet")));
        QVERIFY(app.Click(QStringLiteral("SphereButton")));
        App::WaitForRuns();
        collect();
        for (const char* db : {"DBMechParamRadioButton", "DBReferencesRadioButton", "DBSingleCrystalConstRadioButton"}) {
            QVERIFY(app.ShowPage(QStringLiteral("DatabaseTabSheet")));
            QVERIFY(app.Click(QLatin1String(db)));
            visitPages(app);
        }
        for (const char* tool : {"EstimationRadioButton", "FitRadioButton"}) {
            QVERIFY(app.ShowPage(QStringLiteral("ToolsTabSheet")));
            QVERIFY(app.Click(QLatin1String(tool)));
            visitPages(app);
        }
        QVERIFY(app.Click(QStringLiteral("CompareSpeedButton")));
        QVERIFY(app.Click(QStringLiteral("CommanderSpeedButton")));
        visitPages(app);
        QVERIFY2(seen_.size() > 100, qPrintable(QString::number(seen_.size())));
        dead_.sort();
        QVERIFY2(dead_.isEmpty(), qPrintable(QStringLiteral("controls without a receiver:\n  ") +
                                             dead_.join(QStringLiteral("\n  "))));
    }
};

QTEST_MAIN(DeadControls)
#include "test_app_dead_controls.moc"

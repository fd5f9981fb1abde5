// Every window in both languages, reached from the main window as a user reaches it. The program is
// started once in English and once in German (the language chosen in the settings before the
// windows are created), on a screen of 1920 x 1200; every page, tool, database window, free window
// and dialog is opened from the main window, and every text a user sees is taken: captions, hints,
// tabs, list items, grid headers and cells, chart titles and axis titles, window titles, the kinds
// of file the file dialogs offer. Three faults are looked for:
// - a text that is the same in both runs stayed English, unless it is in the reviewed list of texts
//   meant to stay (unit and quantity symbols, names, numbers, words that German shares);
// - a text wider (or higher) than its control, in either language: it is shown cut;
// - a row of a window's table in the language database that no control of the window takes.
#include "AppHarness.h"

#include "FileUi.h"
#include "FormTranslation.h"
#include "GraphWindow.h"
#include "JobManager.h"
#include "PageDock.h"
#include "ProfileForm.h"
#include "RessourceStringUnit.h"
#include "RunningInfo.h"
#include "qcustomplot.h"
#include "../support/ProfileFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

void Settle(int ms = 150)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    AppTest::App::WaitForRuns();
}

// The path of a widget: the names (or class and position) of its parents up to its window.
QString PathOf(const QObject* o)
{
    QStringList parts;
    for (; o; o = o->parent()) {
        QString name = o->objectName();
        if (name.isEmpty()) {
            const QObject* p = o->parent();
            const int index = p ? int(p->children().indexOf(const_cast<QObject*>(o))) : 0;
            name = QString::fromLatin1(o->metaObject()->className()) + u'#' + QString::number(index);
        }
        parts.prepend(name);
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
    }
    return parts.join(u'/');
}

// ---- Is a text shown whole? ----

int TextWidth(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(u'\n')) w = std::max(w, fm.size(Qt::TextShowMnemonic, line).width());
    return w;
}

int TextHeight(const QFontMetrics& fm, const QString& text) { return int(text.count(u'\n') + 1) * fm.lineSpacing(); }

bool RichText(const QLabel* l)
{
    return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// Calls `cut` for every text of `w` that its control shows cut: the text, the room it needs and
// the room it has (in pixels, across or, for wrapped and multi-line texts, down).
void CheckFit(QWidget* w, const std::function<void(const QString& part, const QString& text, int need, int have)>& cut)
{
    QStyle* style = w->style();
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || RichText(l) || !l->pixmap().isNull()) return;
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height()) cut({}, l->text(), l->heightForWidth(l->width()), l->height());
        } else if (l->sizeHint().width() > l->width()) {
            cut({}, l->text(), l->sizeHint().width(), l->width());
        }
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty()) return;
        int need = 0;
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            need = b->sizeHint().width();
        } else if (auto* t = qobject_cast<QToolButton*>(b)) {
            if (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull()) return;
            need = t->sizeHint().width();
        } else {
            need = TextWidth(fm, b->text()) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                   2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) +
                   (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        }
        if (need > b->width()) cut({}, b->text(), need, b->width());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const int need = TextWidth(fm, g->title()) + 16 + (g->isCheckable() ? 20 : 0);
        if (!g->title().isEmpty() && need > g->width()) cut({}, g->title(), need, g->width());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        const int have = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
        const int need = TextWidth(fm, c->currentText()) + (c->itemIcon(c->currentIndex()).isNull() ? 0 : 20);
        if (!c->currentText().isEmpty() && need > have) cut({}, c->currentText(), need, have);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text().isEmpty() || qobject_cast<QComboBox*>(e->parentWidget()) || !e->isVisible()) return;
        const QMargins m = e->textMargins();
        const int have = e->width() - m.left() - m.right() - 4 -
                         (e->hasFrame() ? 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0);
        if (fm.horizontalAdvance(e->text()) > have) cut({}, e->text(), fm.horizontalAdvance(e->text()), have);
    } else if (auto* t = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i) && (t->tabRect(i).right() > t->width() || t->tabRect(i).left() < 0))
                cut(QStringLiteral(":tab") + QString::number(i), t->tabText(i), t->tabRect(i).right(), t->width());
    } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
        if (!h->model()) return;
        const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i)) continue;
            const QString text = h->model()->headerData(i, h->orientation()).toString();
            if (text.isEmpty()) continue;
            const QString at = QStringLiteral(":section") + QString::number(i);
            const bool across = h->orientation() == Qt::Horizontal;
            int width = TextWidth(h->fontMetrics(), text) + margin;
            // A head of two lines' height breaks its text at the blank that suits it best.
            if (across && !text.contains(u'\n') && h->height() >= 2 * h->fontMetrics().lineSpacing() + margin)
                for (qsizetype at = text.indexOf(u' '); at > 0; at = text.indexOf(u' ', at + 1))
                    width = std::min(width, std::max(TextWidth(h->fontMetrics(), text.left(at).trimmed()),
                                                     TextWidth(h->fontMetrics(), text.mid(at + 1).trimmed())) +
                                                margin);
            // Down, the text's own lines (a row's height holds a line without the margins across; a
            // head across has its style's margin above and below, as the style sizes it).
            const int height =
                TextHeight(h->fontMetrics(), text) + (across ? 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) : 0);
            if (width > (across ? h->sectionSize(i) : h->width()))
                cut(at, text, width, across ? h->sectionSize(i) : h->width());
            if (height > (across ? h->height() : h->sectionSize(i)))
                cut(at, text, height, across ? h->height() : h->sectionSize(i));
        }
    } else if (auto* v = qobject_cast<QTableView*>(w)) {
        const QAbstractItemModel* m = v->model();
        if (!m) return;
        const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
        for (int r = 0; r < std::min(m->rowCount(), 200); ++r) {
            if (v->isRowHidden(r)) continue;
            for (int col = 0; col < m->columnCount(); ++col) {
                if (v->isColumnHidden(col)) continue;
                const QModelIndex index = m->index(r, col);
                const QString text = index.data().toString();
                if (text.isEmpty()) continue;
                const QVariant font = index.data(Qt::FontRole);
                const QFontMetrics cell(font.isValid() ? font.value<QFont>() : v->font());
                const int check = index.data(Qt::CheckStateRole).isValid() ? 20 : 0;
                const QString at = QStringLiteral(":%1,%2").arg(r).arg(col);
                const int width = TextWidth(cell, text) + margin + check;
                // A text longer than its column may show whole as the cell's hint.
                if (width > v->columnWidth(col) && index.data(Qt::ToolTipRole).toString() != text)
                    cut(at, text, width, v->columnWidth(col));
                if (TextHeight(cell, text) > v->rowHeight(r)) cut(at, text, TextHeight(cell, text), v->rowHeight(r));
            }
        }
    }
}

// The room a window title needs in a title bar: its text in bold and the bar's buttons.
int TitleWidth(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + 60;
}

class Collector {
public:
    std::map<QString, QStringList> texts;  // where -> every text seen there
    std::map<QString, QString> clipped;    // where -> the text shown cut, with the room it needs and has
    QString prefix;                        // put before every place (one state of the windows)

    void Add(const QString& where, const QString& text)
    {
        if (!text.trimmed().isEmpty() && !texts[prefix + where].contains(text)) texts[prefix + where] << text;
    }
    void Cut(const QString& where, const QString& text, int need, int have)
    {
        clipped[prefix + where] = QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(need).arg(have);
    }

    // Every text of the visible window `top`.
    void Take(QWidget* top)
    {
        if (!top->isVisible()) return;
        if (top->isWindow()) {
            Add(PathOf(top) + QStringLiteral(":title"), top->windowTitle());
            if (!qobject_cast<TMainForm*>(top) && TitleWidth(top->windowTitle()) > top->width())
                Cut(PathOf(top) + QStringLiteral(":title"), top->windowTitle(), TitleWidth(top->windowTitle()),
                    top->width());
        }
        const QList<QWidget*> all = top->findChildren<QWidget*>();
        for (QWidget* w : all) {
            if (!w->isVisibleTo(top)) continue;
            const QString at = PathOf(w);
            Add(at + QStringLiteral(":hint"), w->toolTip());
            CheckFit(w, [&](const QString& part, const QString& text, int need, int have) {
                Cut(at + part, text, need, have);
            });
            if (auto* l = qobject_cast<QLabel*>(w)) Add(at, l->text());
            if (auto* e = qobject_cast<QLineEdit*>(w)) Add(at + QStringLiteral(":placeholder"), e->placeholderText());
            if (auto* e = qobject_cast<QTextEdit*>(w)) Add(at + QStringLiteral(":placeholder"), e->placeholderText());
            if (auto* t = qobject_cast<QTextEdit*>(w)) {
                const QStringList lines = t->toPlainText().split(u'\n');
                for (int i = 0; i < lines.size(); ++i) Add(at + QStringLiteral(":line") + QString::number(i), lines[i]);
            }
            // The remarks of a database record are the record's own data.
            if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && t->objectName() != QLatin1String("Memo_remarks")) {
                const QStringList lines = t->toPlainText().split(u'\n');
                for (int i = 0; i < lines.size(); ++i) Add(at + QStringLiteral(":line") + QString::number(i), lines[i]);
            }
            if (auto* b = qobject_cast<QAbstractButton*>(w)) Add(at, b->text());
            if (auto* g = qobject_cast<QGroupBox*>(w)) Add(at, g->title());
            if (auto* t = qobject_cast<QTabBar*>(w))
                for (int i = 0; i < t->count(); ++i) Add(at + u':' + QString::number(i), t->tabText(i));
            if (auto* c = qobject_cast<QComboBox*>(w))
                if (c->objectName() != QLatin1String("LanguageComboBox"))
                    for (int i = 0; i < c->count(); ++i) Add(at + u':' + QString::number(i), c->itemText(i));
            if (auto* h = qobject_cast<QHeaderView*>(w))
                if (h->model())
                    for (int i = 0; i < h->count(); ++i)
                        Add(at + u':' + QString::number(i), h->model()->headerData(i, h->orientation()).toString());
            if (auto* v = qobject_cast<QTableView*>(w); v && v->model())
                for (int r = 0; r < std::min(v->model()->rowCount(), 200); ++r)
                    for (int c = 0; c < v->model()->columnCount(); ++c)
                        Add(at + QStringLiteral(":%1,%2").arg(r).arg(c), v->model()->index(r, c).data().toString());
            // The entries of a control's own menu (the grids' "Choose from database").
            if (w->contextMenuPolicy() == Qt::ActionsContextMenu) {
                const QList<QAction*> actions = w->actions();
                for (int i = 0; i < actions.size(); ++i)
                    Add(at + QStringLiteral(":action") + QString::number(i), actions[i]->text());
            }
            if (auto* p = qobject_cast<QCustomPlot*>(w)) {
                for (int i = 0; i < p->plotLayout()->elementCount(); ++i)
                    if (auto* e = qobject_cast<QCPTextElement*>(p->plotLayout()->elementAt(i)))
                        Add(at + QStringLiteral(":chart") + QString::number(i), e->text());
                for (QCPAxis* a : p->axisRect() ? p->axisRect()->axes() : QList<QCPAxis*>())
                    if (a->visible())
                        Add(at + QStringLiteral(":axis") + QString::number(int(a->axisType())), a->label());
                for (int i = 0; i < p->plottableCount(); ++i)
                    Add(at + QStringLiteral(":series") + QString::number(i), p->plottable(i)->name());
            }
        }
        for (QMenu* m : top->findChildren<QMenu*>()) {
            // A context menu opens over its visible owner only.
            if (m->parentWidget() && !m->parentWidget()->isVisible()) continue;
            const QList<QAction*> actions = m->actions();
            for (int i = 0; i < actions.size(); ++i) Add(PathOf(m) + u':' + QString::number(i), actions[i]->text());
        }
    }

    void TakeAll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) Take(w);
        // The kinds of file of the file dialogs asked for since the last look, as the dialog shows them.
        auto& files = ConfigFilesUnit::DefaultFileUi();
        for (const ConfigFilesUnit::FileDialogRequest& r : files.dialogs)
            Add(QStringLiteral("FileDialog/") + r.defaultExtension, RessourceStringUnit::ShownFilter(r.filter));
        files.dialogs.clear();
    }
};

template <class T> T* Find(const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = top->objectName() == QLatin1String(name) ? qobject_cast<T*>(top) : nullptr) return w;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = top->findChild<T*>(QLatin1String(name))) return w;
    return nullptr;
}

bool Click(const char* name, const char* in = nullptr)
{
    QWidget* parent = in ? Find<QWidget>(in) : nullptr;
    auto* b = in ? (parent ? parent->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr)
                 : Find<QAbstractButton>(name);
    if (!b || !b->isEnabled() || !b->isVisible()) return false;
    b->click();
    Settle();
    return true;
}

// Clicks a button that opens a modal dialog; hands the dialog to `take` and closes it.
void ClickModal(const char* name, const std::function<void(QWidget*)>& take)
{
    bool seen = false;
    QTimer::singleShot(400, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            seen = true;
            take(d);
            d->close();
        }
    });
    Click(name);
    Settle(500);
    if (!seen) qWarning("no dialog from %s", name);
}

// The tab widget that holds the page `page`.
QTabWidget* TabsOf(const char* page)
{
    QWidget* w = Find<QWidget>(page);
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(p)) return t;
    return nullptr;
}

// Shows every page of the tab widget that holds `page`, calling `take` on each; back to the first.
void EveryPage(const char* page, const std::function<void()>& take, int from = 0)
{
    QTabWidget* tabs = TabsOf(page);
    if (!tabs) return;
    for (int i = from; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        tabs->setCurrentIndex(i);
        Settle();
        take();
    }
    tabs->setCurrentIndex(0);
    Settle();
}

void ShowPage(const char* page)
{
    if (QTabWidget* tabs = TabsOf(page)) {
        tabs->setCurrentWidget(Find<QWidget>(page));
        Settle();
    }
}

// Qt's own windows: a question with Yes, No and Cancel, and Qt's file dialog (in `folder`).
void ShowQtDialogs(const std::function<void(QWidget*)>& take, const QString& folder)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tensoria"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setObjectName(QStringLiteral("QtMessageBox"));
    box.show();
    Settle(50);
    take(&box);
    box.close();
    QFileDialog files(nullptr, QString(), folder);
    files.setObjectName(QStringLiteral("QtFileDialog"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    Settle(50);
    take(&files);
    files.close();
}

// Opens every window of the program from the main window, as a user does, and calls `take` in
// each state; dialogs are handed to `dialog` while they are open.
void WalkWindows(const std::function<void()>& take, const std::function<void(QWidget*)>& dialog,
                 const QString& folder)
{
    take();
    // The graph window's views (the 3-D view needs OpenGL and is left out here), and the file
    // dialog of its data export.
    for (const char* mode : {"ContourToolButton", "DepthToolButton", "LineToolButton"}) {
        Click(mode);
        take();
    }
    Click("SaveGraphButton", "GraphPanel");
    Click("ContourToolButton");
    ClickModal("DefineLevelsButton", dialog);
    Click("LineToolButton");
    ClickModal("RadiusCalcButton", dialog);
    // The tool pages of the calculation page, and the single-point table's file dialogs.
    EveryPage("ProfileTabSheet", take);
    ShowPage("DataTabSheet");
    Click("OpenSpeedButton", "DataPanel");
    Click("SaveSpeedButton", "DataPanel");
    take();
    ShowPage("ProfileTabSheet");
    // The main pages, the configuration page's own pages, the database windows and the tools.
    EveryPage("CalculationTabSheet", take, 1);
    ShowPage("ConfigTabSheet");
    EveryPage("ResultsTabSheet", take);
    ShowPage("DatabaseTabSheet");
    for (const char* db : {"DBMechParamRadioButton", "DBReferencesRadioButton", "DBSingleCrystalConstRadioButton"}) {
        Click(db);
        take();
    }
    ShowPage("ToolsTabSheet");
    Click("EstimationRadioButton");
    Click("FitRadioButton");
    take();
    ShowPage("CalculationTabSheet");
    // The free windows: the comparison window and the graph commander with the graph's chart, and
    // the commander's file dialogs.
    Click("CompareSpeedButton");
    Click("CommanderSpeedButton");
    if (auto* graph = PageDock::Find<TGraphForm>(); auto* chart = graph ? graph->findChild<QCustomPlot*>(QStringLiteral("Chart1")) : nullptr)
        QTest::mouseClick(chart, Qt::LeftButton);
    Settle();
    take();
    for (const char* save : {"WMFButton", "SaveTButton", "OpenTButton"}) Click(save, "CommanderForm");
    take();
    // The progress window of a run, held at its start until it is stopped.
    {
        const Tensoria::JobHold hold;
        Tensoria::JobSpec run;
        run.name = QStringLiteral("probe");
        run.work = [](Tensoria::Feedback&) {};
        AppTest::App::WaitForRuns();
        Tensoria::JobManager::Instance().submit(std::move(run));
        if (QTest::qWaitFor([] { return RunningInfo::Window() && RunningInfo::Window()->isVisible(); }, 20000)) {
            QTest::qWait(50);  // not Settle: that waits for the runs to end
            take();
        } else {
            qWarning("no progress window");
        }
        if (Tensoria::Job* job = Tensoria::JobManager::Instance().running()) job->cancel();
        AppTest::App::WaitForRuns();
    }
    // The cantilever arrangement shows pages of its own.
    if (Click("CantileverButton")) {
        take();
        EveryPage("CCalcTabSheet", take);
        Click("SphereButton");
    }
    // The coated arrangement shows the series order.
    Click("OneRadioButton");
    take();
    ShowQtDialogs(dialog, folder);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!qobject_cast<TMainForm*>(w) && w->isVisible()) w->close();
    Settle();
}

// After a language switch: the graph window's views, the tool pages, the main pages and Qt's
// own windows as the user sees them again.
void WalkAgain(Collector& c, const QString& folder)
{
    for (const char* mode : {"ContourToolButton", "DepthToolButton", "LineToolButton"}) {
        Click(mode);
        c.TakeAll();
    }
    EveryPage("ProfileTabSheet", [&] { c.TakeAll(); });
    EveryPage("CalculationTabSheet", [&] { c.TakeAll(); }, 1);
    ShowPage("ConfigTabSheet");
    EveryPage("ResultsTabSheet", [&] { c.TakeAll(); });
    ShowPage("CalculationTabSheet");
    ShowQtDialogs([&](QWidget* w) { c.Take(w); }, folder);
}

void ChooseLanguage(int index, int settle = 500)
{
    auto* box = Find<QComboBox>("LanguageComboBox");
    if (!box || index >= box->count()) return;
    box->setCurrentIndex(index);
    emit box->activated(index);
    Settle(settle);
}

bool Write(const std::map<QString, QStringList>& texts, const QString& file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream s(&out);
    s.setEncoding(QStringConverter::Utf8);
    for (const auto& [where, seen] : texts)
        for (const QString& text : seen) s << where << u'\t' << QString(text).replace(u'\n', QStringLiteral("\\n")) << u'\n';
    return true;
}

bool Write(const Collector& c, const QString& file)
{
    std::map<QString, QStringList> clipped;
    for (const auto& [where, what] : c.clipped) clipped[where] << what;
    return Write(c.texts, file) && Write(clipped, file + QStringLiteral(".clipped"));
}

// Starts the program in `language`, opens every window from the main window and writes "where TAB
// text" lines into `file` (and the texts shown cut into `file`.clipped). Started in English, it
// then looks at the windows again, switches to German and back, and writes what it sees before and
// after each switch into `file` + ".before", ".switched" and ".back".
int CollectTexts(int language, const QString& file)
{
    Collector c;
    {
        AppTest::App app(language);
        WalkWindows([&] { c.TakeAll(); }, [&](QWidget* d) { c.Take(d); }, app.folder());
        if (language == 0) {
            // The open windows follow a language switch, and a switch back to what they showed before.
            Collector before, switched, back;
            WalkAgain(before, app.folder());
            ChooseLanguage(1);
            WalkAgain(switched, app.folder());
            ChooseLanguage(0);
            WalkAgain(back, app.folder());
            if (!Write(before, file + QStringLiteral(".before")) || !Write(switched, file + QStringLiteral(".switched")) ||
                !Write(back, file + QStringLiteral(".back")))
                return 2;
        }
    }
    return Write(c, file) ? 0 : 2;
}

// Starts the program in `language`, opens every window from the main window and translates every
// window and frame with a table of its own once more, writing the rows of its table that no
// control took ("module TAB row") into `file`.
int CollectUnmatchedRows(int language, const QString& file)
{
    std::map<QString, QStringList> rows;
    std::set<QString> done;
    const auto translate = [&](QWidget* top) {
        QList<QWidget*> windows{top};
        windows += top->findChildren<QWidget*>();
        for (QWidget* w : windows) {
            const QString module = RessourceStringUnit::ModuleNameOf(w);
            if (module.isEmpty() || !w->isVisible() || done.count(module)) continue;
            done.insert(module);
            RessourceStringUnit::SetLanguageDFM(w, std::uint8_t(language));
            for (const QString& row : RessourceStringUnit::LastUnmatchedRows()) rows[module] << row;
        }
    };
    {
        AppTest::App app(language);
        WalkWindows(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible()) translate(w);
            },
            translate, app.folder());
    }
    return Write(rows, file) ? 0 : 2;
}

using TensoriaTest::WriteProfile;

// The texts the windows write from their results, with immediate calculation off: a map, a line
// and the load-depth curve in the graph window, and the profile page after its run with one point
// analysed. Each is taken in English, after a switch to German and after the switch back (into
// `file` + ".en", ".de", ".back"), under a prefix naming the state. A switch must compute nothing:
// exit code 3 when one did.
int CollectResultTexts(const QString& file)
{
    Collector en, de, back;
    int runsDuringSwitch = 0;
    {
        AppTest::App app;
        auto* prompt = Find<QCheckBox>("PromptCalcBox");
        TGraphForm* graph = PageDock::Find<TGraphForm>();
        if (!prompt || !graph) {
            qWarning("no immediate-calculation box or graph window");
            return 2;
        }
        int runs = 0;
        QObject::connect(graph, &TGraphForm::calculationFinished, [&] { ++runs; });
        // Takes the texts of `window` in English, in German and in English again, with immediate
        // calculation off.
        auto takeSwitched = [&](const QString& state, QWidget* window) {
            if (prompt->isChecked()) prompt->click();
            const int before = runs;
            for (Collector* c : {&en, &de, &back}) c->prefix = state + u'|';
            en.Take(window);
            ChooseLanguage(1, 30);  // the chart is drawn anew after the switch
            de.Take(window);
            ChooseLanguage(0, 30);
            back.Take(window);
            runsDuringSwitch += runs - before;
            prompt->click();
        };
        ShowPage("ProfileTabSheet");
        for (const char* mode : {"ContourToolButton", "LineToolButton", "DepthToolButton"}) {
            Click(mode);  // computed at once
            takeSwitched(QLatin1String(mode), graph);
        }
        // The profile page (its window is made when the page is first shown).
        ShowPage("SurfaceTabSheet");
        auto* profile = PageDock::Find<TProfileForm>();
        if (!profile || !profile->isVisible()) {
            qWarning("no profile page");
            return 2;
        }
        const bool read = profile->ReadProfile(WriteProfile(app.folder(), 41));
        if (read) {
            profile->CalculationButton->click();
            Settle();  // the run ends on the worker pool
        }
        if (!read || !profile->CalculationDone) {
            qWarning("the profile was not read or its run did not end");
            return 2;
        }
        profile->PointSpinEdit->setValue(20);  // the point's own analysis
        Settle();
        takeSwitched(QStringLiteral("Profile"), profile);
    }
    if (runsDuringSwitch > 0) {
        qWarning("%d calculations ran during the language switches", runsDuringSwitch);
        return 3;
    }
    const bool written = Write(en.texts, file + QStringLiteral(".en")) && Write(de.texts, file + QStringLiteral(".de")) &&
                         Write(back.texts, file + QStringLiteral(".back"));
    return written ? 0 : 2;
}

using Texts = std::map<QString, QStringList>;

Texts Read(const QString& file)
{
    Texts texts;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return texts;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype tab = line.indexOf(u'\t');
        if (tab > 0) texts[line.left(tab)] << line.mid(tab + 1);
    }
    return texts;
}

// Texts that are the same in English and German by intent.
bool MeantToStay(const QString& text);

bool SymbolicPart(const QString& t)
{
    static const QStringList words{
        // Words German shares with English (reviewed).
        "Radius", "Exponent", "Position: ", "Position:", "Normal", "Lateral", "norm.", "von Mises", "Tresca", "Cantilever", "Min",
        "Max", "Min:", "Max:", "Min.", "Max.", "Min.:", "Max.:", "Start", "Status", "Material", "Position", "Hertz",
        "Symbol", "Name", "Filter", "Text", "Index", "OK", "Ec:", "3D", "F-h", "Default", "Bitmap", "JPG-Format",
        "hc/h:", "epsilon:", "Exponent:", "hc(evar)/h:", "Zoom", "Format", "Spline", "transversal", "longitudinal",
        "Tau max", "Tau XY", "Tau XZ", "Tau YZ", "R min", "R max", "S_H sub.", "K1C", "Import", "Hexagonal",
        "Tetragonal", "Trigonal (6)", "Trigonal (7)",
        "Fit",  // the comparison window's hand-over to the fit window ("Fit-Kurve")
        // Names: the program, its maker, the languages, the standard materials, methods, file kinds.
        "Tensoria", "Korvan GmbH", "English", "Deutsch", "Diamond", "Steel", "TiN", "CrN", "AlN", "Excel", "EXCEL",
        "Gwyddion", "Gwyddion SPIP ASCII", "ASCII", "XLSX", "PNG", "JPG", "BMP", "PDF", "SVG", "Voigt", "Reuss",
        "Hill", "Rayleigh",
        // Symbols of quantities.
        "Tmax", "pmax", "Eimp", "exy", "exz", "eyz", "erf", "erz", "efz", "nys", "nyi", "rho"};
    const QString x = t.trimmed();
    if (x.isEmpty() || words.contains(x)) return true;
    // Numbers, signs, arrows; unit names, alone or after a number; short symbols (XX, S1, Fn, t1, E2, S_vM);
    // file patterns (*.TXT).
    static const QString units = QStringLiteral(
        R"((µm|nm|mm|m|mN|N|kN|µN|GPa|MPa|kPa|N/mm²|g|kg|mg|rad|deg|nJ|mJ|µJ|J|m/s|g/cm³|Hz|kHz|MHz|J/m³|mN/µm|in|ft|lbf|kp|kgf|gf|p|mgf|cal|Nm|mNµm|km/h|cm/s|km/s|mi/h|ft/s|kg/m³|lb/in³|lb/ft³|kp/mm²|kgf/mm²|MPa\*m½))");
    static const QRegularExpression symbolic(
        QStringLiteral(R"(^[\s\d.,:;+\-−*/%()\[\]<>=_^²³½°µσετνφ|…→←↑↓▲▼?x]*$|^)") + units +
        QStringLiteral(R"($|^[-+]?[\d.,]+(?:[eE][-+]?\d+)?\s*)") + units +
        QStringLiteral(R"($|^\w{1,2}$|^\w[+\-]$|^[A-Z]{1,3}\d*$|^[a-zA-Z]{1,3}\d+$|^\w+_\w+$|^\*\.[\w*]+$)"));
    if (symbolic.match(x).hasMatch()) return true;
    // "symbol (unit)" and "symbol: number".
    static const QRegularExpression withUnit(QStringLiteral(R"(^(.*?)\s*\(([^()]*)\)$)"));
    if (const auto m = withUnit.match(x); m.hasMatch())
        return SymbolicPart(m.captured(1)) && SymbolicPart(m.captured(2));
    static const QRegularExpression withValue(QStringLiteral(R"(^(\w{1,3}):\s*[-+\d.,eE]+$)"));
    if (withValue.match(x).hasMatch()) return true;
    return false;
}

bool MeantToStay(const QString& text)
{
    // The main window's title: maker, program, version.
    if (text.startsWith(QStringLiteral("Korvan GmbH"))) return true;
    // Folders (the file dialog's "Look in").
    if (text.startsWith(u'/')) return true;
    // Every line, every cell of a line split by tabs, every kind of file of a dialog filter, and
    // every word of a row of symbols ("X    Y    Z") must stay by itself.
    for (const QString& separator : {QStringLiteral("\\n"), QStringLiteral("\t"), QStringLiteral("|")}) {
        const QStringList parts = text.split(separator);
        if (parts.size() > 1)
            return std::all_of(parts.begin(), parts.end(), [](const QString& l) { return MeantToStay(l); });
    }
    if (SymbolicPart(text)) return true;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    return words.size() > 1 &&
           std::all_of(words.begin(), words.end(), [](const QString& w) { return SymbolicPart(w); });
}

}  // namespace

class TestAppLanguages : public QObject {
    Q_OBJECT
private slots:
    void everyWindowInBothLanguagesWholeAndTranslated()
    {
        QTemporaryDir dir;
        const QString en = dir.filePath(QStringLiteral("en.txt")), de = dir.filePath(QStringLiteral("de.txt"));
        QProcess englishRun, germanRun;  // both at once
        Start(englishRun, {QStringLiteral("--collect"), QStringLiteral("0"), en}, dir);
        Start(germanRun, {QStringLiteral("--collect"), QStringLiteral("1"), de}, dir);
        QVERIFY(Finished(englishRun));
        QVERIFY(Finished(germanRun));
        const Texts english = Read(en), german = Read(de);
        QVERIFY2(english.size() > 300, qPrintable(QStringLiteral("only %1 texts seen").arg(english.size())));

        int compared = 0;
        const QStringList stayed = Unchanged(german, english, nullptr, compared);
        QVERIFY(compared > 300);
        Report(stayed, "stayed English");

        // Qt's own buttons and dialogs were seen, and are German.
        QStringList qtTexts;
        for (const auto& [where, texts] : german)
            if (where.startsWith(QStringLiteral("QtMessageBox/")) || where.startsWith(QStringLiteral("QtFileDialog/")))
                qtTexts << texts;
        for (const char* want : {"&Ja", "&Nein", "Abbrechen", "Datei&name:", "Suchen in:"})
            QVERIFY2(qtTexts.contains(QLatin1String(want)), want);
        // So were the places named in reports of untranslated texts: the configuration page's
        // result list, the commander's status, the file dialogs, the progress window.
        for (const char* place : {"ConfigForm/PageControl2/", "CommanderForm/", "FileDialog/TXT", "FileDialog/tee",
                                  "RunningInfoForm:title"}) {
            const bool seen = std::any_of(english.begin(), english.end(),
                                          [&](const auto& t) { return t.first.contains(QLatin1String(place)); });
            QVERIFY2(seen, place);
        }

        // Switched from English to German while running: the open windows follow; switched back,
        // nothing German stays.
        int switchedCompared = 0, backCompared = 0;
        Report(Unchanged(Read(en + QStringLiteral(".switched")), english, nullptr, switchedCompared),
               "stayed English after the switch to German");
        Report(Unchanged(Read(en + QStringLiteral(".back")), german, &english, backCompared),
               "stayed German after the switch back to English");
        QVERIFY(switchedCompared > 300);
        QVERIFY(backCompared > 300);
        // After a switch and back every text is the one shown before the switch.
        Report(Changed(Read(en + QStringLiteral(".back")), Read(en + QStringLiteral(".before"))),
               "differs after a switch and back from before");

        // Every text whole, in both languages and after both switches.
        for (const QString& run : {en, de, en + QStringLiteral(".switched"), en + QStringLiteral(".back")}) {
            QStringList cut;
            for (const auto& [where, texts] : Read(run + QStringLiteral(".clipped"))) cut << where + u' ' + texts.join(u'|');
            Report(cut, qPrintable(QStringLiteral("shown cut (%1)").arg(QFileInfo(run).fileName())));
        }
    }

    // Every row of every window's table in the language database is taken by a control of its
    // window, in both languages: a control without the name its row gives stays untranslated.
    void everyRowOfTheLanguageDatabaseApplies()
    {
        QTemporaryDir dir;
        for (const char* language : {"0", "1"}) {
            const QString file = dir.filePath(QStringLiteral("rows%1").arg(QLatin1String(language)));
            QProcess run;
            Start(run, {QStringLiteral("--rows"), QLatin1String(language), file}, dir);
            QVERIFY(Finished(run));
            // Rows whose control a window has not by intent: the optimisation page copies its chart
            // to the comparison panels only, not to the comparison window.
            static const QStringList reviewed{QStringLiteral("Optimization: TSpeedButton   CopyCompareButton.")};
            QStringList rows;
            for (const auto& [module, unmatched] : Read(file))
                for (const QString& row : unmatched) {
                    const QString at = module + QStringLiteral(": ") + row;
                    if (std::none_of(reviewed.begin(), reviewed.end(), [&](const QString& r) { return at.startsWith(r); }))
                        rows << at;
                }
            Report(rows, "rows of the language database taken by no control");
        }
    }

    // The texts written from results (chart titles, footers, axis and series titles, the extrema
    // and load-depth text, the profile's point text) follow a language switch made with immediate
    // calculation off: the words change, the numbers stay, nothing is computed.
    void resultTextsFollowASwitchWithoutACalculation()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("results"));
        QProcess run;
        Start(run, {QStringLiteral("--results"), file}, dir);
        QVERIFY(Finished(run));
        // A chart breaks its title and footer lines by its width at the moment: the blanks are not compared.
        const auto read = [&](const char* suffix) {
            Texts texts = Read(file + QLatin1String(suffix));
            for (auto& [where, seen] : texts)
                for (QString& t : seen) t = t.replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified();
            return texts;
        };
        const Texts en = read(".en"), de = read(".de"), back = read(".back");
        // Every state showed its chart and its text box.
        for (const char* state : {"ContourToolButton|", "LineToolButton|", "DepthToolButton|", "Profile|"}) {
            bool chart = false, box = false;
            for (const auto& [where, texts] : en) {
                if (!where.startsWith(QLatin1String(state))) continue;
                chart = chart || where.contains(QStringLiteral(":chart"));
                box = box || (where.contains(QStringLiteral("RichEdit1:line")) && !texts.isEmpty());
            }
            QVERIFY2(chart && box, state);
        }
        int compared = 0, backCompared = 0;
        Report(Unchanged(de, en, nullptr, compared), "stayed English after the switch to German");
        Report(Unchanged(back, de, &en, backCompared), "stayed German after the switch back to English");
        QVERIFY(compared > 50);
        // The numbers are those of the results shown before the switch.
        static const QRegularExpression number(QStringLiteral(R"([-+]?\d+(?:[.,]\d+)?(?:[eE][-+]?\d+)?)"));
        auto numbers = [](const QStringList& texts) {
            QStringList found;
            for (const QString& t : texts)
                for (auto it = number.globalMatch(t); it.hasNext();) found << it.next().captured();
            found.sort();
            return found;
        };
        for (const auto& [where, texts] : en) {
            const auto g = de.find(where);
            const auto b = back.find(where);
            QVERIFY2(g != de.end() && b != back.end(), qPrintable(where));
            QVERIFY2(numbers(g->second) == numbers(texts), qPrintable(where + u' ' + g->second.join(u'|')));
            QVERIFY2(b->second == texts, qPrintable(where + u' ' + b->second.join(u'|') + QStringLiteral(" before: ") +
                                                    texts.join(u'|')));
        }
    }

private:
    // Runs this program with `arguments` on a screen of 1920 x 1200.
    static void Start(QProcess& p, const QStringList& arguments, const QTemporaryDir& dir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), AppTest::ScreenPlatform(dir, 1920, 1200));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), arguments);
    }
    static bool Finished(QProcess& p) { return p.waitForFinished(280000) && p.exitCode() == 0; }

    // The texts of `shown` that `before` showed at the same place (and `except`, when given, did
    // not), unless they are meant to stay; `compared` counts the texts looked at.
    static QStringList Unchanged(const Texts& shown, const Texts& before, const Texts* except, int& compared)
    {
        QStringList same;
        for (const auto& [where, texts] : shown) {
            const auto b = before.find(where);
            if (b == before.end()) continue;
            // The records of the databases are data, in the language they were entered in.
            if (where.contains(QStringLiteral("NextDBGrid61:"))) continue;
            const auto x = except ? except->find(where) : Texts::const_iterator();
            for (const QString& text : texts) {
                ++compared;
                if (!b->second.contains(text) || MeantToStay(text)) continue;
                if (except && x != except->end() && x->second.contains(text)) continue;
                same << where + QStringLiteral("  \"") + text + u'"';
            }
        }
        return same;
    }
    // The texts of `shown` that `start` showed otherwise at the same place.
    static QStringList Changed(const Texts& shown, const Texts& start)
    {
        QStringList changed;
        for (const auto& [where, texts] : shown) {
            const auto s = start.find(where);
            if (s == start.end()) continue;
            for (const QString& text : texts)
                if (!s->second.contains(text))
                    changed << where + QStringLiteral("  \"") + text + QStringLiteral("\", before \"") +
                                   s->second.join(QStringLiteral("\" or \"")) + u'"';
        }
        return changed;
    }
    static void Report(const QStringList& texts, const char* what)
    {
        for (const QString& s : texts) qInfo("%s: %s", what, qPrintable(s));
        QVERIFY2(texts.isEmpty(), qPrintable(QStringLiteral("%1 texts %2").arg(texts.size()).arg(QLatin1String(what))));
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--collect") return CollectTexts(QByteArray(argv[2]).toInt(), argv[3]);
    if (argc == 4 && QByteArray(argv[1]) == "--rows") return CollectUnmatchedRows(QByteArray(argv[2]).toInt(), argv[3]);
    if (argc == 3 && QByteArray(argv[1]) == "--results") return CollectResultTexts(argv[2]);
    TestAppLanguages test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_app_languages.moc"

/*
 * Puts the texts of one program language into a visible window, taken from the language database.
 * SetLanguageDFM runs one Pass: it first gathers the rows of the table "<module>_dfm" for the
 * window and its embedded frames, together with every named component and registered text element
 * as candidates, and only then applies the rows. A row's path, "<component>.<property>", picks the
 * candidate by name, and the class table decides which properties that component takes and how
 * they are set. Elements that are no QObject of their own are reached through the setters that a
 * window puts into its TTextRegistry. Rows that no candidate takes end up in a shared list, which
 * LastUnmatchedRows returns.
 */
#include "FormTranslation.h"

#include "DBModulX.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaClassInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

void TTextRegistry::Add(const QString& name, const QString& className, const QString& property, Setter set)
{
    // An element registered again under the same name (compared case-sensitively) gains a property
    // and keeps its first class name. `properties` and `setters` must grow together, as
    // LanguageDFMReplaceStr uses one index for both.
    for (Entry& e : entries_) {
        if (e.name == name) {
            e.properties << property;
            e.setters.push_back(std::move(set));
            return;
        }
    }
    entries_.push_back(Entry{name, className, {property}, {std::move(set)}});
}

TTextRegistry* TextRegistryOf(QWidget* window)
{
    // Only direct children are searched, so that the registry of an embedded frame is not taken
    // for the window's own.
    if (auto* r = window->findChild<TTextRegistry*>(QString(), Qt::FindDirectChildrenOnly)) return r;
    return new TTextRegistry(window);
}

namespace RessourceStringUnit {

namespace {

// Rows that found no taker in the latest pass. SetLanguageDFM empties the list once its entry
// checks are passed, so a call that returns early leaves the earlier result standing.
QStringList unmatched;

// One row of a "_dfm" table with the text of the chosen language. `pathLower` serves the
// case-insensitive search for the component; `className` is used only in the report of unmatched
// rows.
struct Row {
    QString className, path, pathLower, text;
};

// A candidate: a QObject found by its name, or a registered element of a window.
struct Candidate {
    // Either `object` or `entry` is set, never both. `entry` points into the window's registry, so
    // nothing may be registered while a pass runs.
    QObject* object = nullptr;
    const TTextRegistry::Entry* entry = nullptr;
    QString name;
    QString lowerDot;  // name lower-cased followed by '.'
};

// True for the class itself but not for a subclass that has its own meta-object. A subclass
// declared without Q_OBJECT reports its base's meta-object and therefore still counts as the base.
bool Exactly(const QObject* o, const QMetaObject& m) { return o->metaObject() == &m; }

// The class info is also found when a base class declares it, so descendants of a module class are
// module widgets too.
bool IsModuleWidget(const QObject* o) { return o->isWidgetType() && o->metaObject()->indexOfClassInfo("Module") >= 0; }
bool IsFrame(const QObject* o) { return o->metaObject()->indexOfClassInfo("Frame") >= 0; }

// Splits at any of the three line ends; "\r\n" comes first in the pattern, or it would count as
// two breaks.
QStringList Lines(const QString& text)
{
    QStringList l = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A final line feed closes the last line and does not start another: "a\r\nb\r\n" gives "a"
    // and "b". Blank lines before it are kept.
    if (!l.isEmpty() && l.last().isEmpty() && text.endsWith(QLatin1Char('\n'))) l.removeLast();
    return l;
}

// QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is the stack and its
// grandparent the tab widget.
bool IsTabPage(const QObject* o)
{
    const QObject* p = o->parent();
    return o->isWidgetType() && p && qobject_cast<const QStackedWidget*>(p) && p->parent() &&
           qobject_cast<const QTabWidget*>(p->parent());
}

// A numbered property "<prefix><n>": true with n when the rest is an integer.
bool Numbered(const QString& prop, const QString& prefix, int& n)
{
    // "caption_3" with the prefix "caption_" gives 3; "caption_" and "caption_x" fail. Zero and
    // negative numbers pass, so whoever uses n must check its range.
    if (!prop.startsWith(prefix, Qt::CaseInsensitive)) return false;
    bool ok = false;
    n = prop.mid(prefix.size()).toInt(&ok);
    return ok;
}

// Replaces the item texts in place, one line per item, which keeps the items' data and order. An
// empty box refuses the row; a filled one takes it even when the line count does not fit and the
// texts stay as they are.
bool ComboItems(QComboBox* cb, const QString& text)
{
    if (cb->count() == 0) return false;
    // Read before any item is removed, because removing items can move the current index.
    const int selected = cb->currentIndex();
    QStringList lines = Lines(text);
    // Trailing blank lines and trailing blank items are dropped only when the counts differ: three
    // lines and a blank fourth one still fit a box of three items.
    if (lines.size() != cb->count()) {
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
        while (cb->count() > 0 && cb->itemText(cb->count() - 1).trimmed().isEmpty()) cb->removeItem(cb->count() - 1);
    }
    if (lines.size() == cb->count()) {
        for (int i = 0; i < lines.size(); ++i) cb->setItemText(i, lines[i]);
        // A box without a selection, or whose selected item was removed, ends up on its first
        // item.
        cb->setCurrentIndex(selected >= 0 && selected < cb->count() ? selected : 0);
    }
    return true;
}

// ---- The class table: which properties a component of a window-definition class takes ----

void SetHint(QObject* o, const QString& text)
{
    // A tab page is a QWidget as well, so it has to be tested before the general widget case; its
    // hint belongs on the tab and not on the page's area.
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setToolTip(text);
        a->setStatusTip(text);
    } else if (IsTabPage(o)) {
        auto* tabs = static_cast<QTabWidget*>(o->parent()->parent());
        tabs->setTabToolTip(tabs->indexOf(static_cast<QWidget*>(o)), text);
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setToolTip(text);
    }
}

// A box whose "comboBoxEx" property is missing counts as plain, since an invalid QVariant converts
// to false. The const_cast lets the same function serve the class test, which gets a const object,
// and the setter, which changes it.
QComboBox* PlainCombo(const QObject* o)
{
    auto* cb = const_cast<QComboBox*>(qobject_cast<const QComboBox*>(o));
    return cb && Exactly(o, QComboBox::staticMetaObject) && !cb->property("comboBoxEx").toBool() ? cb : nullptr;
}

QComboBox* ComboEx(const QObject* o)
{
    auto* cb = const_cast<QComboBox*>(qobject_cast<const QComboBox*>(o));
    return cb && cb->property("comboBoxEx").toBool() ? cb : nullptr;
}

// Static texts and ordinary labels are both QLabel; only this dynamic property tells them apart,
// and with it whether CheckTheTranslation guards the caption.
bool IsStaticText(const QObject* o) { return qobject_cast<const QLabel*>(o) && o->property("staticText").toBool(); }

bool IsRadioGroup(const QObject* o) { return qobject_cast<const QGroupBox*>(o) && o->property("radioGroup").toBool(); }

// One row of the class table. `properties` are lower-case; "caption_#" and "text_#" stand for
// the numbered forms. `apply` sets the property and says whether the row was taken (a refusal
// ends the search as well).
struct ClassRule {
    const char* windowClass;  // the window-definition class the rule stands for
    // Tells whether the rule covers the component; `window` is the window being translated, which
    // the "form" rule needs to recognise it.
    bool (*is)(const QObject* o, const QWidget* window);
    std::initializer_list<const char*> properties;
    // `number` is the n of a numbered property, which then arrives as its bare prefix
    // ("caption_"); for other properties it is 0.
    bool (*apply)(QObject* o, QWidget* window, const QString& property, int number, const QString& text);
};

// Sets a hint or caption by the kind of component. The special kinds must come before the closing
// QWidget case, which would otherwise give tab pages, buttons and labels a window title that
// nobody sees. A plain QFrame has no text of its own, so its caption is kept in the dynamic
// property "Caption".
bool SetCaption(QObject* o, QWidget*, const QString& p, int, const QString& text)
{
    if (p == QLatin1String("hint"))
        SetHint(o, text);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
    else if (IsTabPage(o)) {
        auto* tabs = static_cast<QTabWidget*>(o->parent()->parent());
        tabs->setTabText(tabs->indexOf(static_cast<QWidget*>(o)), text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
    else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (Exactly(o, QFrame::staticMetaObject))
        o->setProperty("Caption", text);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setWindowTitle(text);  // windows, tool bars
    return true;
}

// Searched from top to bottom: the first rule that both covers the component and lists the
// property decides. A rule that covers the component but lacks the property does not end the
// search, so a new rule's place matters only where it shares a property with another rule for the
// same component.
const ClassRule ClassTable[] = {
    {"form",
     [](const QObject* o, const QWidget* win) {
         return o == win || (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow());
     },
     {"hint", "caption"},
     SetCaption},
    {"frame", [](const QObject* o, const QWidget*) { return IsModuleWidget(o); }, {"hint"}, SetCaption},
    {"TBitBtn, TButton, TSpeedButton, TToolButton",
     [](const QObject* o, const QWidget*) {
         return Exactly(o, QPushButton::staticMetaObject) || Exactly(o, QToolButton::staticMetaObject);
     },
     {"hint", "caption"},
     SetCaption},
    {"TRadioButton",
     [](const QObject* o, const QWidget*) { return Exactly(o, QRadioButton::staticMetaObject); },
     {"hint", "caption"},
     [](QObject* o, QWidget* w, const QString& p, int n, const QString& text) {
         // Only captions are trimmed; a hint keeps its blanks and line ends.
         QString t = text;
         if (p == QLatin1String("caption")) {
             if (t.endsWith(QStringLiteral("\r\n"))) t.chop(2);
             t = t.trimmed();
         }
         return SetCaption(o, w, p, n, t);
     }},
    // Check boxes take their rows as the other buttons do: the language table holds their captions.
    {"TCheckBox",
     [](const QObject* o, const QWidget*) { return Exactly(o, QCheckBox::staticMetaObject); },
     {"hint", "caption"},
     SetCaption},
    {"TStaticText",
     [](const QObject* o, const QWidget*) { return IsStaticText(o); },
     {"hint", "caption"},
     [](QObject* o, QWidget* w, const QString& p, int n, const QString& text) {
         // A refused text keeps the present caption, and the row goes on to the next candidate of
         // that name or, failing that, to the unmatched rows.
         if (p == QLatin1String("caption") && !CheckTheTranslation(o, text)) return false;
         return SetCaption(o, w, p, n, text);
     }},
    {"TRadioGroup",
     [](const QObject* o, const QWidget*) { return IsRadioGroup(o); },
     {"hint", "caption", "items.strings"},
     [](QObject* o, QWidget* w, const QString& p, int n, const QString& text) {
         if (p != QLatin1String("items.strings")) return SetCaption(o, w, p, n, text);
         // Lines are paired with the buttons in child order, so the buttons must be created in the
         // order of the table's lines. Surplus lines or buttons are left alone.
         const QList<QRadioButton*> buttons = o->findChildren<QRadioButton*>();
         const QStringList lines = Lines(text);
         for (int i = 0; i < buttons.size() && i < lines.size(); ++i) buttons[i]->setText(lines[i]);
         return true;
     }},
    {"TComboBox",
     [](const QObject* o, const QWidget*) { return PlainCombo(o) != nullptr; },
     {"hint", "text", "items.strings"},
     [](QObject* o, QWidget* win, const QString& p, int, const QString& text) {
         QComboBox* cb = PlainCombo(o);
         if (p == QLatin1String("hint")) {
             SetHint(o, text);
             return true;
         }
         // These boxes keep their items and text in every language. The test stands after the
         // hint, which is still translated.
         if (cb->objectName() == QLatin1String("UserComboBox") ||
             (cb->objectName() == QLatin1String("LanguageComboBox") && ModuleNameOf(win) == QLatin1String("Main")))
             return false;
         if (p == QLatin1String("text")) {
             // Free text is set only where no item is selected, so that a translation does not
             // overwrite the user's choice.
             if (cb->currentIndex() < 0 && cb->isEditable()) cb->setEditText(text);
             return true;
         }
         return ComboItems(cb, text);
     }},
    {"TComboBoxEx",
     [](const QObject* o, const QWidget*) { return ComboEx(o) != nullptr; },
     {"hint", "text", "caption_#"},
     [](QObject* o, QWidget*, const QString& p, int n, const QString& text) {
         QComboBox* cb = ComboEx(o);
         if (p == QLatin1String("hint"))
             SetHint(o, text);
         else if (p == QLatin1String("text")) {
             if (cb->isEditable()) cb->setEditText(text);
         } else {
             if (cb->count() == 0) return false;
             // Numbers count from 1, so "caption_2" changes item 1. A number beyond the items is
             // taken without effect, and a box without a selection gets its first item selected.
             const int selected = cb->currentIndex();
             if (n >= 1 && n <= cb->count()) cb->setItemText(n - 1, text);
             cb->setCurrentIndex(selected >= 0 && selected < cb->count() ? selected : 0);
         }
         return true;
     }},
    {"TListView",
     [](const QObject* o, const QWidget*) { return Exactly(o, QTreeWidget::staticMetaObject); },
     {"hint", "caption_#"},
     [](QObject* o, QWidget*, const QString& p, int n, const QString& text) {
         auto* tw = static_cast<QTreeWidget*>(o);
         if (p == QLatin1String("hint")) {
             SetHint(o, text);
             return true;
         }
         // A list without columns refuses the row; with columns, "caption_1" names column 0 and a
         // number out of range is taken without effect.
         if (tw->columnCount() == 0) return false;
         if (n >= 1 && n <= tw->columnCount()) tw->headerItem()->setText(n - 1, text);
         return true;
     }},
    {"TMemo, TRichEdit",
     [](const QObject* o, const QWidget*) {
         return Exactly(o, QPlainTextEdit::staticMetaObject) || Exactly(o, QTextEdit::staticMetaObject);
     },
     {"hint", "lines.strings"},
     [](QObject* o, QWidget*, const QString& p, int, const QString& text) {
         if (p == QLatin1String("hint")) {
             SetHint(o, text);
             return true;
         }
         // Brings all line ends to "\n" and drops the closing one, so "a\r\nb\r\n" does not leave
         // an empty last line in the box.
         const QString joined = Lines(text).join(QLatin1Char('\n'));
         if (auto* pe = qobject_cast<QPlainTextEdit*>(o))
             pe->setPlainText(joined);
         else
             static_cast<QTextEdit*>(o)->setPlainText(joined);
         return true;
     }},
    {"TPanel, TFlowPanel",
     [](const QObject* o, const QWidget*) { return Exactly(o, QFrame::staticMetaObject); },
     {"hint", "caption"},
     SetCaption},
    {"TGroupBox",
     [](const QObject* o, const QWidget*) { return Exactly(o, QGroupBox::staticMetaObject) && !IsRadioGroup(o); },
     {"hint", "caption"},
     SetCaption},
    {"TLabel",
     [](const QObject* o, const QWidget*) { return qobject_cast<const QLabel*>(o) && !IsStaticText(o); },
     {"hint", "caption"},
     [](QObject* o, QWidget* w, const QString& p, int n, const QString& text) {
         // Refuses the hint as well as the caption, since the test comes before the property is
         // looked at.
         if (o->objectName() == QLatin1String("Label_ZoomFactor")) return false;
         return SetCaption(o, w, p, n, text);
     }},
    {"TTabSheet", [](const QObject* o, const QWidget*) { return IsTabPage(o); }, {"hint", "caption"}, SetCaption},
    {"TEdit and descendants",
     [](const QObject* o, const QWidget*) { return qobject_cast<const QLineEdit*>(o) != nullptr; },
     {"hint", "text"},
     [](QObject* o, QWidget*, const QString& p, int, const QString& text) {
         if (p == QLatin1String("hint"))
             SetHint(o, text);
         else if (!CheckTheTranslation(o, text))
             return false;
         else
             static_cast<QLineEdit*>(o)->setText(text);
         return true;
     }},
    {"TTrackBar",
     [](const QObject* o, const QWidget*) { return Exactly(o, QSlider::staticMetaObject); },
     {"hint"},
     SetCaption},
    {"TSpinEdit",
     [](const QObject* o, const QWidget*) { return Exactly(o, QSpinBox::staticMetaObject); },
     {"hint"},
     SetCaption},
    {"TMenuItem",
     [](const QObject* o, const QWidget*) { return qobject_cast<const QAction*>(o) != nullptr; },
     {"hint", "caption"},
     SetCaption},
    {"TToolBar",
     [](const QObject* o, const QWidget*) { return Exactly(o, QToolBar::staticMetaObject); },
     {"hint", "caption"},
     SetCaption},
    {"TStatusBar",
     [](const QObject* o, const QWidget*) { return Exactly(o, QStatusBar::staticMetaObject); },
     {"hint", "text_#"},
     [](QObject* o, QWidget*, const QString& p, int n, const QString& text) {
         if (p == QLatin1String("hint")) {
             SetHint(o, text);
             return true;
         }
         // The panels are the labels directly on the bar, numbered from 1 in child order: "text_1"
         // is the first. Labels nested in other widgets of the bar are not counted.
         const QList<QLabel*> panels = o->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
         if (n >= 1 && n <= panels.size()) panels[n - 1]->setText(text);
         return true;
     }},
};

// Applies one row to one component; true when the row was taken.
bool LanguageDFMReplaceStr(const Candidate& c, QWidget* window, const Row& row)
{
    // The caller has matched "<name>." already, so the rest is the property: "Button1.Caption" is
    // cut after 8 characters and leaves "Caption".
    const QString prop = row.path.mid(c.name.size() + 1);
    // A registered element has no object for the class table to examine, so a property without a
    // setter ends here as not taken.
    if (c.entry) {  // grid columns, tabs, panels and chart texts registered by the window
        for (std::size_t i = 0; i < c.entry->setters.size(); ++i) {
            if (c.entry->properties[static_cast<qsizetype>(i)].compare(prop, Qt::CaseInsensitive) == 0) {
                c.entry->setters[i](row.text);
                return true;
            }
        }
        return false;
    }
    const QString p = prop.toLower();
    for (const ClassRule& rule : ClassTable) {
        if (!rule.is(c.object, window)) continue;
        for (const char* listed : rule.properties) {
            const QLatin1String l(listed);
            if (l.endsWith('#')) {
                int n = 0;
                // The '#' is cut off to get the prefix: for the property "caption_3" the listed
                // "caption_#" calls `apply` with "caption_" and 3.
                if (Numbered(p, QString(l.chopped(1)), n))
                    return rule.apply(c.object, window, QString(l.chopped(1)), n, row.text);
            } else if (p == l) {
                return rule.apply(c.object, window, p, 0, row.text);
            }
        }
    }
    return false;
}

// One translation of one window. The rows and candidates are collected first and applied
// afterwards; the candidates hold plain pointers, so no component may be destroyed in between. The
// language connection must be open when the pass is made, as the table list is read just once, in
// the constructor.
class Pass {
public:
    // Columns 0 and 1 hold the class and the path, the languages follow: language 0 reads column
    // 2, language 1 column 3.
    Pass(TDataModuleX& dm, QWidget* window, std::uint8_t language)
        : dm_(dm), window_(window), field_(language + 2),
          tables_(dm.GetDBTableList(dm.ADOConnection_LanguageDB).toLower())
    {}

    void CollectComponentsFromFormAndFrame(QObject* component)
    {
        // Collects the rows and candidates of a window or frame. Walk calls it again for each
        // embedded frame, so the rows of a frame follow those of the window and are sorted only
        // within their own table.
        const QString table = ModuleNameOf(component) + QStringLiteral("_dfm");
        // The list has the form ",a,b,", and the commas on both sides keep a name from matching
        // part of a longer one. Without a table the function ends before Walk, so frames further
        // inside are not translated either.
        if (!tables_.contains(QLatin1Char(',') + table.toLower() + QLatin1Char(','))) return;
        TDBQuery q(&dm_.ADOConnection_LanguageDB);
        q.SQL = QStringLiteral("Select * From ") + table + QStringLiteral(" Order By DFM_PropertyName Asc");
        q.Open();
        // A table without the language's column is left alone, as a missing one.
        if (q.IsEmpty() || q.FieldCount() <= field_) return;
        for (q.First(); !q.Eof(); q.Next()) {
            // A NULL text becomes an empty string and is applied like any other text.
            Row r{q.Field(0).toString(), q.Field(1).toString(), {}, q.Field(field_).toString()};
            r.pathLower = r.path.toLower();
            rows_.push_back(std::move(r));
        }
        // The order here is the order of the search in Apply: the component itself, its registered
        // elements, then its children. A registered element thus comes before a child widget of
        // the same name.
        Add(component);
        if (auto* w = qobject_cast<QWidget*>(component))
            if (auto* reg = w->findChild<TTextRegistry*>(QString(), Qt::FindDirectChildrenOnly))
                for (const TTextRegistry::Entry& e : reg->Entries())
                    candidates_.push_back(Candidate{nullptr, &e, e.name, e.name.toLower() + QLatin1Char('.')});
        Walk(component);
    }

    // Offers each row to the candidates in turn until one takes it. Several may share a name, for
    // instance in the window and in a frame; a refusal by one passes the row on to the next.
    void Apply()
    {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const Row& row = rows_[i];
            bool taken = false;
            std::size_t k = 0;
            for (; k < candidates_.size(); ++k) {
                // The dot in `lowerDot` keeps "Edit1" from taking the rows of "Edit10".
                if (!row.pathLower.startsWith(candidates_[k].lowerDot)) continue;
                if (LanguageDFMReplaceStr(candidates_[k], window_, row)) {
                    taken = true;
                    break;
                }
            }
            if (!taken) {
                unmatched << row.className + QStringLiteral("   ") + row.path + QStringLiteral("   ") + row.text;
                continue;
            }
            // Rows are sorted by path: a component whose rows are done leaves the candidates.
            const QString prefix = candidates_[k].name + QLatin1Char('.');
            // Removing the finished component also lets another one of the same name take later
            // rows, such as those from a frame's table. After the last row there is nothing left
            // to take, so nothing is removed.
            if (i + 1 < rows_.size() && !rows_[i + 1].path.startsWith(prefix))
                candidates_.erase(candidates_.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }

private:
    void Add(QObject* o)
    {
        // A component without a name cannot be addressed by a path, and the registry only stands
        // for its elements. Walk still goes down into the children of both.
        if (o->objectName().isEmpty() || qobject_cast<TTextRegistry*>(o)) return;
        candidates_.push_back(Candidate{o, nullptr, o->objectName(), o->objectName().toLower() + QLatin1Char('.')});
    }

    // Adds the components below `parent`, each before its own children.
    void Walk(QObject* parent)
    {
        for (QObject* child : parent->children()) {
            // A frame is translated with its window; a window docked into this one translates
            // itself, and none of its rows or components take part in this pass.
            if (IsModuleWidget(child) && !static_cast<QWidget*>(child)->isWindow()) {
                // The frame brings its own table and walks its own children, hence the `continue`
                // for frames and docked windows alike.
                if (IsFrame(child)) CollectComponentsFromFormAndFrame(child);
                continue;
            }
            Add(child);
            Walk(child);
        }
    }

    TDataModuleX& dm_;
    QWidget* window_;
    int field_;
    QString tables_;
    std::vector<Row> rows_;
    std::vector<Candidate> candidates_;
};

}  // namespace

// Gives the "Module" class info, else the C++ class name, and an empty text for null. The result
// also forms the table name, "Main" giving "Main_dfm", so a changed class info needs a renamed
// table.
QString ModuleNameOf(const QObject* o)
{
    if (!o) return {};
    const QMetaObject* m = o->metaObject();
    const int i = m->indexOfClassInfo("Module");
    if (i >= 0) return QString::fromLatin1(m->classInfo(i).value());
    return QString::fromLatin1(m->className());
}

// Refers to the shared list itself, whose content changes with the next pass; copy it to keep it.
const QStringList& LastUnmatchedRows() { return unmatched; }

int TitleBarWidth(const QWidget* window)
{
    // Window managers draw titles in bold, often a size above the windows' own font, beside an
    // icon and up to three buttons: room for all of it, so that no title is cut short.
    QFont bold = window->font();
    bold.setBold(true);
    // A font set in pixels reports a point size of -1 and keeps its size; only the bold type is
    // applied then.
    if (bold.pointSizeF() > 0) bold.setPointSizeF(bold.pointSizeF() * 1.15);
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 100;
}

// Decides whether a text from the table may replace the content of an edit field or static text.
// It turns away texts that look like a value or a path and not like words; an empty text is
// accepted.
bool CheckTheTranslation(const QObject* c, const QString& t)
{
    if (c->objectName() == QLatin1String("IndenterMaterialEdit") || c->objectName() == QLatin1String("IndenterNoEdit"))
        return false;
    // A short text with a blank before its last character is refused: "10 mm" has its blank at 2,
    // below 4. "Name " passes, as its blank is the last character.
    if (t.size() < 7) {
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        if (blank >= 0 && blank < t.size() - 1) return false;
    }
    // A colon in the first or second place, as in a path with a drive letter, "C:\Data".
    if ((t.size() > 0 && t[0] == u':') || (t.size() > 1 && t[1] == u':')) return false;
    // Three leading characters out of digits, signs and separators mean a number: "0.35 mm" is
    // refused here though it is too long for the test above. "12 kN/m" passes, since its third
    // character is a blank.
    if (t.size() >= 3) {
        static const QString numeric = QStringLiteral("+,-.0123456789");
        if (numeric.contains(t[0]) && numeric.contains(t[1]) && numeric.contains(t[2])) return false;
    }
    return true;
}

void SetLanguageDFM(QWidget* aObject, std::uint8_t aProgramLanguage)
{
    TDataModuleX* dm = TDataModuleX::Current();
    // The connection is tried last, so that neither a missing nor a hidden window opens the
    // database. A hidden window is not translated and needs another call once it is shown.
    if (!dm || !aObject || !aObject->isVisible() || !dm->ConnectToDB(dm->ADOConnection_LanguageDB)) return;
    unmatched.clear();
    // Counted on the window: a window is translated once per language switch.
    aObject->setProperty("translationPasses", aObject->property("translationPasses").toInt() + 1);
    try {
        Pass pass(*dm, aObject, aProgramLanguage);
        // All tables are read before the first text is set, so a failure while reading cannot
        // leave the window half translated.
        pass.CollectComponentsFromFormAndFrame(aObject);
        pass.Apply();
    } catch (const TDatabaseError&) {
        // A table that cannot be read leaves the window as it is: the pass runs inside show
        // handlers, where an error must not escape into the event loop.
    }
    aObject->update();
}

}  // namespace RessourceStringUnit

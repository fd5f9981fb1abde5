#include "FormTranslation.h"

#include "DBModulX.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaClassInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

void TTextRegistry::Add(const QString& name, const QString& className, const QString& property, Setter set)
{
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
    if (auto* r = window->findChild<TTextRegistry*>(QString(), Qt::FindDirectChildrenOnly)) return r;
    return new TTextRegistry(window);
}

namespace RessourceStringUnit {

namespace {

QStringList unmatched;

struct Row {
    QString className, path, pathLower, text;
};

// A candidate: a QObject found by its name, or a registered element of a window.
struct Candidate {
    QObject* object = nullptr;
    const TTextRegistry::Entry* entry = nullptr;
    QString name;
    QString lowerDot;  // name lower-cased followed by '.'
};

bool Exactly(const QObject* o, const QMetaObject& m) { return o->metaObject() == &m; }

bool IsModuleWidget(const QObject* o)
{
    return o->isWidgetType() && o->metaObject()->indexOfClassInfo("Module") >= 0;
}

QStringList Lines(const QString& text)
{
    QStringList l = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!l.isEmpty() && l.last().isEmpty() && text.endsWith(QLatin1Char('\n'))) l.removeLast();
    return l;
}

bool IsTabPage(const QObject* o)
{
    const QObject* p = o->parent();
    return o->isWidgetType() && p && qobject_cast<const QStackedWidget*>(p) && p->parent() &&
           qobject_cast<const QTabWidget*>(p->parent());
}

// A numbered property "<prefix><n>": true with n when the rest is an integer.
bool Numbered(const QString& prop, const QString& prefix, int& n)
{
    if (!prop.startsWith(prefix, Qt::CaseInsensitive)) return false;
    bool ok = false;
    n = prop.mid(prefix.size()).toInt(&ok);
    return ok;
}

bool ComboItems(QComboBox* cb, const QString& text)
{
    if (cb->count() == 0) return false;
    const int selected = cb->currentIndex();
    QStringList lines = Lines(text);
    if (lines.size() != cb->count()) {
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
        while (cb->count() > 0 && cb->itemText(cb->count() - 1).trimmed().isEmpty()) cb->removeItem(cb->count() - 1);
    }
    if (lines.size() == cb->count()) {
        for (int i = 0; i < lines.size(); ++i) cb->setItemText(i, lines[i]);
        cb->setCurrentIndex(selected >= 0 && selected < cb->count() ? selected : 0);
    }
    return true;
}

// Applies one row to one component; true when the row was taken.
bool LanguageDFMReplaceStr(const Candidate& c, QWidget* window, const Row& row)
{
    const QString prop = row.path.mid(c.name.size() + 1);
    const QString p = prop.toLower();
    const QString& text = row.text;
    const bool hint = p == QLatin1String("hint");
    const bool caption = p == QLatin1String("caption");

    if (c.entry) {
        for (std::size_t i = 0; i < c.entry->setters.size(); ++i) {
            if (c.entry->properties[static_cast<qsizetype>(i)].compare(prop, Qt::CaseInsensitive) == 0) {
                c.entry->setters[i](text);
                return true;
            }
        }
        return false;
    }
    QObject* o = c.object;
    if (auto* a = qobject_cast<QAction*>(o)) {
        if (hint) a->setToolTip(text), a->setStatusTip(text);
        else if (caption) a->setText(text);
        return hint || caption;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    if (w == window || (w->isWindow())) {
        if (hint) w->setToolTip(text);
        else if (caption) w->setWindowTitle(text);
        return hint || caption;
    }
    if (IsModuleWidget(w)) {
        if (hint) w->setToolTip(text);
        return hint;
    }
    if (IsTabPage(w)) {
        auto* tabs = qobject_cast<QTabWidget*>(w->parent()->parent());
        const int i = tabs->indexOf(w);
        if (hint) tabs->setTabToolTip(i, text);
        else if (caption) tabs->setTabText(i, text);
        return hint || caption;
    }
    if (Exactly(w, QPushButton::staticMetaObject) || Exactly(w, QToolButton::staticMetaObject)) {
        if (hint) w->setToolTip(text);
        else if (caption) static_cast<QAbstractButton*>(w)->setText(text);
        return hint || caption;
    }
    if (Exactly(w, QRadioButton::staticMetaObject)) {
        if (hint) w->setToolTip(text);
        else if (caption) {
            QString t = text;
            if (t.endsWith(QStringLiteral("\r\n"))) t.chop(2);
            static_cast<QRadioButton*>(w)->setText(t.trimmed());
        }
        return hint || caption;
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const bool isStatic = l->property("staticText").toBool();
        if (!isStatic && l->objectName() == QLatin1String("Label_ZoomFactor")) return false;
        if (hint) l->setToolTip(text);
        else if (caption) {
            if (isStatic && !CheckTheTranslation(l, text)) return false;
            l->setText(text);
        }
        return hint || caption;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (hint) g->setToolTip(text);
        else if (caption) g->setTitle(text);
        else if (p == QLatin1String("items.strings") && g->property("radioGroup").toBool()) {
            const QList<QRadioButton*> buttons = g->findChildren<QRadioButton*>();
            const QStringList lines = Lines(text);
            for (int i = 0; i < buttons.size() && i < lines.size(); ++i) buttons[i]->setText(lines[i]);
            return true;
        } else return false;
        return true;
    }
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && Exactly(w, QComboBox::staticMetaObject)) {
        if (hint) {
            cb->setToolTip(text);
            return true;
        }
        if (cb->property("comboBoxEx").toBool()) {
            int n = 0;
            if (p == QLatin1String("text")) {
                if (cb->isEditable()) cb->setEditText(text);
                return true;
            }
            if (!Numbered(prop, QStringLiteral("Caption_"), n) || cb->count() == 0) return false;
            const int selected = cb->currentIndex();
            if (n >= 1 && n <= cb->count()) cb->setItemText(n - 1, text);
            cb->setCurrentIndex(selected >= 0 && selected < cb->count() ? selected : 0);
            return true;
        }
        const bool excluded = cb->objectName() == QLatin1String("UserComboBox") ||
                              (cb->objectName() == QLatin1String("LanguageComboBox") && ModuleNameOf(window) == QLatin1String("Main"));
        if (excluded) return false;
        if (p == QLatin1String("text")) {
            if (cb->currentIndex() < 0 && cb->isEditable()) cb->setEditText(text);
            return true;
        }
        if (p == QLatin1String("items.strings")) return ComboItems(cb, text);
        return false;
    }
    if (auto* tw = qobject_cast<QTreeWidget*>(w); tw && Exactly(w, QTreeWidget::staticMetaObject)) {
        int n = 0;
        if (hint) {
            tw->setToolTip(text);
            return true;
        }
        if (!Numbered(prop, QStringLiteral("Caption_"), n) || tw->columnCount() == 0) return false;
        if (n >= 1 && n <= tw->columnCount()) tw->headerItem()->setText(n - 1, text);
        return true;
    }
    if (Exactly(w, QPlainTextEdit::staticMetaObject) || Exactly(w, QTextEdit::staticMetaObject)) {
        if (hint) w->setToolTip(text);
        else if (p == QLatin1String("lines.strings")) {
            const QString joined = Lines(text).join(QLatin1Char('\n'));
            if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) pe->setPlainText(joined);
            else static_cast<QTextEdit*>(w)->setPlainText(joined);
        } else return false;
        return true;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (hint) e->setToolTip(text);
        else if (p == QLatin1String("text")) {
            if (!CheckTheTranslation(e, text)) return false;
            e->setText(text);
        } else return false;
        return true;
    }
    if (Exactly(w, QFrame::staticMetaObject)) {
        if (hint) w->setToolTip(text);
        else if (caption) w->setProperty("Caption", text);
        return hint || caption;
    }
    if (Exactly(w, QSlider::staticMetaObject)) {
        if (hint) w->setToolTip(text);
        return hint;
    }
    if (Exactly(w, QToolBar::staticMetaObject)) {
        if (hint) w->setToolTip(text);
        else if (caption) w->setWindowTitle(text);
        return hint || caption;
    }
    if (auto* sb = qobject_cast<QStatusBar*>(w); sb && Exactly(w, QStatusBar::staticMetaObject)) {
        int n = 0;
        if (hint) {
            sb->setToolTip(text);
            return true;
        }
        if (!Numbered(prop, QStringLiteral("Text_"), n)) return false;
        const QList<QLabel*> panels = sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        if (n >= 1 && n <= panels.size()) panels[n - 1]->setText(text);
        return true;
    }
    return false;
}

class Pass {
public:
    Pass(TDataModuleX& dm, QWidget* window, std::uint8_t language)
        : dm_(dm), window_(window), field_(language + 2),
          tables_(dm.GetDBTableList(dm.ADOConnection_LanguageDB).toLower())
    {
    }

    void Collect(QObject* component)
    {
        const QString table = ModuleNameOf(component) + QStringLiteral("_dfm");
        if (!tables_.contains(QLatin1Char(',') + table.toLower() + QLatin1Char(','))) return;
        TDBQuery q(&dm_.ADOConnection_LanguageDB);
        q.SQL = QStringLiteral("Select * From ") + table + QStringLiteral(" Order By DFM_PropertyName Asc");
        q.Open();
        // A table without the language's column is left alone, as a missing one.
        if (q.IsEmpty() || q.FieldCount() <= field_) return;
        for (q.First(); !q.Eof(); q.Next()) {
            Row r{q.Field(0).toString(), q.Field(1).toString(), {}, q.Field(field_).toString()};
            r.pathLower = r.path.toLower();
            rows_.push_back(std::move(r));
        }
        Add(component);
        if (auto* w = qobject_cast<QWidget*>(component))
            if (auto* reg = w->findChild<TTextRegistry*>(QString(), Qt::FindDirectChildrenOnly))
                for (const TTextRegistry::Entry& e : reg->Entries())
                    candidates_.push_back(Candidate{nullptr, &e, e.name, e.name.toLower() + QLatin1Char('.')});
        Walk(component);
    }

    void Apply()
    {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const Row& row = rows_[i];
            bool taken = false;
            std::size_t k = 0;
            for (; k < candidates_.size(); ++k) {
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
            if (i + 1 < rows_.size() && !rows_[i + 1].path.startsWith(prefix))
                candidates_.erase(candidates_.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }

private:
    void Add(QObject* o)
    {
        if (o->objectName().isEmpty() || qobject_cast<TTextRegistry*>(o)) return;
        candidates_.push_back(Candidate{o, nullptr, o->objectName(), o->objectName().toLower() + QLatin1Char('.')});
    }

    void Walk(QObject* parent)
    {
        for (QObject* child : parent->children()) {
            if (IsModuleWidget(child) && !static_cast<QWidget*>(child)->isWindow()) {
                Collect(child);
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

QString ModuleNameOf(const QObject* o)
{
    if (!o) return {};
    const QMetaObject* m = o->metaObject();
    const int i = m->indexOfClassInfo("Module");
    if (i >= 0) return QString::fromLatin1(m->classInfo(i).value());
    return QString::fromLatin1(m->className());
}

const QStringList& LastUnmatchedRows() { return unmatched; }

bool CheckTheTranslation(const QObject* c, const QString& t)
{
    if (c->objectName() == QLatin1String("IndenterMaterialEdit") || c->objectName() == QLatin1String("IndenterNoEdit"))
        return false;
    if (t.size() < 7) {
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        if (blank >= 0 && blank < t.size() - 1) return false;
    }
    if ((t.size() > 0 && t[0] == u':') || (t.size() > 1 && t[1] == u':')) return false;
    if (t.size() >= 3) {
        static const QString numeric = QStringLiteral("+,-.0123456789");
        if (numeric.contains(t[0]) && numeric.contains(t[1]) && numeric.contains(t[2])) return false;
    }
    return true;
}

void SetLanguageDFM(QWidget* aObject, std::uint8_t aProgramLanguage)
{
    TDataModuleX* dm = DataModuleX;
    if (!dm || !aObject || !aObject->isVisible() || !dm->ConnectToDB(dm->ADOConnection_LanguageDB)) return;
    unmatched.clear();
    Pass pass(*dm, aObject, aProgramLanguage);
    pass.Collect(aObject);
    pass.Apply();
    aObject->update();
}

}  // namespace RessourceStringUnit

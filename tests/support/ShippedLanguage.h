#pragma once

// For window tests: a language database built from the shipped window texts (English, German) in a
// temporary folder and opened as the data module, and a check that a window's captions follow it.

#include "DBModulX.h"
#include "FormTranslation.h"
#include "Parameter.h"
#include "ShippedDatabases.h"

#include <QAbstractButton>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ShippedLanguage {
public:
    /// Builds every "<Module>_dfm" table of the text list; `error` is empty when it succeeded.
    explicit ShippedLanguage(const QString& formsList)
    {
        if (!ShippedDatabases::ReadFormTexts(formsList, rows_, error)) return;
        QString script =
            QStringLiteral("CREATE TABLE L_Languages (L_ID, L_ColName, L_ShownName);"
                           "INSERT INTO L_Languages VALUES (1, 'LT_EN', 'English'), (2, 'LT_DE', 'Deutsch');");
        const auto q = [](QString s) { return u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\''; };
        QStringList tables;
        for (const auto& r : rows_) {
            if (!tables.contains(r.table)) {
                tables.append(r.table);
                script += QStringLiteral("CREATE TABLE %1 (DFM_ClassName TEXT, DFM_PropertyName TEXT COLLATE NOCASE, "
                                         "LT_EN, LT_DE);")
                              .arg(r.table);
            }
            script += QStringLiteral("INSERT INTO %1 VALUES (%2, %3, %4, %5);")
                          .arg(r.table, q(r.className), q(r.propertyPath), q(r.english), q(r.german));
        }
        Parameter::DatabasePath = dir_.path() + u'/';
        Parameter::IntVersion = 5002;
        if (!ShippedDatabases::BuildDatabaseFromScript(dir_.filePath(QStringLiteral("LanguageDB_5002.sqlite")), script,
                                                       error))
            return;
        module_ = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(module_.get());
    }
    ~ShippedLanguage()
    {
        Parameter::ProgramLanguage = 0;
        if (TDataModuleX::Current() == module_.get()) TDataModuleX::MakeCurrent(nullptr);
    }
    ShippedLanguage(const ShippedLanguage&) = delete;
    ShippedLanguage& operator=(const ShippedLanguage&) = delete;

    /// The buttons of kind B (QCheckBox, QRadioButton, ...) with a caption in `window` whose caption is not the text of
    /// language `language` (0 English, 1 German) in the table of the window or frame they belong to, as "module: name
    /// 'shown' (wanted 'text')", or "module: name (no text)" when the table has no row for them. Names in `skip` are
    /// not checked.
    template <class B>
    QStringList CaptionsNotIn(const QWidget* window, int language, const QStringList& skip = {}) const
    {
        QStringList wrong;
        for (const B* b : window->findChildren<B*>()) {
            if (b->text().isEmpty() || b->objectName().isEmpty() || skip.contains(b->objectName())) continue;
            const QObject* owner = b->parent();
            while (owner && owner != window && !IsFrame(owner)) owner = owner->parent();
            const QString module = RessourceStringUnit::ModuleNameOf(owner ? owner : window);
            const QString key =
                module + QStringLiteral("_dfm/") + b->objectName().toLower() + QStringLiteral(".caption");
            const auto* row = Row(key);
            if (!row) {
                wrong << QStringLiteral("%1: %2 (no text)").arg(module, b->objectName());
                continue;
            }
            const QString want = language == 0 ? row->english : row->german;
            if (b->text() != want)
                wrong << QStringLiteral("%1: %2 '%3' (wanted '%4')").arg(module, b->objectName(), b->text(), want);
        }
        return wrong;
    }

    QString error;

private:
    static bool IsFrame(const QObject* o) { return o->metaObject()->indexOfClassInfo("Module") >= 0; }
    const ShippedDatabases::FormText* Row(const QString& key) const
    {
        for (const auto& r : rows_)
            if (r.table + u'/' + r.propertyPath.toLower() == key) return &r;
        return nullptr;
    }

    QTemporaryDir dir_;
    QList<ShippedDatabases::FormText> rows_;
    std::unique_ptr<TDataModuleX> module_;
};

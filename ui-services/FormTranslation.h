#pragma once

// Translation of a window's texts from its module's table "<Module>_dfm" in the language
// database. Widgets are found by objectName; elements that are no widgets (grid columns, tabs,
// status-bar panels, chart titles and series) are registered per window in a TTextRegistry.
// A window names its module with Q_CLASSINFO("Module", "<Module>"); a frame is a widget inside
// a window whose class names a module of its own and declares Q_CLASSINFO("Frame", "true"). Any
// other window of a module placed inside a window (a docked window) is left to its own
// translation. QLabels that stand for static texts carry the
// dynamic property "staticText" = true.

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

/// Translatable properties of the non-widget elements of one window.
class TTextRegistry : public QObject {
    Q_OBJECT
public:
    using Setter = std::function<void(const QString&)>;
    struct Entry {
        QString name;            ///< the element's name, e.g. TitleDBTextColumn
        QString className;       ///< its class, only reported
        QStringList properties;  ///< e.g. "Header.Caption", "Text_2"
        std::vector<Setter> setters;
    };

    explicit TTextRegistry(QObject* parent = nullptr) : QObject(parent) {}
    /// Registers one property of an element (several calls for several properties).
    void Add(const QString& name, const QString& className, const QString& property, Setter set);
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

/// The registry of a window (created on first use as its child).
TTextRegistry* TextRegistryOf(QWidget* window);

namespace RessourceStringUnit {

/// Translates the visible window and its frames into language aProgramLanguage (0 English).
/// Does nothing without a language database, while the window is hidden, or when its table
/// cannot be read. Each pass is counted in the window's property "translationPasses".
void SetLanguageDFM(QWidget* aObject, std::uint8_t aProgramLanguage);

/// The module name of a window or frame class ("<Module>" of Q_CLASSINFO("Module"), else the
/// class name); empty for other objects.
QString ModuleNameOf(const QObject* o);

/// The rows no component took in the last pass: class, three blanks, path, three blanks, text.
const QStringList& LastUnmatchedRows();

/// The width a window needs for its title bar to show the title whole: the title in bold and the
/// bar's own buttons.
int TitleBarWidth(const QWidget* window);

/// False when a text must not replace the current text of an edit or a static text.
bool CheckTheTranslation(const QObject* aComponentToCheck, const QString& aTextToCheck);

}  // namespace RessourceStringUnit

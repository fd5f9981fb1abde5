#pragma once

// The WHERE part of a database window's quick find, built with bound parameters: find words are
// matched as typed (lower-cased, Unicode), with '%' and '_' taken literally; range bounds are
// numbers where ',' stands for '.'.

#include <QString>
#include <QVariantList>

namespace QuickFind {

/// A WHERE part (" where ..." or empty) and the values of its placeholders in order.
struct TWhere {
    QString sql;
    QVariantList params;
    bool empty() const { return sql.isEmpty(); }
};

/// True when a find word adds no condition: blank, or the placeholder text `none` (any case).
bool IsNoWord(const QString& text, const QString& none);
/// Escapes '\', '%' and '_' for LIKE ... ESCAPE '\'.
QString EscapeLike(const QString& text);
/// Reads a range bound: trimmed, ',' as '.', a number in the file format; false otherwise
/// (the empty text included).
bool ReadBound(const QString& text, double& value);

/// Builds the conditions in the order they are added.
class TWhereBuilder {
public:
    explicit TWhereBuilder(QString none) : none_(std::move(none)) {}
    /// " lcase(column) like ?": the word lower-cased and trimmed as a substring.
    void AddWord(const QString& column, const QString& text);
    /// " column like ?": the word trimmed as a substring, letter case as typed.
    void AddWordAsTyped(const QString& column, const QString& text);
    /// " column between ? and ?", " >= ?" or " <= ?" for the bounds that are numbers.
    void AddRange(const QString& column, const QString& minText, const QString& maxText);
    const TWhere& Where() const { return where_; }

private:
    void Join(const QString& condition);
    QString none_;
    TWhere where_;
};

}  // namespace QuickFind

#pragma once

// Helpers shared by the main window's sources: the guard of a fill, the grid cells and the grid
// delegate with the shared numeric edit. Used only by the main window's own sources.

#include "Main.h"

#include "ApplicationState.h"
#include "MainInput.h"
#include "ModelDocument.h"
#include "NameEdit.h"
#include "NumberFormat.h"
#include "Parameter.h"
#include "RealEdit.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <functional>
#include <utility>

// ---- The main window fills its controls: its handlers and the other windows wait ----

class UpdateBlock {
public:
    explicit UpdateBlock(TMainForm& f) : hold_(f.AllowUpdate) {}

private:
    UpdateGate::Hold hold_;                       ///< the main window's own handlers
    Parameter::ApplicationState::Filling filling_;  ///< the windows that start work on an edit
};

/// Held by every action whose geometry check may halve the force (a geometry, layer or contact mode
/// click, a project shown, the start): when the outermost ends, after the action's edit has been
/// announced, a halved force is warned of once, as a typed force is. Declared before the edit.
class ForceNotice {
public:
    explicit ForceNotice(TMainForm& f) : form_(f)
    {
        if (form_.forceNotices_++ == 0) form_.forceReduced_ = false;
    }
    ForceNotice(const ForceNotice&) = delete;
    ForceNotice& operator=(const ForceNotice&) = delete;
    ~ForceNotice()
    {
        if (--form_.forceNotices_ == 0 && std::exchange(form_.forceReduced_, false)) form_.WarnContactSize(2);
    }

private:
    TMainForm& form_;
};

/// What a change of the layer stack or of the geometry may touch besides: the materials shown,
/// the load case that the geometry bounds, the contact radius and the range that follow it, the
/// series order and the intrinsic stresses of the layers.
inline Parameter::Changes LayoutChanges()
{
    using Parameter::Change;
    return Parameter::MaterialChanges() | Change::Layers | Change::Geometry | Change::LoadCase | Change::PlotRange |
           Change::IntStresses;
}

namespace MainWindowCells {

using namespace Parameter;

inline constexpr int ValueRole = Qt::UserRole;       // exact stored (shown-unit) value of a number cell
inline constexpr int EditedRole = Qt::UserRole + 1;  // the user committed a value since the last read-back

struct ColumnFormat {
    int minDecimals = 0, maxDecimals = 0;
};

// Column formats of the indenter and sample grids ("#,##0.00#", "#,##0.000", "#,##0", "#,##0.00").
inline ColumnFormat MaterialFormat(int col)
{
    switch (col) {
    case 2:
    case 3: return {2, 3};
    case 4: return {3, 3};
    case 5:
    case 6: return {0, 0};
    default: return {2, 2};
    }
}

inline QString FormatCell(double v, ColumnFormat f)
{
    const QChar sep = LocalFormat.DecimalSeparator.isNull() ? QChar(u'.') : LocalFormat.DecimalSeparator;
    QString s = NumberFormat::FormatFixed(v, f.maxDecimals, sep);
    int point = s.indexOf(sep);
    if (point >= 0) {
        int keep = point + 1 + f.minDecimals;
        while (s.size() > keep && s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(sep)) s.chop(1);
    }
    return NumberFormat::GroupThousands(s, sep, LocalFormat.ThousandSeparator);
}

inline void SetNumberCell(QTableWidget* g, int r, int c, double v, ColumnFormat f, bool enabled = true)
{
    auto* item = g->item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        g->setItem(r, c, item);
    }
    item->setData(ValueRole, v);
    item->setData(EditedRole, false);
    item->setText(FormatCell(v, f));
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (enabled) flags |= Qt::ItemIsEditable;
    item->setFlags(enabled ? flags : Qt::ItemIsSelectable);
}

inline void SetTextCell(QTableWidget* g, int r, int c, const QString& t, bool editable)
{
    auto* item = g->item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        g->setItem(r, c, item);
    }
    item->setText(t);
    item->setData(EditedRole, false);
    item->setFlags(editable ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                            : Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

inline bool Edited(QTableWidget* g, int r, int c)
{
    const auto* item = g->item(r, c);
    return item && item->data(EditedRole).toBool();
}
inline double CellValue(QTableWidget* g, int r, int c)
{
    const auto* item = g->item(r, c);
    return item ? item->data(ValueRole).toDouble() : 0.0;
}
inline QString CellText(QTableWidget* g, int r, int c)
{
    const auto* item = g->item(r, c);
    return item ? item->text() : QString();
}

inline QString ModelName(const Materialtyp3& m) { return WideCharsToString(m.Material); }

}  // namespace MainWindowCells

using namespace MainWindowCells;

// ---- Grid delegate: the shared numeric edit for number columns, names cut to 50 characters ----

class TGridNumberDelegate : public QStyledItemDelegate {
public:
    using Limits = std::function<MainInput::ColumnLimits(int)>;
    using Format = std::function<ColumnFormat(int)>;
    TGridNumberDelegate(QObject* parent, Limits limits, Format format, int nameColumn)
        : QStyledItemDelegate(parent), limits_(std::move(limits)), format_(std::move(format)), nameColumn_(nameColumn)
    {}
    /// Called after a value was committed to a cell.
    std::function<void(int row, int col)> edited;

    /// Commits and closes an open editor.
    void Flush()
    {
        if (!open_) return;
        QWidget* e = open_;
        emit commitData(e);
        emit closeEditor(e);
        open_ = nullptr;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (index.column() == nameColumn_) {
            auto* e = new QLineEdit(parent);
            LimitNameLength(e, MainInput::MaxNameLength);
            open_ = e;
            return e;
        }
        const auto lim = limits_(index.column());
        auto* e = new TRealEdit(parent);
        e->SetPrecision(10);
        e->SetMinReal(lim.min);
        e->SetMaxReal(lim.max);
        e->SetWithLimit(true);
        e->setAlignment(Qt::AlignCenter);
        open_ = e;
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* r = qobject_cast<TRealEdit*>(editor))
            r->SetWert(index.data(ValueRole).toDouble());
        else if (auto* l = qobject_cast<QLineEdit*>(editor))
            l->setText(index.data(Qt::DisplayRole).toString());
        if (auto* l = qobject_cast<QLineEdit*>(editor)) l->setModified(false);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (open_ == editor) open_ = nullptr;
        if (!line || !line->isModified()) return;  // leaving a cell without typing changes nothing
        if (auto* r = qobject_cast<TRealEdit*>(editor)) {
            double v = 0;
            QString t = r->text().trimmed();
            const bool ok = NumberFormat::TextToFloat(t.replace(u',', u'.'), u'.', v);
            const auto lim = limits_(index.column());
            if (!ok || v < lim.min || v > lim.max) {
                QApplication::beep();  // the previous value stays
                return;
            }
            model->setData(index, v, ValueRole);
            model->setData(index, FormatCell(v, format_(index.column())), Qt::DisplayRole);
        } else {
            model->setData(index, MainInput::CutName(line->text()), Qt::DisplayRole);
        }
        model->setData(index, true, EditedRole);
        if (edited) edited(index.row(), index.column());
    }

private:
    Limits limits_;
    Format format_;
    int nameColumn_;
    mutable QPointer<QWidget> open_;
};

/// Fits a grid's height to its visible rows, and to its scroll bar where its columns are wider than
/// the grid.
inline void FitGridHeight(QTableWidget* g)
{
    int h = g->horizontalHeader()->height() + 2 * g->frameWidth();
    for (int r = 0; r < g->rowCount(); ++r)
        if (!g->isRowHidden(r)) h += g->rowHeight(r);
    if (g->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && g->horizontalScrollBar()->maximum() > 0)
        h += g->horizontalScrollBar()->sizeHint().height();
    g->setFixedHeight(h);
}

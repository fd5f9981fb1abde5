/*
 * Shows a database table in a grid with an edit area, and lets the user search, sort, add, change
 * and delete its records. LoadMaster joins the select, where and order parts, opens the master
 * query and resets the model; SetFields then shows the current record and keeps a text sum of the
 * fields, which SaveChanges compares to find typed changes. The counters LoadingMark, SavingMark
 * and FindMark hold back reactions while the code itself changes things, so each raise needs its
 * matching decrement. FormShow must have run InitDatabase before records can be shown.
 */
#include "DatabaseWindow.h"

#include "DatabaseDialogs.h"
#include "FormTranslation.h"
#include "ModelWindow.h"
#include "NumberFormat.h"
#include "Parameter.h"
#include "QuickFind.h"
#include "ReferencesDB.h"
#include "RessourceStringUnit.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace R = RessourceStringUnit;

// Questions, errors and messages of the window go through this one shared instance, built on the
// first call. The parent is looked up when a box opens, so it is the window active at that moment.
TDatabaseDialogs& DatabaseDialogs()
{
    static TDatabaseDialogs d{[](const QString& text, const QString& caption) {
                                  QMessageBox box(QMessageBox::Question, caption, text,
                                                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
                                  box.setDefaultButton(QMessageBox::Yes);
                                  FitCaption(box);
                                  return box.exec() == QMessageBox::Yes;
                              },
                              [](const QString& text, const QString& caption) {
                                  QMessageBox::critical(QApplication::activeWindow(), caption, text, QMessageBox::Ok);
                              },
                              [](const QString& text) {
                                  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok,
                                                  QApplication::activeWindow());
                                  box.exec();
                              }};
    return d;
}

// ---- TDBQueryModel ----

void TDBQueryModel::Reset(const TDBQuery* q)
{
    // Points the model at a query, or at nothing when q is null or closed. The columns are matched
    // to the fields by name each time, because "select *" fixes no positions; a column without a
    // field keeps -1 and stays blank, and of two equal names the last one counts. The reset also
    // clears the grid's current row, so the callers select it again.
    beginResetModel();
    q_ = q && q->Active() ? q : nullptr;
    for (Column& c : columns_) {
        c.index = -1;
        if (!q_) continue;
        for (int i = 0; i < q_->FieldCount(); ++i)
            if (q_->FieldName(i).compare(c.field, Qt::CaseInsensitive) == 0) c.index = i;
    }
    endResetModel();
}

void TDBQueryModel::SetHeader(std::size_t column, QString text)
{
    if (column >= columns_.size()) return;
    // Line ends are unified first so that the loop finds the blanks after them. Each pass takes
    // one blank per line: "E\r\n  GPa" becomes "E\n  GPa", "E\n GPa" and then "E\nGPa".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text = text.trimmed();
    while (text.contains(QStringLiteral("\n "))) text.replace(QStringLiteral("\n "), QStringLiteral("\n"));
    columns_[column].header = text;
    emit headerDataChanged(Qt::Horizontal, static_cast<int>(column), static_cast<int>(column));
}

void TDBQueryModel::SetShownText(std::size_t column, std::function<QString(const QString&)> shown)
{
    // The list grows just as far as needed and may stay shorter than the columns, which is why
    // data checks both its size and for an empty function.
    if (shown_.size() <= column) shown_.resize(column + 1);
    shown_[column] = std::move(shown);
}

int TDBQueryModel::rowCount(const QModelIndex& parent) const
{
    // A query closed after Reset counts as empty here, so the grid does not ask for its rows.
    return parent.isValid() || !q_ || !q_->Active() ? 0 : q_->RecordCount();
}

int TDBQueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDBQueryModel::data(const QModelIndex& index, int role) const
{
    if (!q_ || !index.isValid() || index.column() >= columnCount()) return {};
    const Column& c = columns_[static_cast<std::size_t>(index.column())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment((c.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    // The hint of a text cell is its whole text, for a text longer than its column.
    if ((role != Qt::DisplayRole && (role != Qt::ToolTipRole || c.numeric)) || c.index < 0) return {};
    // Model rows count from 0, records from 1.
    const QVariant v = q_->ValueAt(index.row() + 1, c.index);
    if (v.isNull()) return QString();
    if (c.numeric) return NumberFormat::FormatGeneral(v.toDouble(), 6, 4, Parameter::LocalFormat.DecimalSeparator);
    const std::size_t k = std::size_t(index.column());
    return k < shown_.size() && shown_[k] ? shown_[k](v.toString()) : v.toString();
}

QVariant TDBQueryModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, o, role);
    if (role == Qt::DisplayRole) return columns_[static_cast<std::size_t>(section)].header;
    if (role == Qt::ToolTipRole) return HeaderHint;
    return {};
}

// ---- TDatabaseWindow ----

TDatabaseWindow::TDatabaseWindow(QWidget* parent) : QWidget(parent)
{
    MainLayout = new QVBoxLayout(this);
    FindPanel = new QWidget(this);
    FindPanel->setObjectName(QStringLiteral("FindPanel"));
    MainLayout->addWidget(FindPanel);

    NextDBGrid61 = new QTableView(this);
    NextDBGrid61->setObjectName(QStringLiteral("NextDBGrid61"));
    Model = new TDBQueryModel(NextDBGrid61);
    NextDBGrid61->setModel(Model);
    NextDBGrid61->setSelectionBehavior(QAbstractItemView::SelectRows);
    NextDBGrid61->setSelectionMode(QAbstractItemView::SingleSelection);
    NextDBGrid61->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NextDBGrid61->verticalHeader()->setDefaultSectionSize(20);
    NextDBGrid61->verticalHeader()->hide();
    NextDBGrid61->horizontalHeader()->setSectionsMovable(false);
    NextDBGrid61->horizontalHeader()->setMinimumHeight(40);
    NextDBGrid61->horizontalHeader()->setSectionsClickable(true);
    NextDBGrid61->installEventFilter(this);
    MainLayout->addWidget(NextDBGrid61, 1);
    FooterLabel = new QLabel(this);
    FooterLabel->setObjectName(QStringLiteral("FooterLabel"));
    FooterLabel->setStyleSheet(QStringLiteral("color: grey"));
    MainLayout->addWidget(FooterLabel);

    GroupBox_Edit = new QGroupBox(QStringLiteral("Show / Edit"), this);
    GroupBox_Edit->setObjectName(QStringLiteral("GroupBox_Edit"));
    MainLayout->addWidget(GroupBox_Edit);

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromUtf8(caption), ButtonPanel);
        b->setObjectName(QString::fromLatin1(name));
        if (*hint) b->setToolTip(QString::fromUtf8(hint));
        buttons->addWidget(b);
        return b;
    };
    EditSpeedButton = button("EditSpeedButton", "Edit", "Enable editing");
    EditSpeedButton->setCheckable(true);
    SaveBitBtn = button("SaveBitBtn", "Save", "Save changes");
    AddBitBtn = button("AddBitBtn", "Add", "");
    DeleteBitBtn = button("DeleteBitBtn", "Delete", "Delete selected record");
    TransferBitBtn = button("TransferBitBtn", "Transfer", "Transfer to configuration (not reversible)");
    buttons->addStretch(1);
    // The first three appear with AllowEdit(true), which leaves the Transfer button alone.
    SaveBitBtn->hide();
    AddBitBtn->hide();
    DeleteBitBtn->hide();
    TransferBitBtn->hide();
    MainLayout->addWidget(ButtonPanel);

    // Without a data module the connection stays null here; InitDatabase sets it once the database
    // is connected.
    TDataModuleX* databases = TDataModuleX::Current();
    ADOQuery_Master.Connection = databases ? &databases->ADOConnection_MaterialsDB : nullptr;
    ADOQuery_Detail.Connection = ADOQuery_Master.Connection;

    connect(EditSpeedButton, &QPushButton::clicked, this, [this](bool down) { EditSpeedButtonClick(down); });
    connect(SaveBitBtn, &QPushButton::clicked, this, [this] { SaveBitBtnClick(); });
    connect(AddBitBtn, &QPushButton::clicked, this, [this] { AddBitBtnClick(); });
    connect(DeleteBitBtn, &QPushButton::clicked, this, [this] { DeleteRecord(true); });
    // Must come after setModel, which gives the grid a new selection model.
    connect(NextDBGrid61->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentRowChanged(current.row()); });
    connect(NextDBGrid61->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const auto& c = Model->Columns();
        if (column < 0 || column >= static_cast<int>(c.size())) return;
        // The text must match the one SortByColumn builds. A first click on a column sorts
        // ascending; the next finds that same text and sorts descending, and a third goes back to
        // ascending.
        const QString asc =
            QStringLiteral(" order by ") + c[static_cast<std::size_t>(column)].field + QStringLiteral(" asc");
        SortByColumn(column, sqlMOrderPart.compare(asc, Qt::CaseInsensitive) == 0);
    });
    connect(NextDBGrid61->horizontalScrollBar(), &QScrollBar::valueChanged, NextDBGrid61->viewport(),
            qOverload<>(&QWidget::update));
    // A language change reaches the window from the model: shown again in the new language at once,
    // or when it is next shown (a docked window on another page).
    new TModelSubscription(this, Parameter::Change::Language, [this](Parameter::Changes) {
        if (shown_) FormShow();
    });
}

TDatabaseWindow::~TDatabaseWindow()
{
    Model->Reset(nullptr);  // the grid outlives the queries by a moment
    ADOQuery_Master.Close();
    ADOQuery_Detail.Close();
}

bool TDatabaseWindow::EditMode() const { return EditSpeedButton->isChecked(); }

void TDatabaseWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A docked window is hidden and shown again with its page: that keeps its state.
    if (!e->spontaneous() && !shown_) {
        // Set before FormShow and cleared by closeEvent, so that the table is loaded once per
        // opening and not at each change of page.
        shown_ = true;
        FormShow();
    }
}

void TDatabaseWindow::FormShow()
{
    // Typed changes are offered for saving before the table is loaded again.
    if (EditMode() && SaveChanges(true) == 254) return;
    RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
    columnsFitted_ = false;  // the headers' language may have changed
    // The filter is reset on one side of InitDatabase only. Before it, InitDatabase loads with the
    // cleared filter; after it, the reset itself loads the table once more. On the very first show
    // an early reset loads nothing, since the select part is still empty.
    if (ResetBeforeInit()) Reset_DataFilter();
    InitComponents();
    AddRecord = false;
    LoadingMark = 0;
    DBconnected_ = InitDatabase();
    if (!ResetBeforeInit()) Reset_DataFilter();
}

void TDatabaseWindow::ShowEmptyTableMessage(const QString& table) const
{
    DatabaseDialogs().Message(R::General_Table + QLatin1Char(' ') + table + QLatin1Char(' ') + R::DBModul_IsEmpty);
}

// Connects, checks that the needed tables exist, opens the references if the window uses them, and
// then loads the master table. Returns true when the master query is open at the end. It is run
// again by each FormShow, so it also puts the order back to the standard one and leaves edit mode.
bool TDatabaseWindow::InitDatabase()
{
    TDataModuleX* dm = TDataModuleX::Current();
    if (!dm) return false;
    if (dm->Converting(dm->ADOConnection_MaterialsDB)) {
        // A user's Access file is being converted: the window stays empty and loads the converted
        // database once it is in place (the old one may be replaced under its edits).
        if (!waitingForConversion_) {
            // Keeps a repeated FormShow from registering a second callback during the same
            // conversion.
            waitingForConversion_ = true;
            dm->WhenConverted(dm->ADOConnection_MaterialsDB, this, [this] {
                waitingForConversion_ = false;
                if (shown_) FormShow();
            });
        }
        return false;
    }
    if (!dm->ConnectToDB(dm->ADOConnection_MaterialsDB)) {
        // A database that is there but cannot be opened (locked, damaged): the window stays
        // empty, so say why. Without a database the window is simply empty.
        if (QFileInfo::exists(Parameter::DatabasePath + TDataModuleX::MaterialsFileName()))
            DatabaseDialogs().Error(R::Main_MainDB + QLatin1Char('\n') + dm->LastError, R::General_Error);
        return false;
    }
    ADOQuery_Master.Connection = &dm->ADOConnection_MaterialsDB;
    ADOQuery_Detail.Connection = &dm->ADOConnection_MaterialsDB;
    const QString tables = dm->GetDBTableList(dm->ADOConnection_MaterialsDB);
    const auto notAvailable = [](const QString& table) {
        const QString text = R::General_Table + QLatin1Char(' ') + table + QLatin1Char(' ') + R::General_NotAvailable;
        DatabaseDialogs().Error(text + QLatin1Char('!'), R::General_Error);
    };
    // The commas on both sides make it a match of the whole name: ",Steel," is not found in
    // ",SteelOld,". The list must therefore begin and end with a comma.
    if (!tables.contains(QLatin1Char(',') + TableName() + QLatin1Char(','))) {
        notAvailable(TableName());
        return false;
    }
    if (UsesReferences()) {
        // A window that shows references cannot work without their table: it says so.
        if (!tables.contains(QStringLiteral(",Referencesdb,"))) {
            notAvailable(QStringLiteral("Referencesdb"));
            return false;
        }
        ++LoadingMark;
        try {
            ADOQuery_Detail.SQL = QStringLiteral("select * from Referencesdb");
            ADOQuery_Detail.Params.clear();
            ADOQuery_Detail.Open();
        } catch (const TDatabaseError& e) {
            --LoadingMark;
            DatabaseDialogs().Error(QString::fromStdString(e.what()), R::General_Error);
            return false;
        }
        --LoadingMark;
        if (ADOQuery_Detail.IsEmpty()) ShowEmptyTableMessage(QStringLiteral("Referencesdb"));
        // The first field is taken as the ID, as GetDetailDataList does when it looks up column 0.
        DetailID_FieldName = ADOQuery_Detail.FieldName(0);
    }
    sqlMSelectPart = QStringLiteral("select * from ") + TableName();
    sqlMStdOrderPart = QStringLiteral(" order by ") + StdOrderColumn() + QStringLiteral(" asc");
    sqlMOrderPart = sqlMStdOrderPart;
    // While the mark is up, LoadMaster neither shows a record nor selects a row. This waits for
    // SetFields below, when the name of the ID field is known and editing is off.
    ++LoadingMark;
    const int n = LoadMaster(-1, true);
    if (n == 0) ShowEmptyTableMessage(TableName());
    MasterID_FieldName = ADOQuery_Master.Active() ? ADOQuery_Master.FieldName(0) : QString();
    --LoadingMark;
    // setChecked does not emit clicked, so EditSpeedButtonClick and its question about saving are
    // not run.
    EditSpeedButton->setChecked(false);
    AllowEdit(false);
    SetFields(true);
    return ADOQuery_Master.Active();
}

// Opens the master query from the current SQL parts and returns the number of records, 0 on
// failure. RecNo counts from 1; a smaller value means the first record. With AddRecord set, both
// RecNo and the chosen order are overruled.
int TDatabaseWindow::LoadMaster(int RecNo, bool FocusGrid)
{
    if (sqlMSelectPart.trimmed().isEmpty()) return 0;
    const int scroll = NextDBGrid61->horizontalScrollBar()->value();
    ++LoadingMark;
    // A new record not yet saved is found again as the last one in ID order, which relies on it
    // having the highest ID.
    if (AddRecord && !MasterID_FieldName.isEmpty())
        sqlMOrderPart = QStringLiteral(" order by ") + MasterID_FieldName + QStringLiteral(" asc");
    ADOQuery_Master.SQL = sqlMSelectPart + sqlMWherePart + sqlMOrderPart;
    // The values belong to the placeholders in sqlMWherePart, so the two must be changed together.
    ADOQuery_Master.Params = whereParams;
    int n = 0;
    QString error;
    try {
        ADOQuery_Master.Open();
        n = ADOQuery_Master.RecordCount();
        if (n > 0) {
            if (AddRecord) RecNo = n;
            ADOQuery_Master.MoveTo(RecNo >= 1 ? RecNo : 1);
        }
    } catch (const TDatabaseError& e) {
        // A closed query makes the model empty, so the grid shows no rows left from before.
        ADOQuery_Master.Close();
        error = QString::fromStdString(e.what());
    }
    Model->Reset(&ADOQuery_Master);
    FitColumnsToHeaders();
    --LoadingMark;
    // The box runs its own event loop, in which the grid may repaint; the model has to be in step
    // with the query by then.
    if (!error.isEmpty()) DatabaseDialogs().Error(error, R::General_Error);
    NextDBGrid61->horizontalScrollBar()->setValue(scroll);
    SetFields(FocusGrid);
    // SetFields skips the selection while SavingMark is up or the query is closed, but the reset
    // has cleared the current row in those cases too.
    if (LoadingMark == 0) selectGridRow();
    return n;
}

void TDatabaseWindow::selectGridRow()
{
    // Without this flag the change of row would come back through onCurrentRowChanged as if the
    // user had moved.
    selecting_ = true;
    const int row = ADOQuery_Master.RecNo() - 1;
    if (row >= 0) {
        NextDBGrid61->selectionModel()->setCurrentIndex(Model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                                  QItemSelectionModel::Rows);
    } else {
        NextDBGrid61->selectionModel()->clear();
    }
    selecting_ = false;
}

void TDatabaseWindow::FitColumnsToHeaders()
{
    // Done once per FormShow, so widths set by the user survive sorting and filtering.
    if (columnsFitted_) return;
    columnsFitted_ = true;
    QHeaderView* header = NextDBGrid61->horizontalHeader();
    const QFontMetrics fm(header->font());
    // Each header line fits beside the sort mark, which any column may carry.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    // With a margin of 4 and a mark of 16 the room is 40, so a header line of 50 px asks for 90.
    const int room = 4 * margin + mark + 8;
    const auto& c = Model->Columns();
    for (std::size_t i = 0; i < c.size(); ++i) {
        int w = 60;
        for (const QString& line : c[i].header.split(QLatin1Char('\n')))
            w = std::max(w, fm.horizontalAdvance(line) + room);
        // A text column is as wide as its longest text, within 160 and 320 px; a longer text
        // shows whole as the cell's hint.
        const int content = static_cast<const QAbstractItemView*>(NextDBGrid61)->sizeHintForColumn(static_cast<int>(i));
        // A content width of 500 gives 320 and one of 100 gives 160, unless the header needs more.
        // Numeric columns follow the header alone.
        if (!c[i].numeric) w = std::max({w, 160, std::min(320, content)});
        NextDBGrid61->setColumnWidth(static_cast<int>(i), w);
    }
}

QString TDatabaseWindow::FooterText() const { return FooterLabel->text(); }

// Brings edit area, footer, grid selection and sort mark in line with the current record. It does
// nothing while loading or saving, except that a closed query sets the footer to zero, so callers
// must lower their marks first.
void TDatabaseWindow::SetFields(bool FocusGrid)
{
    if (LoadingMark > 0 || SavingMark > 0 || !ADOQuery_Master.Active()) {
        if (!ADOQuery_Master.Active())
            FooterLabel->setText(R::DBModul_DBrecord + QLatin1Char('0') + R::General_von + QLatin1Char('0'));
        return;
    }
    ShowRecord();
    // Taken after ShowRecord has filled the fields; an earlier sum would report the change of
    // record as typed input.
    SumStringForSave = GetSumStringForSave();
    FooterLabel->setText(R::DBModul_DBrecord + QString::number(ADOQuery_Master.RecNo()) + R::General_von +
                         QString::number(ADOQuery_Master.RecordCount()));
    // The row is selected before the grid takes the focus: a grid without a current row makes its
    // first row current on focus, which would move the query away from the record just shown.
    selectGridRow();
    if (isVisible() && FocusGrid && !ADOQuery_Master.IsEmpty()) NextDBGrid61->setFocus();
    CheckSortMark();
}

// Joins the contents of the edit area into one text, which is compared and not stored. The Tag of
// a line edit is included, so a changed Tag counts even if the text stays the same. Plain-text
// fields with "referenc" in their name are left out, so their text alone does not make a change.
QString TDatabaseWindow::GetSumStringForSave() const
{
    if (LoadingMark > 0 && EmptySumWhileLoading()) return {};
    QString sum;
    for (QWidget* w : GroupBox_Edit->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w)) continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            sum += e->text() + QString::number(e->property("Tag").toInt());
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            if (!m->objectName().toLower().contains(QStringLiteral("referenc"))) sum += m->toPlainText();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            sum += QLatin1Char('\x1f') + c->currentText();  // a choice alone is a change too
        }
    }
    return sum;
}

// 0 stands for no current record; the ID is read from the first field.
int TDatabaseWindow::CurrentID() const
{
    return ADOQuery_Master.Active() && !ADOQuery_Master.IsEmpty() ? ADOQuery_Master.Field(0).toInt() : 0;
}

// Loads the table again and returns to the record with this ID, since a saved value can change its
// place in the order. If record 3 moves to place 7, the loop runs up to 7 and moves there; if the
// ID is no longer found, the query stays where LoadMaster put it. The mark stays up throughout, so
// the caller must call SetFields.
void TDatabaseWindow::reloadAt(int id)
{
    const int before = ADOQuery_Master.RecNo();
    ++LoadingMark;
    LoadMaster(before, false);
    // Mostly the record keeps its place; else it is looked for.
    for (int r = 1; r <= ADOQuery_Master.RecordCount() && ADOQuery_Master.Field(0).toInt() != id; ++r)
        if (ADOQuery_Master.ValueAt(r, 0).toInt() == id) {
            ADOQuery_Master.MoveTo(r);
            break;
        }
    --LoadingMark;
}

// Returns 0 when there was nothing to do, 1 when the user declined, 2 when the record was written,
// 254 when writing failed and 255 when PlausibilityTest refused the values. A newly added record
// counts as changed even if nothing was typed. SavingMark keeps events that arrive during the
// dialogs from starting a second save.
std::uint8_t TDatabaseWindow::SaveChanges(bool Ask)
{
    if (LoadingMark > 0 || SavingMark > 0) return 0;
    ++SavingMark;
    std::uint8_t result = 0;
    // Every difference counts, a change of letter case included.
    if (!ADOQuery_Master.Active() || ADOQuery_Master.IsEmpty()) {  // nothing to write
        result = 0;
    } else if (!AddRecord && GetSumStringForSave() == SumStringForSave) {
        result = 0;
    } else if (Ask && !DatabaseDialogs().AskYes(R::General_SaveChanges, R::General_Information)) {
        if (AddRecord) {
            ++LoadingMark;
            try {
                // The new record is already in the table, so declining means deleting it, without
                // a further question.
                TDataModuleX::Current()->DeleteRecord(1, ADOQuery_Master, TableName(), false);
            } catch (const TDatabaseError& e) {
                DatabaseDialogs().Error(QString::fromStdString(e.what()), R::General_Error);
            }
            Model->Reset(&ADOQuery_Master);
            --LoadingMark;
        }
        result = 1;
    } else if (!PlausibilityTest()) {
        result = 255;
    } else {
        // Names and values are used in the same order, with the ID bound last: the columns Name
        // and E give "set Name = ?, E = ? where ID = ?" for an ID field called ID. Names cannot be
        // bound and are therefore joined into the text.
        const auto values = RecordValues();
        QStringList sets;
        for (const auto& v : values) sets << v.first + QStringLiteral(" = ?");
        QSqlQuery q(ADOQuery_Master.Connection->Database());
        bool ok = q.prepare(QStringLiteral("update ") + TableName() + QStringLiteral(" set ") +
                            sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") + MasterID_FieldName +
                            QStringLiteral(" = ?"));
        if (ok) {
            for (const auto& v : values) q.addBindValue(v.second);
            q.addBindValue(CurrentID());
            ok = q.exec();
        }
        if (ok) {
            result = 2;
        } else {
            result = 254;
            // This path returns early and has to lower the mark itself.
            --SavingMark;
            DatabaseDialogs().Error(R::General_ErrorWriting + TableName() + QStringLiteral(": ") + q.lastError().text(),
                                    R::General_Error);
            return result;
        }
    }
    --SavingMark;
    if (result == 1 || result == 2) {
        const int id = CurrentID();
        const bool wasAdd = AddRecord;
        // Cleared before reloadAt, because LoadMaster would otherwise switch to ID order and go to
        // the last record.
        AddRecord = false;
        if (result == 2) {
            reloadAt(id);
        } else if (wasAdd) {
            // the inserted record is gone; the query stands where the deletion left it
        }
        NextDBGrid61->viewport()->update();
        // After a refusal this puts the stored values back into the fields; in both cases it
        // renews the sum for the next comparison.
        SetFields(false);
        AllowEdit(EditSpeedButton->isChecked());
    }
    return result;
}

void TDatabaseWindow::AllowEdit(bool Allow)
{
    // The comparison starts from what the fields hold when editing begins.
    if (Allow) SumStringForSave = GetSumStringForSave();
    SaveBitBtn->setVisible(Allow);
    AddBitBtn->setVisible(Allow);
    DeleteBitBtn->setVisible(Allow);
    // One new record at a time: while it is unsaved, neither another one nor a deletion is
    // offered, and declining to save it removes it.
    AddBitBtn->setEnabled(!AddRecord);
    DeleteBitBtn->setEnabled(ADOQuery_Master.Active() && !ADOQuery_Master.IsEmpty() && !AddRecord);
    AllowEditFields(Allow);
}

void TDatabaseWindow::EditSpeedButtonClick(bool down)
{
    // Brings the button in line when the method is called from code; this emits no clicked and so
    // does not call back here.
    if (EditSpeedButton->isChecked() != down) EditSpeedButton->setChecked(down);
    if (!down && SaveChanges(true) == 254) {
        // The write failed: edit mode and the typed values stay.
        EditSpeedButton->setChecked(true);
        return;
    }
    AllowEdit(down);
}

// Inserts the record at once and lets the user fill it in afterwards, so a later SaveChanges is an
// update of an existing row. Pending changes are saved first, as the reopening would replace the
// fields.
void TDatabaseWindow::AddBitBtnClick()
{
    TDataModuleX* databases = TDataModuleX::Current();
    if (!databases || !ADOQuery_Master.Active()) return;
    if (SaveChanges(true) == 254) return;
    // The quick find is reset and the query put into the order of the record IDs before the
    // insert, so that the reopening after it shows the new record last (one load, not three).
    sqlMWherePart.clear();
    whereParams.clear();
    sqlMOrderPart = sqlMStdOrderPart;
    ++FindMark;
    ResetFindFields();
    --FindMark;
    // Taken back in the catch below, or a failed insert would leave the current record marked as
    // new.
    AddRecord = true;
    ++LoadingMark;
    // No where part, so that a filter cannot hide the new record.
    ADOQuery_Master.SQL = sqlMSelectPart + QStringLiteral(" order by ") + MasterID_FieldName + QStringLiteral(" asc");
    ADOQuery_Master.Params.clear();
    QString error;
    try {
        int rows = 0;
        databases->ExecuteSQL(ADOQuery_Master, InsertSql(), rows);
        sqlMOrderPart = QStringLiteral(" order by ") + MasterID_FieldName + QStringLiteral(" asc");
        ADOQuery_Master.Last();
    } catch (const TDatabaseError& e) {
        error = QString::fromStdString(e.what());
        AddRecord = false;
    }
    Model->Reset(&ADOQuery_Master);
    --LoadingMark;
    if (!error.isEmpty()) {
        DatabaseDialogs().Error(R::General_ErrorWriting + TableName() + QStringLiteral(": ") + error, R::General_Error);
        // The failed attempt may have left the query closed or in ID order, so the table is loaded
        // again in the standard order.
        LoadMaster(-1, true);
        return;
    }
    // Has to follow the decrement above, since SetFields does not show a record while the mark is
    // up.
    SetFields(true);
    AllowEdit(EditSpeedButton->isChecked());
}

bool TDatabaseWindow::DeleteRecord(bool WithQuestion)
{
    TDataModuleX* databases = TDataModuleX::Current();
    if (!databases || !ADOQuery_Master.Active()) return false;
    bool deleted = false;
    ++LoadingMark;
    try {
        // The question names the record as its first grid column shows it.
        const QString name = Model->Columns().empty() || ADOQuery_Master.IsEmpty()
                                 ? QString()
                                 : ADOQuery_Master.FieldByName(Model->Columns().front().field).toString();
        deleted = databases->DeleteRecord(1, ADOQuery_Master, TableName(), WithQuestion, name);
    } catch (const TDatabaseError& e) {
        DatabaseDialogs().Error(QString::fromStdString(e.what()), R::General_Error);
    }
    // The number of rows may have changed, and the row after the deletion must be shown and
    // selected by SetFields below.
    Model->Reset(&ADOQuery_Master);
    --LoadingMark;
    SetFields(false);
    AllowEdit(EditSpeedButton->isChecked());
    return deleted;
}

void TDatabaseWindow::Reset_DataFilter()
{
    sqlMWherePart.clear();
    whereParams.clear();
    sqlMOrderPart = sqlMStdOrderPart;
    ++FindMark;
    ResetFindFields();
    --FindMark;
    LoadMaster(-1, true);
}

// The text is put directly between the table name and the order part, so it must bring its own
// leading blank and the word "where", with one entry in params per placeholder. The grid does not
// take the focus, so typing in a find field can go on.
void TDatabaseWindow::ApplyWhere(const QString& sql, const QVariantList& params)
{
    sqlMWherePart = sql;
    whereParams = params;
    LoadMaster(-1, false);
}

bool TDatabaseWindow::SortByColumn(int column, bool descending)
{
    // A new record is found by its place in ID order, so sorting waits until it is saved or
    // dropped.
    if (AddRecord) return false;
    const auto& c = Model->Columns();
    if (column < 0 || column >= static_cast<int>(c.size())) return false;
    if (EditMode() && SaveChanges(true) == 254) return false;
    // CheckSortMark takes this text apart again and the header click compares it, so its form must
    // stay the same in all three places.
    sqlMOrderPart = QStringLiteral(" order by ") + c[static_cast<std::size_t>(column)].field +
                    (descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    LoadMaster(-1, true);
    return true;
}

void TDatabaseWindow::CheckSortMark()
{
    QHeaderView* h = NextDBGrid61->horizontalHeader();
    if (sqlMOrderPart.isEmpty()) return;
    // " order by <column> asc|desc": an order by the record ID (after Add) marks no column.
    const QStringList words = sqlMOrderPart.simplified().split(QLatin1Char(' '));
    // " order by Name asc" splits into "order", "by", "Name" and "asc", so the column is the third
    // word.
    const QString column = words.size() >= 3 ? words[2] : QString();
    const bool descending = sqlMOrderPart.toLower().contains(QStringLiteral(" desc"));
    const auto& c = Model->Columns();
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (column.compare(c[i].field, Qt::CaseInsensitive) != 0) continue;
        h->setSortIndicatorShown(true);
        // This only draws the arrow: sorting by the view is not enabled here, and the order comes
        // from the SQL.
        h->setSortIndicator(static_cast<int>(i), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        return;
    }
    h->setSortIndicatorShown(false);
    h->setSortIndicator(-1, Qt::AscendingOrder);
}

void TDatabaseWindow::GoToRecord(int RecNo)
{
    if (!ADOQuery_Master.Active() || ADOQuery_Master.IsEmpty() || RecNo == ADOQuery_Master.RecNo()) return;
    if (EditMode()) {
        const std::uint8_t r = SaveChanges(true);
        if (r == 254) {
            // The grid is already on the clicked row while the query still stands on the old
            // record, so the selection goes back to it.
            selectGridRow();
            return;
        }
    }
    ADOQuery_Master.MoveTo(RecNo);
    SetFields(false);
}

void TDatabaseWindow::onCurrentRowChanged(int row)
{
    // A row of -1 comes from a cleared selection; the other conditions filter out changes of row
    // made by the code.
    if (selecting_ || LoadingMark > 0 || SavingMark > 0 || row < 0) return;
    GoToRecord(row + 1);
}

// Trims the field and returns its number text with a decimal point, so a readable "2,5 " gives
// "2.5". An empty result stands for an empty field as well as for an unreadable one; just the
// latter is coloured red.
QString TDatabaseWindow::CheckNumbersInput(QLineEdit* edit)
{
    const QString typed = edit->text();
    const QString t = typed.trimmed();
    if (t != typed) {
        const int caret = edit->cursorPosition();
        edit->setText(t);
        // setText moves the caret to the end, so its old position is restored, limited to the
        // shortened text.
        edit->setCursorPosition(std::min<int>(caret, static_cast<int>(t.size())));
    }
    QPalette p = edit->palette();
    double v = 0;
    if (t.isEmpty() || QuickFind::ReadBound(t, v)) {
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        edit->setPalette(p);
        QString out = t;
        return out.replace(u',', u'.');
    }
    p.setColor(QPalette::Base, QColor(255, 128, 128));
    edit->setPalette(p);
    return {};
}

void TDatabaseWindow::ShowStoredText(QLineEdit* edit, const QString& text, int limit)
{
    const int most = limit > 0 ? limit : 32767;
    // The limit must be set before the text, because QLineEdit cuts off what exceeds it. It is
    // widened for longer stored text: with a limit of 50, a text of 64 characters stays whole and
    // is not saved back shortened.
    edit->setMaxLength(std::max<int>(most, static_cast<int>(text.size())));
    edit->setText(text);
}

// Sets the mark only; the keys are filtered once the window is also installed as event filter, as
// AddRangeEdits does.
void TDatabaseWindow::FilterBoundKeys(QLineEdit* edit) { edit->setProperty("boundKeys", true); }

// Takes up two columns of the grid from the given one on, with labels in row 0 and edits in row 1.
// It also creates Reset_BitBtn, so it is meant for one call per window.
TDatabaseWindow::RangeEdits TDatabaseWindow::AddRangeEdits(QGridLayout* grid, QWidget* box, int column,
                                                          QBoxLayout* resetRow)
{
    auto label = [box](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), box);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto edit = [this, box](const char* name) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        FilterBoundKeys(e);
        e->installEventFilter(this);
        return e;
    };
    RangeEdits r{label("Label3", "between Min."), label("Label4", "Max."), edit("Edit_Min"), edit("Edit_Max")};
    grid->addWidget(r.minLabel, 0, column);
    grid->addWidget(r.min, 1, column);
    grid->addWidget(r.maxLabel, 0, column + 1);
    grid->addWidget(r.max, 1, column + 1);
    Reset_BitBtn = new QPushButton(QStringLiteral("Reset"), FindPanel);
    Reset_BitBtn->setObjectName(QStringLiteral("Reset_BitBtn"));
    resetRow->addWidget(Reset_BitBtn);
    return r;
}

void TDatabaseWindow::InstallFindPlaceholder(QLineEdit* edit, bool quietly)
{
    // With quietly set, eventFilter raises FindMark while it swaps the text, so a handler can tell
    // this from typing. Installing the filter again on the same edit does no harm, as Qt still
    // delivers each event to it once.
    edit->setProperty("findPlaceholder", true);
    edit->setProperty("quietPlaceholder", quietly);
    edit->installEventFilter(this);
}

bool TDatabaseWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == NextDBGrid61 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The button is visible in edit mode only, so the Delete key does nothing to a record
        // outside it.
        if (k->key() == Qt::Key_Delete && DeleteBitBtn->isVisible() && DeleteBitBtn->isEnabled()) {
            DeleteRecord(true);
            return true;
        }
    }
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (edit && edit->property("boundKeys").toBool() && e->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(e)->text();
        // Keys without printable text, such as the arrows or Backspace, pass through. A letter is
        // dropped, the "e" of an exponent included. Pasted text does not come this way and is left
        // to CheckNumbersInput.
        if (!t.isEmpty() && t[0].isPrint()) {
            const QString allowed = QStringLiteral("+-0123456789") + Parameter::LocalFormat.DecimalSeparator +
                                    Parameter::LocalFormat.ThousandSeparator;
            for (const QChar c : t)
                if (!allowed.contains(c)) return true;  // dropped without a sound
        }
    }
    if (edit && edit->property("findPlaceholder").toBool()) {
        const bool quiet = edit->property("quietPlaceholder").toBool();
        // The word for "none" is ordinary text in the field: it is removed on entering and put
        // back on leaving an empty field. The event itself still goes on to the edit, which needs
        // it for its caret.
        if (e->type() == QEvent::FocusIn && edit->text() == R::General_none) {
            if (quiet) ++FindMark;
            edit->clear();
            if (quiet) --FindMark;
        } else if (e->type() == QEvent::FocusOut && edit->text().trimmed().isEmpty()) {
            if (quiet) ++FindMark;
            edit->setText(R::General_none);
            if (quiet) --FindMark;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Returns the reference as lines of label, tab and value, or an empty text if the ID is not found.
// It reads through ValueAt by record number and so leaves the detail query on its current record.
QString TDatabaseWindow::GetDetailDataList(int ID) const
{
    if (!ADOQuery_Detail.Active() || ADOQuery_Detail.IsEmpty()) return {};
    for (int r = 1; r <= ADOQuery_Detail.RecordCount(); ++r) {
        if (ADOQuery_Detail.ValueAt(r, 0).toInt() != ID) continue;
        const auto col = [&](const char* name) {
            for (int i = 0; i < ADOQuery_Detail.FieldCount(); ++i)
                if (ADOQuery_Detail.FieldName(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return ADOQuery_Detail.ValueAt(r, i).toString();
            // A missing column reads as empty, and its line is then skipped like that of an empty
            // value.
            return QString();
        };
        QString text;
        const auto line = [&](const char* label, const char* column, bool lineBreak) {
            const QString v = col(column);
            if (v.isEmpty()) return;
            text += QString::fromLatin1(label) + QLatin1Char('\t') + v;
            if (lineBreak) text += QLatin1Char('\n');
        };
        line("Title:", "Title", true);
        line("Author:", "Author", true);
        line("Year:", "PubYear", true);
        line("Journal:", "Journal", true);
        line("Volume:", "Volume", true);
        line("Pages:", "PagesFromTo", true);
        line("Comm.:", "Comments", false);
        if (text.endsWith(QLatin1Char('/'))) text.chop(1);
        return text;
    }
    return {};
}

// Runs the references window as a modal picker and returns the chosen ID, or the given one if the
// dialog is left without a transfer. The detail query is closed meanwhile and opened again
// afterwards, so that references changed in the picker are seen.
int TDatabaseWindow::GetReferenceFromForm(const QString& caption, int ID, int handedIn)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ReferencePickerDialog"));
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* picker = new TReferencesForm(&dialog);
    picker->setWindowTitle(caption);
    picker->SetPicker(handedIn);
    layout->addWidget(picker);
    dialog.resize(900, 600);
    ADOQuery_Detail.Close();
    connect(picker, &TReferencesForm::TransferPressed, &dialog, &QDialog::accept);
    const int result = dialog.exec();
    // A child widget gets no close event when its dialog ends, so this step is called by hand,
    // while the picker still exists.
    picker->FormCloseQuery();
    if (TDataModuleX* databases = TDataModuleX::Current(); result == QDialog::Accepted && databases)
        ID = databases->Reference_ID;
    try {
        ADOQuery_Detail.Open();
    } catch (const TDatabaseError& e) {
        DatabaseDialogs().Error(QString::fromStdString(e.what()), R::General_Error);
    }
    return ID;
}

void TDatabaseWindow::closeEvent(QCloseEvent* e)
{
    OnCloseQuery();
    if (EditMode()) {
        const std::uint8_t r = SaveChanges(true);
        // A refused value or a failed write keeps the window open with the typed text.
        if (r == 255 || r == 254) {
            e->ignore();
            return;
        }
    }
    // Runs while the queries are still open; they are closed right after it.
    OnClose();
    ADOQuery_Master.Close();
    ADOQuery_Detail.Close();
    Model->Reset(nullptr);
    DBconnected_ = false;
    // Makes the next showEvent load the table afresh, and keeps a language change from loading it
    // while the window is closed.
    shown_ = false;
    e->accept();
    emit Closed();
}

void TDatabaseWindow::ResetRangeFind(QLineEdit* word, QComboBox* fields, QLineEdit* min, QLineEdit* max,
                                     QLabel* minLabel, QLabel* maxLabel)
{
    // Must be the same text that eventFilter looks for, or it would not vanish on entering the
    // field. Both texts are set anew because the language may have changed.
    word->setText(R::General_none);
    if (fields->count() > 0) {
        fields->setItemText(0, R::General_none);
        fields->setCurrentIndex(0);
    }
    // Called directly because a combo box already at index 0 emits no change signal.
    CheckRangeFields(fields, min, max, minLabel, maxLabel);
}

void TDatabaseWindow::CheckRangeFields(QComboBox* fields, QLineEdit* min, QLineEdit* max, QLabel* minLabel,
                                       QLabel* maxLabel)
{
    // Index 0 is the "none" entry and -1 an empty list; neither names a field, so both bounds are
    // cleared and disabled.
    const bool range = fields->currentIndex() > 0;
    if (!range) {
        ++FindMark;
        min->clear();
        max->clear();
        --FindMark;
    }
    for (QLineEdit* e : {min, max}) {
        QPalette p = e->palette();
        // Takes away the red that CheckNumbersInput may have left.
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
        e->setPalette(p);
        e->setEnabled(range);
    }
    minLabel->setEnabled(range);
    maxLabel->setEnabled(range);
}

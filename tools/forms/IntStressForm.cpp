/*
 * Edits the intrinsic stresses of the layers, one stress component at a time, in a grid and by
 * dragging points of a profile in a chart. Both ways store into the model, the grid through
 * StressNextGridExit and a drag through StoreDraggedProfile, and the views are then drawn again
 * from the model. When layers, units or the model change, ShowLayers first settles the depths and
 * the axis, then SetStressGrid and ShowStresses fill in the component. Two members guard this:
 * filling_ keeps a refill from counting as an entry, and depthFactor_ remembers the unit of the
 * depth shown.
 */
#include "IntStressForm.h"

#include "ChartPlotView.h"
#include "FormTranslation.h"
#include "ModelWindow.h"
#include "IntStressLayers.h"
#include "Parameter.h"
#include "ParameterUnits.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLimit = 1000000;
// These names are the keys by which the series are found again. The result of find is used at
// once, so the constructor must have added every series before a method draws.
const QString kSurface = QStringLiteral("SurfaceSeries"), kProfile = QStringLiteral("ProfileSeries");
const QString kInterface[3] = {QStringLiteral("Interface1Series"), QStringLiteral("Interface2Series"),
                               QStringLiteral("Interface3Series")};

// An index past the end falls back to the last unit: with three entries, index 5 reads entry 2.
// The table must not be empty, as size() - 1 would wrap round. The same holds for the two name
// functions below.
double LengthFactor()
{
    return Parameter::LengthFak[std::min<std::size_t>(Parameter::BasicUnits.iLength, Parameter::LengthFak.size() - 1)];
}
QString LengthName()
{
    return Parameter::LengthUnit[std::min<std::size_t>(Parameter::BasicUnits.iLength,
                                                       Parameter::LengthUnit.size() - 1)];
}
QString StressName()
{
    return Parameter::StressUnit[std::min<std::size_t>(Parameter::BasicUnits.iStress,
                                                       Parameter::StressUnit.size() - 1)];
}

// "#,##0.00#": two decimals at least, three at most.
QString CellText(double v)
{
    // At most one zero is cut: 1.5 gives 1.500 and then 1.50, while 0.1234 gives 0.123 and stays.
    QString s = QLocale::c().toString(v, 'f', 3);
    if (s.endsWith(u'0')) s.chop(1);
    return s;
}

// The grid's value cells: edited with the program's numeric edit, within ±1000000.
class StressDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new TRealEdit(parent);
        e->SetDigits(7);
        e->SetPrecision(3);
        e->SetMinReal(-kLimit);
        e->SetMaxReal(kLimit);
        e->SetWithLimit(true);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cast relies on createEditor, which makes a TRealEdit for every cell of this
        // delegate.
        static_cast<TRealEdit*>(editor)->SetValue(index.data(Qt::EditRole).toDouble());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const double v = static_cast<TRealEdit*>(editor)->Value();
        // NaN is false in both comparisons and would pass the range test alone, hence isfinite. A
        // refused value returns before setData, so the cell keeps its old number and no
        // itemChanged follows.
        if (!std::isfinite(v) || v < -kLimit || v > kLimit) {
            QApplication::beep();
            return;
        }
        model->setData(index, v, Qt::EditRole);
    }
    // Formats without the view's locale, so the cells look the same under each system setting.
    QString displayText(const QVariant& value, const QLocale&) const override { return CellText(value.toDouble()); }
};

QToolButton* Arrow(QWidget* parent, const QString& name, Qt::ArrowType type)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(type);
    b->setAutoRaise(true);
    b->setFixedSize(24, 24);
    return b;
}

}  // namespace

// Creates the controls, lays them out, sets up the chart and makes the connections. The model
// subscription comes last, when everything its handler touches exists.
TIntStressForm::TIntStressForm(QWidget* parent) : QWidget(parent), chart_(new Results::ChartDocument(this))
{
    setObjectName(QStringLiteral("IntStressForm"));
    setWindowTitle(QStringLiteral("Internal stress"));
    setAttribute(Qt::WA_DeleteOnClose);

    StressComboBox = new QComboBox(this);
    StressComboBox->setObjectName(QStringLiteral("StressComboBox"));
    StressComboBox->addItems({QStringLiteral("XX"), QStringLiteral("YY"), QStringLiteral("ZZ"), QStringLiteral("XY"),
                              QStringLiteral("XZ"), QStringLiteral("YZ")});
    // All rows are made once; SetStressGrid hides those the layer stack does not need.
    StressNextGrid = new QTableWidget(IntStressLayers::MaxRows, 3, this);
    StressNextGrid->setObjectName(QStringLiteral("StressNextGrid"));
    StressNextGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Position"), QStringLiteral("Top"), QStringLiteral("Bottom")});
    StressNextGrid->verticalHeader()->setVisible(false);
    StressNextGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The view does not take ownership of a delegate, so the grid is passed as the parent that
    // deletes it.
    StressNextGrid->setItemDelegateForColumn(1, new StressDelegate(StressNextGrid));
    StressNextGrid->setItemDelegateForColumn(2, new StressDelegate(StressNextGrid));
    StressNextGrid->setMinimumHeight(150);
    MaxStressDepthLabel = new QLabel(QStringLiteral("Max. stress depth (µm)"), this);
    MaxStressDepthLabel->setObjectName(QStringLiteral("MaxStressDepthLabel"));
    MaxStressDepthRealEdit = new TRealEdit(this);
    MaxStressDepthRealEdit->setObjectName(QStringLiteral("MaxStressDepthRealEdit"));
    MaxStressDepthRealEdit->SetDigits(4);
    MaxStressDepthRealEdit->SetPrecision(5);
    MaxStressDepthRealEdit->SetMinReal(0);
    MaxStressDepthRealEdit->SetMaxReal(kLimit);
    MaxStressDepthRealEdit->SetWithLimit(true);
    MaxStressDepthRealEdit->SetValue(1);
    AvStressesTitle = new QLabel(QStringLiteral("Defined internal stresses:"), this);
    AvStressesTitle->setObjectName(QStringLiteral("AvStressesTitle"));
    AvStressesLabel = new QLabel(this);
    AvStressesLabel->setObjectName(QStringLiteral("AvStressesLabel"));
    RemoveStressButton = new QPushButton(QStringLiteral("Remove all stresses"), this);
    RemoveStressButton->setObjectName(QStringLiteral("RemoveStressButton"));
    TopZeroButton = new QPushButton(QStringLiteral("Top Zero"), this);
    TopZeroButton->setObjectName(QStringLiteral("TopZeroButton"));
    BottomZeroButton = new QPushButton(QStringLiteral("Bottom Zero"), this);
    BottomZeroButton->setObjectName(QStringLiteral("BottomZeroButton"));
    ShowProfileCheckBox =
        Tools::MakeCheckBox(this, QStringLiteral("ShowProfileCheckBox"), QStringLiteral("Show profile"), true);
    ResultsCheckBox =
        Tools::MakeCheckBox(this, QStringLiteral("ResultsCheckBox"), QStringLiteral("Show layer positions"), true);
    using Control = Tools::FrameControls;
    // Must come before the layout, which places the check boxes and tool buttons named here. They
    // are bound to the chart further down, once frame_ exists.
    const Control controls = Tools::AdoptFrameControls(*this, Control::Print | Control::Compare | Control::Save |
                                                                   Control::PointMarks | Control::Title);
    DirectionPanel = new QWidget(this);
    DirectionPanel->setObjectName(QStringLiteral("DirectionPanel"));
    // ShowStressDirection places the arrows by fixed coordinates within this size. The lowest
    // arrow starts at 84 and is 24 high, so it ends at 108, just above the caption at 112.
    DirectionPanel->setFixedSize(180, 150);
    auto* panelTitle = new QLabel(QStringLiteral("XY Surface stress direction"), DirectionPanel);
    panelTitle->setObjectName(QStringLiteral("DirectionLabel"));
    panelTitle->setGeometry(0, 112, 180, 36);
    panelTitle->setWordWrap(true);
    LeftSpeedButton = Arrow(DirectionPanel, QStringLiteral("LeftSpeedButton"), Qt::LeftArrow);
    RightSpeedButton = Arrow(DirectionPanel, QStringLiteral("RightSpeedButton"), Qt::RightArrow);
    UpSpeedButton = Arrow(DirectionPanel, QStringLiteral("UpSpeedButton"), Qt::UpArrow);
    DownSpeedButton = Arrow(DirectionPanel, QStringLiteral("DownSpeedButton"), Qt::DownArrow);
    Chart1 = new Results::ChartPlotView(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setMinimumSize(420, 360);

    auto* side = new QGridLayout;
    // The row number is raised with the last widget of a row, so a label and its field share one.
    // After the last widget it names an empty row, which takes the spare height.
    int row = 0;
    side->addWidget(StressComboBox, row++, 0, 1, 3);
    side->addWidget(StressNextGrid, row++, 0, 1, 3);
    side->addWidget(MaxStressDepthLabel, row, 0, 1, 2);
    side->addWidget(MaxStressDepthRealEdit, row++, 2);
    side->addWidget(AvStressesTitle, row, 0, 1, 2);
    side->addWidget(AvStressesLabel, row++, 2);
    side->addWidget(RemoveStressButton, row++, 0, 1, 3);
    side->addWidget(TopZeroButton, row, 0);
    side->addWidget(BottomZeroButton, row++, 1);
    side->addWidget(ShowProfileCheckBox, row++, 0, 1, 3);
    side->addWidget(ResultsCheckBox, row++, 0, 1, 3);
    side->addWidget(PointMarks, row++, 0, 1, 3);
    side->addWidget(WithTitle, row++, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {PrintGraphButton, CopyCompareButton, SaveGraphButton}) buttons->addWidget(b);
    side->addLayout(buttons, row++, 0, 1, 3);
    side->addWidget(DirectionPanel, row++, 0, 1, 3, Qt::AlignHCenter);
    side->setRowStretch(row, 1);
    auto* main = new QHBoxLayout(this);
    main->addLayout(side);
    main->addWidget(Chart1, 1);

    chart_->update([](Results::ChartModel& m) {
        m.title.lines = {QStringLiteral("- Compressive       + Tensile")};
        m.legend.visible = false;
        m.foot.visible = false;
        Results::Axis& depth = m.axis(Results::LeftAxis);
        // Depth grows downwards, with the surface at the top. Automatic scaling is off because
        // ShowLayers sets the range from the layer stack.
        depth.inverted = true;
        depth.automatic = false;
        using Results::SeriesKind;
        Results::Series& s = m.add(SeriesKind::FastLine, kSurface, QStringLiteral("Surface"));
        s.color = Qt::blue, s.penWidth = 2;
        // Three interface lines are made in advance and stay inactive until ShowLayers gives them
        // positions.
        for (int k = 0; k < 3; ++k) {
            Results::Series& i = m.add(SeriesKind::FastLine, kInterface[k], QStringLiteral("Interface %1").arg(k + 1));
            i.color = QColor(255, 0, 128), i.penWidth = 2, i.active = false;
        }
        Results::Series& p = m.add(SeriesKind::Line, kProfile, QStringLiteral("Stress profile"));
        p.penWidth = 2, p.marksVisible = true, p.markWidth = p.markHeight = 5;
    });
    Chart1->setDocument(chart_);
    frame_ = new Tools::ChartWindowFrame(this, chart_, Chart1, {true, {kProfile}});
    frame_->bindControls(controls);
    // The filter sees the plot's mouse events before the plot does, which lets a drag of a profile
    // point take them over.
    Chart1->plot()->installEventFilter(this);
    Chart1->plot()->setCursor(Qt::PointingHandCursor);

    connect(StressComboBox, &QComboBox::currentIndexChanged, this, [this] {
        SetStressGrid();
        ShowStresses();
    });
    // SetStressGrid changes items too; just changes made outside it are stored.
    connect(StressNextGrid, &QTableWidget::itemChanged, this, [this] {
        if (!filling_) StressNextGridExit();
    });
    connect(MaxStressDepthRealEdit, &TRealEdit::Committed, this, [this] {
        // DepthEdit turns the shown number back into the model's unit before it is stored.
        Parameter::EditModel(Parameter::Change::IntStresses, [this] { Parameter::MaxIntStressDepth = DepthEdit(); });
        ShowStresses();
        chart_->update([](Results::ChartModel& m) {
            // Leaves a tenth of the depth free at the bottom: a depth of 10 with a length factor
            // of 1 ends the axis at 11.
            m.axis(Results::LeftAxis).maximum = 1.1 * Parameter::MaxIntStressDepth * LengthFactor();
        });
    });
    connect(RemoveStressButton, &QPushButton::clicked, this, [this] {
        // The edit object lives to the end of the handler, so the redrawing below still takes
        // place within the edit. The two handlers that follow do the same.
        const Parameter::ModelDocument::Edit edit(Parameter::Change::IntStresses);
        IntStressLayers::RemoveAll(Parameter::CurrentModel());
        CheckAvailableStresses();
        SetStressGrid();
        ShowStresses();
    });
    connect(TopZeroButton, &QPushButton::clicked, this, [this] {
        const Parameter::ModelDocument::Edit edit(Parameter::Change::IntStresses);
        IntStressLayers::ZeroTop(Parameter::CurrentModel(), Component());
        SetStressGrid();
        ShowStresses();
    });
    connect(BottomZeroButton, &QPushButton::clicked, this, [this] {
        const Parameter::ModelDocument::Edit edit(Parameter::Change::IntStresses);
        IntStressLayers::ZeroBottom(Parameter::CurrentModel(), Component());
        SetStressGrid();
        ShowStresses();
    });
    connect(ShowProfileCheckBox, &QCheckBox::toggled, this,
            [this](bool on) { chart_->update([&](Results::ChartModel& m) { m.find(kProfile)->active = on; }); });
    connect(ResultsCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        chart_->update([&](Results::ChartModel& m) {
            // A line is shown only for an interface that exists: with two layers k = 0 and k = 1
            // follow the box, and the third line stays off.
            for (int k = 0; k < 3; ++k) m.find(kInterface[k])->active = on && k < Parameter::schichten;
        });
    });

    // Layers, units, intrinsic stresses and language reach the window from the model. The depth
    // edit starts from the model's depth, and a model read anew brings its own: the page's layers
    // are laid out from the edit, which would otherwise write its old depth back.
    SetDepthEdit(Parameter::MaxIntStressDepth);
    using Parameter::Change;
    // Change::IntStresses is not in the mask. This window announces its own edits under that flag,
    // so they do not call the handler again.
    new TModelSubscription(this,
                           Change::Layers | Change::Units | Change::Language | Change::Replaced,
                           [this](Parameter::Changes what) {
                               if (what & Change::Replaced) SetDepthEdit(Parameter::MaxIntStressDepth);
                               if (what & Change::Language)
                                   RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
                               // Runs after the translation, which may have replaced the captions
                               // that carry the unit, and before ShowLayers, which reads the depth
                               // edit.
                               if (what & (Change::Units | Change::Language | Change::Replaced)) UpdateUnits();
                               ShowLayers();
                               SetStressGrid();
                               ShowStresses();
                           });
}

TIntStressForm::~TIntStressForm() = default;

// Index of the shown component in the order of the box, from 0 for XX to 5 for YZ. With nothing
// selected the box reports -1, which counts as XX.
int TIntStressForm::Component() const { return std::clamp(StressComboBox->currentIndex(), 0, 5); }

// Brings the whole window up to date before it appears. The depth edit is set from the model first
// because ShowLayers passes the edit's depth on to the model's layers.
void TIntStressForm::showEvent(QShowEvent* e)
{
    if (StressComboBox->currentIndex() < 0) StressComboBox->setCurrentIndex(0);
    SetDepthEdit(Parameter::MaxIntStressDepth);
    UpdateUnits();
    ShowLayers();
    SetStressGrid();
    ShowStresses();
    QWidget::showEvent(e);
}

void TIntStressForm::UpdateUnits()
{
    using namespace RessourceStringUnit;
    const QString stress = StressName();
    chart_->update([&](Results::ChartModel& m) {
        m.axis(Results::BottomAxis).title = AllResults_Stress + QStringLiteral(" (") + stress + u')';
        m.axis(Results::LeftAxis).title = AllResults_h + QStringLiteral(" (") + LengthName() + u')';
    });
    StressNextGrid->setHorizontalHeaderLabels({QStringLiteral("Position"),
                                               IntStress_Top + QStringLiteral(" (") + stress + u')',
                                               IntStress_Bottom + QStringLiteral(" (") + stress + u')'});
    // The depth edit shows the same depth in the new unit, which its label names.
    QString caption = MaxStressDepthLabel->text();
    // Matches the unit in brackets at the end of the caption. "Max. stress depth (µm)" is cut back
    // to "Max. stress depth" before the new unit is added; without this the units would pile up
    // with each change.
    static const QRegularExpression unitInCaption(QStringLiteral("\\([^()]*\\)\\s*$"));
    caption.replace(unitInCaption, QString());
    MaxStressDepthLabel->setText(caption.trimmed() + QStringLiteral(" (") + LengthName() + u')');
    // The argument is read with the old factor, and SetDepthEdit then takes the new one. A depth
    // of 2 shown as 2 at factor 1 is read as 2 and shown as 2000 at factor 1000.
    SetDepthEdit(DepthEdit());
}

// Divides by the factor the number was written with, not by LengthFactor(), which may already
// belong to a newly chosen unit. SetDepthEdit must have run once before.
double TIntStressForm::DepthEdit() const { return MaxStressDepthRealEdit->Value() / depthFactor_; }

// Takes a depth in the model's unit and records the factor used to show it. Factor and value have
// to change together, or DepthEdit returns a wrong depth.
void TIntStressForm::SetDepthEdit(double depth)
{
    depthFactor_ = LengthFactor();
    // The limit is scaled as well and set before the value, so a large number in a small unit is
    // not held against the limit of the previous unit.
    MaxStressDepthRealEdit->SetMaxReal(kLimit * depthFactor_);
    MaxStressDepthRealEdit->SetValue(depth * depthFactor_);
}

// Fills the grid from the model for the selected component, then refreshes the list of defined
// stresses and the direction arrows.
void TIntStressForm::SetStressGrid()
{
    using namespace RessourceStringUnit;
    const Parameter::Model& m = Parameter::CurrentModel();
    const std::vector<IntStressLayers::TRow> rows = IntStressLayers::GridRows(m, Component());
    // setItem makes the table emit itemChanged. Without this flag the first new cell would call
    // StressNextGridExit, which would store a half-filled grid in the model.
    filling_ = true;
    for (int i = 0; i < IntStressLayers::MaxRows; ++i) {
        const bool used = i < int(rows.size());
        StressNextGrid->setRowHidden(i, !used);
        if (!used) continue;
        // Row 0 is the substrate and row schichten the top layer. With three layers the rows read
        // substrate, layer 1, layer 2, top layer. The substrate is tested first, so without layers
        // the single row is still named as such.
        const QString name = i == 0             ? AllResults_Sub
                             : i == m.schichten ? Main_Toplayer
                                                : AllResults_Schicht + u' ' + QString::number(i);
        auto* pos = new QTableWidgetItem(name);
        // Enabled but neither selectable nor editable, so the name column cannot be changed. The
        // table owns the items and deletes the one that setItem replaces.
        pos->setFlags(Qt::ItemIsEnabled);
        StressNextGrid->setItem(i, 0, pos);
        for (int c = 1; c <= 2; ++c) {
            auto* item = new QTableWidgetItem;
            item->setData(Qt::EditRole, c == 1 ? rows[std::size_t(i)].top : rows[std::size_t(i)].bottom);
            // The bottom cell of the substrate takes no entry, yet its value is still read back
            // with the other rows.
            if (i == 0 && c == 2) item->setFlags(Qt::NoItemFlags);
            StressNextGrid->setItem(i, c, item);
        }
    }
    filling_ = false;
    CheckAvailableStresses();
    ShowStressDirection();
}

// Stores the whole visible grid after a change to one cell. The grid is not refilled here, so the
// item whose change is being signalled is not deleted meanwhile.
void TIntStressForm::StressNextGridExit()
{
    const Parameter::ModelDocument::Edit edit(Parameter::Change::IntStresses);
    std::vector<IntStressLayers::TRow> rows;
    // Stops at the first hidden row, which relies on SetStressGrid keeping the used rows together
    // from the top.
    for (int i = 0; i < IntStressLayers::MaxRows && !StressNextGrid->isRowHidden(i); ++i) {
        const QTableWidgetItem* top = StressNextGrid->item(i, 1);
        const QTableWidgetItem* bottom = StressNextGrid->item(i, 2);
        // A cell without an item counts as 0.
        rows.push_back(
            {top ? top->data(Qt::EditRole).toDouble() : 0, bottom ? bottom->data(Qt::EditRole).toDouble() : 0});
    }
    IntStressLayers::StoreGridRows(Parameter::CurrentModel(), Component(), rows);
    ShowStresses();
    CheckAvailableStresses();
    ShowStressDirection();
}

void TIntStressForm::ShowLayers()
{
    // The depth of the substrate's stresses follows the layer stack.
    IntStressLayers::TLayerExtent e;
    // The lambda fills e by reference and e is read right after, so the edit has to be carried out
    // before EditModel returns.
    Parameter::EditModel(Parameter::Change::IntStresses,
                         [&] { e = IntStressLayers::ShowLayers(Parameter::CurrentModel(), DepthEdit()); });
    // The layout may give back another depth than the one passed in; the edit then shows that one.
    SetDepthEdit(e.depthEdit);
    const double sf = IntStressLayers::StressFactor(Parameter::CurrentModel()), lf = LengthFactor();
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* s = m.find(kSurface);
        s->clear();
        // The line reaches one stress unit beyond the extremes on both sides, before scaling.
        // Stresses from -200 to 300 give -201 to 301, and with no stress at all the line still
        // runs from -1 to 1 and stays visible.
        s->add((e.MinStress - 1) * sf, 0);
        s->add((e.MaxStress + 1) * sf, 0);
        for (int k = 0; k < 3; ++k) {
            Results::Series* i = m.find(kInterface[k]);
            // Cleared even when no position follows, so a line of a removed layer does not remain.
            i->clear();
            if (std::size_t(k) < e.interfaces.size()) {
                i->add((e.MinStress - 1) * sf, e.interfaces[std::size_t(k)] * lf);
                i->add((e.MaxStress + 1) * sf, e.interfaces[std::size_t(k)] * lf);
            }
            i->active = k < Parameter::schichten && std::size_t(k) < e.interfaces.size();
        }
        Results::Axis& depth = m.axis(Results::LeftAxis);
        depth.automatic = false;
        depth.minimum = e.axisMin * lf;
        depth.maximum = e.axisMax * lf;
    });
}

// Rebuilds the profile of the selected component from the model, already scaled to the display
// units for stress and length. Points moved in the chart but not yet stored are replaced by this.
void TIntStressForm::ShowStresses()
{
    const Parameter::Model& model = Parameter::CurrentModel();
    const auto points =
        IntStressLayers::ProfilePoints(model, Component(), IntStressLayers::StressFactor(model), LengthFactor());
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* p = m.find(kProfile);
        p->clear();
        for (const auto& pt : points) p->add(pt.x, pt.y);
        p->active = ShowProfileCheckBox->isChecked();
    });
}

void TIntStressForm::CheckAvailableStresses()
{
    // The main window's label follows the announcement.
    Parameter::EditModel(Parameter::Change::IntStresses, [this] {
        AvStressesLabel->setText(IntStressLayers::CheckAvailableStresses(Parameter::CurrentModel()));
    });
}

// Shows the in-plane stress of the top layer by arrows, whichever component is selected. A
// component that is exactly zero hides its pair.
void TIntStressForm::ShowStressDirection()
{
    const Parameter::Model& m = Parameter::CurrentModel();
    // Limited to the last entry: with three layers but two entries, entry 1 is used. An empty list
    // gives -1, both stresses count as 0 and all arrows are hidden.
    const int top = std::min<int>(m.schichten, int(m.IntStress.size()) - 1);
    const double xx = top >= 0 ? m.IntStress[std::size_t(top)].XX[0] : 0;
    const double yy = top >= 0 ? m.IntStress[std::size_t(top)].YY[0] : 0;
    const bool horizontal = xx != 0, vertical = yy != 0;
    LeftSpeedButton->setVisible(horizontal);
    RightSpeedButton->setVisible(horizontal);
    UpSpeedButton->setVisible(vertical);
    DownSpeedButton->setVisible(vertical);
    // Tension points outwards, compression inwards.
    LeftSpeedButton->move(xx >= 0 ? 6 : 86, 44);
    // The arrows swap places and keep their shape. For XX = -50 the left-pointing arrow stands at
    // 86 and the right-pointing one at 6, so both point to the middle.
    RightSpeedButton->move(xx >= 0 ? 86 : 6, 44);
    UpSpeedButton->move(46, yy >= 0 ? 4 : 84);
    DownSpeedButton->move(46, yy >= 0 ? 84 : 4);
}

// Writes the profile as it stands in the chart to the model, then draws grid and profile from what
// was stored.
void TIntStressForm::StoreDraggedProfile()
{
    const Results::Series* p = chart_->model().find(kProfile);
    std::vector<IntStressLayers::TPoint> points;
    // Copied first, because ShowStresses clears this series further down.
    for (std::size_t k = 0; k < p->x.size(); ++k) points.push_back({p->x[k], p->y[k]});
    const Parameter::ModelDocument::Edit edit(Parameter::Change::IntStresses);
    Parameter::Model& m = Parameter::CurrentModel();
    IntStressLayers::StoreProfile(m, Component(), points, IntStressLayers::StressFactor(m));
    SetStressGrid();
    ShowStresses();
}

// Lets the user drag profile points sideways: a press picks a point, moves shift it in the chart
// alone, and the release stores the profile. Events used for a drag return true and do not reach
// the plot; the others go on as usual.
bool TIntStressForm::eventFilter(QObject* watched, QEvent* event)
{
    QCustomPlot* plot = Chart1->plot();
    if (watched != plot) return QWidget::eventFilter(watched, event);
    const Results::Series* p = chart_->model().find(kProfile);
    if (event->type() == QEvent::MouseButtonPress && p->active) {
        const QPointF pos = static_cast<QMouseEvent*>(event)->position();
        // Squared distance in pixels, so a point must lie less than 10 pixels away. Offsets of 6
        // and 7 give 85 and are picked; 8 and 8 give 128 and are not. Of several points in reach
        // the nearest wins, and on a tie the first.
        double best = 10 * 10;
        dragged_ = -1;
        // The last point of the profile cannot be picked. Written as k + 1 < size because size - 1
        // would wrap round for an empty series.
        for (std::size_t k = 0; k + 1 < p->x.size(); ++k) {
            const double dx = plot->xAxis->coordToPixel(p->x[k]) - pos.x();
            const double dy = plot->yAxis->coordToPixel(p->y[k]) - pos.y();
            if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, dragged_ = int(k);
        }
        return dragged_ >= 0;
    }
    if (event->type() == QEvent::MouseMove && dragged_ >= 0) {
        // Only the horizontal position is used, so a drag changes the stress and leaves the depth
        // of the point alone.
        const double x = plot->xAxis->pixelToCoord(static_cast<QMouseEvent*>(event)->position().x());
        chart_->update([&](Results::ChartModel& m) { m.find(kProfile)->x[std::size_t(dragged_)] = x; });
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && dragged_ >= 0) {
        // The drag is ended before storing, so a mouse move handled during the redraw cannot shift
        // a point of the rebuilt profile.
        dragged_ = -1;
        StoreDraggedProfile();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

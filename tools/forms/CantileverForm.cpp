/*
 * Shows the resonance frequencies of a coated strip as text, as a table column and as curves over
 * the layer thickness. The constructor builds the controls, the chart with its three series and
 * the subscription that keeps the window in step with the model. Calculating stores the
 * frequencies in the model and prints them from there, which then allows one transfer of that
 * result into the shared result table. The thickness curves are computed separately from the
 * current model and need no earlier calculation. Chart edits go through chart_->update, and the
 * series are found again by the names in kSeries.
 */
#include "CantileverForm.h"

#include "Cantilever.h"
#include "CantileverSweep.h"
#include "ChartPlotView.h"
#include "FormTranslation.h"
#include "ModelWindow.h"
#include "NumberFormat.h"
#include "Parameter.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"
#include "SingleData.h"
#include "ToolWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// These names are the keys of the chart series: the constructor adds the series under them, and
// the check boxes, the frame and the thickness curves look them up by the same strings.
const QString kSeries[3] = {QStringLiteral("Series1"), QStringLiteral("Series2"), QStringLiteral("Series3")};

// The range 1 to 7 bounds the numbers ShowThicknessResponseClick hands to the sweep, so no further
// check is made there.
QSpinBox* Spin(QWidget* parent, const QString& name, int value)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(1, 7);
    s->setValue(value);
    return s;
}

// The fixed sketch beside the chart: the strip clamped at its left end in side view, with length
// L, thickness d, the coatings on its upper face and the bending across the thickness (X); beside
// it the cross-section, width b, and the bending across the width (Y).
QPixmap CantileverSketch()
{
    // The pixmap holds 520 x 240 pixels, but with the ratio set before the painter opens, all
    // coordinates below are in the 260 x 120 logical area.
    const qreal dpr = 2;
    QPixmap pix(QSize(260, 120) * dpr);
    pix.setDevicePixelRatio(dpr);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPointSize(9);
    f.setItalic(true);
    p.setFont(f);
    const QColor substrate(190, 200, 215), coating(230, 150, 60), ink(40, 40, 40);

    // Clamp: a hatched block.
    const QRectF clamp(8, 22, 22, 70);
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(225, 225, 225));
    p.drawRect(clamp);
    p.save();
    p.setClipRect(clamp);
    // Each stroke rises at 45 degrees, as it runs as far sideways as the clamp is high. Starting
    // one height left of the block (8 - 70 = -62) fills its upper left corner too, and the clip
    // cuts off what sticks out.
    for (qreal x = clamp.left() - clamp.height(); x < clamp.right(); x += 7)
        p.drawLine(QPointF(x, clamp.bottom()), QPointF(x + clamp.height(), clamp.top()));
    // Lifts the clip again; otherwise everything drawn to the right of the clamp would be cut
    // away.
    p.restore();

    // The strip in side view: substrate and coating on its upper face.
    const qreal left = clamp.right(), right = 168, top = 50, coat = 5, thick = 12;
    p.setBrush(coating);
    p.drawRect(QRectF(left, top, right - left, coat));
    p.setBrush(substrate);
    p.drawRect(QRectF(left, top + coat, right - left, thick));
    // The first bending mode across the thickness, dashed.
    QPainterPath bent;
    // The first control point lies at the height of the start point, so the curve leaves the clamp
    // horizontally, as a clamped end demands. It starts at mid substrate (y = 61) and ends at y =
    // 36, which is upwards because y grows downwards.
    bent.moveTo(left, top + coat + thick / 2);
    bent.cubicTo(left + 60, top + coat + thick / 2, right - 40, top + 2, right, top - 14);
    p.setPen(QPen(ink, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bent);

    // Draws a line with a filled head at b, and one at a as well when both is set. The lower bound
    // of 1 on the length avoids a division by zero when the two points coincide.
    auto arrow = [&](QPointF a, QPointF b, bool both) {
        p.setPen(QPen(ink, 1));
        p.drawLine(a, b);
        const QPointF d = (b - a) / std::max<qreal>(1, std::hypot(b.x() - a.x(), b.y() - a.y()));
        // The direction turned by a right angle; it spreads the base of the head 3 units to each
        // side, 6 units behind the tip.
        const QPointF n(-d.y(), d.x());
        auto head = [&](QPointF tip, QPointF dir) {
            p.setBrush(ink);
            p.drawPolygon(QPolygonF{tip, tip - 6 * dir + 3 * n, tip - 6 * dir - 3 * n});
            p.setBrush(Qt::NoBrush);
        };
        head(b, d);
        if (both) head(a, -d);
    };
    // Length below the strip, thickness at its free end, X at the free end.
    const qreal below = top + coat + thick + 14;
    // Dimension lines of the side view and the cross-section share the height below = 50 + 5 + 12
    // + 14 = 81, so L and b stand level.
    arrow(QPointF(left, below), QPointF(right, below), true);
    p.drawText(QRectF(left, below, right - left, 16), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("L"));
    arrow(QPointF(right + 8, top), QPointF(right + 8, top + coat + thick), true);
    p.drawText(QPointF(right + 12, top + coat + thick / 2 + 4), QStringLiteral("d"));
    arrow(QPointF(right - 14, top + 6), QPointF(right - 14, top - 22), false);
    p.drawText(QPointF(right - 26, top - 14), QStringLiteral("X"));

    // Cross-section: width b, coating on top, bending across the width (Y).
    const QRectF section(198, top, 46, coat + thick);
    p.setPen(QPen(ink, 1));
    p.setBrush(coating);
    p.drawRect(QRectF(section.left(), section.top(), section.width(), coat));
    p.setBrush(substrate);
    p.drawRect(QRectF(section.left(), section.top() + coat, section.width(), thick));
    arrow(QPointF(section.left(), below), QPointF(section.right(), below), true);
    p.drawText(QRectF(section.left(), below, section.width(), 16), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("b"));
    arrow(QPointF(section.center().x(), top - 12), QPointF(section.right() + 8, top - 12), false);
    p.drawText(QPointF(section.right() - 4, top - 18), QStringLiteral("Y"));
    return pix;
}

}  // namespace

TCantileverForm::TCantileverForm(QWidget* parent) : QWidget(parent), chart_(new Results::ChartDocument(this))
{
    setObjectName(QStringLiteral("CantileverForm"));
    setWindowTitle(QStringLiteral("Resonance frequencies of cantilevers"));
    setAttribute(Qt::WA_DeleteOnClose);

    CalcLoesungButton = new QPushButton(QStringLiteral("Calculate Resonances"), this);
    CalcLoesungButton->setObjectName(QStringLiteral("CalcLoesungButton"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    AddSpeedButton = Tools::MakeSpeedButton(this, QStringLiteral("AddSpeedButton"), 0, QString());
    AddSpeedButton->setText(QStringLiteral("Add to table"));
    // Stays hidden until a calculation has produced something to add; CalcLoesungButtonClick shows
    // it.
    AddSpeedButton->setVisible(false);
    ShowThicknessResponse = new QPushButton(QStringLiteral("Thickness Dependence"), this);
    ShowThicknessResponse->setObjectName(QStringLiteral("ShowThicknessResponse"));
    ShowThicknessResponse->setVisible(false);
    DirectionRadioGroup =
        new Tools::RadioGroup(QStringLiteral("DirectionRadioGroup"), QStringLiteral("Show oscillation direction"),
                              {QStringLiteral("X"), QStringLiteral("Y")}, 2, this);
    // Appears only after the first thickness curves, which are therefore computed with the group's
    // initial selection.
    DirectionRadioGroup->setVisible(false);
    F1SpinEdit = Spin(this, QStringLiteral("F1SpinEdit"), 1);
    F2SpinEdit = Spin(this, QStringLiteral("F2SpinEdit"), 2);
    F3SpinEdit = Spin(this, QStringLiteral("F3SpinEdit"), 3);
    F1CheckBox = Tools::MakeCheckBox(this, QStringLiteral("F1CheckBox"), QStringLiteral("Show frequency"), true);
    F2CheckBox = Tools::MakeCheckBox(this, QStringLiteral("F2CheckBox"), QStringLiteral("Show frequency"), false);
    F3CheckBox = Tools::MakeCheckBox(this, QStringLiteral("F3CheckBox"), QStringLiteral("Show frequency"), false);
    const Tools::FrameControls controls = Tools::AdoptFrameControls(*this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(CantileverSketch());
    Image1->setAlignment(Qt::AlignCenter);
    Chart1 = new Results::ChartPlotView(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setMinimumSize(420, 320);

    auto* grid = new QGridLayout(this);
    // Counts the rows while the left columns fill up. The chart has to be added last, because it
    // spans the final count, here 13 rows, beside all the controls.
    int row = 0;
    grid->addWidget(CalcLoesungButton, row++, 0, 1, 2);
    grid->addWidget(Memo1, row++, 0, 1, 2);
    grid->addWidget(AddSpeedButton, row++, 0, 1, 2);
    grid->addWidget(ShowThicknessResponse, row++, 0, 1, 2);
    grid->addWidget(DirectionRadioGroup, row++, 0, 1, 2);
    for (auto [spin, box] : {std::pair{F1SpinEdit, F1CheckBox}, {F2SpinEdit, F2CheckBox}, {F3SpinEdit, F3CheckBox}}) {
        grid->addWidget(spin, row, 0);
        grid->addWidget(box, row++, 1);
    }
    grid->addWidget(PointMarks, row++, 0, 1, 2);
    grid->addWidget(WithTitle, row++, 0, 1, 2);
    grid->addWidget(WithFoot, row++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {PrintGraphButton, CopyCompareButton, SaveGraphButton, SpeedButton1}) buttons->addWidget(b);
    grid->addLayout(buttons, row++, 0, 1, 2);
    grid->addWidget(Image1, row++, 0, 1, 2);
    grid->addWidget(Chart1, 0, 2, row, 1);
    grid->setColumnStretch(2, 1);

    chart_->update([](Results::ChartModel& m) {
        m.title.lines = {QStringLiteral("Resonance frequencies")};
        m.legend.visible = false;
        m.foot.visible = false;
        m.axis(Results::BottomAxis).title = QStringLiteral("Absolute layer thickness (µm)");
        m.axis(Results::LeftAxis).title = QStringLiteral("Resonance frequency (Hz)");
        const QColor colors[3] = {Qt::black, Qt::blue, Qt::red};
        for (int i = 0; i < 3; ++i) {
            Results::Series& s =
                m.add(Results::SeriesKind::Line, kSeries[i], QStringLiteral("Resonance %1").arg(i + 1));
            s.color = colors[i];
            // Must agree with the initial states of the check boxes above, only the first of which
            // is ticked: their toggled signal reports later changes, not the starting state.
            s.active = i == 0;
            s.marksVisible = true;
            s.markWidth = s.markHeight = 3;
        }
    });
    Chart1->setDocument(chart_);
    // The frame is given the series names, so it is created after the series have been added, and
    // the controls are bound once it exists.
    frame_ = new Tools::ChartWindowFrame(this, chart_, Chart1, {false, {kSeries[0], kSeries[1], kSeries[2]}});
    frame_->bindControls(controls);
    int i = 0;
    for (QCheckBox* box : {F1CheckBox, F2CheckBox, F3CheckBox}) {
        // The index is captured by value, so each box keeps its own series; a reference would
        // point to a local variable that is gone when the constructor returns.
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            chart_->update([&](Results::ChartModel& m) { m.find(kSeries[i])->active = on; });
        });
        ++i;
    }
    connect(CalcLoesungButton, &QPushButton::clicked, this, &TCantileverForm::CalcLoesungButtonClick);
    connect(AddSpeedButton, &QToolButton::clicked, this, &TCantileverForm::AddSpeedButtonClick);
    connect(ShowThicknessResponse, &QPushButton::clicked, this, &TCantileverForm::ShowThicknessResponseClick);

    // Layers, materials, units and language reach the window from the model.
    using Parameter::Change;
    // Any of these changes refreshes both the button and the foot line. SolverResult is not in the
    // mask, so storing the frequencies does not by itself request a refresh; the click handler
    // sets the foot line on its own.
    new TModelSubscription(this,
                           Change::Layers | Change::Cantilever | Change::Materials | Change::Units | Change::Language |
                               Change::Replaced,
                           [this](Parameter::Changes what) {
                               if (what & Change::Language)
                                   RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
                               UpdateLayers();
                               SetFooter();
                           });
    UpdateLayers();
    SetFooter();
}

TCantileverForm::~TCantileverForm()
{
    frame_->release();  // before the controls and the chart view go
}


// Looks only at the number of coatings. If all of them have zero thickness the button stays
// visible, and the click handler returns without drawing.
void TCantileverForm::UpdateLayers() { ShowThicknessResponse->setVisible(Parameter::schichten > 0); }

void TCantileverForm::SetFooter()
{
    const QString line = Cantilever::StackText(Parameter::CurrentModel());
    // Visibility is taken from the check box each time, so a model change renews the text without
    // overriding the user's choice. It also replaces the hidden state the constructor gave the
    // foot.
    const bool visible = WithFoot->isChecked();
    chart_->update([&](Results::ChartModel& cm) {
        cm.foot.lines = {line};
        cm.foot.visible = visible;
    });
}

void TCantileverForm::CalcLoesungButtonClick()
{
    SetFooter();
    // The frequencies found are the model's, announced as what a calculation writes back.
    Parameter::EditModel(Parameter::Change::SolverResult, [] { Calculations::CalcResonanceFrequencies(); });
    // Reads the frequencies back from the model, so this has to follow the edit above.
    Memo1->setPlainText(Cantilever::FrequencyLines(Parameter::ResultHeader, Parameter::CurrentModel().Fres,
                                                   Parameter::LocalFormat.DecimalSeparator)
                            .join(u'\n'));
    // Shown again after every calculation and hidden after adding, so each result goes into the
    // table once.
    AddSpeedButton->setVisible(true);
}

// Appends the current result as one more column of the shared table. ResultArray is stored by
// rows, so every row grows by one value, and ResLines counts the columns.
void TCantileverForm::AddSpeedButtonClick()
{
    TSingleDataForm* table = SingleData::ShowTable();
    const std::vector<double> line = Cantilever::TableLine(Parameter::ResultHeader, Parameter::CurrentModel());
    const std::size_t rows = std::size_t(std::max(Parameter::MaxResultNo, 0));
    // Takes the larger of the table's row count and the new column's length, so neither is cut
    // short; a negative MaxResultNo counts as 0. With 3 rows and a line of 5 values, 5 rows
    // result.
    Parameter::ResultArray.resize(std::max(rows, line.size()));
    for (std::size_t r = 0; r < Parameter::ResultArray.size(); ++r) {
        std::vector<double>& q = Parameter::ResultArray[r];
        // Brings the row to exactly the old column count first, so the new value lands at index
        // ResLines in every row. With ResLines = 2, a newly made row becomes 0, 0, value.
        q.resize(std::size_t(Parameter::ResLines), 0.0);
        q.push_back(r < line.size() ? line[r] : 0.0);
    }
    // Raised only after the loop, which needs the old count for its padding, and before the table
    // is told the new one.
    ++Parameter::ResLines;
    table->SetResultCells(Parameter::ResLines);
    AddSpeedButton->setVisible(false);
}

void TCantileverForm::ShowThicknessResponseClick()
{
    // Without a coating there is no thickness to grow (the button is then hidden as well).
    const Parameter::Model& model = Parameter::CurrentModel();
    // Adds the coatings only; the sum starts at index 1 and stops early if the thickness list is
    // shorter than the layer count.
    double total = 0;
    for (int k = 1; k <= model.schichten && std::size_t(k) < model.Dicken.size(); ++k)
        total += model.Dicken[std::size_t(k)];
    // Written as a negation so that a NaN total is turned away as well.
    if (model.schichten < 1 || !(total > 0)) return;
    SetFooter();
    const Cantilever::TThicknessResponse r = Cantilever::ThicknessResponse(
        Parameter::CurrentModel(), {F1SpinEdit->value(), F2SpinEdit->value(), F3SpinEdit->value()},
        DirectionRadioGroup->itemIndex());
    // All three curves share the thickness values r.d and are filled even when their box is
    // unticked, so ticking it later shows the curve without a new sweep.
    chart_->update([&](Results::ChartModel& m) {
        for (int s = 0; s < 3; ++s) {
            Results::Series* series = m.find(kSeries[s]);
            series->x = r.d;
            series->y = r.f[std::size_t(s)];
        }
    });
    // A changed direction or spin value takes effect at the next click, when the sweep reads them
    // again.
    DirectionRadioGroup->setVisible(true);
}

/*
 * Handles the user's input in the graph window and turns it into changes of the model or the
 * chart. Handlers for mode, plane, position and levels change the model within a ModelDocument
 * edit or through EditModel, while display options go straight into the chart through
 * document_->update. Mode, plane and position handlers do nothing while a run is on. The strength
 * overlay is built from the span of the series already drawn, so it needs a filled chart. Mouse
 * moves leave a snapped point in Rcur, Fcur and Zcur, which the pop-up menu later sends to the
 * result table.
 */
#include "GraphWindow.h"

#include "ChartPlotView.h"
#include "LayerExtrema.h"
#include "LevelsForm.h"
#include "MapDecorations.h"
#include "ModelDocument.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "SingleData.h"
#include "StrengthLimits.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

// The graph window's controls: mode, plane and position, step size, levels, the strength overlay,
// interfaces, the chart's display options and the measuring cursor.

using namespace Parameter;


// Adds the controls made in code to a window that is already partly built: Panel5 with its layout,
// ShowLimits, StepSizeRealEdit and plotView_ must exist before this call.
void TGraphForm::buildControls(QWidget* side, QVBoxLayout* col)
{
    auto* boxes = side->findChild<QWidget*>(QStringLiteral("Panel5"));
    auto box = [&](const char* name, const char* text, const char* hint) {
        auto* b = new QCheckBox(QLatin1String(text), boxes);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(hint));
        boxes->layout()->addWidget(b);
        return b;
    };
    WhiteCheckBox = box("WhiteCheckBox", "White bgd.", "White background for outer region of chart");
    FrameCheckBox = box("FrameCheckBox", "Frame", "Show shaded colours or grid lines");
    connect(WhiteCheckBox, &QCheckBox::clicked, this, &TGraphForm::WhiteCheckBoxClick);
    connect(FrameCheckBox, &QCheckBox::clicked, this, &TGraphForm::FrameCheckBoxClick);
    connect(ShowLimits, &QCheckBox::clicked, this, &TGraphForm::ShowLimitsClick);
    // A typed step size counts when the edit is left.
    connect(StepSizeRealEdit, &TRealEdit::Committed, this, &TGraphForm::StepSizeRealEditExit);

    Panel3 = new QWidget(side);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* grid = new QGridLayout(Panel3);
    grid->setContentsMargins(0, 0, 0, 0);
    ExtremaButton = new QPushButton(QStringLiteral("Find min./max."), Panel3);
    ExtremaButton->setObjectName(QStringLiteral("ExtremaButton"));
    ExtremaButton->setToolTip(QStringLiteral("Calculation of minimum and maximum within each layer and substrate"));
    TableButton = new QPushButton(QStringLiteral("Table"), Panel3);
    TableButton->setObjectName(QStringLiteral("TableButton"));
    TableButton->setToolTip(QStringLiteral("Add extrema to summary table"));
    TableButton->setEnabled(false);
    ShowExtremaBox = new QCheckBox(QStringLiteral("Show extrema"), Panel3);
    ShowExtremaBox->setObjectName(QStringLiteral("ShowExtremaBox"));
    ShowExtremaBox->setToolTip(QStringLiteral("Show minimum and maximum for each layer in graph (crosses)"));
    ShowExtremaBox->setEnabled(false);
    grid->addWidget(ExtremaButton, 0, 0);
    grid->addWidget(TableButton, 0, 1);
    grid->addWidget(ShowExtremaBox, 1, 0, 1, 2);
    connect(ExtremaButton, &QPushButton::clicked, this, &TGraphForm::ExtremaButtonClick);
    connect(TableButton, &QPushButton::clicked, this, &TGraphForm::TableButtonClick);
    connect(ShowExtremaBox, &QCheckBox::clicked, this, &TGraphForm::ShowExtremaBoxClick);
    col->addWidget(Panel3);

    // The measuring cursor follows the mouse over the chart; its point goes to the table from the
    // chart's pop-up menu.
    QCustomPlot* plot = plotView_->plot();
    // Without tracking, Qt reports mouse moves only while a button is held down.
    plot->setMouseTracking(true);
    // The plot takes ownership of the item on construction, so the window must not delete it.
    cursor_ = new QCPItemTracer(plot);
    cursor_->setStyle(QCPItemTracer::tsCrosshair);
    cursor_->setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
    cursor_->setVisible(false);
    cursor_->setProperty("followsMouse", true);  // left out of pictures and prints
    connect(plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* e) { plotMouseMoved(e->pos()); });
    auto* add = new QAction(QStringLiteral("Add results for position to table"), plot);
    add->setObjectName(QStringLiteral("AddResults1"));
    plot->addAction(add);
    // With this policy Qt builds the pop-up menu from the actions added to the plot, so no menu
    // object is needed.
    plot->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(add, &QAction::triggered, this, &TGraphForm::AddResults1Click);
}

// Each box writes its flag into the chart model. The connections use clicked, which setChecked
// does not emit, so code such as followModeBoxes can set a box without running its handler.
void TGraphForm::connectChartOptions(QCheckBox* legendBox, QCheckBox* invertBox, QCheckBox* pointMarks)
{
    connect(legendBox, &QCheckBox::clicked, this,
            [this](bool on) { document_->update([on](Results::ChartModel& c) { c.legend.visible = on; }); });
    connect(invertBox, &QCheckBox::clicked, this, [this](bool on) {
        document_->update([on](Results::ChartModel& c) { c.axis(Results::LeftAxis).inverted = on; });
    });
    connect(pointMarks, &QCheckBox::clicked, this, [this](bool on) {
        document_->update([on](Results::ChartModel& c) {
            if (auto* s = c.find(QStringLiteral("LineSeries"))) s->marksVisible = on;
        });
    });
    connect(FooterCheckBox, &QCheckBox::clicked, this,
            [this](bool on) { document_->update([on](Results::ChartModel& c) { c.foot.visible = on; }); });
    connect(ShowInterface, &QCheckBox::clicked, this, &TGraphForm::ShowInterfaceClick);
    connect(WithTitle, &QCheckBox::clicked, this,
            [this](bool on) { document_->update([on](Results::ChartModel& c) { c.title.visible = on; }); });
    connect(ShowContactCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        document_->update([on](Results::ChartModel& c) {
            // The tick alone is not enough: the contact series becomes active only in modes 0 and
            // 3.
            if (auto* s = c.find(QStringLiteral("ContactSeries"))) s->active = on && (GraphMode == 0 || GraphMode == 3);
        });
    });
    connect(FullColorCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        if (GraphMode != 1) return;
        document_->update([on](Results::ChartModel& c) {
            if (auto* s = c.find(QStringLiteral("ContourSeries"))) s->contour.filled = on;
        });
    });
}

// Fits the boxes and the matching chart flags to a new mode. It takes the mode as an argument, but
// ShowInterfaceClick, which it may call, works on the current model.
void TGraphForm::followModeBoxes(int mode)
{
    auto* legendBox = findChild<QCheckBox*>(QStringLiteral("LegendBox"));
    auto* invertBox = findChild<QCheckBox*>(QStringLiteral("InvertBox"));
    auto* pointMarks = findChild<QCheckBox*>(QStringLiteral("PointMarksCheckBox"));
    const bool line = mode == 0, contour = mode == 1, surface = mode == 2, depth = mode == 3;
    pointMarks->setVisible(line || depth);
    // The extrema box comes with marks to show or hide: a search shows it, a new mode hides it.
    ShowExtremaBox->setVisible(false);
    FullColorCheckBox->setVisible(contour);
    FrameCheckBox->setVisible(surface);
    FrameCheckBox->setChecked(false);  // every surface starts shaded
    ShowLimits->setVisible(line || surface);
    // A surface starts without the strength overlay, whereas a line graph keeps the tick as it
    // was.
    if (surface) ShowLimits->setChecked(false);
    // The interfaces are drawn on contour maps only: leaving a contour map turns them off, and
    // the next contour map starts without them until the box is ticked again.
    const bool leavesContour = ShowInterface->property("contourShown").toBool() && !contour;
    // Written only after leavesContour has read the old value. Going from mode 1 to 2 finds true
    // and switches the interfaces off; going from 0 to 1 finds false and leaves the box alone.
    ShowInterface->setProperty("contourShown", contour);
    if (leavesContour && ShowInterface->isChecked()) {
        // setChecked emits no click, so the handler is called by hand to take the lines out of the
        // chart.
        ShowInterface->setChecked(false);
        ShowInterfaceClick();
    }
    // The legend is shown in the map modes only; its box says so.
    legendBox->setChecked(contour || surface);
    const bool inverted = invertBox->isChecked();
    document_->update([&](Results::ChartModel& c) {
        c.legend.visible = contour || surface;
        // A map turns its depth axis downwards; a curve's value axis follows the box again.
        if (line || depth) c.axis(Results::LeftAxis).inverted = inverted;
    });
}

void TGraphForm::WhiteCheckBoxClick(bool on)
{
    // The model has no gradient: a white background, or the mode's own colour.
    const QColor background = on || GraphMode == 0 || GraphMode == 3 ? QColor(Qt::white) : QColor(192, 192, 192);
    // Modes 0 and 3 get white whatever the box says; only the map modes can turn grey.
    document_->update([&](Results::ChartModel& c) { c.color = background; });
}

void TGraphForm::FrameCheckBoxClick(bool on)
{
    if (GraphMode != 2) return;
    const QColor pen = SurfaceSeriesPenColor;
    document_->update([&](Results::ChartModel& c) {
        if (auto* s = c.find(QStringLiteral("SurfaceSeries"))) {
            s->surface.wireFrame = on;
            // Grid lines are drawn in one black pen instead of the colour range, so the legend
            // goes with the colours. Unticking restores all of these settings together.
            s->palette.useColorRange = !on;
            s->surface.penColor = on ? QColor(Qt::black) : pen;
        }
        c.legend.visible = !on;
    });
}

// ---- Strength overlay and interfaces ----

void TGraphForm::EnableLimits()
{
    // Outside line and surface mode the overlay is left as it is; a quantity without a strength
    // disables and hides it.
    const std::optional<bool> possible = StrengthLimits::LimitsEnabled(CurrentModel());
    if (!possible) return;
    ShowLimits->setEnabled(*possible);
    // The tick itself is not cleared when the box is disabled, so it counts again once a quantity
    // with a strength is chosen.
    showLimitSeries(*possible && ShowLimits->isChecked());
}

// At most one of the two series is active: the line in mode 0, the surface in mode 2. In other
// modes both are switched off, even if shown is true.
void TGraphForm::showLimitSeries(bool shown)
{
    const int mode = GraphMode;
    document_->update([&](Results::ChartModel& c) {
        if (auto* s = c.find(QStringLiteral("LimitSeries"))) s->active = shown && mode == 0;
        if (auto* s = c.find(QStringLiteral("LimitSeries3D"))) s->active = shown && mode == 2;
    });
}

// Rebuilds the overlay from the span of the drawn line or map: chart positions are divided by
// their factors, the overlay is computed in internal units, and the result is scaled back.
void TGraphForm::FillLimitSeries()
{
    const Model& m = CurrentModel();
    StrengthLimits::ChartScale scale;
    // Values follow the way the chart is drawn: a normalised one is divided by nfak, where 0
    // counts as 1, any other is multiplied by the unit factor.
    scale.value = shownNormalized_ ? 1 / (nfak != 0 ? nfak : 1) : UnitFak;
    scale.position = bfak;
    scale.angle = bfak2;
    const bool shown = ShowLimits->isChecked() && ShowLimits->isEnabled();
    document_->update([&](Results::ChartModel& c) {
        Results::Series* line = c.find(QStringLiteral("LimitSeries"));
        Results::Series* surface = c.find(QStringLiteral("LimitSeries3D"));
        // Both are emptied before any early return, so no overlay of an earlier chart is left when
        // there is nothing to span.
        line->clear();
        surface->clear();
        if (m.GraphMode == 0) {
            // The line's span in internal coordinates (the series holds positions × bfak).
            const Results::Series* s = c.find(QStringLiteral("LineSeries"));
            if (!s || s->x.empty() || bfak == 0) return;
            const auto [lo, hi] = std::minmax_element(s->x.begin(), s->x.end());
            for (const StrengthLimits::Segment& g :
                 StrengthLimits::LineOverlay(m, std::min(*lo, *hi) / bfak, std::max(*lo, *hi) / bfak, scale)) {
                // Adjoining segments share their interface depth, which puts two points at the
                // same position. Segments 6 to 5 and 5 to 2 give points at 6, 5, 5 and 2, and the
                // value jumps at 5.
                line->add(g.from, g.value);
                line->add(g.to, g.value);
            }
            line->active = shown;
        } else if (m.GraphMode == 2) {
            const Results::Series* s = c.find(QStringLiteral("SurfaceSeries"));
            if (!s || s->grid.nx() < 2 || s->grid.nz() < 2) return;
            // The map's positions are converted with the factors in passScale_, and scale takes
            // the same ones below. Mixing them with bfak and bfak2 could shift the overlay against
            // the map.
            const double fx = Results::FirstPlaneFactor(passScale_.bfak, passScale_.bfak2, m.schnitt);
            const double fz = Results::SecondPlaneFactor(passScale_.bfak, passScale_.bfak2, m.schnitt);
            const auto [x1, x2] = std::minmax_element(s->grid.x.begin(), s->grid.x.end());
            const auto [z1, z2] = std::minmax_element(s->grid.z.begin(), s->grid.z.end());
            scale.position = passScale_.bfak;
            scale.angle = passScale_.bfak2;
            const std::vector<StrengthLimits::Rectangle> rects =
                StrengthLimits::SurfaceOverlay(m, *x1 / fx, *x2 / fx, *z1 / fz, *z2 / fz, scale);
            // rects.front() is read further down, so an empty list has to end here.
            if (rects.empty()) return;
            // One grid over the rectangles: two rows per rectangle at its height, in ascending depth.
            std::vector<std::pair<double, double>> rows;
            for (const StrengthLimits::Rectangle& r : rects) {
                rows.emplace_back(r.za, r.value);
                rows.emplace_back(r.zb, r.value);
            }
            // The rectangles come deepest first and each runs upwards, so their rows arrive in
            // descending order.
            std::sort(rows.begin(), rows.end());
            Results::MapGrid g;
            g.x = {rects.front().x1, rects.front().x2};
            for (const auto& [z, v] : rows) {
                // Keeps the depths strictly ascending. Of two rows at the same depth the one with
                // the smaller value stays, because the pairs are sorted by depth and then by
                // value.
                if (!g.z.empty() && z <= g.z.back()) continue;
                g.z.push_back(z);
                g.y.push_back(v);
            }
            // The heights for the first x come first, then those for the second x. With four rows,
            // entries 0 to 3 and 4 to 7 are equal, since the strength does not vary along x.
            std::vector<double> values(2 * g.z.size());
            for (std::size_t i = 0; i < g.z.size(); ++i) values[i] = values[g.z.size() + i] = g.y[i];
            g.y = std::move(values);
            surface->grid = std::move(g);
            surface->color = QColor(255, 0, 255);  // fuchsia
            surface->active = shown;
        }
    });
}

void TGraphForm::ShowLimitsClick()
{
    const bool on = ShowLimits->isChecked();
    // The series is filled only when the box is ticked; unticking hides it and leaves its points
    // in place.
    if (on) FillLimitSeries();
    showLimitSeries(on && ShowLimits->isEnabled());
}

void TGraphForm::LimitGroupClick()
{
    // Without PromptCalc a change of the limit waits for the next calculation.
    if (PromptCalc) NewCalculation();
}

void TGraphForm::ShowInterfaceClick()
{
    // Refilled from the layer depths every time they are shown; lines of removed coatings go.
    const bool show = ShowInterface->isChecked();
    const Model& m = CurrentModel();
    document_->update([&](Results::ChartModel& c) { StrengthLimits::ShowInterfaces(c, m, show, bfak, bfak2); });
}

// ---- Mode, plane and position ----

void TGraphForm::LineToolButtonClick(int mode)
{
    // The view shown stays as it is: its chart, axes and exports keep what they hold.
    if (running() || mode == GraphMode) return;
    // The edit object lives until the function returns, so the new mode and the plane settings
    // that follow from it belong to one change.
    const ModelDocument::Edit edit(Change::PlotRange);  // a calculation follows the window's new mode
    GraphMode = std::uint8_t(mode);
    SetGraphMode();
    SetSchnitt();
}

void TGraphForm::planeClicked(int button)
{
    if (running()) return;
    const ModelDocument::Edit edit(Change::PlotRange);
    const bool cyl = KoordinateType == koZyl;
    // In a line graph the third button means XY in both coordinate systems. Otherwise cylindrical
    // coordinates shift the number by 3, so button 1 gives Tschnitt(4).
    if (button == 2 && GraphMode == 0)
        schnitt = XY;
    else
        schnitt = Tschnitt(button + (cyl ? 3 : 0));
    SetSchnitt();
}

// Returns the address of the model's own coordinate, so callers must write through it inside
// EditModel. The factor turns the internal value into the displayed one; any edit other than the X
// and Y ones is taken as Z.
double* TGraphForm::positionField(TRealEdit* edit, double& factor)
{
    // The edits show display units; the model keeps µm and rad (R and F in cylindrical coordinates).
    const bool cyl = KoordinateType == koZyl;
    factor = UnitFactor(utLength, BasicUnits.iLength);
    if (edit == XPosRealEdit) return cyl ? &aPos.R : &aPos.X;
    if (edit == YPosRealEdit) {
        if (cyl) factor = UnitFactor(utAngle, BasicUnits.iAngle);
        return cyl ? &aPos.F : &aPos.Y;
    }
    return &aPos.Z;
}

void TGraphForm::positionExited(TRealEdit* edit)
{
    if (running()) return;
    double factor = 1;
    double* target = positionField(edit, factor);
    // Dividing leads back to internal units: with a factor of 0.001 an entry of 0.005 is stored as
    // 5.
    const double value = edit->Value() / factor;
    EditModel(Change::PlotRange, [&] { *target = value; });
}

// Serves whichever position edit is passed in, not just Y. The coordinate and step go to
// StepPosition in internal units, the edit's limits in display units, with the factor to relate
// them.
void TGraphForm::YPosUpClick(TRealEdit* edit, bool up)
{
    if (running() || !edit->isEnabled() || !AllowUpdate()) return;
    // The step is in µm (rad for the angle); the edit shows display units.
    double factor = 1;
    double* target = positionField(edit, factor);
    const LayerExtrema::PositionStep step =
        LayerExtrema::StepPosition(*target, StepSize, up, edit->MinReal(), edit->MaxReal(), factor);
    edit->SetValue(step.shown);
    // The edit is refreshed in either case, but an unchanged coordinate must not be announced as a
    // change of the plot range.
    if (!step.changed) return;
    EditModel(Change::PlotRange, [&] { *target = step.coordinate; });
}

void TGraphForm::StepSizeUpClick(bool up)
{
    if (!AllowUpdate()) return;
    StepSize = LayerExtrema::ChangeStepSize(StepSize, up);
    ShowStepSize();
}

void TGraphForm::StepSizeRealEditExit()
{
    // The edit shows the step in the display length unit; the step itself stays in µm.
    StepSize = LayerExtrema::AcceptStepSize(StepSizeRealEdit->Value() / stepFactor_, StepSize);
    ShowStepSize();
}

void TGraphForm::ShowStepSize()
{
    stepFactor_ = UnitFactor(utLength, BasicUnits.iLength);
    const QString unit = UnitName(utLength, BasicUnits.iLength);
    QString caption = StepLabel->text();
    static const QRegularExpression unitInCaption(QStringLiteral("\\([^()]*\\)\\s*$"));
    // Drops the unit at the end of the caption before the new one is added, so repeated calls do
    // not pile them up: "Step (µm)" becomes "Step" and then "Step (nm)".
    caption.replace(unitInCaption, QString());
    StepLabel->setText(caption.trimmed() + QStringLiteral(" (") + unit + u')');
    // The allowed range is 0.001 to 10 µm, expressed in the display unit.
    StepSizeRealEdit->SetMinReal(0.001 * stepFactor_);
    StepSizeRealEdit->SetMaxReal(10 * stepFactor_);
    StepSizeRealEdit->SetValue(StepSize * stepFactor_);
}

// ---- Levels ----

void TGraphForm::LevelsSpinEditChange()
{
    const ModelDocument::Edit edit(Change::Levels);
    AnzLevels = LevelsSpinEdit->value();
    myLevels.resize(std::size_t(AnzLevels));
    // A new count no longer fits the user's own levels, so the contour goes back to automatic
    // ones; applyLevels does not pass on myLevels while these are on.
    AutoLevelsCheckBox->setChecked(true);
    AutoLevels = true;
    applyLevels();
}

void TGraphForm::AutoLevelsCheckBoxClick()
{
    if (GraphMode != 1) return;
    const ModelDocument::Edit edit(Change::Levels);
    AutoLevels = AutoLevelsCheckBox->isChecked();
    applyLevels();
}

// Copies the level settings into the chart. The handlers here already hold an edit of the same
// kind when they call it, so the edits nest.
void TGraphForm::applyLevels()
{
    const ModelDocument::Edit edit(Change::Levels);
    AnzLevels = LevelsSpinEdit->value();
    const bool autoLevels = AutoLevels;
    document_->update([&](Results::ChartModel& c) {
        if (auto* s = c.find(QStringLiteral("ContourSeries"))) {
            s->contour.levelCount = AnzLevels;
            s->palette.steps = AnzLevels;
            // Fewer than two own levels make no range, so the contour then uses automatic levels
            // even though AutoLevels is off.
            s->contour.autoLevels = autoLevels || myLevels.size() < 2;
            if (!s->contour.autoLevels) s->contour.levels = myLevels;
        }
        if (auto* s = c.find(QStringLiteral("SurfaceSeries"))) s->palette.steps = AnzLevels;
    });
}

void TGraphForm::DefineLevelsButtonClick()
{
    // The dialog starts from the levels in use: the user's own while the automatic levels are off,
    // else those made from the map's data.
    const Results::Series* s = document_->model().find(QStringLiteral("ContourSeries"));
    const Results::ValueRange range = s ? Results::FiniteRange(s->grid) : Results::ValueRange{};
    // A map without a finite value, or no map at all, offers 0 to 1.
    double from = range.found ? range.minimum : 0, to = range.found ? range.maximum : 1;
    if (s && !s->contour.autoLevels && s->contour.levels.size() >= 2) {
        from = s->contour.levels.front();
        to = s->contour.levels.back();
    }
    TLevelsForm dialog(LevelsSpinEdit->value(), from, to, this);
    const int answer = dialog.exec();
    if (answer != QDialog::Accepted && dialog.closedByBox()) return;  // closed: nothing changes
    // Opened only after the dialog has ended and something is to change, so closing the window
    // announces no edit.
    const ModelDocument::Edit edit(Change::Levels);
    if (answer != QDialog::Accepted) {
        // Cancel: automatic levels.
        AutoLevels = true;
        AutoLevelsCheckBox->setChecked(true);
        applyLevels();
        return;
    }
    myLevels = dialog.levels();
    AnzLevels = int(myLevels.size());
    {
        // LevelsSpinEditChange must not run here, as it would switch back to automatic levels. The
        // box still has to hold the new count, because applyLevels reads it from there.
        const QSignalBlocker filling(LevelsSpinEdit);
        LevelsSpinEdit->setValue(AnzLevels);
    }
    AutoLevels = false;
    AutoLevelsCheckBox->setChecked(false);
    applyLevels();
}

// ---- Measuring cursor ----

void TGraphForm::plotMouseMoved(const QPoint& at)
{
    QCustomPlot* plot = plotView_->plot();
    // Modes 2 and 3 have no measuring cursor, and the last measured point stays as it is.
    if (GraphMode > 1) {
        cursor_->setVisible(false);
        return;
    }
    double x = plot->xAxis->pixelToCoord(at.x());
    double y = plot->yAxis->pixelToCoord(at.y());
    // The cursor snaps to the nearest point of the line, or to the nearest node of the map.
    const Results::ChartModel& c = document_->model();
    // Returns t itself for an empty list, and the first of two equally near values.
    auto nearest = [](const std::vector<double>& v, double t) {
        double best = t, d = HUGE_VAL;
        for (double p : v)
            if (std::fabs(p - t) < d) d = std::fabs(p - t), best = p;
        return best;
    };
    if (GraphMode == 0) {
        const Results::Series* s = c.find(QStringLiteral("LineSeries"));
        if (!s || s->x.empty()) return;
        // Only the horizontal distance counts. With points at 0, 1 and 2 and the mouse at 1.4, the
        // point at 1 is taken along with its curve value.
        std::size_t best = 0;
        for (std::size_t i = 1; i < s->x.size(); ++i)
            if (std::fabs(s->x[i] - x) < std::fabs(s->x[best] - x)) best = i;
        x = s->x[best];
        y = s->y[best];
    } else {
        const Results::Series* s = c.find(QStringLiteral("ContourSeries"));
        if (!s || s->grid.empty()) return;
        // The two axes snap separately, which is enough because the nodes form a rectangular grid.
        x = nearest(s->grid.x, x);
        y = nearest(s->grid.z, y);
    }
    cursor_->position->setCoords(x, y);
    cursor_->setVisible(true);
    // A queued replot is drawn once control is back in the event loop, so a burst of mouse moves
    // does not redraw the chart for each one.
    plot->replot(QCustomPlot::rpQueuedReplot);
    CursorToolChange(x, y);
}

// Turns the snapped chart point into a full position in internal units: the chart gives the
// coordinates it spans, the position edits are passed along for the rest.
void TGraphForm::CursorToolChange(double x, double y)
{
    if (GraphMode > 1) return;
    const bool contour = GraphMode == 1;
    const bool cyl = KoordinateType == koZyl;
    // Chart values and edits hold display units; the table takes µm and rad.
    const double lf = UnitFactor(utLength, BasicUnits.iLength), af = UnitFactor(utAngle, BasicUnits.iAngle);
    double xi = x, yi = y;
    if (contour) {
        const double fx = Results::FirstPlaneFactor(bfak, bfak2, schnitt),
                     fy = Results::SecondPlaneFactor(bfak, bfak2, schnitt);
        // A factor of 0 leaves the chart value as it is instead of dividing by it.
        xi = fx != 0 ? x / fx : x;
        yi = fy != 0 ? y / fy : y;
    } else {
        // In a line graph only x is a position; y is the plotted quantity and is passed on
        // unconverted.
        xi = bfak != 0 ? x / bfak : x;
    }
    const LayerExtrema::Point p =
        LayerExtrema::CursorPoint(schnitt, contour, xi, yi, XPosRealEdit->Value() / lf,
                                  YPosRealEdit->Value() / (cyl ? af : lf), ZPosRealEdit->Value() / lf);
    // The point is kept here because the menu entry is triggered after the mouse has left the
    // place to be measured.
    Rcur = p.r;
    Fcur = p.f;
    Zcur = p.z;
}

TSingleDataForm* TGraphForm::resultTable() { return SingleData::ShowTable(); }

// The table row takes the depth before the angle, unlike the order in which the point is stored.
void TGraphForm::AddResults1Click() { resultTable()->AddResultRow(Rcur, Zcur, Fcur); }

/*
 * Turns clicks and edits on the graph controls into changes of the shared parameters and of the
 * chart document. Display options, levels and interfaces edit the chart model through
 * document_->update and need no new calculation. Mode, plane and position are inputs of a
 * calculation, so their handlers return at once while running_ is set and otherwise call
 * NewCalculation when PromptCalc is on. The level handlers meet in levelsChanged, which reads the
 * spin box and check box again, so those must be set before it is called.
 */
#include "GraphWindow.h"

#include "LevelsForm.h"
#include "MapDecorations.h"
#include "Parameter.h"
#include "RealEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QSpinBox>

#include <algorithm>

// The graph window's controls: mode, plane and position, step size, levels, interfaces and the
// chart's display options.

using namespace Parameter;

namespace {

// A unit index past the end of the table falls back to its last factor; the table must hold at
// least one entry, because size() - 1 is unsigned.
double LengthFactor() { return LengthFak[std::min<std::size_t>(BasicUnits.iLength, LengthFak.size() - 1)]; }
double AngleFactor() { return AngleFak[std::min<std::size_t>(BasicUnits.iAngle, AngleFak.size() - 1)]; }

}  // namespace

// The boxes are connected by clicked, which Qt emits for user action and not for setChecked, so
// code can set a box without changing the chart. The members used here must already have been
// created.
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
    connect(ShowInterface, &QCheckBox::clicked, this, &TGraphForm::showInterfaceClicked);
    connect(WithTitle, &QCheckBox::clicked, this,
            [this](bool on) { document_->update([on](Results::ChartModel& c) { c.title.visible = on; }); });
    connect(ShowContactCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        document_->update([on](Results::ChartModel& c) {
            // Contact is drawn in line mode alone: ticking the box in mode 1 or 2 leaves the
            // series inactive.
            if (auto* s = c.find(QStringLiteral("ContactSeries"))) s->active = on && GraphMode == 0;
        });
    });
    connect(FullColorCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        document_->update([on](Results::ChartModel& c) {
            if (auto* s = c.find(QStringLiteral("ContourSeries"))) s->contour.filled = on;
        });
    });
}

void TGraphForm::EnableLimits()
{
    // The strength overlay needs a strength for every layer; other quantities leave it as it is.
    if (GraphMode != 0 && GraphMode != 2) return;
    if (stress != 1 && stress != 2 && stress != 13 && stress != 17) return;
    bool ok = true;
    // Runs over schichten + 1 entries, index 0 included. An entry that Mat lacks counts as 0, so
    // it disables the overlay just as a strength below 1e-6 does.
    for (int k = 0; k <= schichten; ++k) {
        const double v = k >= int(Mat.size()) ? 0 : (stress <= 2 ? Mat[std::size_t(k)].T : Mat[std::size_t(k)].Y);
        if (v < 1e-6) ok = false;
    }
    ShowLimits->setEnabled(ok);
}

void TGraphForm::modeClicked(int mode)
{
    if (running_) return;
    // The mode must be stored first, since SetGraphMode prepares the chart for the stored value.
    GraphMode = std::uint8_t(mode);
    SetGraphMode();
    SetSchnitt();
    if (PromptCalc) NewCalculation();
}

void TGraphForm::planeClicked(int button)
{
    if (running_) return;
    const bool cyl = KoordinateType == koZyl;
    // The third button means XY in line mode for both coordinate types. Otherwise the cylindrical
    // planes follow three places after the Cartesian ones: button 1 gives 1 or 4, and button 2 on
    // a map gives 2 or 5.
    if (button == 2 && GraphMode == 0)
        schnitt = XY;
    else
        schnitt = Tschnitt(button + (cyl ? 3 : 0));
    SetSchnitt();
    if (PromptCalc) NewCalculation();
}

void TGraphForm::positionExited(TRealEdit* edit)
{
    if (running_) return;
    const bool cyl = KoordinateType == koZyl;
    // The edits show display units; the model keeps µm and rad.
    double* target = &aPos.Z;
    double factor = LengthFactor();
    if (edit == XPosRealEdit)
        target = cyl ? &aPos.R : &aPos.X;
    else if (edit == YPosRealEdit) {
        target = cyl ? &aPos.F : &aPos.Y;
        if (cyl) factor = AngleFactor();
    }
    const double value = edit->Value() / factor;
    // Leaving an edit without changing its value must not start a calculation.
    if (value == *target) return;
    *target = value;
    if (PromptCalc) NewCalculation();
}

void TGraphForm::stepPosition(TRealEdit* edit, int direction)
{
    if (running_ || !edit->isEnabled()) return;
    // The step is in µm (rad for the angle); the edit shows display units.
    const bool cyl = KoordinateType == koZyl;
    double* target = &aPos.Z;
    double factor = LengthFactor();
    if (edit == XPosRealEdit)
        target = cyl ? &aPos.R : &aPos.X;
    else if (edit == YPosRealEdit) {
        target = cyl ? &aPos.F : &aPos.Y;
        if (cyl) factor = AngleFactor();
    }
    // The edit's limits are in display units, so they are divided by the factor before they bound
    // a position in model units.
    const double v = std::clamp(*target + direction * StepSize, edit->MinReal() / factor, edit->MaxReal() / factor);
    edit->SetValue(v * factor);
    // Read back from the edit, so that the model holds what the edit accepted. At a limit this
    // equals the old position and no calculation starts.
    const double held = edit->Value() / factor;
    if (held == *target) return;
    *target = held;
    if (PromptCalc) NewCalculation();
}

double NextStepSize(double step, int direction)
{
    double inc = 0;
    if (step < 0.01)
        inc = 0.001;
    else if (step < 0.1)
        inc = 0.01;
    else if (step < 1)
        inc = 0.1;
    else if (step <= 10)
        inc = 1;
    return direction > 0 ? std::min(step + inc, 10.0) : std::max(step - inc, 0.001);
}

void TGraphForm::stepStepSize(int direction)
{
    StepSize = NextStepSize(StepSize, direction);
    if (StepSizeRealEdit->Value() != StepSize) StepSizeRealEdit->SetValue(StepSize);
}

void TGraphForm::levelsSpinChanged()
{
    AnzLevels = LevelsSpinEdit->value();
    myLevels.resize(std::size_t(AnzLevels));
    // A new count goes back to automatic levels; the box has to be ticked before levelsChanged
    // reads it.
    AutoLevelsCheckBox->setChecked(true);
    AutoLevels = true;
    levelsChanged();
}

void TGraphForm::levelsChanged()
{
    AnzLevels = LevelsSpinEdit->value();
    AutoLevels = AutoLevelsCheckBox->isChecked();
    const bool autoLevels = AutoLevels;
    document_->update([&](Results::ChartModel& c) {
        if (auto* s = c.find(QStringLiteral("ContourSeries"))) {
            s->contour.levelCount = AnzLevels;
            s->palette.steps = AnzLevels;
            // Fewer than two own levels cannot span a map, so the chart then uses automatic levels
            // even though the box is clear.
            s->contour.autoLevels = autoLevels || myLevels.size() < 2;
            if (!s->contour.autoLevels) s->contour.levels = myLevels;
        }
    });
}

void TGraphForm::defineLevels()
{
    const Results::Series* s = document_->model().find(QStringLiteral("ContourSeries"));
    // Without a contour series or a finite grid value the dialog starts with the range 0 to 1.
    const Results::ValueRange range = s ? Results::FiniteRange(s->grid) : Results::ValueRange{};
    TLevelsForm dialog(LevelsSpinEdit->value(), range.found ? range.minimum : 0, range.found ? range.maximum : 1, this);
    if (dialog.exec() != QDialog::Accepted) return;
    myLevels = dialog.levels();
    AnzLevels = int(myLevels.size());
    // Blocked because levelsSpinChanged would tick the automatic box and so discard the levels
    // just accepted.
    LevelsSpinEdit->blockSignals(true);
    LevelsSpinEdit->setValue(AnzLevels);
    LevelsSpinEdit->blockSignals(false);
    AutoLevelsCheckBox->setChecked(false);
    levelsChanged();
}

void TGraphForm::showInterfaceClicked()
{
    const bool show = ShowInterface->isChecked();
    document_->update([&](Results::ChartModel& c) {
        if (show) {
            Results::CreateInterfaceSeries(c, schichten);
            bool empty = false;
            for (int k = 1; k <= schichten; ++k) {
                const Results::Series* s = c.find(QStringLiteral("Interface%1").arg(k));
                // One missing series, or one with fewer than two points, is enough to have all
                // interfaces filled again.
                empty = empty || !s || s->x.size() < 2;
            }
            if (empty) {
                std::vector<double> hhv(hh.begin(), hh.end());
                Results::FillInterfaceSeries(c, schnitt, Pmin, Pmax, hhv, schichten, bfak, bfak2);
            }
        }
        Results::ShowInterfaceSeries(c, schichten, show);
    });
}

// The position view of the single-point table: the point chosen with bars and edits, and the
// picture of the region, the contact and the graph window's calculation line or plane.

#include "SingleData.h"

#include "PositionView.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include <cmath>

using namespace Parameter;

// Multiplier from the stored units to those shown in an edit, so callers divide by it when reading
// an edit and multiply when writing one. Only the second edit in cylindrical coordinates holds an
// angle; R, X, Y and Z are lengths.
double TSingleDataForm::EditFactor(int edit) const
{
    const double length = LengthFak[BasicUnits.iLength];
    if (edit == 1 && KoordinateType == koZyl) return AngleFak[BasicUnits.iAngle];
    return length;
}

// The marker is drawn from the Cartesian xc, yc and zc, so a caller working in R and F must
// convert first. Clearing the series beforehand keeps it at a single point.
void TSingleDataForm::SetPointMarker()
{
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* s = m.find(QStringLiteral("PointSeries"));
        s->clear();
        Results::AddPoint(*s, {xc, yc, zc});
        s->active = true;
    });
}

void TSingleDataForm::SetBarRanges()
{
    const Results::BarScales scales = Results::ScalesOf(CurrentModel());
    // Changing a slider's range can move its value and emit a signal; the flag is up meanwhile to
    // mark the change as made by code.
    settingBars_ = true;
    xBar_->setRange(scales.x.first, scales.x.last);
    xBar_->setEnabled(scales.x.enabled());
    yBar_->setEnabled(scales.y.enabled());
    zBar_->setEnabled(scales.z.enabled());
    settingBars_ = false;
}

// The calculation line or plane is redrawn only while its box exists and is checked; the region
// and the limits are renewed either way.
void TSingleDataForm::FollowGraph()
{
    if (showCalcRange_ && showCalcRange_->isChecked()) CalculationRange();
    DefineRange();
}

void TSingleDataForm::DefineRange()
{
    const Model& m = CurrentModel();
    positionLabel_->setText(RessourceStringUnit::SingleData_Point + QStringLiteral(" [") +
                            LengthUnit[BasicUnits.iLength] + u']');
    chart_->update([&](Results::ChartModel& chart) { Results::DefineRegion(chart, m); });
    const double lf = LengthFak[BasicUnits.iLength], af = AngleFak[BasicUnits.iAngle];
    const bool cyl = m.KoordinateType == koZyl;
    // Pulls a value left outside the new limits to the nearer one: with limits 0 to 5, an edit
    // holding 8 ends at 5.
    const auto limit = [](TRealEdit* e, double lo, double hi) {
        e->SetMinReal(lo);
        e->SetMaxReal(hi);
        if (e->Value() > hi) e->SetValue(hi);
        if (e->Value() < lo) e->SetValue(lo);
    };
    limit(xEdit_, (cyl ? m.Pmin.R : m.Pmin.X) * lf, (cyl ? m.Pmax.R : m.Pmax.X) * lf);
    limit(yEdit_, cyl ? m.Pmin.F * af : m.Pmin.Y * lf, cyl ? m.Pmax.F * af : m.Pmax.Y * lf);
    limit(zEdit_, 0, m.Pmax.Z * lf);
    // Must follow the limits, because it reads the edits back into the point.
    ChangeCoordinateSystem();
    const QChar sep = LocalFormat.DecimalSeparator;
    zMax_->setText(Results::BoundLabel(QStringLiteral("Z: "), m.Pmax.Z, sep));
    zMin_->setText(Results::BoundLabel(QStringLiteral("Z: "), m.Pmin.Z, sep));
    SetTrackBarPosition();
}

// Renames the captions and bounds, then reads the point anew, since the same two numbers now mean
// R and F or X and Y.
void TSingleDataForm::ChangeCoordinateSystem()
{
    const Model& m = CurrentModel();
    const QChar sep = LocalFormat.DecimalSeparator;
    const QString gap1(24, u' '), gap2(23, u' ');
    if (m.KoordinateType == koZyl) {
        label2_->setText(u'R' + gap1 + u'F' + gap2 + u'Z');
        xMax_->setText(Results::BoundLabel(QStringLiteral("R: "), m.Pmax.R, sep));
        xMin_->setText(Results::BoundLabel(QStringLiteral("R: "), m.Pmin.R, sep));
        yMax_->setText(Results::BoundLabel(QStringLiteral("F: "), m.Pmax.F, sep));
        yMin_->setText(Results::BoundLabel(QStringLiteral("F: "), m.Pmin.F, sep));
    } else {
        label2_->setText(u'X' + gap1 + u'Y' + gap2 + u'Z');
        xMax_->setText(Results::BoundLabel(QStringLiteral("X: "), m.Pmax.X, sep));
        xMin_->setText(Results::BoundLabel(QStringLiteral("X: "), m.Pmin.X, sep));
        yMax_->setText(Results::BoundLabel(QStringLiteral("Y: "), m.Pmax.Y, sep));
        yMin_->setText(Results::BoundLabel(QStringLiteral("Y: "), m.Pmin.Y, sep));
    }
    SetTrackBarPosition();
}

// Takes the point from the edits and keeps both coordinate forms in step, angles in radians. With
// factors of 1, Cartesian edits 3 and 4 give rc = 5 and fc of about 0.927.
void TSingleDataForm::SetTrackBarPosition()
{
    // The point follows the edits as typed; the bars only show the nearest step.
    const bool cyl = KoordinateType == koZyl;
    const double a = xEdit_->Value() / EditFactor(0), b = yEdit_->Value() / EditFactor(1);
    zc = zEdit_->Value() / EditFactor(2);
    if (cyl) {
        rc = a;
        fc = b;
        xc = rc * std::cos(fc);
        yc = rc * std::sin(fc);
    } else {
        xc = a;
        yc = b;
        rc = std::hypot(xc, yc);
        fc = std::atan2(yc, xc);
    }
    // Ranges come before values because a slider clamps its value to its current range.
    SetBarRanges();
    const Results::BarScales scales = Results::ScalesOf(CurrentModel());
    // Raised again, as SetBarRanges lowers the flag before it returns.
    settingBars_ = true;
    xBar_->setValue(scales.x.position(a));
    yBar_->setValue(scales.y.position(b));
    zBar_->setValue(scales.z.position(zc));
    settingBars_ = false;
    SetPointMarker();
}

// The reverse path, from a bar to its edit. Only the moved coordinate takes a step's value; the
// others keep their typed precision.
void TSingleDataForm::TrackBarChange(int bar, int position)
{
    const Results::BarScales scales = Results::ScalesOf(CurrentModel());
    const bool cyl = KoordinateType == koZyl;
    if (bar == 0) {
        const double c = scales.x.coordinate(position);
        (cyl ? rc : xc) = c;
        xEdit_->SetValue(c * EditFactor(0));
    } else if (bar == 1) {
        const double c = scales.y.coordinate(position);
        (cyl ? fc : yc) = c;
        yEdit_->SetValue(c * EditFactor(1));
    } else {
        zc = scales.z.coordinate(position);
        zEdit_->SetValue(zc * EditFactor(2));
    }
    // The moved bar changed one form only, so the other is derived again before the marker is
    // drawn.
    if (cyl) {
        xc = rc * std::cos(fc);
        yc = rc * std::sin(fc);
    } else {
        rc = std::hypot(xc, yc);
        // atan2 gives an angle from -pi to pi, with the right quadrant, and needs no special case
        // for xc = 0.
        fc = std::atan2(yc, xc);
    }
    SetPointMarker();
}

// Reads all three edits again, not just the one that was left.
void TSingleDataForm::XposRealEditExit() { SetTrackBarPosition(); }

void TSingleDataForm::CalculationRange()
{
    chart_->update([](Results::ChartModel& chart) { Results::DrawCalculationRange(chart, CurrentModel()); });
}

// Passes the box's state on, so that unchecking is handled here as well as checking.
void TSingleDataForm::ShowCalcRangeCheckBoxClick()
{
    const bool show = showCalcRange_->isChecked();
    chart_->update([&](Results::ChartModel& chart) { Results::ShowCalculationRange(chart, CurrentModel(), show); });
}

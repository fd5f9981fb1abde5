/*
 * Takes what is typed or clicked for the load into the shared load case Par and keeps its
 * dependent values in step: lateral force, friction ratio, sphere mass, impact energy and contact
 * radius. Handlers divide displayed numbers by unit factors, change Par inside a model edit and
 * rewrite the fields with SetParFields; size and speed warnings wait until that edit's scope has
 * ended. A contact radius typed for a sphere or cone in contact mode instead starts a background
 * search for the matching force, whose result comes back through FinishForceSearch. Switching the
 * contact mode also resets the tabs and replaces geometries the new mode does not offer.
 */
#include "Main.h"
#include "MainWindowPrivate.h"

#include "ConfigFilesUnit.h"
#include "EffRadiusForm.h"
#include "FieldSource.h"
#include "GraphWindow.h"
#include "MainGeometry.h"
#include "MainLoad.h"
#include "RessourceStringUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <utility>

#include "AutoRange.h"
#include "ForceSearch.h"
#include "JobManager.h"
#include "SolverServices.h"

using namespace Parameter;
namespace R = RessourceStringUnit;

// ---- Load panel ----

void TMainForm::ContactRadiusCheck(std::uint8_t& code)
{
    // In pressure mode the contact radius is an input, so it must not be overwritten; code then
    // keeps the caller's value, normally 0 for no warning.
    if (ContactMode == cmPressure) return;
    code = UpdateContactRadius();
}

void TMainForm::WarnContactSize(std::uint8_t code)
{
    if (code == 1) Warn(R::Main_Warning1);
    if (code == 2) Warn(R::Main_Warning2);
}

std::uint8_t TMainForm::UpdateContactRadius()
{
    // Computed on a snapshot through the calculation context: no program-wide solver set-up is written.
    const Results::ModelContactCheck check = Results::CheckModelContact(CurrentModel());
    // Par is replaced as a whole, so values copied from it earlier are stale afterwards. The
    // automatic range comes second because it has to follow the new contact radius.
    EditModel(Changes(Change::SolverResult) | Change::PlotRange, [&] {
        Par = check.par;
        if (AutoRange) Calculations::SetAutoRange();
    });
    return check.code;
}

bool TMainForm::SpeedCheck()
{
    // The entry at index schichten is read below, so with schichten at 2 the list needs at least
    // three entries.
    if (Mat.size() <= schichten) return false;
    // This check can write to the model: a density that is practically zero becomes 2.5 before the
    // sound speed is worked out from it.
    EditModel(Change::Strengths, [] {
        if (Mat[schichten].rho < 0.00001) Mat[schichten].rho = 2.5;
    });
    const Materialtyp3& top = Mat[schichten];
    // True above 80 % of the sound speed of that entry: with a sound speed of 5000, a speed of
    // 4100 warns and 3900 does not.
    return Par.v > 0.8 * Calculations::SoundSpeed(top.E, top.n, top.rho);
}

void TMainForm::LoadFieldExit(TRealEdit* edit)
{
    const bool guarded = edit == FnRealEdit || edit == FtRealEdit || edit == RadiusRealEdit;
    if ((guarded && !AllowUpdate) || !edit->isModified()) return;  // untouched: nothing changes
    // Cleared before the comparisons below, so leaving the field again without typing does
    // nothing, even if this pass returns early.
    edit->setModified(false);
    std::uint8_t size = 0;
    bool tooFast = false;
    {
        const ModelDocument::Edit change(Change::LoadCase);
        const Model& m = CurrentModel();
        const double value = edit->Value();
        const double ff = MainLoad::LoadFactor(m);
        const double lf = MainLoad::LengthFactor(m);
        if (edit == FnRealEdit) {
            // The field shows the model value times the unit factor: with a factor of 1000, a
            // typed 50 is stored as 0.05.
            if (value / ff == Par.Fn) return;
            Par.Fn = value / ff;
            if (Par.Fn > 0 && Par.Ft / Par.Fn > myRealEdit->MaxReal()) Par.my = myRealEdit->MaxReal();
            // A typed normal force keeps the ratio and lets the lateral force follow: with a ratio
            // of 0.2, a force of 10 gives 2. A typed lateral force does the reverse and changes
            // the ratio.
            Par.Ft = Par.my * Par.Fn;
            ContactRadiusCheck(size);
        } else if (edit == FtRealEdit) {
            if (value / ff == Par.Ft) return;
            Par.Ft = value / ff;
            // With no normal force the ratio is undefined, so the previous one stays.
            if (Par.Fn > 0) Par.my = Par.Ft / Par.Fn;
        } else if (edit == myRealEdit) {
            if (value == Par.my) return;
            Par.my = value;
            Par.Ft = Par.my * Par.Fn;
        } else if (edit == RadiusRealEdit) {
            if (value / lf == Par.radius) return;
            TakeRadius(value / lf, size);
        } else if (edit == AngleRealEdit) {
            const double af = ConeAngleFak(BasicUnits.iAngle);
            if (value / af == Par.winkel) return;
            Par.winkel = value / af;
            // Same condition as ContactRadiusCheck, but the returned code is dropped, so an angle
            // raises no size warning.
            if (ContactMode != cmPressure) UpdateContactRadius();
        } else if (edit == MassRealEdit || edit == SpeedRealEdit) {
            if (edit == MassRealEdit) {
                Par.m = value / MainLoad::MassFactor(m);
            } else {
                // The field shows a fall height in that mode; the model keeps the speed.
                Par.v = ImpactFallHeight->isChecked() ? MainLoad::SpeedOfFallHeight(value) : value;
            }
            // The energy must match the new mass or speed before the impact's contact radius is
            // computed from Par.
            UpdateImpactEnergy(Par);
            tooFast = SpeedCheck();
            if (ContactMode == cmImpact) UpdateContactRadius();
        } else {
            return;
        }
        SetParFields();
    }
    // The warnings come when every window shows the new load case (and its calculation runs).
    WarnContactSize(size);
    if (tooFast) Warn(R::Main_Warning3);
}

// Expects the radius in model units, not as displayed. It is shared by the typed field, the step
// buttons and the radius dialog, which rewrite the fields and show the warning themselves once
// their own edit is done.
void TMainForm::TakeRadius(double radius, std::uint8_t& size)
{
    const ModelDocument::Edit edit(Change::LoadCase);
    const double lf = MainLoad::LengthFactor(CurrentModel());
    Par.radius = radius;
    // The mass is derived again from the indenter's density, so a mass typed earlier is lost when
    // the radius changes.
    Par.m = MainLoad::SphereMass(Ind.rho, Par.radius);
    UpdateImpactEnergy(Par);
    // A sphere's contact radius may be typed up to 80 % of its radius, in displayed units: radius
    // 10 with a factor of 1 allows 8. Other geometries get a limit of 1000000 model units.
    akRealEdit->SetMaxReal(geo == geSphere ? Par.radius * lf * 0.8 : lf * 1000000);
    ContactRadiusCheck(size);
}

void TMainForm::RadiusCalcButtonClick()
{
    if (!AllowUpdate) return;
    auto* dialog = new TEffRadiusForm(this);  // frees itself on closing
    // Runs for each radius the dialog reports while it is still open, so every report gets its own
    // edit and a fresh warning code.
    connect(dialog, &TEffRadiusForm::RadiusChanged, this, [this](double radius) {
        std::uint8_t size = 0;
        {
            const ModelDocument::Edit edit(Change::LoadCase);
            TakeRadius(radius, size);
            SetParFields();
        }
        WarnContactSize(size);
    });
    dialog->exec();
}

void TMainForm::akRealEditExit()
{
    if (!AllowUpdate || !akRealEdit->isModified()) return;
    akRealEdit->setModified(false);
    const double lf = MainLoad::LengthFactor(CurrentModel());
    const double typed = akRealEdit->Value();
    // The tolerance is in displayed units and absorbs the rounding of the shown text: 5.00005
    // typed over 5 counts as unchanged. In impact mode the radius follows from the impact and
    // cannot be set here.
    if (std::abs(typed - Par.ak * lf) < 0.0001 || ContactMode == cmImpact) return;
    bool tooLarge = false;
    if (ContactMode == cmPressure) {
        // A given contact radius: the automatic range follows it.
        EditModel(Changes(Change::LoadCase) | Change::PlotRange, [&] {
            Par.ak = typed / lf;
            if (AutoRange) Calculations::SetAutoRange();
        });
    } else if (geo == geSphere || geo == geCone) {
        // The search ends later, so the fields are not rewritten here; FinishForceSearch or a
        // refused submission does that.
        StartForceSearch(typed / lf);
        return;
    } else if (geo == gePunch) {
        // The flat punch's contact radius is its radius.
        EditModel(Changes(Change::LoadCase) | Change::PlotRange, [&] {
            Par.radius = typed / lf;
            Par.ak = Par.radius;
            if (AutoRange) Calculations::SetAutoRange();
        });
    }
    SetParFields();
    if (tooLarge) Warn(R::Main_Warning1);
}

void TMainForm::StartForceSearch(double target)
{
    using Tensoria::JobManager;
    struct Search {
        Model snapshot;
        ForceSearch::Result result;
    };
    // Shared by the three callbacks below, which run after this function has returned.
    auto search = std::make_shared<Search>();
    Tensoria::JobSpec spec;
    spec.name = QStringLiteral("force search");
    spec.receiver = this;
    // A search that lasts shows the progress window, and the load case waits for the force found;
    // a short one leaves the focus where it was.
    spec.progressDelayMs = TGraphForm::kProgressDelayMs;
    spec.holdsInputs = true;
    // The mode or geometry may have changed while the job waited, so the snapshot itself is tested
    // for whether a search still applies.
    spec.prepare = [this, search](Tensoria::Job&) {
        // The model as it is when the search starts (a calculation ahead of it may have ended).
        search->snapshot = CurrentModel();
        return search->snapshot.ContactMode == cmContact &&
               (search->snapshot.geo == geSphere || search->snapshot.geo == geCone);
    };
    // Works on the snapshot and its own result, not on Par; the lambda passed in lets the search
    // notice a cancellation.
    spec.work = [search, target](Tensoria::Feedback& feedback) {
        search->result = ForceSearch::FindForce(search->snapshot, target, [&feedback] { return feedback.isCanceled(); });
    };
    spec.done = [this, search](Tensoria::Job& job) { FinishForceSearch(search->result, job.failed()); };
    switch (JobManager::Instance().submit(std::move(spec))) {
    case JobManager::Answer::Started:
    case JobManager::Answer::Waiting: return;
    case JobManager::Answer::Refused:
        SetParFields();  // another run goes on: the field shows the model's contact radius again
        Warn(R::General_CalcRunning);
        return;
    case JobManager::Answer::Nothing: SetParFields(); return;
    }
}

void TMainForm::FinishForceSearch(const ForceSearch::Result& r, bool failed)
{
    const bool found = r.status.ok() && !failed;
    if (found) {
        // One edit: the load case and the automatic range follow the force found, and the
        // calculation follows the announcement.
        EditModel(Changes(Change::LoadCase) | Change::PlotRange, [&] {
            Par.ak = r.ak;
            Par.Fn = r.Fn;
            Par.Ft = r.Fn * Par.my;
            // Comes after the radius and forces are set, since the pressures depend on them.
            SetPressures(Par);
            if (AutoRange) Calculations::SetAutoRange();
        });
        akRealEdit->SetWert(r.ak * MainLoad::LengthFactor(CurrentModel()));
    } else {
        SetParFields();  // the previous force and contact radius again
        // A search the user cancelled ends without a message; every other failure is reported.
        if (failed || r.status.code != Tensoria::StatusCode::Cancelled)
            ConfigFilesUnit::CurrentFileUi().ShowMessage(R::Main_ForceSearchFailed, R::General_Error,
                                                         ConfigFilesUnit::MessageIcon::Error);
    }
    // A close that had to wait for the search is carried out now, before any further field update
    // or warning.
    if (closePending_) {
        close();
        return;
    }
    if (!found) return;
    SetParFields();
    // Warns when the contact radius exceeds 30 % of the sphere's radius: above 3 for a radius of
    // 10.
    if (geo == geSphere && r.ak > 0.3 * Par.radius) Warn(R::Main_Warning1);
}

// Item 0 shows the impact as a speed, any other item as a fall height. The model holds a speed
// either way, so the fields are rewritten in the chosen quantity.
void TMainForm::ImpactRadioGroupClick(int item)
{
    findChild<QLabel*>(QStringLiteral("SpeedLabel"))
        ->setText(item == 0 ? R::AllResults_v + QStringLiteral(" (m/s)")
                            : R::AllResults_FallHeight + QStringLiteral(" (m)"));
    bool tooFast = false;
    {
        const ModelDocument::Edit edit(Change::LoadCase);
        const double energy = Par.Ui;
        UpdateImpactEnergy(Par);
        tooFast = SpeedCheck();
        // The stored speed is kept: only a new energy gives a new impact.
        if (ContactMode == cmImpact && Par.Ui != energy) UpdateContactRadius();
        SetParFields();
    }
    if (tooFast) Warn(R::Main_Warning3);
}

void TMainForm::ForceUpClick(const QString& name)
{
    if (!AllowUpdate) return;
    const auto kind = MainLoad::StepKindOf(name);
    if (!kind) return;
    std::uint8_t size = 0;
    {
        // A press that leaves the value as it was changes nothing and announces nothing.
        const ModelDocument::Edit edit(Change::LoadCase);
        const Model& m = CurrentModel();
        const double ff = MainLoad::LoadFactor(m);
        const double lf = MainLoad::LengthFactor(m);
        using K = MainLoad::StepKind;
        if (*kind == K::ForceUp || *kind == K::ForceDown) {
            // Steps are taken on the displayed value within the field's limits and only then
            // converted to model units.
            const auto next = MainLoad::Step(*kind, FnRealEdit->Value(), FnRealEdit->Value(), FnRealEdit->MinReal(),
                                             FnRealEdit->MaxReal());
            if (next && *next / ff != Par.Fn) {
                Par.Fn = *next / ff;
                // Unlike a typed normal force, a step keeps the lateral force and changes the
                // ratio: lateral 2 with the force going from 10 to 20 turns 0.2 into 0.1.
                if (Par.Fn > 0) Par.my = Par.Ft / Par.Fn;
                ContactRadiusCheck(size);
            }
        } else if (*kind == K::LForceUp || *kind == K::LForceDown) {
            const auto next = MainLoad::Step(*kind, FtRealEdit->Value(), FnRealEdit->Value(), FtRealEdit->MinReal(),
                                             FtRealEdit->MaxReal());
            if (next && *next / ff != Par.Ft) {
                Par.Ft = *next / ff;
                if (Par.Fn > 0) Par.my = Par.Ft / Par.Fn;
            }
        } else {
            const auto next = MainLoad::Step(*kind, RadiusRealEdit->Value(), RadiusRealEdit->Value(),
                                             RadiusRealEdit->MinReal(), RadiusRealEdit->MaxReal());
            if (next) TakeRadius(*next / lf, size);
        }
        SetParFields();
    }
    WarnContactSize(size);
}

void TMainForm::ContactModeClick(int tag)
{
    ReadBackGrids();
    const ForceNotice notice(*this);
    const ModelDocument::Edit edit(LayoutChanges() | Change::ContactMode | Change::ResultList);
    // The tag is cast unchecked, so each button's tag must be a valid TContactmode value.
    ContactMode = TContactmode(tag);
    SetContactMode();
}

void TMainForm::SetContactMode()
{
    const ModelDocument::Edit edit(LayoutChanges() | Change::ResultList);
    SetStressDefButtons();
    if (ContactMode == cmImpact) {
        // Order matters: the mass feeds the energy, and the energy feeds the contact radius.
        Par.m = MainLoad::SphereMass(Ind.rho, Par.radius);
        UpdateImpactEnergy(Par);
        UpdateContactRadius();
        SetParFields();
    }
    for (int p : {0, 2, 3}) PageControl2->setTabVisible(p, true);
    PageControl2->setTabVisible(4, false);
    PageControl3->setTabVisible(0, true);
    PageControl3->setTabVisible(1, false);
    // If another tab was in front, this fires currentChanged and so runs PageControl2Change while
    // the edit is still open.
    PageControl2->setCurrentIndex(0);
    PageControl3->setCurrentIndex(0);
    {
        UpdateBlock block(*this);
        if (geo == geCantilever) SphereButtonClick(0);
        // A geometry whose button this mode hides falls back to the sphere.
        const bool hidden = ((geo == gePoint || geo == gePCrack) && ContactMode != cmPressure) ||
                            ((geo == gePunch || geo == geCone) && ContactMode == cmImpact);
        if (hidden) SphereButtonClick(0);
        GeometrySettings();
        SetButtonParams();
    }
}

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

#include "AutoRange.h"
#include "ForceSearch.h"
#include "JobManager.h"
#include "SolverServices.h"

using namespace Parameter;
namespace R = RessourceStringUnit;

// ---- Load panel ----

void TMainForm::ContactRadiusCheck()
{
    if (ContactMode == cmPressure) return;
    const std::uint8_t res = UpdateContactRadius();
    if (res == 1) Warn(R::Main_Warning1);
    if (res == 2) Warn(R::Main_Warning2);
}

std::uint8_t TMainForm::UpdateContactRadius()
{
    // Computed on a snapshot through the calculation context: no program-wide solver set-up is written.
    const Results::ModelContactCheck check = Results::CheckModelContact(CurrentModel());
    Par = check.par;
    if (AutoRange) Calculations::SetAutoRange();
    return check.code;
}

void TMainForm::SpeedCheck()
{
    if (Mat.size() <= schichten) return;
    Materialtyp3& top = Mat[schichten];
    if (top.rho < 0.00001) top.rho = 2.5;
    if (Par.v > 0.8 * Calculations::SoundSpeed(top.E, top.n, top.rho)) Warn(R::Main_Warning3);
}

void TMainForm::LoadFieldExit(TRealEdit* edit)
{
    const bool guarded = edit == FnRealEdit || edit == FtRealEdit || edit == RadiusRealEdit;
    if ((guarded && !AllowUpdate) || !edit->isModified()) return;  // untouched: nothing changes
    edit->setModified(false);
    const ModelDocument::Batch batch;  // one notification for the whole action
    const Model& m = CurrentModel();
    const double value = edit->Value();
    const double ff = MainLoad::LoadFactor(m);
    const double lf = MainLoad::LengthFactor(m);
    if (edit == FnRealEdit) {
        if (value / ff == Par.Fn) return;
        Par.Fn = value / ff;
        if (Par.Fn > 0 && Par.Ft / Par.Fn > myRealEdit->MaxReal()) Par.my = myRealEdit->MaxReal();
        Par.Ft = Par.my * Par.Fn;
        ContactRadiusCheck();
    } else if (edit == FtRealEdit) {
        if (value / ff == Par.Ft) return;
        Par.Ft = value / ff;
        if (Par.Fn > 0) Par.my = Par.Ft / Par.Fn;
    } else if (edit == myRealEdit) {
        if (value == Par.my) return;
        Par.my = value;
        Par.Ft = Par.my * Par.Fn;
    } else if (edit == RadiusRealEdit) {
        if (value / lf == Par.radius) return;
        TakeRadius(value / lf);
    } else if (edit == AngleRealEdit) {
        const double af = ConeAngleFak(BasicUnits.iAngle);
        if (value / af == Par.winkel) return;
        Par.winkel = value / af;
        if (ContactMode != cmPressure) {
            UpdateContactRadius();
        }
    } else if (edit == MassRealEdit || edit == SpeedRealEdit) {
        if (edit == MassRealEdit) {
            Par.m = value / MainLoad::MassFactor(m);
        } else {
            // The field shows a fall height in that mode; the model keeps the speed.
            Par.v = ImpactFallHeight->isChecked() ? MainLoad::SpeedOfFallHeight(value) : value;
        }
        UpdateImpactEnergy(Par);
        SpeedCheck();
        if (ContactMode == cmImpact) {
            UpdateContactRadius();
        }
    } else {
        return;
    }
    NotifyModel(Change::LoadCase);
    SetParFields();
    if (PromptCalc) NewCalculation();
}

void TMainForm::TakeRadius(double radius)
{
    const double lf = MainLoad::LengthFactor(CurrentModel());
    Par.radius = radius;
    Par.m = MainLoad::SphereMass(Ind.rho, Par.radius);
    UpdateImpactEnergy(Par);
    akRealEdit->SetMaxReal(geo == geSphere ? Par.radius * lf * 0.8 : lf * 1000000);
    ContactRadiusCheck();
}

void TMainForm::RadiusCalcButtonClick()
{
    if (!AllowUpdate) return;
    const double before = Par.radius;
    auto* dialog = new TEffRadiusForm(this);  // frees itself on closing
    EffRadiusForm = dialog;
    connect(dialog, &TEffRadiusForm::RadiusChanged, this, [this, before](double radius) {
        TakeRadius(radius);
        SetParFields();
        if (PromptCalc && radius != before) NewCalculation();
    });
    dialog->exec();
}

void TMainForm::akRealEditExit()
{
    if (!AllowUpdate || !akRealEdit->isModified()) return;
    akRealEdit->setModified(false);
    const ModelDocument::Batch batch;  // one notification for the whole action
    const double lf = MainLoad::LengthFactor(CurrentModel());
    const double typed = akRealEdit->Value();
    if (std::abs(typed - Par.ak * lf) < 0.0001 || ContactMode == cmImpact) return;
    if (ContactMode == cmPressure) {
        Par.ak = typed / lf;
    } else if (geo == geSphere || geo == geCone) {
        StartForceSearch(typed / lf);
        return;
    } else if (geo == gePunch) {
        // The flat punch's contact radius is its radius.
        Par.radius = typed / lf;
        Par.ak = Par.radius;
    }
    NotifyModel(Change::LoadCase);
    SetParFields();
    if (PromptCalc) NewCalculation();
}

void TMainForm::StartForceSearch(double target)
{
    using Tensoria::JobManager;
    struct Search {
        Model snapshot;
        ForceSearch::Result result;
    };
    auto search = std::make_shared<Search>();
    Tensoria::JobSpec spec;
    spec.name = QStringLiteral("force search");
    spec.receiver = this;
    // A search that lasts shows the progress window, and the load case waits for the force found;
    // a short one leaves the focus where it was.
    spec.progressDelayMs = TGraphForm::kProgressDelayMs;
    spec.holdsInputs = true;
    spec.prepare = [this, search](Tensoria::Job&) {
        // The model as it is when the search starts (a calculation ahead of it may have ended).
        search->snapshot = CurrentModel();
        return search->snapshot.ContactMode == cmContact &&
               (search->snapshot.geo == geSphere || search->snapshot.geo == geCone);
    };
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
    const ModelDocument::Batch batch;  // one notification for the whole action
    if (r.status.ok() && !failed) {
        const double lf = MainLoad::LengthFactor(CurrentModel());
        Par.ak = r.ak;
        Par.Fn = r.Fn;
        Par.Ft = r.Fn * Par.my;
        akRealEdit->SetWert(r.ak * lf);
        if (geo == geSphere && r.ak > 0.3 * Par.radius) Warn(R::Main_Warning1);
    } else {
        SetParFields();  // the previous force and contact radius again
        if (failed || r.status.code != Tensoria::StatusCode::Cancelled)
            ConfigFilesUnit::CurrentFileUi().ShowMessage(R::Main_ForceSearchFailed, R::General_Error,
                                                         ConfigFilesUnit::MessageIcon::Error);
    }
    if (closePending_) {
        close();
        return;
    }
    if (!r.status.ok() || failed) return;
    NotifyModel(Change::LoadCase);
    SetParFields();
    if (PromptCalc) NewCalculation();
}

void TMainForm::ImpactRadioGroupClick(int item)
{
    const ModelDocument::Batch batch;  // one notification for the whole action
    NotifyModel(Change::LoadCase);
    findChild<QLabel*>(QStringLiteral("SpeedLabel"))
        ->setText(item == 0 ? R::AllResults_v + QStringLiteral(" (m/s)")
                            : R::AllResults_FallHeight + QStringLiteral(" (m)"));
    UpdateImpactEnergy(Par);
    SpeedCheck();
    if (ContactMode == cmImpact) {
        UpdateContactRadius();
    }
    SetParFields();
    if (PromptCalc) NewCalculation();
}

void TMainForm::ForceUpClick(const QString& name)
{
    if (!AllowUpdate) return;
    const auto kind = MainLoad::StepKindOf(name);
    if (!kind) return;
    const ModelDocument::Batch batch;  // one notification for the whole action
    const Model& m = CurrentModel();
    const double ff = MainLoad::LoadFactor(m);
    const double lf = MainLoad::LengthFactor(m);
    bool changed = false;
    using K = MainLoad::StepKind;
    if (*kind == K::ForceUp || *kind == K::ForceDown) {
        const auto next = MainLoad::Step(*kind, FnRealEdit->Value(), FnRealEdit->Value(), FnRealEdit->MinReal(),
                                         FnRealEdit->MaxReal());
        if (next && *next / ff != Par.Fn) {
            Par.Fn = *next / ff;
            if (Par.Fn > 0) Par.my = Par.Ft / Par.Fn;
            changed = true;
            ContactRadiusCheck();
        }
    } else if (*kind == K::LForceUp || *kind == K::LForceDown) {
        const auto next = MainLoad::Step(*kind, FtRealEdit->Value(), FnRealEdit->Value(), FtRealEdit->MinReal(),
                                         FtRealEdit->MaxReal());
        if (next && *next / ff != Par.Ft) {
            Par.Ft = *next / ff;
            if (Par.Fn > 0) Par.my = Par.Ft / Par.Fn;
            changed = true;
        }
    } else {
        const auto next = MainLoad::Step(*kind, RadiusRealEdit->Value(), RadiusRealEdit->Value(),
                                         RadiusRealEdit->MinReal(), RadiusRealEdit->MaxReal());
        if (next) {
            Par.radius = *next / lf;
            Par.m = MainLoad::SphereMass(Ind.rho, Par.radius);
            UpdateImpactEnergy(Par);
            akRealEdit->SetMaxReal(geo == geSphere ? Par.radius * lf * 0.8 : lf * 1000000);
            changed = true;
            ContactRadiusCheck();
        }
    }
    if (changed) NotifyModel(Change::LoadCase);
    SetParFields();
    if (PromptCalc && changed) NewCalculation();
}

void TMainForm::ContactModeClick(int tag)
{
    ReadBackGrids();
    const ModelDocument::Batch batch;  // one notification for the whole action
    ContactMode = TContactmode(tag);
    NotifyModel(Change::ContactMode | Change::LoadCase);
    SetContactMode();
}

void TMainForm::SetContactMode()
{
    SetStressDefButtons();
    if (ContactMode == cmImpact) {
        Par.m = MainLoad::SphereMass(Ind.rho, Par.radius);
        UpdateImpactEnergy(Par);
        UpdateContactRadius();
        SetParFields();
    }
    for (int p : {0, 2, 3}) PageControl2->setTabVisible(p, true);
    PageControl2->setTabVisible(4, false);
    PageControl3->setTabVisible(0, true);
    PageControl3->setTabVisible(1, false);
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
    if (PromptCalc) NewCalculation();  // waits while an outer fill lasts
}

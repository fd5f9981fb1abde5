/*
 * Lets the user compute the critical load or contact pressure over a range of sphere radii and
 * shows it as one curve. Edits write to the global parameter model, and a model subscription
 * brings changes from elsewhere back into the fields, labels and footer. Berechnung2 submits a job
 * whose prepare step copies the model, whose work step calculates on that copy and whose done step
 * hands the result to Finish. The result stays in model units; Redraw applies the unit factors, so
 * a change of units needs no new calculation.
 */
#include "CritForm.h"

#include "ChartPlotView.h"
#include "FileUi.h"
#include "FormTranslation.h"
#include "JobManager.h"
#include "ModelWindow.h"
#include "NumberFormat.h"
#include "Parameter.h"
#include "ParameterUnits.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "ToolWidgets.h"
#include "WorkerPool.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

void TCritForm::showMessage(const QString& text)
{
    ConfigFilesUnit::CurrentFileUi().ShowMessage(text, QString(), ConfigFilesUnit::MessageIcon::Information);
}

namespace {

// These factors turn model values into display values by multiplication; reading an edit back
// divides by the same factor. The unit index is capped at the last entry used, 5 for lengths and
// stresses and 9 for forces, so a length index of 7 reads entry 5.
double LengthFactor() { return Parameter::LengthFak[std::min<std::size_t>(Parameter::BasicUnits.iLength, 5)]; }
double ForceFactor() { return Parameter::ForceFak[std::min<std::size_t>(Parameter::BasicUnits.iForce, 9)]; }
double StressFactor() { return Parameter::StressFak[std::min<std::size_t>(Parameter::BasicUnits.iStress, 5)]; }
QString LengthName() { return Parameter::LengthUnit[std::min<std::size_t>(Parameter::BasicUnits.iLength, 5)]; }
QString ForceName() { return Parameter::ForceUnit[std::min<std::size_t>(Parameter::BasicUnits.iForce, 9)]; }
QString StressName() { return Parameter::StressUnit[std::min<std::size_t>(Parameter::BasicUnits.iStress, 5)]; }

TRealEdit* RealEdit(QWidget* parent, const QString& name, const QString& hint)
{
    auto* e = new TRealEdit(parent);
    e->setObjectName(name);
    e->setToolTip(hint);
    e->SetDigits(4);
    e->SetPrecision(5);
    return e;
}

}  // namespace

TCritForm::TCritForm(QWidget* parent) : QWidget(parent), chart_(new Results::ChartDocument(this))
{
    setObjectName(QStringLiteral("CritForm"));
    setWindowTitle(QStringLiteral("Load carrying capacity"));
    // An accepted close deletes the form, so the frame's refusal to close during a run also keeps
    // the form alive for the job.
    setAttribute(Qt::WA_DeleteOnClose);

    ParamGroup =
        new Tools::RadioGroup(QStringLiteral("ParamGroup"), QStringLiteral("Critical parameter"),
                              {QStringLiteral("Critical load"), QStringLiteral("Critical contact pressure")}, 1, this);
    StressGroup =
        new Tools::RadioGroup(QStringLiteral("StressGroup"), QStringLiteral("Consider stress"),
                              {QStringLiteral("Yield stress Y (von Mises)"), QStringLiteral("Tensile stress T"),
                               QStringLiteral("Both (Y + T)"), QStringLiteral("Hydrostatic pressure")},
                              1, this);
    StressGroup->setToolTip(QStringLiteral("Choose the critical stress values for the calculation"));
    RangeLabel = new QLabel(QStringLiteral("Counterpart radius range (µm)"), this);
    RangeLabel->setObjectName(QStringLiteral("RangeLabel"));
    RminRealEdit =
        RealEdit(this, QStringLiteral("RminRealEdit"), QStringLiteral("Minimum sphere radius for calculation"));
    RmaxRealEdit =
        RealEdit(this, QStringLiteral("RmaxRealEdit"), QStringLiteral("Maximum sphere radius for calculation"));
    RminRealEdit->SetWithLimit(true);
    RmaxRealEdit->SetWithLimit(true);
    MyEdit =
        RealEdit(this, QStringLiteral("MyEdit"), QStringLiteral("Choose friction coefficient for the calculation"));
    MyEdit->SetMinReal(0);
    MyEdit->SetMaxReal(100);
    MyEdit->SetWithLimit(true);  // the search takes coefficients from 0 to 100
    StepsSpinEdit = new QSpinBox(this);
    StepsSpinEdit->setObjectName(QStringLiteral("StepsSpinEdit"));
    StepsSpinEdit->setRange(1, 1000);
    // Fills the members PrintGraphButton, PointMarks and so on, which the layout below uses, so it
    // has to come before it.
    const Tools::FrameControls controls = Tools::AdoptFrameControls(*this);
    Button1 = new QPushButton(QStringLiteral("&Calculation"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Start calculation"));
    Chart1 = new Results::ChartPlotView(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setMinimumSize(420, 320);

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(ParamGroup, row++, 0, 1, 2);
    grid->addWidget(StressGroup, row++, 0, 1, 2);
    grid->addWidget(RangeLabel, row++, 0, 1, 2);
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    grid->addWidget(label(QStringLiteral("RminLabel"), QStringLiteral("R min")), row, 0);
    grid->addWidget(RminRealEdit, row++, 1);
    grid->addWidget(label(QStringLiteral("RmaxLabel"), QStringLiteral("R max")), row, 0);
    grid->addWidget(RmaxRealEdit, row++, 1);
    grid->addWidget(label(QStringLiteral("StepsLabel"), QStringLiteral("Steps")), row, 0);
    grid->addWidget(StepsSpinEdit, row++, 1);
    grid->addWidget(label(QStringLiteral("MyLabel"), QStringLiteral("Friction coefficient")), row, 0);
    grid->addWidget(MyEdit, row++, 1);
    grid->addWidget(PointMarks, row++, 0, 1, 2);
    grid->addWidget(WithTitle, row++, 0, 1, 2);
    grid->addWidget(WithFoot, row++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {PrintGraphButton, CopyCompareButton, SaveGraphButton, SpeedButton1}) buttons->addWidget(b);
    grid->addLayout(buttons, row++, 0, 1, 2);
    grid->addWidget(Button1, row++, 0, 1, 2);
    // After the last increment row is 12, an empty row that takes the spare height and keeps the
    // controls together at the top. The chart spans rows 0 to 12, hence row + 1.
    grid->setRowStretch(row, 1);
    grid->addWidget(Chart1, 0, 2, row + 1, 1);
    grid->setColumnStretch(2, 1);

    chart_->update([](Results::ChartModel& m) {
        m.title.lines = {QStringLiteral("Load carrying capacity")};
        m.legend.visible = false;
        m.foot.visible = false;
        // Series1 has to exist before the frame is built, which registers the translation of
        // existing series, and it must keep this name: Redraw relies on finding it.
        Results::Series& s = m.add(Results::SeriesKind::Line, QStringLiteral("Series1"));
        s.color = Qt::black;
        s.marksVisible = true;
        s.markStyle = Results::MarkStyle::Circle;
        s.markWidth = s.markHeight = 3;
    });
    Chart1->setDocument(chart_);
    // The options let Enter move the focus and make the PointMarks box switch the marks of
    // Series1.
    frame_ = new Tools::ChartWindowFrame(this, chart_, Chart1, {true, {QStringLiteral("Series1")}});
    frame_->busy = [this] { return running(); };
    frame_->bindControls(controls);

    // The project's values stay as they are; only a model without a range gets the usual one.
    if (!(Parameter::Rmin > 0) || !(Parameter::Rmax > 0) || Parameter::Rsteps < 1) {
        // One unusable value replaces all three. The negated comparisons in the condition also
        // catch NaN, which a plain test for <= 0 would let through.
        Parameter::EditModel(Parameter::Change::Tools, [] {
            Parameter::Rmin = 1;
            Parameter::Rmax = 30;
            Parameter::Rsteps = 30;
        });
    }
    RminRealEdit->SetMinReal(0.001 * LengthFactor());
    RmaxRealEdit->SetMaxReal(1e15 * LengthFactor());
    RminRealEdit->SetWert(Parameter::Rmin * LengthFactor());
    RmaxRealEdit->SetWert(Parameter::Rmax * LengthFactor());
    // The two limits keep a gap between the radii: with 1 and 30 in the edits, the maximum may go
    // down to 1.1 and the minimum up to 27. They are read back from the edits, so both values must
    // be set first.
    RmaxRealEdit->SetMinReal(1.1 * RminRealEdit->GetWert());
    RminRealEdit->SetMaxReal(0.9 * RmaxRealEdit->GetWert());
    StepsSpinEdit->setValue(Parameter::Rsteps);
    MyEdit->SetWert(Parameter::myCrit);

    // Connected after the first fill, so setting the initial values does not count as an edit of
    // the model.
    connect(RminRealEdit, &TRealEdit::Committed, this, &TCritForm::RminExit);
    connect(RmaxRealEdit, &TRealEdit::Committed, this, &TCritForm::RmaxExit);
    connect(StepsSpinEdit, &QSpinBox::valueChanged, this,
            [](int v) { Parameter::EditModel(Parameter::Change::Tools, [v] { Parameter::Rsteps = v; }); });
    connect(MyEdit, &TRealEdit::Committed, this, [this] {
        // The friction coefficient has no unit and is stored without a factor.
        Parameter::EditModel(Parameter::Change::Tools, [this] { Parameter::myCrit = MyEdit->GetWert(); });
    });
    connect(ParamGroup, &Tools::RadioGroup::clicked, this, [this] {
        // The old points belong to the other parameter and would otherwise stand under the new
        // axis title; an empty result draws an empty curve until the next run.
        result_ = {};
        SetPresentation();
        Redraw();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Berechnung2(); });
    FillFields();
    SetPresentation();

    // Units, layers, the search's settings and language reach the window from the model, while it
    // is shown or when it is next shown.
    using Parameter::Change;
    new TModelSubscription(this,
                           Change::Units | Change::Layers | Change::Materials | Change::Tools | Change::Language |
                               Change::Replaced,
                           [this](Parameter::Changes what) {
                               // A Tools change raised by RminExit or RmaxExit does not refill the
                               // fields, since those functions set both edits themselves and are
                               // still at work on them. A change of units or a replaced model
                               // refills them in any case.
                               if (what & (Change::Units | Change::Replaced) || (what & Change::Tools && !rangeEdited_))
                                   FillFields();
                               if (what & Change::Language)
                                   RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
                               // Comes after the translation, because UpdateUnits writes the range
                               // label and axis titles anew with their units. It ends up in
                               // SetFooter too, so the other branch needs just that call.
                               if (what & (Change::Units | Change::Language | Change::Replaced))
                                   UpdateUnits();
                               else
                                   SetFooter();
                           });
}

TCritForm::~TCritForm()
{
    frame_->release();  // before the controls and the chart view go
    // The prepare and done steps hold a plain pointer to this form, so no job may be left once its
    // members are destroyed.
    Tensoria::JobManager::Instance().cancelAndWait(this);
}

void TCritForm::FillFields()
{
    RminRealEdit->SetWert(Parameter::Rmin * LengthFactor());
    RmaxRealEdit->SetWert(Parameter::Rmax * LengthFactor());
    RmaxRealEdit->SetMinReal(1.1 * RminRealEdit->GetWert());
    RminRealEdit->SetMaxReal(0.9 * RmaxRealEdit->GetWert());
    {
        // QSpinBox emits valueChanged for a programmatic setValue as well. Unblocked, a stored
        // Rsteps of 5000 would be cut to the box's limit of 1000 and written back to the model
        // just by showing it.
        const QSignalBlocker filling(StepsSpinEdit);  // a fill is no edit
        StepsSpinEdit->setValue(Parameter::Rsteps);
    }
    MyEdit->SetWert(Parameter::myCrit);
}

void TCritForm::RminExit()
{
    // The adjusted partner is stored at once, so the model never holds Rmin above Rmax.
    const QScopedValueRollback<bool> own(rangeEdited_, true);
    const Parameter::ModelDocument::Edit edit(Parameter::Change::Tools);
    Parameter::Rmin = RminRealEdit->GetWert() / LengthFactor();
    RmaxRealEdit->SetMinReal(RminRealEdit->GetWert());
    // If the check finds a minimum of 40 over a maximum of 30, the maximum becomes 44. The model
    // gets the value read back from the edit, so both agree even where the edit adjusts what it is
    // given.
    if (RminRealEdit->GetWert() > RmaxRealEdit->GetWert()) {
        RmaxRealEdit->SetWert(1.1 * RminRealEdit->GetWert());
        Parameter::Rmax = RmaxRealEdit->GetWert() / LengthFactor();
    }
}

void TCritForm::RmaxExit()
{
    // Mirrors RminExit, with the flag again outliving the edit. Here the minimum gives way: a new
    // maximum of 20 against a minimum of 30 pulls the minimum down to 18.
    const QScopedValueRollback<bool> own(rangeEdited_, true);
    const Parameter::ModelDocument::Edit edit(Parameter::Change::Tools);
    Parameter::Rmax = RmaxRealEdit->GetWert() / LengthFactor();
    RminRealEdit->SetMaxReal(RmaxRealEdit->GetWert());
    if (RminRealEdit->GetWert() > RmaxRealEdit->GetWert()) {
        RminRealEdit->SetWert(0.9 * RmaxRealEdit->GetWert());
        Parameter::Rmin = RminRealEdit->GetWert() / LengthFactor();
    }
}

void TCritForm::SetPresentation()
{
    using namespace RessourceStringUnit;
    // Item 1 is the contact pressure and item 0 the load, in the order the constructor gave the
    // group; the captions may be translated, the index stays.
    const bool pressure = ParamGroup->itemIndex() == 1;
    const QString left = pressure ? CritLoad_Critp + QStringLiteral(" (") + StressName() + u')'
                                  : CritLoad_CritF + QStringLiteral(" (") + ForceName() + u')';
    const QString bottom = AllResults_R + QStringLiteral(" (") + LengthName() + u')';
    chart_->update([&](Results::ChartModel& m) {
        m.axis(Results::LeftAxis).title = left;
        m.axis(Results::BottomAxis).title = bottom;
        // The curve is named after the critical parameter (legends, exported columns).
        if (Results::Series* s = m.find(QStringLiteral("Series1"))) s->title = pressure ? CritLoad_Critp : CritLoad_CritF;
    });
    RangeLabel->setText(CritLoad_Rrange + QStringLiteral(" (") + LengthName() + u')');
    SetFooter();
}

void TCritForm::SetFooter()
{
    const Parameter::Model& m = Parameter::CurrentModel();
    QString line;
    const int n = m.schichten;
    auto name = [&](int k) {
        // An index beyond the material list gives an empty name instead of reading past its end.
        return std::size_t(k) < m.Mat.size() ? Parameter::WideCharsToString(m.Mat[std::size_t(k)].Material) : QString();
    };
    // With n = 2 the line reads: entry 2 of Dicken with its unit, then name(2)/name(1), the
    // translated word for "on", and name(0). Without coatings it is name(0) alone.
    if (n > 0) {
        const double d = std::size_t(n) < m.Dicken.size() ? m.Dicken[std::size_t(n)] : 0;
        line += NumberFormat::FormatGeneral(d * LengthFactor(), 6, 0, Parameter::LocalFormat.DecimalSeparator) +
                LengthName() + u' ';
    }
    if (n >= 3) line += name(3) + u'/';
    if (n >= 2) line += name(2) + u'/';
    if (n >= 1) line += name(1) + u' ' + RessourceStringUnit::Cantilever_on + u' ';
    line += name(0);
    // Read from the box here because the subscription calls SetFooter without a following
    // applyToggles.
    const bool visible = WithFoot->isChecked();
    chart_->update([&](Results::ChartModel& cm) {
        cm.foot.lines = {line};
        cm.foot.visible = visible;
    });
}

void TCritForm::UpdateUnits()
{
    SetPresentation();
    RminRealEdit->SetWert(Parameter::Rmin * LengthFactor());
    RmaxRealEdit->SetWert(Parameter::Rmax * LengthFactor());
    Redraw();
}

void TCritForm::Redraw()
{
    // Scaling follows the parameter the run was started with, not the group's present choice.
    const bool pressure = resultParam_ == 1;
    const double fx = LengthFactor(), fy = pressure ? StressFactor() : ForceFactor();
    const std::size_t count = result_.points.size();
    const bool complete = result_.status == CritLoad::CritStatus::Done;
    // Values that differ by less than the search's resolution (0.1 % of the load) are one value:
    // scaled automatically their axis would spread the rounding over the whole height and its span
    // would be too small for any label. They get the axis of a single point, 0.9 to 1.1 times it.
    double lo = 0, hi = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = (pressure ? result_.points[i].pm : result_.points[i].F) * fy;
        lo = i == 0 ? v : std::min(lo, v);
        hi = i == 0 ? v : std::max(hi, v);
    }
    const double middle = (lo + hi) / 2;
    // Values of 100 and 100.05 differ by 0.05, below 0.1 % of their middle 100.025, so the axis
    // runs from 90.0225 to 110.0275. A lone point gets this axis just when the run is complete.
    // Several values around a middle of 0 stay automatic, as 0.9 and 1.1 times 0 would give an
    // axis without any span.
    const bool one = count == 1 ? complete : count > 1 && hi - lo <= 1e-3 * std::abs(middle) && middle != 0;
    chart_->update([&](Results::ChartModel& m) {
        Results::Series* s = m.find(QStringLiteral("Series1"));
        s->clear();
        for (const CritLoad::TCritPoint& p : result_.points) s->add(p.R * fx, (pressure ? p.pm : p.F) * fy);
        Results::Axis& left = m.axis(Results::LeftAxis);
        left.automatic = !one;
        if (one) {
            // For a negative middle the factors swap roles: -100 gives -90 and -110, so min and
            // max put the ends in order.
            left.minimum = std::min(0.9 * middle, 1.1 * middle);
            left.maximum = std::max(0.9 * middle, 1.1 * middle);
        }
    });
    frame_->applyToggles();
}

// Null while no job of this form is running. The pointer leads into the job, so it must not be
// kept beyond the job's life.
Tensoria::Feedback* TCritForm::feedback() const
{
    Tensoria::Job* job = Tensoria::JobManager::Instance().running(this);
    return job ? &job->feedback() : nullptr;
}

bool TCritForm::Berechnung2()
{
    if (Tensoria::JobManager::Instance().busy(this)) return false;  // a second start while one runs or waits
    SetFooter();
    // The calculation is offered for a sphere as counterpart; any other geometry returns false
    // without a message, though the footer has been refreshed by then.
    if (Parameter::geo != Parameter::geSphere) return false;
    struct Run {
        Parameter::Model snapshot;
        CritLoad::TCritInput in;
        CritLoad::TCritResult result;
    };
    // The three steps share this one object, which lives until the last of them is released. The
    // work step reads the copied model in it, so edits made during the run do not reach the
    // calculation.
    auto run = std::make_shared<Run>();
    Tensoria::WorkerPool* pool = pool_ ? pool_ : &Tensoria::WorkerPool::Shared();
    Tensoria::JobSpec spec;
    spec.name = QStringLiteral("critical load");
    spec.receiver = this;
    spec.prepare = [this, run](Tensoria::Job&) {
        run->snapshot = Parameter::CurrentModel();
        // Tested again because the geometry may have changed between submission and this step. It
        // comes before the button is disabled, so giving up here leaves the button usable.
        if (run->snapshot.geo != Parameter::geSphere) return false;
        run->in = CritLoad::TCritInput::FromModel(run->snapshot, StressGroup->itemIndex(), ParamGroup->itemIndex());
        Button1->setEnabled(false);
        result_ = {};
        // Set together with the emptied result, so that the points arriving in Finish are drawn
        // with the matching values and factor.
        resultParam_ = run->in.paramItem;
        Redraw();
        return true;
    };
    // Captures the run and the pool but not the form, so the calculation touches no widget.
    spec.work = [run, pool](Tensoria::Feedback& feedback) {
        // An error of the solvers ends the run like any other way out.
        try {
            run->result = CritLoad::Calculate(run->in, run->snapshot, &feedback, pool);
        } catch (...) {
            // Points gathered before the exception are dropped; Finish then draws an empty curve
            // and asks StatusMessage for the text of SolverFailed.
            run->result.points.clear();
            run->result.status = CritLoad::CritStatus::SolverFailed;
        }
    };
    spec.done = [this, run](Tensoria::Job&) { Finish(run->result); };
    return Tools::SubmitRun(std::move(spec));  // refused: the chart keeps what it shows
}

bool TCritForm::running() const { return Tensoria::JobManager::Instance().running(this) != nullptr; }

void TCritForm::Finish(const CritLoad::TCritResult& r)
{
    // The progress window has closed and the job has ended before a message shows.
    Button1->setEnabled(true);
    // The result is stored and drawn before the message, so the chart is already up to date while
    // the message shows. Points that come with a status other than Done are drawn too. A status
    // with an empty text shows no message, and finished is emitted in either case.
    result_ = r;
    Redraw();
    const QString message = CritLoad::StatusMessage(r.status);
    if (!message.isEmpty()) showMessage(message);
    emit finished();
}

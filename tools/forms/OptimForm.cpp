/*
 * Runs one of four strength evaluations of the current model in a background job and shows its
 * outcome as bars and as text. A click on Button1 turns the checked radio button into a mode
 * number for Calculation, which hands three steps to the job manager: prepare copies the model and
 * clears the bars, work computes on that copy alone, and done passes the result to Finish. Finish
 * keeps a copy of the run whose lines are shown, so that a language change can write those lines
 * again without a new calculation.
 */
#include "OptimForm.h"

#include "ChartPlotView.h"
#include "FileUi.h"
#include "FormTranslation.h"
#include "JobManager.h"
#include "ModelWindow.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"
#include "ToolWidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

void TOptimForm::showMessage(const QString& text)
{
    ConfigFilesUnit::CurrentFileUi().ShowMessage(text, QString(), ConfigFilesUnit::MessageIcon::Information);
}

namespace {

// The buttons share one parent, and Qt makes radio buttons with the same parent exclusive, so no
// button group is needed. They appear in the order of the calls.
QRadioButton* Radio(QWidget* parent, QVBoxLayout* lay, const QString& name, const QString& text)
{
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(name);
    lay->addWidget(b);
    return b;
}

}  // namespace

TOptimForm::TOptimForm(QWidget* parent) : QWidget(parent), chart_(new Results::ChartDocument(this))
{
    setObjectName(QStringLiteral("OptimForm"));
    setWindowTitle(QStringLiteral("Optimization"));
    // Closing the page deletes it, so a run still going on then ends through the destructor, and a
    // pointer to the form must not be used after a close.
    setAttribute(Qt::WA_DeleteOnClose);

    CalcTypeGroup = new QGroupBox(QStringLiteral("Calculation type"), this);
    CalcTypeGroup->setObjectName(QStringLiteral("CalcTypeGroup"));
    auto* types = new QVBoxLayout(CalcTypeGroup);
    LoadButton =
        Radio(CalcTypeGroup, types, QStringLiteral("LoadButton"), QStringLiteral("Check load carrying capacity"));
    ThicknessButton =
        Radio(CalcTypeGroup, types, QStringLiteral("ThicknessButton"), QStringLiteral("Find minimum film thickness"));
    StrengthButton =
        Radio(CalcTypeGroup, types, QStringLiteral("StrengthButton"), QStringLiteral("Find minimum required strength"));
    RadiusButton = Radio(CalcTypeGroup, types, QStringLiteral("RadiusButton"),
                         QStringLiteral("Find minimum counterpart radius for elastic deformation"));
    // One button has to be checked from the start, because the click handler below takes the last
    // mode, 4, whenever the first three are unchecked.
    LoadButton->setChecked(true);
    StressGroup = new Tools::RadioGroup(QStringLiteral("StressGroup"), QStringLiteral("Consider stress "),
                                        {QStringLiteral("Yield stress Y (von Mises)"),
                                         QStringLiteral("Tensile stress T"), QStringLiteral("Both (Y + T)")},
                                        1, this);
    Label4 = new QLabel(QStringLiteral("Result:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Memo1 = new QPlainTextEdit(RessourceStringUnit::General_none, this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    SaveGraphButton = Tools::MakeSpeedButton(this, QStringLiteral("SaveGraphButton"), 3,
                                             QStringLiteral("Save graph in text, EXCEL or image file"));
    PrintGraphButton =
        Tools::MakeSpeedButton(this, QStringLiteral("PrintGraphButton"), 1, QStringLiteral("Print graph"));
    SpeedButton1 = Tools::MakeSpeedButton(this, QStringLiteral("SpeedButton1"), 2,
                                          QStringLiteral("Copy graph to comparison page"));
    SaveGraphButton->setText(QStringLiteral("Save"));
    PrintGraphButton->setText(QStringLiteral("Print"));
    SpeedButton1->setText(QStringLiteral("Panel"));
    Button1 = new QPushButton(QStringLiteral("Calculation"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Start calculation"));
    Chart1 = new Results::ChartPlotView(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setMinimumSize(300, 320);  // the page fits a screen 1600 pixels wide, in German too

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(CalcTypeGroup, row++, 0);
    grid->addWidget(StressGroup, row++, 0);
    grid->addWidget(Label4, row++, 0);
    grid->addWidget(Memo1, row++, 0);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {PrintGraphButton, SaveGraphButton, SpeedButton1}) buttons->addWidget(b);
    grid->addLayout(buttons, row++, 0);
    grid->addWidget(Button1, row++, 0);
    // The chart goes in last because it spans the rows counted so far: row is 6 here, from the two
    // groups, the label, the text box, the button row and Button1.
    grid->addWidget(Chart1, 0, 1, row, 1);
    grid->setColumnStretch(1, 1);

    chart_->update([](Results::ChartModel& m) {
        m.title.lines = {QStringLiteral("Critical stress in percentage of material strength")};
        m.axis(Results::LeftAxis).title = QStringLiteral("Percent (%)");
        m.legend.visible = true;
        // At 80 % of the chart's width and 10 % of its height, without a frame.
        m.legend.customPosition = true;
        m.legend.percent = true;
        m.legend.left = 80;
        m.legend.top = 10;
        m.legend.frame = false;
        // Finish looks both series up by the names Series1 and Series2 and uses the pointers
        // unchecked, so the names here and there must stay the same.
        Results::Series& y =
            m.add(Results::SeriesKind::Bar, QStringLiteral("Series1"), QStringLiteral("Yield strength"));
        y.color = QColor(0, 255, 0);
        Results::Series& t =
            m.add(Results::SeriesKind::Bar, QStringLiteral("Series2"), QStringLiteral("Tensile strength"));
        t.color = QColor(0, 255, 0);
    });
    Chart1->setDocument(chart_);
    frame_ = new Tools::ChartWindowFrame(this, chart_, Chart1, {false, {}});
    for (QToolButton* b : {PrintGraphButton, SaveGraphButton}) frame_->bindExport(b);
    frame_->bindCopyToPanel(SpeedButton1);
    connect(Button1, &QPushButton::clicked, this, [this] {
        Calculation(LoadButton->isChecked()        ? 1
                    : ThicknessButton->isChecked() ? 2
                    : StrengthButton->isChecked()  ? 3
                                                   : 4);
    });
    SetPresentation();
    // The result box says "none" in the language in force until a run has shown its lines.
    new TModelSubscription(this, Parameter::Change::Language, [this](Parameter::Changes) {
        RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
        if (!shownResult_)
            Memo1->setPlainText(RessourceStringUnit::General_none);
        else  // the last run's lines, written anew in the language now in force
            Memo1->setPlainText(
                Optimization::MemoLines(shownRun_, shownArt_, shownStress_, Parameter::LocalFormat.DecimalSeparator)
                    .join(u'\n'));
    });
}

TOptimForm::~TOptimForm()
{
    frame_->release();  // before the controls and the chart view go
    // The steps of a job hold a pointer to this form and touch its controls, so no job may outlive
    // it.
    Tensoria::JobManager::Instance().cancelAndWait(this);
}

void TOptimForm::showEvent(QShowEvent* e)
{
    // The bars stay with the result lines of their run: a page shown again tells one run, and a
    // run refused meanwhile leaves both as they were.
    if (!shownResult_) {
        Memo1->setPlainText(RessourceStringUnit::General_none);
        chart_->update([](Results::ChartModel& m) {
            for (Results::Series& s : m.series) s.clear(), s.pointColors.clear(), s.labels.clear();
        });
    }
    SetPresentation();
    QWidget::showEvent(e);
}

// The search for a minimum thickness needs at least one layer, so with schichten at 0 its button
// is greyed. The form does not subscribe to layer changes, which is why showEvent calls this
// again.
void TOptimForm::SetPresentation() { ThicknessButton->setEnabled(Parameter::schichten > 0); }

bool TOptimForm::running() const { return Tensoria::JobManager::Instance().busy(this); }

// While a run still waits for its turn, running() is already true but this returns null, so
// callers must test the pointer. It refers to the job's own object and must not be kept beyond the
// run.
Tensoria::Feedback* TOptimForm::feedback() const
{
    Tensoria::Job* job = Tensoria::JobManager::Instance().running(this);
    return job ? &job->feedback() : nullptr;
}

bool TOptimForm::Calculation(int art)
{
    if (running()) return false;  // a second run while one goes on or waits
    struct Run {
        Parameter::Model snapshot;
        int stressItem = 0;
        Optimization::TOptimResult result;
    };
    // The three steps share this block through the pointer they capture, so it lives until the
    // last of them is gone. The work step captures no form pointer, which keeps controls and the
    // live model out of the worker.
    auto run = std::make_shared<Run>();
    Tensoria::JobSpec spec;
    spec.name = QStringLiteral("optimisation");
    spec.receiver = this;
    spec.prepare = [this, run](Tensoria::Job&) {
        // Model and stress choice are read when the job starts, not at the click, so changes made
        // while the job waits still count and later ones do not.
        run->snapshot = Parameter::CurrentModel();
        run->stressItem = StressGroup->itemIndex();
        chart_->update([](Results::ChartModel& m) {
            for (Results::Series& s : m.series) s.clear(), s.pointColors.clear(), s.labels.clear();
        });
        Button1->setEnabled(false);
        return true;
    };
    spec.work = [art, run](Tensoria::Feedback& feedback) {
        try {
            run->result = Optimization::Calculate(art, run->stressItem, run->snapshot, &feedback);
        } catch (...) {
            // An exception becomes an ordinary result with a failure status, without half-filled
            // values, so Finish takes the same path and enables the button again.
            run->result = {};
            run->result.status = Optimization::OptimStatus::SolverFailed;
        }
    };
    spec.done = [this, run, art](Tensoria::Job&) { Finish(run->result, art, run->stressItem); };
    return Tools::SubmitRun(std::move(spec));  // refused: the chart and the result lines stay
}

void TOptimForm::Finish(const Optimization::TOptimResult& r, int art, int stressItem)
{
    Button1->setEnabled(true);
    result_ = r;
    using Optimization::OptimStatus;
    const QString message = Optimization::StatusMessage(r);
    if (!message.isEmpty()) showMessage(message);
    const QStringList lines = Optimization::MemoLines(r, art, stressItem, Parameter::LocalFormat.DecimalSeparator);
    // A run without lines leaves the text box and the stored copy alone. The stored copy can
    // therefore be older than result_, and the language handler must use the copy, not result_.
    if (!lines.isEmpty()) {
        Memo1->setPlainText(lines.join(u'\n'));
        shownResult_ = true;
        shownRun_ = r;
        shownArt_ = art;
        shownStress_ = stressItem;
    }
    if (r.status == OptimStatus::Done) {
        const auto bars = Optimization::Bars(r, stressItem);
        chart_->update([&](Results::ChartModel& m) {
            const std::vector<Optimization::Bar>* lists[2] = {&bars.first, &bars.second};
            Results::Axis& bottom = m.axis(Results::BottomAxis);
            bottom.automatic = false;
            bottom.minimum = -0.6;
            // Bars stand at 0, 1, 2 and so on, and the axis leaves 0.6 free on both sides: three
            // entries give a range from -0.6 to 2.6.
            bottom.maximum = double(r.stress.size()) - 0.4;
            for (int k = 0; k < 2; ++k) {
                Results::Series* s = m.find(k == 0 ? QStringLiteral("Series1") : QStringLiteral("Series2"));
                s->active = !lists[k]->empty();
                for (std::size_t i = 0; i < lists[k]->size(); ++i) {
                    const Optimization::Bar& b = (*lists[k])[i];
                    // With both stresses chosen the two bars of an entry stand side by side: entry
                    // 1 has them at 0.84 and 1.16. With one stress the bar sits on the whole
                    // number itself.
                    s->add(double(i) + (stressItem == 2 ? (k == 0 ? -0.16 : 0.16) : 0), b.percent);
                    s->pointColors.push_back(QColor::fromRgb(b.rgb));
                    s->labels.push_back(b.label);
                    s->color = QColor::fromRgb(b.rgb);
                }
            }
        });
    }
    // Sent last, so that a directly connected slot finds the result, the text and the bars already
    // updated. It is sent for failed runs too.
    emit finished();
}

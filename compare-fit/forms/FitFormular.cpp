/*
 * Builds the curve-fit window in code and connects its controls to fit_, which holds the data, the
 * chosen formula and the results. Data arrive through ReadFile or AddSeries. Before a calculation
 * ReadControls copies the input controls into fit_. After it SetPresentation enables the controls
 * that suit the new state, and RefreshChart copies the curves of fit_ into the five chart series.
 * The flag updating_ is set while code changes the controls, so that their handlers do not take
 * this for input of the user.
 */
#include "FitFormular.h"

#include "ChartPlotView.h"
#include "ChartWindowFrame.h"
#include "CoeffForm.h"
#include "FileUi.h"
#include "FormTranslation.h"
#include "GraphCommander.h"
#include "GraphExportFrame.h"
#include "ImportASCII.h"
#include "ImportData.h"
#include "ModelWindow.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "ShowTerms.h"
#include "ToolWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <qcustomplot.h>

#include <algorithm>

namespace {

// Returns the widget with its own type, so that a control can be created, named and stored in its
// member in one expression.
template <class W> W* Named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// The transform lists of X and of Y, in the order of FitFormular::TMod.
QStringList Mods(QChar axis)
{
    // ReadControls stores the list index unchanged in xMod or yMod, so an entry added in the
    // middle would shift the meaning of those after it. The axis letter goes into the text: for X
    // the second entry reads "Square (X)".
    return {QStringLiteral("No action"),          QStringLiteral("Square (%1)").arg(axis),
            QStringLiteral("Square root (%1)").arg(axis), QStringLiteral("1 / %1").arg(axis),
            QStringLiteral("ln (%1)").arg(axis),    QStringLiteral("Start at 0")};
}

// Replaces the points only; colour, marks and visibility of the chart series stay. An empty source
// empties the series.
void Fill(Results::Series& s, const FitFormular::TSeries& from)
{
    s.x = from.x;
    s.y = from.y;
}

}  // namespace

// The order matters: controls first, then layout, chart series, frame and connections. The closing
// SetPresentation reads nearly all the controls and the chart series by name, so it can only run
// when they exist.
TFitForm::TFitForm(QWidget* parent) : QWidget(parent), chart_(new Results::ChartDocument(this))
{
    setObjectName(QStringLiteral("FitForm"));
    setWindowTitle(QStringLiteral("Fit Data"));
    // Closing destroys the window with its data and fit; a pointer to it kept elsewhere is invalid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    Chart1 = Named(new Results::ChartPlotView(this), QStringLiteral("Chart1"));
    Chart1->setMinimumSize(420, 320);
    FitComboBox = Named(new QComboBox(this), QStringLiteral("FitComboBox"));
    FitComboBox->addItems({QStringLiteral("Spline"), RessourceStringUnit::FitForm_Mean});
    // Spline has index 0 and the mean index 1, so formula n stands at index n + 1: formula 1 at 2,
    // formula 27 at 28.
    for (int i = 1; i <= 27; ++i) FitComboBox->addItem(QString::number(i));
    FitComboBox->setCurrentIndex(FitFormular::ChoiceFormula1);
    SpeedButton8 = Tools::MakeSpeedButton(this, QStringLiteral("SpeedButton8"), 0,
                                          QStringLiteral("Explanation of fit function number"));
    SpeedButton8->setText(QStringLiteral("?"));
    PointFrom = Named(new QSpinBox(this), QStringLiteral("PointFrom"));
    PointTo = Named(new QSpinBox(this), QStringLiteral("PointTo"));
    // Placeholder limits until NewRange knows the number of rows. The end point always lies at
    // least one above the start point.
    PointFrom->setRange(1, 1);
    PointTo->setRange(2, 2);
    FitPoints = Named(new QSpinBox(this), QStringLiteral("FitPoints"));
    FitPoints->setRange(10, 10000);
    FitPoints->setValue(100);
    DefineRadioGroup =
        new Tools::RadioGroup(QStringLiteral("DefineRadioGroup"), QStringLiteral("Set points by double click"),
                              {QStringLiteral("Left end"), QStringLiteral("Right end")}, 2, this);
    DefineRadioGroup->setItemIndex(0);
    CalcButton = Named(new QPushButton(QStringLiteral("&Calculation"), this), QStringLiteral("CalcButton"));
    CalcButton->setToolTip(QStringLiteral("Start calculation (to use after column or factor change also)"));
    ModifyButton = Named(new QPushButton(QStringLiteral("&Modify"), this), QStringLiteral("ModifyButton"));
    ModifyButton->setToolTip(QStringLiteral("Modify calculation range or coefficients"));
    ExtrapolateButton =
        Named(new QPushButton(QStringLiteral("Extrapolation to X=0"), this), QStringLiteral("ExtrapolateButton"));
    Yextrap = Named(new TRealEdit(this), QStringLiteral("Yextrap"));
    Yextrap->setReadOnly(true);
    Memo1 = Named(new QPlainTextEdit(this), QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    ShowData = Tools::MakeCheckBox(this, QStringLiteral("ShowData"), QStringLiteral("Show Data"), true);
    ShowDataMarks = Tools::MakeCheckBox(this, QStringLiteral("ShowDataMarks"), QStringLiteral("With marks"), true);
    ShowFit = Tools::MakeCheckBox(this, QStringLiteral("ShowFit"), QStringLiteral("Show Fit"), false);
    ShowFitMarks = Tools::MakeCheckBox(this, QStringLiteral("ShowFitMarks"), QStringLiteral("With marks"), false);
    ResidualsBox = Tools::MakeCheckBox(this, QStringLiteral("ResidualsBox"), QStringLiteral("Show residuals"), false);
    ShowResidualsMarks =
        Tools::MakeCheckBox(this, QStringLiteral("ShowResidualsMarks"), QStringLiteral("With marks"), true);
    ShowRangeOnly =
        Tools::MakeCheckBox(this, QStringLiteral("ShowRangeOnly"), QStringLiteral("Show range only"), false);
    NullStartBox = Tools::MakeCheckBox(this, QStringLiteral("NullStartBox"), QStringLiteral("Start at (0,0)"), false);
    XComboBox = Named(new QComboBox(this), QStringLiteral("XComboBox"));
    YComboBox = Named(new QComboBox(this), QStringLiteral("YComboBox"));
    XModBox = Named(new QComboBox(this), QStringLiteral("XModBox"));
    YModBox = Named(new QComboBox(this), QStringLiteral("YModBox"));
    XModBox->addItems(Mods(u'X'));
    YModBox->addItems(Mods(u'Y'));
    XFactor = Named(new TRealEdit(this), QStringLiteral("XFactor"));
    YFactor = Named(new TRealEdit(this), QStringLiteral("YFactor"));
    XFactor->SetValue(1);
    YFactor->SetValue(1);
    XComboBox->setToolTip(QStringLiteral("Column number in data file for X values (only numerical columns)"));
    YComboBox->setToolTip(QStringLiteral("Column number in data file for Y values (only numerical columns)"));
    XFactor->setToolTip(QStringLiteral("Multiplier for X values"));
    YFactor->setToolTip(QStringLiteral("Multiplier for Y values"));
    NullStartBox->setToolTip(QStringLiteral("Set the first selected point to (0,0) and force a recalculation"));
    TXTButton = Tools::MakeSpeedButton(this, QStringLiteral("TXTButton"), 0,
                                       QStringLiteral("Read any ASCII data file for fit (see configuration button to the right)"));
    TXTButton->setText(QStringLiteral("Read data"));
    FormatButton =
        Tools::MakeSpeedButton(this, QStringLiteral("FormatButton"), 0, QStringLiteral("Define format of text files"));
    FormatButton->setText(QStringLiteral("Data format"));
    Edit1 = Named(new QLineEdit(this), QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    GraphExportFrame1 = Named(new TGraphExportFrame(this), QStringLiteral("GraphExportFrame1"));

    auto* side = new QGridLayout;
    // The running grid row: the last control of each line moves it on with row++, so a control
    // added to a line has to come before that one.
    int row = 0;
    auto label = [&](const QString& name, const QString& text) { return Named(new QLabel(text, this), name); };
    side->addWidget(TXTButton, row, 0);
    side->addWidget(FormatButton, row, 1);
    side->addWidget(Edit1, row++, 2, 1, 2);
    side->addWidget(label(QStringLiteral("XLabel"), QStringLiteral("X column")), row, 0);
    side->addWidget(XComboBox, row, 1);
    side->addWidget(XModBox, row, 2);
    // Each factor with its caption before it: "Factor X", then "Y" below it.
    auto factor = [&](const QString& name, const QString& text, TRealEdit* edit) {
        auto* cell = new QHBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        QLabel* caption = label(name, text);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(edit);
        cell->addWidget(caption, 1);
        cell->addWidget(edit);
        return cell;
    };
    side->addLayout(factor(QStringLiteral("XFactorLabel"), QStringLiteral("Factor  X"), XFactor), row++, 3);
    side->addWidget(label(QStringLiteral("YLabel"), QStringLiteral("Y column")), row, 0);
    side->addWidget(YComboBox, row, 1);
    side->addWidget(YModBox, row, 2);
    side->addLayout(factor(QStringLiteral("YFactorLabel"), QStringLiteral("Y"), YFactor), row++, 3);
    side->addWidget(NullStartBox, row, 0, 1, 2);
    side->addWidget(ShowRangeOnly, row++, 2, 1, 2);
    side->addWidget(label(QStringLiteral("FitLabel"), QStringLiteral("Fit function")), row, 0);
    side->addWidget(FitComboBox, row, 1);
    side->addWidget(SpeedButton8, row++, 2);
    side->addWidget(label(QStringLiteral("FromLabel"), QStringLiteral("From point")), row, 0);
    side->addWidget(PointFrom, row, 1);
    side->addWidget(label(QStringLiteral("ToLabel"), QStringLiteral("To")), row, 2);
    side->addWidget(PointTo, row++, 3);
    side->addWidget(label(QStringLiteral("PointsLabel"), QStringLiteral("Points for fit curve")), row, 0, 1, 2);
    side->addWidget(FitPoints, row++, 2);
    side->addWidget(DefineRadioGroup, row++, 0, 1, 4);
    side->addWidget(CalcButton, row, 0, 1, 2);
    side->addWidget(ModifyButton, row++, 2, 1, 2);
    side->addWidget(ExtrapolateButton, row, 0, 1, 2);
    side->addWidget(Yextrap, row++, 2, 1, 2);
    side->addWidget(Memo1, row++, 0, 1, 4);
    side->addWidget(ShowData, row, 0, 1, 2);
    side->addWidget(ShowDataMarks, row++, 2, 1, 2);
    side->addWidget(ShowFit, row, 0, 1, 2);
    side->addWidget(ShowFitMarks, row++, 2, 1, 2);
    side->addWidget(ResidualsBox, row, 0, 1, 2);
    side->addWidget(ShowResidualsMarks, row++, 2, 1, 2);
    side->addWidget(GraphExportFrame1, row++, 0, 1, 4);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Chart1, 1);
    layout->addLayout(side);

    // RefreshChart and ResetFormula find these series by name, so a changed name has to be changed
    // there too.
    chart_->update([](Results::ChartModel& m) {
        m.title.visible = false;
        // Each returned reference is used up before the next series is added, so nothing depends
        // on earlier series keeping their place in memory.
        auto add = [&](const char* name, const char* title, QColor colour, bool marks) -> Results::Series& {
            Results::Series& s = m.add(Results::SeriesKind::Line, QLatin1String(name), QLatin1String(title));
            s.color = colour;
            s.marksVisible = marks;
            return s;
        };
        add("DataSeries", "Data (all)", Qt::black, false).active = false;
        add("DataSeriesShow", "Data", Qt::black, true).markStyle = Results::MarkStyle::Circle;
        add("FitSeriesShow", "Fit", Qt::red, false);
        Results::Series& res = add("ResidualsSeries", "Residuals", Qt::blue, true);
        res.active = false;
        Results::Series& range =
            m.add(Results::SeriesKind::Point, QStringLiteral("RangeSeries"), QStringLiteral("Range"));
        range.color = QColor(0, 255, 0);
        range.marksVisible = true;
        range.markStyle = Results::MarkStyle::Diamond;
        range.markWidth = range.markHeight = 9;
        // The markers only show the ends of the chosen range and are no curve of their own, so the
        // legend leaves them out.
        range.showInLegend = false;
    });
    // Needs the object name set at the start of the constructor.
    chart_->update([this](Results::ChartModel& m) { m.setIdentity(objectName()); });
    Chart1->setDocument(chart_);
    frame_ = new Tools::ChartWindowFrame(this, chart_, Chart1, {});
    // The range markers are the window's own: a print, copy or saved file never shows them.
    for (QToolButton* b : {GraphExportFrame1->PrintGraphButton(), GraphExportFrame1->CopyCompareButton(),
                           GraphExportFrame1->SaveGraphButton()})
        connect(b, &QToolButton::clicked, this, [this, b] {
            // The flag has to be set before the refresh, because RefreshChart reads it to switch
            // the markers off; the second refresh, after the flag is cleared, brings them back.
            // The tag of the button is handed to the frame as the kind of export.
            exporting_ = true;
            RefreshChart();
            frame_->exportChart(b->property("tag").toInt());
            exporting_ = false;
            RefreshChart();
        });

    connect(TXTButton, &QToolButton::clicked, this, &TFitForm::TXTButtonClick);
    connect(FormatButton, &QToolButton::clicked, this, &TFitForm::FormatButtonClick);
    connect(Chart1->plot(), &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent* e) {
        // The point of the shown data under the mouse (within six pixels), else position 0.
        const FitFormular::TSeries& shown = fit_.dataSeriesShow;
        // Without visible data points there is nothing to pick.
        if (!fit_.dataRead || shown.size() == 0 || !ShowData->isChecked()) return;
        QCustomPlot* plot = Chart1->plot();
        int best = -1;
        // Squared distances are compared, so 36 stands for six pixels. A point 3 pixels across and
        // 4 down gives 25, is taken and becomes the new limit for the points after it; one exactly
        // six pixels away gives 36 and is not taken.
        double bestDistance = 36;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const double dx = plot->xAxis->coordToPixel(shown.x[i]) - e->position().x();
            const double dy = plot->yAxis->coordToPixel(shown.y[i]) - e->position().y();
            if (dx * dx + dy * dy < bestDistance) bestDistance = dx * dx + dy * dy, best = int(i);
        }
        DataSeriesShowDblClick(std::max(best, 0));
    });
    connect(CalcButton, &QPushButton::clicked, this, &TFitForm::CalcButtonClick);
    connect(ExtrapolateButton, &QPushButton::clicked, this, &TFitForm::ExtrapolateButtonClick);
    connect(ModifyButton, &QPushButton::clicked, this, &TFitForm::ModifyButtonClick);
    connect(SpeedButton8, &QToolButton::clicked, this, &TFitForm::SpeedButton8Click);
    // The signal activated comes only from a choice of the user; setCurrentIndex in the code does
    // not cause it, so such places have to inform fit_ themselves.
    connect(FitComboBox, &QComboBox::activated, this, &TFitForm::FitComboBoxChange);
    // This signal also comes when the field loses the focus, so leaving it is enough to start a
    // calculation.
    connect(FitPoints, &QSpinBox::editingFinished, this, &TFitForm::CalcButtonClick);
    for (QComboBox* box : {XComboBox, YComboBox, XModBox, YModBox})
        connect(box, &QComboBox::activated, this, &TFitForm::XComboBoxExit);
    // A factor of 0 would put every point on one line, where no fit has a value: refused with a
    // word, the factor taken before stays.
    for (int k = 0; k < 2; ++k)
        connect(k == 0 ? XFactor : YFactor, &TRealEdit::Committed, this, [this, k](double v) {
            TRealEdit* edit = k == 0 ? XFactor : YFactor;
            if (v == 0) {
                // With 2 accepted before, typing 0 puts 2 back into the field, shows the warning
                // and leaves the series as they are. Index 0 of factors_ belongs to X, index 1 to
                // Y.
                edit->SetValue(factors_[k]);
                ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::FitForm_ZeroFactor,
                                                             RessourceStringUnit::General_Information,
                                                             ConfigFilesUnit::MessageIcon::Warning);
                return;
            }
            factors_[k] = v;
            XComboBoxExit();
        });
    connect(NullStartBox, &QCheckBox::toggled, this, [this] {
        // Unlike clicked, toggled also comes when the code sets the box, as ReadFile does while
        // its controls are not yet complete; hence the check of updating_.
        if (!updating_) XComboBoxExit();
    });
    connect(ShowRangeOnly, &QCheckBox::toggled, this, [this](bool on) {
        if (updating_) return;
        if (on) {
            // Range only and start at (0,0) exclude each other. If the box was ticked, this line
            // runs its handler, which rebuilds loaded data without the zero start before the range
            // is applied below.
            NullStartBox->setChecked(false);
            NullStartBox->setEnabled(false);
        } else {
            NullStartBox->setEnabled(fit_.dataRead);
        }
        ReadControls();
        fit_.SetShowRangeOnly(on);
        Memo1->setPlainText(fit_.RefreshMemo(!fit_.fitDone, Parameter::LocalFormat.DecimalSeparator).join(u'\n'));
        RefreshChart();
    });
    connect(PointFrom, &QSpinBox::valueChanged, this, [this](int v) {
        if (updating_) return;
        fit_.SetFrom(v);
        // Each end limits the other: a start of 5 lets the end go no lower than 6, and an end of 9
        // lets the start go no higher than 8. So the range holds at least two points whichever box
        // is changed.
        PointTo->setMinimum(v + 1);
        RefreshChart();
    });
    connect(PointTo, &QSpinBox::valueChanged, this, [this](int v) {
        if (updating_) return;
        fit_.SetTo(v);
        PointFrom->setMaximum(v - 1);
        RefreshChart();
    });
    // The show boxes switch their curve (the user's choice stays until the next calculation).
    for (QCheckBox* box : {ShowDataMarks, ShowFit, ShowFitMarks, ResidualsBox, ShowResidualsMarks})
        connect(box, &QCheckBox::clicked, this, &TFitForm::RefreshChart);
    connect(ShowData, &QCheckBox::clicked, this, [this](bool on) {
        // With the data hidden a curve can be set up from coefficients alone, so Modify is offered
        // even before any fit; ModifyButtonClick then supplies a starting formula and range.
        if (!on) ModifyButton->setEnabled(true);
        RefreshChart();
    });
    Memo1->setPlainText(fit_.RefreshMemo(true).join(u'\n'));
    ExtrapolateButton->setEnabled(false);
    Yextrap->setEnabled(false);
    SetPresentation();
    // A language change reaches the window from the model: the form texts and the list's own entry.
    new TModelSubscription(this, Parameter::Change::Language, [this](Parameter::Changes) {
        RessourceStringUnit::SetLanguageDFM(this, Parameter::ProgramLanguage);
        FitComboBox->setItemText(1, RessourceStringUnit::FitForm_Mean);
        ResetFormula();  // as a new showing
    });
}

TFitForm::~TFitForm()
{
    frame_->release();  // before the controls and the chart view go
}

void TFitForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FitComboBox->setItemText(1, RessourceStringUnit::FitForm_Mean);
    if (!e->spontaneous()) ResetFormula();  // each showing of the page, not a window brought back
}

void TFitForm::ResetFormula()
{
    // Every showing starts from formula 1 (a + b·x) without a fit; loaded data stay. List, summary,
    // result field and chart then agree.
    FitComboBox->setCurrentIndex(FitFormular::ChoiceFormula1);
    // The index set above does not run FitComboBoxChange, so fit_ has to be reset here. It must
    // happen before SetPresentation, which derives the state of the controls from it.
    fit_.ResetFormula();
    chart_->update(
        [](Results::ChartModel& m) { m.find(QStringLiteral("FitSeriesShow"))->title = QStringLiteral("Fit"); });
    Yextrap->clear();
    SetPresentation();
    Memo1->setPlainText(fit_.RefreshMemo(!fit_.fitDone, Parameter::LocalFormat.DecimalSeparator).join(u'\n'));
}

void TFitForm::closeEvent(QCloseEvent* e)
{
    // Both windows are created on first use, so either pointer may still be null.
    if (coeffForm_) coeffForm_->close();
    if (showTerms_) showTerms_->close();
    QWidget::closeEvent(e);
}

// Reports a failure only when fit_ left a message. The message is first looked up as the name of a
// resource text and shown as it stands when there is none. A failure without a message passes
// silently.
void TFitForm::ShowStatus(const Tensoria::Status& status)
{
    if (status.ok() || fit_.lastMessage.isEmpty()) return;
    const QString* text = RessourceStringUnit::FindResString(fit_.lastMessage);
    ConfigFilesUnit::CurrentFileUi().ShowMessage(text ? *text : fit_.lastMessage,
                                                 RessourceStringUnit::General_Information,
                                                 ConfigFilesUnit::MessageIcon::Warning);
}

// Copies all input controls into fit_. Handlers call it before they calculate, since many controls
// do not report a change to fit_ at once. The list indexes count from 0 while the entries count
// from 1: the entry "2" gives column 1.
void TFitForm::ReadControls()
{
    // Lists without entries (no data yet) keep the columns 1 and 2.
    if (XComboBox->currentIndex() >= 0) fit_.xColumn = XComboBox->currentIndex();
    if (YComboBox->currentIndex() >= 0) fit_.yColumn = YComboBox->currentIndex();
    fit_.xMod = XModBox->currentIndex();
    fit_.yMod = YModBox->currentIndex();
    fit_.xFactor = XFactor->Value();
    fit_.yFactor = YFactor->Value();
    fit_.nullStart = NullStartBox->isChecked();
    fit_.showRangeOnly = ShowRangeOnly->isChecked();
    fit_.fitPoints = FitPoints->value();
    fit_.from = PointFrom->value();
    fit_.to = PointTo->value();
    fit_.SetChoice(FitComboBox->currentIndex());
}

// Sets the range boxes to all rows of newly loaded data. With 50 rows the start may go from 1 to
// 49 and the end from 2 to 50, and they are set to 1 and 50. With no row or one row the lower
// bounds in std::max leave 1 and 2.
void TFitForm::NewRange()
{
    // Without this the handlers would run between the steps, pass half-set ranges to fit_ and
    // narrow the limits of the other box.
    updating_ = true;
    const int rows = fit_.Rows();
    // The limits come before the values, because a spin box cuts a value to its present limits: 50
    // set while the maximum is still 10 would become 10.
    PointFrom->setRange(1, std::max(1, rows - 1));
    PointTo->setRange(2, std::max(2, rows));
    PointFrom->setValue(1);
    PointTo->setValue(std::max(2, rows));
    PointFrom->setEnabled(true);
    PointTo->setEnabled(true);
    updating_ = false;
}

// Takes over one curve given as two vectors, in place of a file. On failure it shows the message
// and leaves controls and axis titles as they were.
void TFitForm::AddSeries(const std::vector<double>& x, const std::vector<double>& y, const QString& xTitle,
                         const QString& yTitle)
{
    ReadControls();
    const Tensoria::Status status = fit_.AddSeries(x, y);
    if (!status.ok()) {
        ShowStatus(status);
        return;
    }
    chart_->update([&](Results::ChartModel& m) {
        // An empty title keeps the one the axis already has.
        if (!xTitle.isEmpty()) m.axis(Results::BottomAxis).title = xTitle;
        if (!yTitle.isEmpty()) m.axis(Results::LeftAxis).title = yTitle;
    });
    updating_ = true;
    ResetFactors();
    XComboBox->clear();
    YComboBox->clear();
    // Such data have just two columns, x as the first and y as the second.
    XComboBox->addItems({QStringLiteral("1"), QStringLiteral("2")});
    YComboBox->addItems({QStringLiteral("1"), QStringLiteral("2")});
    XComboBox->setCurrentIndex(0);
    YComboBox->setCurrentIndex(1);
    // SetPresentation can clear this box but never tick it, so new data have to tick it here or
    // they would stay hidden after an earlier hiding.
    ShowData->setChecked(true);
    updating_ = false;
    NewRange();
    Memo1->setPlainText(fit_.RefreshMemo(true).join(u'\n'));
    SetPresentation();
}

// The remembered factors go back to 1 together with the fields; otherwise a refused 0 would bring
// back a factor that belonged to the data before.
void TFitForm::ResetFactors()
{
    XFactor->SetValue(1);
    YFactor->SetValue(1);
    factors_[0] = factors_[1] = 1;
}

// The common answer to a new column, transform, factor or zero start: the series are built anew
// from the loaded data. Without data nothing happens, and the next ReadControls picks up the
// settings.
void TFitForm::XComboBoxExit()
{
    if (!fit_.dataRead) return;
    ReadControls();
    fit_.BuildSeries();
    // The fit curve was calculated from the values before the change, so it is hidden until it is
    // asked for again. Setting the box in code sends no clicked signal, hence the refresh of its
    // own below.
    ShowFit->setChecked(false);
    RefreshChart();
}

// Serves the Calculation button and the field for the number of curve points. After a failure the
// message is shown and the summary keeps its former text.
void TFitForm::CalcButtonClick()
{
    ReadControls();
    const Tensoria::Status status = fit_.BerechneFit();
    ShowStatus(status);
    if (status.ok()) Memo1->setPlainText(fit_.RefreshMemo(false, Parameter::LocalFormat.DecimalSeparator).join(u'\n'));
    // SetPresentation does not touch this field, so its state is set here; the state of the two
    // buttons is worked out again there from the flags of fit_.
    Yextrap->setEnabled(true);
    ExtrapolateButton->setEnabled(true);
    ModifyButton->setEnabled(true);
    SetPresentation();
}

void TFitForm::ExtrapolateButtonClick()
{
    ReadControls();
    const std::optional<double> value = fit_.Extrapolate();
    // Extrapolate returns a value or none and reports through lastMessage. The status is made up
    // only so that ShowStatus shows that message; its code is not looked at there.
    ShowStatus(fit_.lastMessage.isEmpty() ? Tensoria::Status::Success()
                                          : Tensoria::Status::Failure(Tensoria::StatusCode::BadInput));
    Memo1->setPlainText(fit_.RefreshMemo(!fit_.fitDone, Parameter::LocalFormat.DecimalSeparator).join(u'\n'));
    if (value)
        Yextrap->SetValue(*value);
    else
        Yextrap->clear();  // no number where the formula has none
    SetPresentation();
}

// Lets the user change formula, range and coefficients in a dialog and calculates with them. It
// works with loaded data as well as without any.
void TFitForm::ModifyButtonClick()
{
    ReadControls();
    // Both ends at practically 0 mean that no range has been set yet. Then formula 1 is offered
    // from 0 to 1 with two coefficients. A range from 0 to 5 is left alone, as one end differs
    // from 0.
    if (std::abs(fit_.minfitdepth) < 1e-32 && std::abs(fit_.maxfitdepth) < 1e-32) {
        fit_.minfitdepth = 0;
        fit_.maxfitdepth = 1;
        FitComboBox->setCurrentIndex(FitFormular::ChoiceFormula1);
        fit_.SetChoice(FitFormular::ChoiceFormula1);
        fit_.c1.resize(2, 0.0);
    }
    if (!coeffForm_) coeffForm_ = new TCoeffForm(this);
    TCoeffForm* coefficients = coeffForm_;
    coefficients->SetPresentation(!ShowData->isChecked(), fit_.fitFunct, fit_.minfitdepth, fit_.maxfitdepth,
                                     fit_.c1);
    // The call waits until the dialog is closed, and its result is not looked at: the fields read
    // below are taken over however it was closed, so the dialog has to keep them usable at any
    // time.
    coefficients->exec();
    fit_.minfitdepth = coefficients->XRangeMin;
    fit_.maxfitdepth = coefficients->XRangeMax;
    fit_.fitFunct = coefficients->FitFunction;
    // Has to come before the resize, which takes the number of coefficients from params.
    FitMath::GetTerms(std::uint8_t(fit_.fitFunct), fit_.params, fit_.term);
    fit_.c1 = coefficients->c1;
    // Fits the list to the formula: two coefficients with params at 4 get two zeros added, surplus
    // ones are dropped. The lower bound of 0 matters because a negative number would turn into a
    // huge size in the conversion.
    fit_.c1.resize(std::size_t(std::max(0, fit_.params)), 0.0);
    ShowStatus(fit_.BerechneFit());
    // Marks a curve that comes from coefficients alone. SetPresentation then drops the range
    // markers and keeps Modify and the extrapolation available without data.
    if (!fit_.dataRead) fit_.fitRead = true;
    Memo1->setPlainText(fit_.RefreshMemo(false, Parameter::LocalFormat.DecimalSeparator).join(u'\n'));
    SetPresentation();
}

void TFitForm::SpeedButton8Click()
{
    if (!showTerms_) showTerms_ = new TShowTerms(this);
    const QPoint p = SpeedButton8->mapToGlobal(QPoint(0, 0));
    showTerms_->ShowTermwindow(std::uint8_t(fit_.fitFunct), fit_.c1, p.x(), p.y(), SpeedButton8->width());
}

// The explanation belongs to numbered formulas, so its button disappears for Spline and the mean.
// The choice is only noted here; nothing is calculated until the user asks for it.
void TFitForm::FitComboBoxChange()
{
    SpeedButton8->setVisible(FitComboBox->currentIndex() >= FitFormular::ChoiceFormula1);
    fit_.SetChoice(FitComboBox->currentIndex());
}

// Brings the controls into line with fit_ and redraws the chart. It is called after whatever loads
// data, calculates or resets, and it can be repeated without harm to the data.
void TFitForm::SetPresentation()
{
    FitFormular::FitData& f = fit_;
    // The flags are corrected before anything reads them: without points there are no data, and
    // without curve points there is no fit.
    if (f.dataSeries.size() == 0) f.dataRead = false;
    if (f.fitSeriesShow.size() == 0) f.fitDone = false;
    if (f.fitRead) f.rangeSeries.clear();
    updating_ = true;
    ShowData->setChecked(f.dataRead && ShowData->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{ShowData, ShowDataMarks, ShowRangeOnly, NullStartBox, CalcButton,
                                                      FitComboBox, XComboBox, YComboBox})
        w->setEnabled(f.dataRead);
    // Has to follow the loop, which has just enabled the box for loaded data.
    if (ShowRangeOnly->isChecked()) NullStartBox->setEnabled(false);
    // An existing fit is shown again by each call, even if the user had hidden it before.
    ShowFit->setChecked(f.fitRead || f.fitDone);
    ResidualsBox->setEnabled(f.residualsSeries.size() > 0);
    ShowResidualsMarks->setEnabled(f.residualsSeries.size() > 0);
    ExtrapolateButton->setEnabled(f.dataRead || f.fitRead);
    ModifyButton->setEnabled(f.fitRead || f.fitDone);
    ShowFitMarks->setEnabled(f.fitDone);
    ShowFit->setEnabled(f.fitDone);
    SpeedButton8->setVisible(FitComboBox->currentIndex() >= FitFormular::ChoiceFormula1);
    updating_ = false;
    RefreshChart();
}

// Copies the series of fit_ into the chart and decides which are visible. A curve appears only
// when fit_ has it and its box is ticked, so a box left ticked shows nothing while the fit is
// missing.
void TFitForm::RefreshChart()
{
    chart_->update([this](Results::ChartModel& m) {
        Results::Series* data = m.find(QStringLiteral("DataSeries"));
        Results::Series* shown = m.find(QStringLiteral("DataSeriesShow"));
        Results::Series* fitted = m.find(QStringLiteral("FitSeriesShow"));
        Results::Series* residuals = m.find(QStringLiteral("ResidualsSeries"));
        Results::Series* range = m.find(QStringLiteral("RangeSeries"));
        Fill(*data, fit_.dataSeries);
        Fill(*shown, fit_.dataSeriesShow);
        Fill(*fitted, fit_.fitSeriesShow);
        Fill(*residuals, fit_.residualsSeries);
        Fill(*range, fit_.rangeSeries);
        // The complete data are kept in the chart without being drawn; the visible points are
        // those of DataSeriesShow.
        data->active = false;
        shown->active = fit_.dataRead && ShowData->isChecked();
        shown->marksVisible = ShowDataMarks->isChecked();
        fitted->active = fit_.fitDone && ShowFit->isChecked();
        fitted->marksVisible = ShowFitMarks->isChecked();
        residuals->active = fit_.fitDone && ResidualsBox->isChecked();
        residuals->marksVisible = ShowResidualsMarks->isChecked();
        // The markers sit on data points, so they go when the data or their marks are hidden. The
        // count is that of the points filled in above, which is why this comes after the copying.
        range->active = range->count() > 0 && ShowData->isChecked() && ShowDataMarks->isChecked() && !exporting_;
        GraphCommander::TCommanderForm::SetAxisNumberFormat(m);
    });
}

// Reads a data file and resets the controls to it. The number art is the place of the chosen
// filter in the open dialog: 1 for the matrix laid out as aImport says, 2 for the text file with a
// header. Returns false when the file was not taken.
bool TFitForm::ReadFile(const QString& fileName, int art)
{
    QStringList titles;
    ReadControls();
    const Tensoria::Status status = fit_.ReadDataFile(fileName, std::uint8_t(art), aImport, titles);
    if (!status.ok()) {
        ShowStatus(status);  // a file of one row is refused with a word; the reader's own failures it said
        // The controls are still brought into line with what fit_ holds after the failed reading.
        SetPresentation();
        return false;
    }
    chart_->update([&](Results::ChartModel& m) {
        if (art == 1) {
            m.axis(Results::BottomAxis).title = QStringLiteral("X");
            m.axis(Results::LeftAxis).title = QStringLiteral("Y");
            return;
        }
        // At most six titles are used: 0 and 1 go to the chart title, 2 and 3 to the foot, 4 names
        // the bottom axis and 5 the left one. An empty text is skipped and leaves its place
        // unchanged.
        for (int i = 0; i < titles.size() && i < 6; ++i) {
            if (titles[i].isEmpty()) continue;
            if (i < 2)
                m.title.lines << titles[i];
            else if (i < 4)
                m.foot.lines << titles[i];
            else
                m.axis(i == 4 ? Results::BottomAxis : Results::LeftAxis).title = titles[i];
        }
    });
    // The data were built with the controls reset; the controls follow.
    updating_ = true;
    XComboBox->clear();
    YComboBox->clear();
    // The entries count from 1 but the index from 0, so xColumn 0 selects the entry "1".
    for (int c = 1; c <= fit_.Cols(); ++c) {
        XComboBox->addItem(QString::number(c));
        YComboBox->addItem(QString::number(c));
    }
    XComboBox->setCurrentIndex(fit_.xColumn);
    YComboBox->setCurrentIndex(fit_.yColumn);
    XModBox->setCurrentIndex(FitFormular::NoAction);
    YModBox->setCurrentIndex(FitFormular::NoAction);
    ResetFactors();
    NullStartBox->setChecked(false);
    // The handler is held back by updating_, so it does not enable NullStartBox again;
    // SetPresentation below does that.
    ShowRangeOnly->setChecked(false);
    ResidualsBox->setChecked(false);
    ShowData->setChecked(true);
    updating_ = false;
    NewRange();
    Edit1->setText(QFileInfo(fileName).fileName());
    Memo1->setPlainText(fit_.RefreshMemo(true).join(u'\n'));
    SetPresentation();
    return true;
}

void TFitForm::TXTButtonClick()
{
    // Without settings of the user's (the data format was never set) the default layout is read:
    // tab separated, no header or footer lines.
    const QString settings = Parameter::ProgramPath + QStringLiteral("Import.ini");
    if (QFileInfo(settings).isFile())
        ConfigFilesUnit::ReadImportStructure(settings, aImport);
    else
        aImport = ConfigFilesUnit::ImportStructureFromIni({});
    const QString ext = aImport.FileExtension.left(6);
    const QStringList filters{
        RessourceStringUnit::ShownFilter(QStringLiteral("ASCII matrix with known structure (*.%1)").arg(ext)),
        RessourceStringUnit::ShownFilter(QStringLiteral("Vandrix text file with header (*.TXT)"))};
    // The remembered number counts from 1, the list from 0: number 2 preselects the second filter.
    QString selected = filters.value(oldFilterIndex_ - 1);
    const QString name = QFileDialog::getOpenFileName(this, QString(), Parameter::oldDataPath,
                                                      filters.join(QStringLiteral(";;")), &selected);
    if (name.isEmpty()) return;
    // The second filter has index 1 and gives 2. A filter not found gives -1, thus 0, which is
    // raised to 1. The result is also the art handed to ReadFile, so the order of the filters must
    // match the numbers expected there.
    oldFilterIndex_ = std::max(1, int(filters.indexOf(selected)) + 1);
    QString folder = QFileInfo(name).absolutePath();
    // absolutePath ends without a slash except for a root folder, so the check avoids a double
    // one.
    if (!folder.endsWith(u'/')) folder += u'/';
    Parameter::oldDataPath = folder;
    ReadFile(name, oldFilterIndex_);
}

void TFitForm::FormatButtonClick()
{
    if (!importForm_) importForm_ = new TImportForm(this);  // lives as long as this window
    importForm_->exec();
}

// Moves one end of the range to the shown point p, counted from 0; the radio group says which end.
// ReadControls comes first so that the other end is the one now in its box. If the point is
// refused, a message appears and the boxes stay as they were.
void TFitForm::DataSeriesShowDblClick(int p)
{
    ReadControls();
    const bool left = DefineRadioGroup->itemIndex() == 0;
    const Tensoria::Status status = fit_.PickRangeEnd(p, left);
    if (!status.ok()) {
        const QString* text = RessourceStringUnit::FindResString(fit_.lastMessage);
        ConfigFilesUnit::CurrentFileUi().ShowMessage(text ? *text : fit_.lastMessage, QString(),
                                                     ConfigFilesUnit::MessageIcon::Information);
        return;
    }
    updating_ = true;
    // The limits are moved before the values, or a box could cut its new value to an old limit.
    // For a new range of 3 to 12 the start may go up to 11 and the end down to 4. The handlers are
    // held back because fit_ already has both ends.
    PointFrom->setMaximum(fit_.to - 1);
    PointTo->setMinimum(fit_.from + 1);
    PointFrom->setValue(fit_.from);
    PointTo->setValue(fit_.to);
    updating_ = false;
    RefreshChart();
}

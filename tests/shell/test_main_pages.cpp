// The main window's pages with their windows: the settings page and its range block, page
// windows reached through a global, the database choice, comparison charts, language and print.
#include <QApplication>
#include "../support/ModelEdit.h"
#include "PageDock.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "AutoRange.h"
#include "ChartRegistry.h"
#include "ChartWindowFrame.h"
#include "Compare2D.h"
#include "ConfigFilesUnit.h"
#include "CritForm.h"
#include "Configuration.h"
#include "DBModulX.h"
#include "EConvertForm.h"
#include "FitFormular.h"
#include "FormTranslation.h"
#include "GraphCommander.h"
#include "GraphExportFrame.h"
#include "GraphWindow.h"
#include "IntEdit.h"
#include "Main.h"
#include "MaterialsDB.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "SingleData.h"

#include <cmath>
#include <memory>

using namespace Parameter;
namespace CF = ConfigFilesUnit;

namespace {

QByteArray ModelBytes() { return CF::ProjectBytes(CurrentModel(), ProgramOwner, IntVersion); }

// Types a value into a numeric field and leaves it.
template <class E> void Type(E* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

}  // namespace

class TestMainPages : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TMainForm> form_;

    TMainForm& Start(bool databases = false)
    {
        form_.reset();
        CurrentModel() = Model{};
        TensoriaTest::Adopt();
        dir_ = std::make_unique<QTemporaryDir>();
        if (databases) {
            QDir(dir_->path()).mkpath(QStringLiteral("Database"));
            const QDir shipped(QStringLiteral(TENSORIA_DATABASE_DIR));
            for (const QString& name : shipped.entryList({QStringLiteral("*.sqlite")}, QDir::Files))
                QFile::copy(shipped.filePath(name), dir_->path() + QStringLiteral("/Database/") + name);
        }
        CF::DefaultFileUi().Clear();
        form_ = std::make_unique<TMainForm>(nullptr, dir_->path());
        StartParamType = 0;
        form_->show();
        QApplication::setActiveWindow(form_.get());
        (void)QTest::qWaitForWindowExposed(form_.get());
        return *form_;
    }
    template <class T> T* Get(const char* name) { return form_->findChild<T*>(QLatin1String(name)); }
    template <class T> T* Config(const char* name) { return PageDock::Find<TConfigForm>()->findChild<T*>(QLatin1String(name)); }
    void ShowConfig() { Get<QTabWidget>("PageControl1")->setCurrentIndex(2); }

private slots:
    void cleanup()
    {
        form_.reset();
        StartParamType = 0;
        ProgramLanguage = 0;
        RessourceStringUnit::SetDefaultResourceStrings(true);
    }

    // Showing the settings page leaves the project as it was, the angle range included.
    void settingsPageLeavesModel()
    {
        Start();
        Pmin.F = 0.25;
        Pmax.F = 1.0;
        BasicUnits.iLength = 2;
        TensoriaTest::Adopt();
        const QByteArray before = ModelBytes();
        ShowConfig();
        QVERIFY(PageDock::Find<TConfigForm>() && PageDock::Find<TConfigForm>()->isVisible());
        QCOMPARE(PageDock::Find<TConfigForm>()->parentWidget(), Get<QWidget>("ConfigurationPanel"));
        QVERIFY(ModelBytes() == before);
        Get<QTabWidget>("PageControl1")->setCurrentIndex(0);
        ShowConfig();  // shown again: the same page
        QVERIFY(ModelBytes() == before);
    }

    // Spacings typed in: counts from the span, the spacing that fits, and never fewer than 2 points.
    void rangeSpacingAndCounts()
    {
        Start();
        PromptCalc = false;
        KoordinateType = koKart;
        BasicUnits.iLength = 2;
        AutoRange = false;
        Pmin.X = -25;
        Pmax.X = 25;
        Points.nX = 101;
        Pmin.Z = 0;
        Pmax.Z = 1.25;
        Points.nZ = 11;
        TensoriaTest::Adopt();
        ShowConfig();
        auto* fdx = Config<TRealEdit>("Fdx");
        QCOMPARE(fdx->GetWert(), 0.5);
        Type(fdx, "0.3");
        QCOMPARE(Points.nX, 168);
        QCOMPARE(Config<TIntEdit>("Fnx")->GetInt(), 168);
        QVERIFY(std::abs(fdx->GetWert() - 50.0 / 167) < 1e-4);
        QCOMPARE(fdx->text(), QStringLiteral("0.2994"));

        auto* fdz = Config<TRealEdit>("Fdz");
        Type(fdz, "0.5");
        QCOMPARE(Points.nZ, 3);
        QCOMPARE(fdz->GetWert(), 0.625);
        QCOMPARE(Delta.Z, 0.625);

        // Narrow the span, then a spacing larger than it: the spacing limit is renewed, 2 points at least.
        Type(Config<TRealEdit>("Fxmax"), "-24");
        QVERIFY(!AutoRange);
        // The span as the model holds it: the lower bound is taken back by 1e-8 from -25.
        QVERIFY(std::abs(Config<TRealEdit>("Fdx")->MaxReal() - 1.0) < 1e-7);
        Type(fdx, "30");
        QVERIFY(Points.nX >= 2 && Points.nX <= 2000);
        QVERIFY(std::isfinite(fdx->GetWert()) && fdx->GetWert() <= 1.0);

        // A count typed: only that row's count and, for z, the spacing.
        const int nx = Points.nX;
        Type(Config<TIntEdit>("Fnz"), "6");
        QCOMPARE(Points.nZ, 6);
        QCOMPARE(Delta.Z, 0.25);
        QCOMPARE(Points.nX, nx);
    }

    // The first lower bound is taken back just below a whole number.
    void rangeTakeBack()
    {
        Start();
        PromptCalc = false;
        KoordinateType = koKart;
        BasicUnits.iLength = 2;
        TensoriaTest::Adopt();
        ShowConfig();
        Type(Config<TRealEdit>("Fxmin"), "3");
        QCOMPARE(Pmin.X, 2.99999999);
    }

    // A fill sets the automatic-range box without running its handler (no save, no second fill);
    // leaving the multiplier applies the new one.
    void autoRangeFromCode()
    {
        Start();
        PromptCalc = false;
        TensoriaTest::Adopt();
        StartParamType = 1;
        AutoRange = true;
        TimesContact = 2;
        TensoriaTest::Adopt();
        ShowConfig();
        const QString last = DataPath + QStringLiteral("Last selection.TPJ");
        QVERIFY(!QFileInfo::exists(last));
        QVERIFY(Config<QCheckBox>("FautoRange")->isChecked());

        AutoRange = false;
        TensoriaTest::Adopt();
        PageDock::Find<TConfigForm>()->SetFields();
        Model expected = CurrentModel();
        {
            const Model keep = CurrentModel();
            TimesContact = 5;
            TensoriaTest::Adopt();
            Calculations::SetAutoRange();
            expected = CurrentModel();
            CurrentModel() = keep;
            TensoriaTest::Adopt();
        }
        Type(Config<TRealEdit>("TimesContactEdit"), "5");
        QCOMPARE(TimesContact, 5.0);
        // Taken back from the fields: 5 significant digits.
        QVERIFY(std::abs(Pmax.X - expected.Pmax.X) <= 1e-4 * std::abs(expected.Pmax.X));
        QVERIFY(std::abs(Pmin.Y - expected.Pmin.Y) <= 1e-4 * std::abs(expected.Pmin.Y));
        QVERIFY(QFileInfo::exists(last));  // the range handlers save with start option 1
        StartParamType = 0;
    }

    // nm chosen: rows follow, the range is shown in nanometres; an energy index of 9 shows nJ.
    void unitChange()
    {
        Start();
        PromptCalc = false;
        KoordinateType = koKart;
        BasicUnits.iLength = 2;
        BasicUnits.iEnergy = 9;
        AutoRange = false;
        Pmin.X = -25;
        Pmax.X = 25;
        TensoriaTest::Adopt();
        ShowConfig();
        QCOMPARE(Config<QComboBox>("EnergyUnitBox")->currentText(), QStringLiteral("nJ"));
        QCOMPARE(BasicUnits.iEnergy, 3);
        Config<QComboBox>("LengthUnitBox")->setCurrentIndex(3);
        QCOMPARE(BasicUnits.iLength, 3);
        QCOMPARE(Config<TRealEdit>("Fxmax")->GetWert(), 25000.0);
        QCOMPARE(Config<QLabel>("LabelUnitX")->text(), QStringLiteral("nm"));
        for (int r = 0; r < MaxResultNo && r < int(ResultHeader.size()); ++r)
            if (ResultHeader[std::size_t(r)].UnitType == utLength && !ResultHeader[std::size_t(r)].FixedUnit)
                QCOMPARE(ResultHeader[std::size_t(r)].ufak, 1000.0);
        QCOMPARE(Pmax.X, 25.0);  // the model stays in µm
    }

    // The editor shows the other application's list on a copy; the shared list stays the model's.
    void resultListEditor()
    {
        Start();
        AppNo = 0;
        TensoriaTest::Adopt();
        ShowConfig();
        const int count = MaxResultNo;
        QCOMPARE(PageDock::Find<TConfigForm>()->ResultList().count(), count);
        Config<QComboBox>("AppNoComboBox")->setCurrentIndex(1);
        QCOMPARE(PageDock::Find<TConfigForm>()->ResultList().app, 1);
        QVERIFY(PageDock::Find<TConfigForm>()->ResultList().count() != count);
        QCOMPARE(MaxResultNo, count);
        QCOMPARE(Config<QTableWidget>("ResGrid")->rowCount(), PageDock::Find<TConfigForm>()->ResultList().count());
        // Back to the model's application: Modify reaches the shared list.
        Config<QComboBox>("AppNoComboBox")->setCurrentIndex(0);
        auto* grid = Config<QTableWidget>("ResGrid");
        grid->setCurrentCell(2, 1);
        Config<QLineEdit>("SymbolEdit")->setText(QStringLiteral("q"));
        PageDock::Find<TConfigForm>()->ModResultsButtonClick();
        QCOMPARE(QString::fromUtf16(ResultHeader[2].symbol), QStringLiteral("q"));
        QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("q"));
        // Down on the last row changes nothing.
        grid->setCurrentCell(count - 1, 1);
        auto bytes = [count] {
            return QByteArray(reinterpret_cast<const char*>(ResultHeader.data()),
                              qsizetype(sizeof(TResultHeader)) * count);
        };
        const QByteArray before = bytes();
        PageDock::Find<TConfigForm>()->MoveButtonClick(+1);
        QVERIFY(bytes() == before);
    }

    // A folder dialog cancelled changes nothing; a chosen folder is stored with its separator.
    void dataFolder()
    {
        Start();
        ShowConfig();
        const QString before = DataPath;
        ConfigFilesUnit::RecordingFileUi& ui = ConfigFilesUnit::DefaultFileUi();
        ui.Clear();
        PageDock::Find<TConfigForm>()->DATpathButtonClick();  // no answer: cancelled
        QCOMPARE(DataPath, before);
        QCOMPARE(ui.folderDialogs, std::vector<QString>{before});  // the dialog opens at the data folder
        ui.folderAnswers = {dir_->path()};
        PageDock::Find<TConfigForm>()->DATpathButtonClick();
        QCOMPARE(DataPath, dir_->path() + u'/');
        QCOMPARE(oldDataPath, DataPath);
        ui.Clear();
    }

    // A tool tab's window: created on first selection, docked into its panel, reused; closing it
    // frees it and clears its global, and the next selection creates it anew.
    void toolPageThroughGlobal()
    {
        Start();
        auto* tabs = Get<QTabWidget>("PageControl2");
        tabs->setCurrentIndex(2);
        QVERIFY(PageDock::Find<TCritForm>() && PageDock::Find<TCritForm>()->isVisible());
        QCOMPARE(PageDock::Find<TCritForm>()->parentWidget(), Get<QWidget>("CapacityPanel"));
        QPointer<TCritForm> first(PageDock::Find<TCritForm>());
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(2);
        QCOMPARE(PageDock::Find<TCritForm>(), first.data());
        PageDock::Find<TCritForm>()->close();
        QTRY_VERIFY(PageDock::Find<TCritForm>() == nullptr && first.isNull());
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(2);
        QVERIFY(PageDock::Find<TCritForm>() && PageDock::Find<TCritForm>()->isVisible());
        QCOMPARE(PageDock::Find<TCritForm>()->parentWidget(), Get<QWidget>("CapacityPanel"));
    }

    // The first selection of "Data" creates and docks the single-point table; later ones reuse it.
    void dataTab()
    {
        Start();
        auto* tabs = Get<QTabWidget>("PageControl2");
        tabs->setCurrentIndex(1);
        QVERIFY(PageDock::Find<TSingleDataForm>());
        TSingleDataForm* first = PageDock::Find<TSingleDataForm>();
        QCOMPARE(first->parentWidget(), Get<QWidget>("DataPanel"));
        QCOMPARE(first->TableApp, AppNo);
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(1);
        QCOMPARE(PageDock::Find<TSingleDataForm>(), first);
        first->close();
        QTRY_VERIFY(!PageDock::Find<TSingleDataForm>());
    }

    // The estimation window docks into the tools page; "Close" closes it and unticks the box.
    void toolsPage()
    {
        Start();
        Get<QTabWidget>("PageControl1")->setCurrentIndex(4);
        auto* box = Get<QCheckBox>("EstimationRadioButton");
        box->setChecked(true);
        QVERIFY(PageDock::Find<TEConvertForm>() && PageDock::Find<TEConvertForm>()->parentWidget() == Get<QWidget>("ToolsPanel"));
        QVERIFY(PageDock::Find<TEConvertForm>()->isVisible());
        Get<QPushButton>("CloseToolsButton")->click();
        QTRY_VERIFY(!PageDock::Find<TEConvertForm>());
        QVERIFY(!box->isChecked());
    }

    // The copy button of any chart reaches the comparison window through the graph commander, which
    // exists hidden from the start; a comparison curve handed on lands in the fit window, docked
    // into the tools page with "Fit window" chosen. Both tools may be shown; "Close" closes both.
    void chartCopyReachesComparisonAndFit()
    {
        Start();
        QVERIFY(PageDock::Find<GraphCommander::TCommanderForm>() && !PageDock::Find<GraphCommander::TCommanderForm>()->isVisible());
        Results::ChartDocument chart;
        chart.update([](Results::ChartModel& m) {
            m.axis(Results::BottomAxis).title = QStringLiteral("Depth");
            m.axis(Results::LeftAxis).title = QStringLiteral("Load");
            Results::Series& s = m.add(Results::SeriesKind::Line, "Curve");
            s.x = {1, 2, 3, 4};
            s.y = {3, 5, 7, 9};
        });
        TChartRegistry::Export(2, &chart, nullptr, QStringLiteral("Tool"));  // a tool window's copy button
        QVERIFY(PageDock::Find<TCompareGraph>() && PageDock::Find<TCompareGraph>()->isVisible());
        QCOMPARE(PageDock::Find<TCompareGraph>()->kanz(), 1);
        QCOMPARE(PageDock::Find<GraphCommander::TCommanderForm>()->MyChart(), PageDock::Find<TCompareGraph>()->chart());
        Get<QToolButton>("CompareSpeedButton")->click();  // the existing window, not a new one
        QCOMPARE(PageDock::Find<TCompareGraph>()->kanz(), 1);

        PageDock::Find<TCompareGraph>()->CurveNo->setValue(1);
        PageDock::Find<TCompareGraph>()->GraphExportFrame1->CopyCompareButton()->click();
        QCOMPARE(Get<QTabWidget>("PageControl1")->currentWidget(), Get<QWidget>("ToolsTabSheet"));
        auto* fitBox = Get<QCheckBox>("FitRadioButton");
        QVERIFY(fitBox->isChecked());
        QVERIFY(PageDock::Find<TFitForm>() && PageDock::Find<TFitForm>()->isVisible());
        QCOMPARE(PageDock::Find<TFitForm>()->parentWidget(), Get<QWidget>("ToolsPanel"));
        QCOMPARE(PageDock::Find<TFitForm>()->data().Rows(), 4);
        TFitForm* fit = PageDock::Find<TFitForm>();
        PageDock::Find<TCompareGraph>()->GraphExportFrame1->CopyCompareButton()->click();  // chosen already: the same window
        QCOMPARE(PageDock::Find<TFitForm>(), fit);

        auto* estimation = Get<QCheckBox>("EstimationRadioButton");
        estimation->click();
        QVERIFY(fitBox->isChecked());
        QVERIFY(PageDock::Find<TEConvertForm>() && PageDock::Find<TEConvertForm>()->isVisible() && fit->isVisible());
        fitBox->click();
        QVERIFY(!fit->isVisible() && PageDock::Find<TEConvertForm>()->isVisible());
        QCOMPARE(TMainForm::DockedWindow(Get<QWidget>("ToolsPanel")), PageDock::Find<TEConvertForm>());
        Get<QPushButton>("CloseToolsButton")->click();
        QTRY_VERIFY(!PageDock::Find<TFitForm>() && !PageDock::Find<TEConvertForm>());
        QVERIFY(!fitBox->isChecked() && !estimation->isChecked());
        fitBox->click();  // chosen again: a new window
        QVERIFY(PageDock::Find<TFitForm>() && PageDock::Find<TFitForm>()->isVisible());
        // Closing the main window ends the program while the comparison window is open.
        QVERIFY(PageDock::Find<TCompareGraph>()->isVisible());
        form_->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible() || !w->testAttribute(Qt::WA_QuitOnClose), qPrintable(w->objectName()));
        delete PageDock::Find<TCompareGraph>();
    }

    // Without the materials database: the message, nothing copied, no wait.
    void chooseWithoutDatabase()
    {
        Start();
        PromptCalc = false;
        TensoriaTest::Adopt();
        MaterialsDatabase_Available = false;
        const Materialtyp3 before = Mat[0];
        Get<QTableWidget>("MatNextGrid")->setCurrentCell(0, 1);
        form_->ChooseFromDatabaseClick();
        QCOMPARE(CF::DefaultFileUi().messages.size(), std::size_t(1));
        QCOMPARE(CF::DefaultFileUi().messages[0].text, RessourceStringUnit::Main_MainDB);
        QCOMPARE(Mat[0].E, before.E);
        QVERIFY(!form_->TransferringData);
    }

    // A choice ended by leaving the page copies nothing; a transfer copies the record.
    void chooseFromDatabase()
    {
        Start(true);
        QVERIFY(MaterialsDatabase_Available);
        PromptCalc = false;
        TensoriaTest::Adopt();
        DBMaterial = Materialtyp3{};  // all zero: must never arrive in the grid
        const double e0 = Mat[0].E;
        auto* grid = Get<QTableWidget>("MatNextGrid");
        grid->setCurrentCell(0, 1);
        // Each action waits until the choice waits for the materials window (a loaded machine shows it slowly).
        const auto whileWaiting = [this](std::function<void()> act) {
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this, timer, act] {
                if (!form_->TransferringData) return;
                timer->deleteLater();
                timer->stop();
                act();
            });
            timer->start(20);
        };
        whileWaiting([this] { Get<QTabWidget>("PageControl1")->setCurrentIndex(0); });
        form_->ChooseFromDatabaseClick();
        QCOMPARE(Mat[0].E, e0);
        QVERIFY(!form_->TransferringData);

        whileWaiting([] {
            if (PageDock::Find<TMaterialsForm>()) PageDock::Find<TMaterialsForm>()->TransferBitBtnClick();
        });
        form_->ChooseFromDatabaseClick();
        QCOMPARE(Mat[0].E, DBMaterial.E);
        QVERIFY(Mat[0].E > 0);
        QCOMPARE(Get<QTabWidget>("PageControl1")->currentIndex(), 0);
    }

    // Copies, deletion and clearing place each chart into the panel of its position.
    void toolChartsCopyIntoTheNextPanel()
    {
        Start();
        Results::ChartDocument chart;
        chart.update([](Results::ChartModel& m) {
            Results::Series& s = m.add(Results::SeriesKind::Line, "LineSeries");
            s.x = {0, 1, 2};
            s.y = {3, 4, 5};
        });
        TChartRegistry::CopyToPanel(&chart);  // a tool window's panel button
        QCOMPARE(form_->ComparisonChart(1).series.size(), std::size_t(1));
        QCOMPARE(form_->ComparisonChart(1).series.at(0).y, (std::vector<double>{3, 4, 5}));
        QVERIFY(!Get<QWidget>("Chart1")->isHidden());

        // The graph window's button copies its chart, through the same routine, into the next panel.
        QTRY_VERIFY_WITH_TIMEOUT(!PageDock::Find<TGraphForm>()->CalculationRunning(), 20000);
        Results::ChartDocument* graph = PageDock::Find<TGraphForm>()->document();
        const Results::Series* line = graph->model().find(QStringLiteral("LineSeries"));
        QVERIFY(line && line->active && line->x.size() > 2);
        const std::vector<double> shown = line->y;
        PageDock::Find<TGraphForm>()->findChild<QToolButton*>(QStringLiteral("CopyChartCompareButton"))->click();
        QVERIFY(!Get<QWidget>("Chart2")->isHidden());
        const Results::Series* copied = form_->ComparisonChart(2).find(QStringLiteral("LineSeries"));
        QVERIFY(copied);
        QCOMPARE(copied->y, shown);
        // A deep copy: the next graph leaves the panel as it was.
        graph->update([](Results::ChartModel& c) { c.find(QStringLiteral("LineSeries"))->y.assign(3, 7.0); });
        QCOMPARE(form_->ComparisonChart(2).find(QStringLiteral("LineSeries"))->y, shown);
        QCOMPARE(form_->ComparisonChart(1).series.at(0).y, (std::vector<double>{3, 4, 5}));
    }

    void comparisonCharts()
    {
        Start();
        Results::ChartModel map;
        Results::Series& s = map.add(Results::SeriesKind::Surface, "SurfaceSeries");
        s.grid = Results::MapGrid::Regular(20, 0, 1, 20, 0, 1, 1.0);
        s.palette.steps = 11;
        s.palette.high = Qt::magenta;
        for (int i = 0; i < 5; ++i) form_->CopyGraphToPanel(map);
        for (int k = 1; k <= 4; ++k) {
            QCOMPARE(form_->ComparisonChart(k).series.at(0).palette.steps, 11);
            QCOMPARE(form_->ComparisonChart(k).series.at(0).palette.high, QColor(Qt::magenta));
            QVERIFY(!Get<QWidget>(QStringLiteral("Chart%1").arg(k).toLatin1().constData())->isHidden());
        }
        auto* commander = PageDock::Find<GraphCommander::TCommanderForm>();  // the main window's
        QVERIFY(commander);
        form_->ChartClick(2);
        QCOMPARE(Get<QLabel>("ActiveLabel")->text(), QStringLiteral("Chart 2"));
        QCOMPARE(commander->ChartView(), Get<QWidget>("Chart2"));  // the commander's chart
        form_->DeleteChart1Click();
        QCOMPARE(Get<QWidget>("Chart3")->parentWidget(), Get<QWidget>("ChartPanel2"));
        QCOMPARE(Get<QWidget>("Chart4")->parentWidget(), Get<QWidget>("ChartPanel3"));
        QCOMPARE(Get<QWidget>("Chart2")->parentWidget(), Get<QWidget>("ChartPanel4"));
        QVERIFY(Get<QWidget>("Chart2")->isHidden());
        form_->ClearGraphTable();
        for (int k = 1; k <= 4; ++k) {
            auto* chart = Get<QWidget>(QStringLiteral("Chart%1").arg(k).toLatin1().constData());
            QVERIFY(chart->isHidden());
            QCOMPARE(chart->parentWidget()->objectName(), QStringLiteral("ChartPanel%1").arg(k));
        }
        QCOMPARE(form_->Comparison().GraphNumber(), 1);
    }

    void statusBar()
    {
        Start();
        BasicUnits.iLength = 2;
        BasicUnits.iStress = 0;
        ContactMode = cmPressure;  // a typed contact radius: the calculation takes it as it is
        Par.ak = 12.3456;
        TensoriaTest::Adopt();
        form_->SetStatusBar();
        QCOMPARE(Get<QLabel>("StatusPanel3")->text(), QStringLiteral("Contact radius: 12.35 µm"));
        QCOMPARE(Get<QLabel>("StatusPanel1")->text(), QStringLiteral("Layers: %1").arg(schichten));
    }

    // English -> German -> English: every open window in the new language, the project unchanged.
    void languageRoundTrip()
    {
        Start(true);
        PromptCalc = false;
        TensoriaTest::Adopt();
        ShowConfig();
        auto* list = Get<QComboBox>("LanguageComboBox");
        QVERIFY(list->count() >= 2);
        Get<QTabWidget>("PageControl1")->setCurrentIndex(0);
        const QByteArray before = ModelBytes();
        form_->LanguageComboBoxChange(1);
        QCOMPARE(ProgramLanguage, 1);
        QCOMPARE(Get<QTabWidget>("PageControl1")->tabText(1), QStringLiteral("Vergleich"));
        QCOMPARE(Get<QCheckBox>("FitRadioButton")->text(), QStringLiteral("Anpassungsfenster"));  // check boxes too
        QCOMPARE(Get<QCheckBox>("PromptCalcBox")->text(), QStringLiteral("Sofortige Berechnung"));
        ShowConfig();  // the settings page translates itself when shown
        QCOMPARE(Config<QGroupBox>("RangeGroupBox")->title(), QStringLiteral("Festlegung des Berechnungsbereichs"));
        QCOMPARE(RessourceStringUnit::Main_Layers == QStringLiteral("Layers"), false);
        form_->LanguageComboBoxChange(1);  // the active entry: nothing happens
        QCOMPARE(ProgramLanguage, 1);
        form_->LanguageComboBoxChange(0);  // the settings page is open: translated at once
        QCOMPARE(Get<QTabWidget>("PageControl1")->tabText(1), QStringLiteral("Comparison"));
        QCOMPARE(Get<QCheckBox>("FitRadioButton")->text(), QStringLiteral("Fit window"));
        QCOMPARE(Get<QCheckBox>("PromptCalcBox")->text(), QStringLiteral("Prompt calculation"));
        QCOMPARE(Config<QGroupBox>("RangeGroupBox")->title(), QStringLiteral("Calculation range definition"));
        QVERIFY(ModelBytes() == before);
    }

    // The settings page prints on one PDF page; the comparison page prints nothing; the tools page
    // a page for each tool shown.
    void printActivePage()
    {
        Start();
        ShowConfig();
        QTemporaryDir out;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath("settings.pdf"));
        QVERIFY(form_->PrintActivePage(printer));
        QFile f(out.filePath("settings.pdf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
        QCOMPARE(QString::fromLatin1(pdf).count(page), 1);
        Get<QTabWidget>("PageControl1")->setCurrentIndex(1);
        QVERIFY(!form_->PrintActivePage(printer));
        // The tools page prints each tool ticked on a page of its own.
        Get<QTabWidget>("PageControl1")->setCurrentIndex(4);
        const auto pages = [&](const char* name) {
            QPrinter tools(QPrinter::HighResolution);  // a printer a print, as the Print button makes it
            tools.setOutputFormat(QPrinter::PdfFormat);
            tools.setOutputFileName(out.filePath(QLatin1String(name)));
            if (!form_->PrintActivePage(tools)) return -1;
            QFile pdf(out.filePath(QLatin1String(name)));
            return pdf.open(QIODevice::ReadOnly) ? int(QString::fromLatin1(pdf.readAll()).count(page)) : -1;
        };
        QCOMPARE(pages("none.pdf"), -1);
        Get<QCheckBox>("FitRadioButton")->click();
        QTRY_COMPARE(pages("fit.pdf"), 1);  // once laid out
        Get<QCheckBox>("EstimationRadioButton")->click();
        QTRY_COMPARE(pages("both.pdf"), 2);
    }
};

QTEST_MAIN(TestMainPages)
#include "test_main_pages.moc"

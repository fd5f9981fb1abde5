// The cantilever page: frequency list, one table line per calculation, the sweep leaving the model.

#include "CantileverForm.h"
#include "../support/ModelEdit.h"
#include "ChartModel.h"
#include "PageDock.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"
#include "SingleData.h"
#include "ToolWidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

// Drives the cantilever page by clicks and direct calls and reads the outcome from its widgets,
// its chart and the static Parameter state. initTestCase runs first and puts a strip with two
// coatings there, together with an empty result table. The first test calculates, adds the result
// as a table line and sweeps the coating thickness, after which the model must be unchanged. The
// second takes the coatings or their thickness away and puts the saved model back at the end.
class CantileverFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RessourceStringUnit::SetDefaultResourceStrings(true);
        Parameter::Model m;
        m.geo = Parameter::geCantilever;
        m.CantLaenge = 1000;
        m.CantDicke = 50;
        m.CantBreite = 100;
        m.schichten = 2;
        TensoriaTest::Adopt();
        m.Mat.assign(3, Parameter::Materialtyp3{});
        // Strip and coatings share one material, so the coatings act only as extra thickness and
        // the expected frequencies follow from 52/50 alone.
        for (auto& mat : m.Mat) mat.E = 200, mat.rho = 7.8;
        m.Dicken = {50, 1, 1};
        m.BasicUnits.iLength = 2;
        Parameter::CurrentModel() = m;
        TensoriaTest::Adopt();
        Parameter::ResultHeader.assign(3, Parameter::TResultHeader{});
        Parameter::ResultHeader[1].ID = 28;
        Parameter::ResultHeader[1].ufak = 0.001;
        Parameter::ResultHeader[1].Digits = 4;
        Parameter::ResultHeader[2].ID = 6;
        Parameter::MaxResultNo = 3;
        Parameter::AppNo = 1;
        TensoriaTest::Adopt();
        // The table starts empty so that the first added line can be counted as 1 and read at
        // index 0.
        Parameter::ResLines = 0;
        Parameter::ResultArray.clear();
    }

    void listAddAndSweep()
    {
        TCantileverForm f;
        // Children of a window that is not shown count as invisible, so the checks of isVisible()
        // need this.
        f.show();
        // There is nothing to add before a calculation; the button appears with a result and goes
        // again once that result is in the table.
        QVERIFY(!f.AddSpeedButton->isVisible());
        QVERIFY(f.ShowThicknessResponse->isVisible());
        QTest::mouseClick(f.CalcLoesungButton, Qt::LeftButton);
        const QStringList lines = f.Memo1->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 19);
        // Two coatings of strip material: 52/50 of the bare strip's 40.8995 kHz.
        QVERIFY2(lines[3].startsWith(QStringLiteral("fx[1]:\t42.5355")), qPrintable(lines[3]));
        QVERIFY(f.AddSpeedButton->isVisible());
        QTest::mouseClick(f.AddSpeedButton, Qt::LeftButton);
        QVERIFY(!f.AddSpeedButton->isVisible());
        QCOMPARE(Parameter::ResLines, 1);
        // The line went into the single-point table, built for the cantilever's list.
        QVERIFY(PageDock::Find<TSingleDataForm>());
        // Looks a column up by its ID, not by a fixed position; an ID that is not found gives the
        // header count, which the check below is there to catch.
        const auto column = [](int id) {
            for (std::size_t i = 0; i < Parameter::ResultHeader.size(); ++i)
                if (Parameter::ResultHeader[i].ID == id) return i;
            return Parameter::ResultHeader.size();
        };
        QVERIFY(column(6) < Parameter::ResultArray.size() && column(28) < Parameter::ResultArray.size());
        QCOMPARE(Parameter::ResultArray[column(6)][0], 1.0);
        // The table holds about 42535, the list above shows the same frequency as 42.5355.
        QVERIFY(std::fabs(Parameter::ResultArray[column(28)][0] - 40899.5 * 52 / 50) < 0.5);
        // The page was opened by the add click and is not owned by this test's form, so it is
        // removed here.
        delete PageDock::Find<TSingleDataForm>();

        // Set before the sweep, which is then expected to make the second series active.
        f.F2CheckBox->setChecked(true);
        f.ShowThicknessResponseClick();
        const Results::Series* s1 = f.chart()->model().find(QStringLiteral("Series1"));
        const Results::Series* s2 = f.chart()->model().find(QStringLiteral("Series2"));
        QCOMPARE(int(s1->x.size()), 1001);
        QVERIFY(s2->active);
        // Point 500 is the middle of 0 to 1000 and lies at a thickness of 1; the end has the full
        // 2, hence 52/50 of the starting frequency below.
        QVERIFY(std::fabs(s1->x[500] - 1) < 1e-12);
        QVERIFY(std::fabs(s1->y[1000] / s1->y[0] - 52.0 / 50) < 1e-9);
        QVERIFY(f.DirectionRadioGroup->isVisible());
        // The sweep varies the thickness, but the layers and thicknesses of the model must be as
        // before.
        QCOMPARE(int(Parameter::schichten), 2);
        QCOMPARE(Parameter::Dicken, (Parameter::DickenArray{50, 1, 1}));
        // The form lives on the stack, so close() must not let Qt delete it.
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(f.close());
    }

    // Without coatings, or with coatings of no thickness, there is nothing to grow: the button is
    // hidden and the sweep draws nothing (it drew 1001 points at thickness 0). The sketch is drawn.
    void noThicknessNoSweep()
    {
        const Parameter::Model saved = Parameter::CurrentModel();
        TCantileverForm f;
        f.show();
        QVERIFY(!f.Image1->pixmap().isNull());
        QVERIFY(f.Image1->pixmap().width() > 100);
        for (const int layers : {0, 2}) {
            Parameter::schichten = layers;
            TensoriaTest::Adopt();
            Parameter::Dicken = {50, 0, 0};
            // The layers were changed directly in the static state, so the form has to be told.
            f.UpdateLayers();
            // The button follows the number of coatings alone: it shows for two coatings of
            // thickness 0, where only the sweep finds nothing to draw.
            QCOMPARE(f.ShowThicknessResponse->isVisible(), layers > 0);
            // Called directly, since without coatings there is no visible button to click.
            f.ShowThicknessResponseClick();
            QVERIFY(f.chart()->model().find(QStringLiteral("Series1"))->x.empty());
            QVERIFY(!f.DirectionRadioGroup->isVisible());
        }
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        Parameter::CurrentModel() = saved;
        TensoriaTest::Adopt();
    }
};

QTEST_MAIN(CantileverFormTest)
#include "test_cantilever_form.moc"

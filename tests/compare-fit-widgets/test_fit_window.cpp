// The curve-fit window, its coefficient dialog and its term list: the mean summary and its
// residuals, the refusal of too short a range, the cell rules and OK of the dialog, and the term
// lines with and without coefficients.

#include "CoeffForm.h"
#include "FileUi.h"
#include "FitFormular.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"
#include "ShowTerms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

class FitWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RessourceStringUnit::SetDefaultResourceStrings(true); }
    void init()
    {
        ui.Clear();
        ConfigFilesUnit::SetFileUi(&ui);
    }
    void cleanup() { ConfigFilesUnit::SetFileUi(nullptr); }

    void meanOverARangeShowsItsSummaryAndKeepsThreeResiduals()
    {
        TFitForm w;
        w.show();
        w.AddSeries({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, QString(), QString());
        QCOMPARE(w.Memo1->toPlainText(), QStringLiteral("No calculation done"));
        QVERIFY(w.CalcButton->isEnabled());
        w.FitComboBox->setCurrentIndex(FitFormular::ChoiceMean);
        w.FitComboBoxChange();
        w.PointFrom->setValue(2);
        w.PointTo->setValue(4);
        w.CalcButtonClick();
        w.CalcButtonClick();
        const QStringList lines = w.Memo1->toPlainText().split(u'\n');
        // Mean of 2, 3, 4 is 3; mean |r| = 2/3; sigma = sqrt(2 / 2) = 1.
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("Mean            :\t3"), QStringLiteral("Points          :\t3"),
                              QStringLiteral("Mean difference :\t0.666667"), QStringLiteral("Sigma difference:\t1")}));
        QCOMPARE(w.data().residualsSeries.size(), std::size_t(3));
        QVERIFY(w.ResidualsBox->isEnabled());
        // Extrapolation with the mean shows the mean, not a stale formula value.
        w.ExtrapolateButtonClick();
        QCOMPARE(w.Yextrap->text().toDouble(), 3.0);
    }

    void tooShortARangeIsRefusedWithTheMessageAndKeepsTheSummary()
    {
        TFitForm w;
        w.show();
        w.AddSeries({0, 1, 2, 3, 4}, {1, 3, 5, 7, 9}, QString(), QString());
        w.CalcButtonClick();
        const QString before = w.Memo1->toPlainText();
        QVERIFY(before.contains(QStringLiteral("x:\t2")));
        w.FitComboBox->setCurrentIndex(FitFormular::ChoiceFormula1 + 2);  // formula 3: four terms
        w.FitComboBoxChange();
        w.PointFrom->setValue(2);
        w.PointTo->setValue(4);
        w.CalcButtonClick();
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QCOMPARE(ui.messages[0].text, QStringLiteral("Not enough data!"));
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Information"));
        QCOMPARE(w.Memo1->toPlainText(), before);
        // Fewer than two points are refused and the data stay.
        w.AddSeries({1}, {1}, QString(), QString());
        QCOMPARE(w.data().Rows(), 5);
        QCOMPARE(ui.messages.size(), std::size_t(2));
    }

    void readingAFileResetsTheTransformsAndTheControlsAgree()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("data.txt"));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1\t10\t7\n4\t20\t7\n9\t30\t7\n16\t40\t7\n");
        f.close();
        TFitForm w;
        w.show();
        w.aImport.Delimiter = u'\t';
        w.AddSeries({1, 2, 3}, {4, 5, 6}, QString(), QString());
        w.XModBox->setCurrentIndex(FitFormular::SquareRoot);
        w.XFactor->SetValue(2);
        w.XComboBoxExit();
        QCOMPARE(w.data().dataSeries.x, (std::vector<double>{2, 2 * std::sqrt(2.0), 2 * std::sqrt(3.0)}));
        QVERIFY(w.ReadFile(name, 1));
        QCOMPARE(w.data().Cols(), 3);
        QCOMPARE(w.XComboBox->count(), 3);
        QCOMPARE(w.XModBox->currentIndex(), int(FitFormular::NoAction));
        QCOMPARE(w.XFactor->Value(), 1.0);
        // The series hold the raw column values, as the controls say.
        QCOMPARE(w.data().dataSeries.x, (std::vector<double>{1, 4, 9, 16}));
        QCOMPARE(w.data().dataSeries.y, (std::vector<double>{10, 20, 30, 40}));
        QCOMPARE(w.PointTo->value(), 4);
        QCOMPARE(w.Edit1->text(), QStringLiteral("data.txt"));
        // Picking a left end too near the right end is refused with the message.
        w.DataSeriesShowDblClick(2);
        QCOMPARE(ui.messages.back().text, QStringLiteral("Points are too close together!"));
        QCOMPARE(w.PointFrom->value(), 1);
    }

    void coefficientCellsFollowTheRulesAndOkStoresOnlyReadableCells()
    {
        Parameter::LocalFormat.DecimalSeparator = u'.';
        TCoeffForm d;
        d.SetPresentation(true, 1, 0, 0, {0.25, 2});
        d.show();
        QCOMPARE(d.MinXEdit->text().toDouble(), 0.0);
        QCOMPARE(d.MaxXEdit->text().toDouble(), 1.0);
        QCOMPARE(d.StringGrid1->rowCount(), 2);
        // The fixed row and column: "Coeff." and "Value" over the term names and their values.
        QCOMPARE(d.StringGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("Coeff."));
        QCOMPARE(d.StringGrid1->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
        QCOMPARE(d.StringGrid1->item(0, 0)->text(), QStringLiteral("const."));
        QCOMPARE(d.StringGrid1->item(1, 0)->text(), QStringLiteral("x"));
        QVERIFY(!(d.StringGrid1->item(1, 0)->flags() & Qt::ItemIsEditable));
        struct Case {
            const char* typed;
            const char* shown;
        } cases[] = {{"1,5", "1.5"}, {".5", "2"}, {"2.5E-3", "2.5E-3"}, {"2.5e-3", "2"}};
        for (const Case& c : cases) {
            d.StringGrid1->item(1, 1)->setText(QString::fromLatin1(c.typed));
            QCOMPARE(d.StringGrid1->item(1, 1)->text(), QString::fromLatin1(c.shown));
        }
        // An unreadable cell: nothing stored, the dialog stays open.
        d.StringGrid1->item(0, 1)->setText(QStringLiteral("1.2.3"));
        d.Button1Click();
        QVERIFY(d.isVisible());
        QCOMPARE(d.c1, (FitMath::TCoefficientArray{0.25, 2}));
        // Formula 3 keeps the first two coefficients and adds zeros; OK stores them.
        d.FNrEdit->setValue(3);
        QCOMPARE(d.StringGrid1->rowCount(), 4);
        QCOMPARE(d.StringGrid1->item(1, 1)->text(), QStringLiteral("2"));
        QCOMPARE(d.StringGrid1->item(3, 1)->text(), QStringLiteral("0"));
        d.StringGrid1->item(0, 1)->setText(QStringLiteral("0.5"));
        d.Button1Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.FitFunction, 3);
        QCOMPARE(d.c1.size(), std::size_t(4));
        QCOMPARE(d.c1[0], 0.5);
        QCOMPARE(d.c1[3], 0.0);

        // Cancel after a formula change returns what was given.
        TCoeffForm e;
        e.SetPresentation(true, 1, 2, 5, {0.25, 2});
        e.show();
        e.FNrEdit->setValue(3);
        e.Button2->click();
        QCOMPARE(e.FitFunction, 1);
        QCOMPARE(e.c1, (FitMath::TCoefficientArray{0.25, 2}));
        QCOMPARE(e.XRangeMin, 2.0);
        QCOMPARE(e.XRangeMax, 5.0);
        // A formula number outside 1..27 changes nothing.
        e.SetPresentation(true, 28, 0, 1, {});
        QCOMPARE(e.Fno, 1);
    }

    void termListShowsCoefficientsOnlyWhenKnown()
    {
        QPointer<TShowTerms> t = new TShowTerms;
        t->ShowTermwindow(1, {0, 0}, 10, 100, 20);
        QCOMPARE(t->Memo1->toPlainText().split(u'\n'),
                 (QStringList{QStringLiteral("Function number 1"), QStringLiteral("Terms 2"), QString(24, u'-'),
                              QStringLiteral("const."), QStringLiteral("x")}));
        t->ShowTermwindow(1, {0, 2}, 10, 100, 20);
        const QStringList lines = t->Memo1->toPlainText().split(u'\n');
        QCOMPARE(lines.mid(3), (QStringList{QStringLiteral("const.:\t0"), QStringLiteral("x:\t2")}));
        t->close();
        QVERIFY(QTest::qWaitFor([&t] { return t.isNull(); }));
    }

private:
    ConfigFilesUnit::RecordingFileUi ui;
};

QTEST_MAIN(FitWindowTest)
#include "test_fit_window.moc"

// The three database windows offscreen on a temporary materials database: quick find, editing and
// saving, transfer into the model, the reference picker, the averaging grid and the failures.

#include "FormTranslation.h"
#include "MaterialRecord.h"
#include "MaterialsDB.h"
#include "RealEdit.h"
#include "ReferencesDB.h"
#include "RessourceStringUnit.h"
#include "ShippedDatabases.h"
#include "SingleCrystalsDB.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace R = RessourceStringUnit;

namespace {

// How a transfer the materials window offers ends after `act`: whether it ended, and the material
// it handed over (none when it ended without one).
struct TransferEnd {
    // Stays false when `act` returns without the form having sent TransferFinished, so a test can
    // tell an offer still open from one that ended empty.
    bool ended = false;
    // Filled only when the signal arrives with ok set; an ended offer without it means the user
    // left without choosing.
    std::optional<Parameter::Materialtyp3> material;
};
// Connects first, then opens the offer, then runs `act`, so even a signal sent at once is caught.
// Only what arrives before `act` returns is counted.
TransferEnd Offer(TMaterialsForm& form, const std::function<void()>& act)
{
    TransferEnd end;
    // The form and the receiver context live in the same thread, so the lambda runs directly
    // inside the emit and `end` is filled by the time `act` returns.
    const QMetaObject::Connection c = QObject::connect(
        &form, &TMaterialsForm::TransferFinished, &form, [&end](bool ok, const Parameter::Materialtyp3& m) {
            end.ended = true;
            if (ok) end.material = m;
        });
    form.BeginTransfer();
    act();
    // The lambda holds a reference to the local `end`, so the connection must go before the
    // function returns; a later signal from the same form would write to a dead variable.
    QObject::disconnect(c);
    return end;
}

}  // namespace

// Runs each private slot as a test against a database file that init builds anew, so tests may
// change or drop tables freely. The windows take no database argument: they work on the data
// module made current beforehand, which is why that order is kept everywhere. Dialogs are replaced
// by hooks that record their texts, and tests then compare what the user would have been told with
// what the database really holds.
class DatabaseWindowsTest : public QObject {
    Q_OBJECT

private:
    // Declared before the module, so it is destroyed after it, and the directory is removed only
    // when the module is gone.
    QTemporaryDir dir;
    std::unique_ptr<TDataModuleX> module;
    // Filled by the hooks and emptied by init, so a test can compare the whole list and thereby
    // also prove that nothing else was reported.
    QStringList errors, messages, questions;
    // The reply given to every question, from the module and from the dialogs alike; false plays a
    // user who answers No.
    bool answer = true;

    // A fresh database from the delivered script plus rows for the find cases.
    void MakeDatabase(const QString& extra = {})
    {
        // The old module goes before its file is deleted and rebuilt, so that it does not hold a
        // connection to a file that is being replaced.
        module.reset();
        TDataModuleX::MakeCurrent(nullptr);
        QFile::remove(dir.filePath(QStringLiteral("Materials.sqlite")));
        QString error;
        // The extra SQL follows the delivered script in the same build, so it can insert into,
        // empty or drop the tables the script has just made.
        QVERIFY2(ShippedDatabases::BuildDatabaseFromScript(dir.filePath(QStringLiteral("Materials.sqlite")),
                                                           MaterialsDatabase::ShippedScript() + extra, error),
                 qPrintable(error));
        module = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(module.get());
        // This hook belongs to the module object, so it has to be set again for each new module,
        // unlike the dialog hooks, which are set once for the whole run.
        module->Question = [this](const QString& text, const QString&) {
            questions << text;
            return answer;
        };
    }
    // Uses the module's own connection, so a test's direct SQL acts on the very database the
    // windows read and write.
    QSqlQuery Sql()
    {
        module->ConnectToDB(module->ADOConnection_MaterialsDB);
        return QSqlQuery(module->ADOConnection_MaterialsDB.Database());
    }
    // Reads one number from the first row. Failure and absence have their own values: -1 for a
    // query that fails or finds no row, -2 for a stored NULL. A density saved as NULL therefore
    // reads as -2, not as 0.
    double Value(const QString& sql)
    {
        QSqlQuery q = Sql();
        if (!q.exec(sql) || !q.next()) return -1;
        return q.value(0).isNull() ? -2 : q.value(0).toDouble();
    }
    // Searches the whole widget tree by object name and class. A wrong name or a class that does
    // not fit ends the program with the name printed, so callers may use the result without a null
    // check.
    template <class T> static T* Child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c) qFatal("no child %s", name);
        return c;
    }
    // Replaces the whole text in one step. QLineEdit then sends textChanged but not textEdited,
    // and no key events occur; a test that needs real typing uses QTest::keyClicks instead.
    static void Type(QLineEdit* e, const QString& text) { e->setText(text); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Must be set before init creates the first module, since the module gets no path of its
        // own. The trailing slash is part of the value.
        Parameter::DatabasePath = dir.path() + QLatin1Char('/');
        R::SetDefaultResourceStrings(true);
        // The hooks answer at once instead of waiting for a user, so the offscreen run does not
        // stop at a question.
        DatabaseDialogs().AskYes = [this](const QString& text, const QString&) {
            questions << text;
            return answer;
        };
        // Caption and text are joined with a bar, so a single comparison such as "Error|..."
        // checks both.
        DatabaseDialogs().Error = [this](const QString& text, const QString& caption) {
            errors << caption + QLatin1Char('|') + text;
        };
        DatabaseDialogs().Message = [this](const QString& text) { messages << text; };
    }
    void init()
    {
        errors.clear();
        messages.clear();
        questions.clear();
        // A test may have left this at false; without the reset the next one would silently
        // discard its changes.
        answer = true;
        // The added row has a strength but no Young's modulus, which the refused transfer relies
        // on, and a capital letter outside ASCII for the find test.
        MakeDatabase(QStringLiteral("INSERT INTO Materials (Material, Yield_strength) VALUES ('Über steel', 900);"));
    }
    // Qt Test calls this after failed tests too, so the next init does not start with a module
    // left current.
    void cleanup()
    {
        module.reset();
        TDataModuleX::MakeCurrent(nullptr);
    }

    void findEditSaveAndTransferIntoACoating()
    {
        TMaterialsForm form;
        form.resize(1000, 700);
        form.show();
        QVERIFY(form.DBconnected());
        QVERIFY(errors.isEmpty());
        // Taken before any find text is typed, so it counts the delivered rows plus the one added
        // by init.
        const int all = form.MasterQuery().RecordCount();
        QVERIFY(all >= 15);
        QCOMPARE(form.FooterText(), QStringLiteral("Record 1 of %1").arg(all));

        // The find must fold Ü to ü. SQLite's built-in LIKE ignores case for ASCII letters only,
        // so a plain LIKE would miss this row.
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("über"));
        QCOMPARE(form.MasterQuery().RecordCount(), 1);
        QCOMPARE(Child<QLineEdit>(&form, "MaterialEdit")->text(), QStringLiteral("Über steel"));

        form.EditSpeedButtonClick(true);
        Type(Child<QLineEdit>(&form, "MaterialEdit"), QStringLiteral("über steel"));  // case alone is a change
        Type(Child<TRealEdit>(&form, "ModulusRealEdit"), QStringLiteral("210"));
        Type(Child<TRealEdit>(&form, "PoissonRealEdit"), QStringLiteral("0.3"));
        Type(Child<TRealEdit>(&form, "YieldRealEdit"), QStringLiteral("350"));
        Type(Child<TRealEdit>(&form, "TensileRealEdit"), QStringLiteral("500"));
        Type(Child<TRealEdit>(&form, "FatigueRealEdit"), QStringLiteral("200"));
        Type(Child<TRealEdit>(&form, "DensityRealEdit"), QStringLiteral("0"));
        // The return value tells the outcome: 2 when a change was written, 0 when nothing
        // differed, and 254 when the write failed, as the test with the trigger shows.
        QCOMPARE(form.SaveChanges(false), std::uint8_t(2));
        QCOMPARE(Value(QStringLiteral("select Yield_strength from Materials where Material = 'über steel'")), 350.0);
        // A 0 is stored as NULL and shown as 0.
        QCOMPARE(Value(QStringLiteral("select Density from Materials where Material = 'über steel'")), -2.0);
        QCOMPARE(Child<TRealEdit>(&form, "DensityRealEdit")->text(), QStringLiteral("0"));
        // This also proves that the density, typed as 0, stored as NULL and shown as 0, does not
        // count as a new difference after the save.
        QCOMPARE(form.SaveChanges(false), std::uint8_t(0));  // nothing changed since
        form.EditSpeedButtonClick(false);

        // Transfer, as "Choose from database" offers it: the record in the model's units.
        const TransferEnd transferred = Offer(form, [&] { Child<QPushButton>(&form, "TransferBitBtn")->click(); });
        QVERIFY(transferred.ended && transferred.material);
        QCOMPARE(QString::fromUtf16(transferred.material->Material), QStringLiteral("über steel"));
        // The strengths are divided by 1000 on the way into the model: 350 becomes 0.35 and 500
        // becomes 0.5. The fatigue value keeps its number, 200.
        QCOMPARE(transferred.material->Y, 0.35);
        QCOMPARE(transferred.material->T, 0.5);
        QCOMPARE(transferred.material->Fat, 200.0);
        QCOMPARE(transferred.material->rho, 0.0);
        // The button belongs to the offer and disappears once the offer has ended.
        QVERIFY(!Child<QPushButton>(&form, "TransferBitBtn")->isVisible());

        // Closing without Transfer ends the offer with nothing, though DBMaterial holds the earlier one.
        const TransferEnd closed = Offer(form, [&] { form.close(); });
        QVERIFY(closed.ended);
        QVERIFY(!closed.material);
    }

    // A material without Young's modulus is not taken into the model: it would reach the solvers as
    // some other value. The user is told and may choose another one; missing strengths are no reason.
    void materialWithoutModulusIsNotTransferred()
    {
        TMaterialsForm form;
        form.show();
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("über"));
        // Makes sure that the record on show is the one without a modulus, since Transfer acts on
        // the current record.
        QCOMPARE(form.MasterQuery().RecordCount(), 1);
        bool stillOffered = false;
        // The refused click must leave the offer open, so the button is looked at between the
        // click and the close. It is the close that ends the offer, without a material.
        const TransferEnd end = Offer(form, [&] {
            Child<QPushButton>(&form, "TransferBitBtn")->click();
            stillOffered = Child<QPushButton>(&form, "TransferBitBtn")->isVisible();  // waits for another choice
            form.close();
        });
        QVERIFY(stillOffered);
        QVERIFY(end.ended && !end.material);
        // Comparing the whole list also shows that closing the window afterwards adds no second
        // error.
        QCOMPARE(errors, QStringList{QStringLiteral("Error|Young´s modulus of Über steel is undefined!")});

        Parameter::Materialtyp3 m;
        // ElasticProblem returns an empty text for usable constants and otherwise the reason for
        // refusing them.
        m.E = 70, m.n = 0.17;
        QVERIFY(MaterialRecord::ElasticProblem(m).isEmpty());  // no strengths: still transferred
        // One half is the incompressible limit: the bulk modulus E / (3 (1 - 2n)) would divide by
        // zero, since 1 - 2 * 0.5 = 0.
        m.n = 0.5;
        QVERIFY(MaterialRecord::ElasticProblem(m).startsWith(QStringLiteral("Poisson´s ratio")));
    }

    void discardingAnAddedRecordDeletesIt()
    {
        TMaterialsForm form;
        form.show();
        // No find text is set, so this equals the number of rows in the table and can be compared
        // with count(*) further down.
        const int before = form.MasterQuery().RecordCount();
        form.EditSpeedButtonClick(true);
        // Add writes a row named "undefined" to the table at once, so giving it up later means
        // deleting a row and not just clearing the fields.
        form.AddBitBtnClick();
        QCOMPARE(form.MasterQuery().RecordCount(), before + 1);
        QCOMPARE(Child<QLineEdit>(&form, "MaterialEdit")->text(), QStringLiteral("undefined"));
        QVERIFY(!Child<QPushButton>(&form, "AddBitBtn")->isEnabled());
        QVERIFY(!form.SortByColumn(1, false));  // refused while the new record is pending
        // With No as the answer, leaving edit mode has to remove the pending row.
        answer = false;
        form.EditSpeedButtonClick(false);
        // One question covers both giving up the change and deleting the row; the deletion is not
        // asked about separately.
        QCOMPARE(questions.size(), 1);
        QCOMPARE(Value(QStringLiteral("select count(*) from Materials")), double(before));
        QCOMPARE(Value(QStringLiteral("select count(*) from Materials where Material = 'undefined'")), 0.0);
        // Sorting works again, descending by modulus: diamond first.
        QVERIFY(form.SortByColumn(1, true));
        QCOMPARE(Child<QLineEdit>(&form, "MaterialEdit")->text(), QStringLiteral("Diamond"));
        QCOMPARE(form.Grid()->horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(form.Grid()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        // After Add the rows stand in the order of their IDs and no column is marked.
        answer = true;
        form.EditSpeedButtonClick(true);
        form.AddBitBtnClick();
        QVERIFY(!form.Grid()->horizontalHeader()->isSortIndicatorShown());
        // The new record has the highest ID, so in ID order it stands last and its number equals
        // the count.
        QCOMPARE(form.MasterQuery().RecNo(), form.MasterQuery().RecordCount());
        // A fresh record counts as a change even though no field was typed, so the save reports 2
        // and the row stays under its placeholder name.
        QCOMPARE(form.SaveChanges(false), std::uint8_t(2));
        QCOMPARE(Value(QStringLiteral("select count(*) from Materials where Material = 'undefined'")), 1.0);
    }

    void aChangeOfLetterCaseAloneIsSaved()
    {
        TMaterialsForm form;
        form.show();
        // The find ignores case and leaves only TiN, which is why the list is empty once that
        // record is deleted below.
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("tin"));
        QCOMPARE(Child<QLineEdit>(&form, "MaterialEdit")->text(), QStringLiteral("TiN"));
        form.EditSpeedButtonClick(true);
        Type(Child<QLineEdit>(&form, "MaterialEdit"), QStringLiteral("tin"));
        form.EditSpeedButtonClick(false);  // asks, and Yes saves
        QCOMPARE(questions, QStringList{R::General_SaveChanges});
        QCOMPARE(Value(QStringLiteral("select count(*) from Materials where Material = 'tin'")), 1.0);
        // The Delete key deletes only in edit mode, after the question.
        form.Grid()->setFocus();
        // Edit mode has ended by now, so the key must leave the row in place.
        QTest::keyClick(form.Grid(), Qt::Key_Delete);
        QCOMPARE(Value(QStringLiteral("select count(*) from Materials where Material = 'tin'")), 1.0);
        form.EditSpeedButtonClick(true);
        QTest::keyClick(form.Grid(), Qt::Key_Delete);
        // The question names the record by its number in the list and, on a second line, by its
        // material.
        QCOMPARE(questions.last(), R::DBModul_DelRecord + QStringLiteral(" 1\ntin"));
        QCOMPARE(Value(QStringLiteral("select count(*) from Materials where Material = 'tin'")), 0.0);
        // The find text is still "tin", so nothing matches any more although the table holds other
        // materials.
        QCOMPARE(form.FooterText(), QStringLiteral("Record 0 of 0"));
    }

    void aDockedWindowKeepsItsStateAcrossPages()
    {
        QWidget page;
        // The page owns the form and deletes it when it goes out of scope, so the test must not
        // delete it.
        auto* form = new TMaterialsForm(&page);
        page.show();
        Type(Child<QLineEdit>(form, "FindTextEdit"), QStringLiteral("steel"));
        const int found = form->MasterQuery().RecordCount();
        QVERIFY(found >= 3);
        form->EditSpeedButtonClick(true);
        Type(Child<QLineEdit>(form, "MaterialEdit"), QStringLiteral("Renamed"));
        // Hiding and showing must neither reload the records nor ask anything: the find result and
        // the unsaved name both have to survive.
        form->hide();  // another page of the main window
        form->show();
        QCOMPARE(form->MasterQuery().RecordCount(), found);
        QCOMPARE(Child<QLineEdit>(form, "MaterialEdit")->text(), QStringLiteral("Renamed"));
        // A new show after a change of language offers the typed change first, then reloads.
        form->FormShow();
        QCOMPARE(questions, QStringList{R::General_SaveChanges});
        QCOMPARE(Value(QStringLiteral("select count(*) from Materials where Material = 'Renamed'")), 1.0);
        QVERIFY(!form->EditMode());
        // The reload drops the find text as well: the list holds the whole table again, not just
        // the steels.
        QCOMPARE(form->MasterQuery().RecordCount(), int(Value(QStringLiteral("select count(*) from Materials"))));
    }

    void aFailedWriteIsShownAndKeepsTheTypedValues()
    {
        TMaterialsForm form;
        form.show();
        // The trigger aborts every update of the table while reading still works, so the window
        // opens normally and only the save fails. The text given to RAISE comes back as the
        // database's error message, which the check for "read-only" looks for.
        QVERIFY(Sql().exec(QStringLiteral("CREATE TRIGGER ro BEFORE UPDATE ON Materials BEGIN "
                                          "SELECT RAISE(ABORT, 'table is read-only'); END")));
        form.EditSpeedButtonClick(true);
        Type(Child<QLineEdit>(&form, "MaterialEdit"), QStringLiteral("Changed"));
        form.EditSpeedButtonClick(false);  // ending edit mode offers to save; the write fails
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith(R::General_Error + QLatin1Char('|') + R::General_ErrorWriting));
        QVERIFY(errors[0].contains(QStringLiteral("read-only")));
        // After a failed write the window must stay in edit mode; leaving it would lose the typed
        // values.
        QVERIFY(form.EditMode());
        QCOMPARE(Child<QLineEdit>(&form, "MaterialEdit")->text(), QStringLiteral("Changed"));
        QCOMPARE(form.SaveChanges(false), std::uint8_t(254));
    }

    void rangeBoundsAndTheirColours()
    {
        TMaterialsForm form;
        form.show();
        auto* fields = Child<QComboBox>(&form, "FieldsComboBox");
        auto* min = Child<QLineEdit>(&form, "Edit_Min");
        auto* max = Child<QLineEdit>(&form, "Edit_Max");
        QCOMPARE(fields->count(), 10);
        QCOMPARE(fields->itemText(1), QStringLiteral("Young's modulus (GPa)"));
        // The bounds have no meaning until a field is chosen, so they start disabled.
        QVERIFY(!min->isEnabled());
        const int all = form.MasterQuery().RecordCount();
        fields->setCurrentIndex(1);  // no bound typed: no reload
        QCOMPARE(form.MasterQuery().RecordCount(), all);
        // A decimal comma is accepted. With only the upper bound given, the condition is a single
        // comparison, and the number is passed as a parameter, not written into the SQL.
        Type(max, QStringLiteral("72,5"));
        QVERIFY(form.WherePart().contains(QStringLiteral("E_Modulus <= ?")));
        // The same limit in independent SQL must give the same count, which shows that "72,5" was
        // read as 72.5. Rows with a NULL modulus fail the comparison on both sides.
        QCOMPARE(Value(QStringLiteral("select count(*) from Materials where E_Modulus <= 72.5")),
                 double(form.MasterQuery().RecordCount()));
        // Text that is not a number colours the field and is left out of the condition, so the
        // valid upper bound goes on working alone.
        Type(min, QStringLiteral("abc"));
        QCOMPARE(min->palette().color(QPalette::Base), QColor(255, 128, 128));
        QVERIFY(!form.WherePart().contains(QStringLiteral(">=")));
        // With both bounds valid the two comparisons become one "between", and the warning colour
        // goes away.
        Type(min, QStringLiteral("70"));
        QVERIFY(form.WherePart().contains(QStringLiteral("between ? and ?")));
        QVERIFY(min->palette().color(QPalette::Base) != QColor(255, 128, 128));
        Child<QPushButton>(&form, "Reset_BitBtn")->click();
        QCOMPARE(form.MasterQuery().RecordCount(), all);
        // After a reset the find field shows this word while all records are listed, so the word
        // itself must not be searched for.
        QCOMPARE(Child<QLineEdit>(&form, "FindTextEdit")->text(), R::General_none);
    }

    void referencePickerSetsTheValuesReference()
    {
        TMaterialsForm form;
        form.show();
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("steel s355"));
        QCOMPARE(form.MasterQuery().RecordCount(), 1);
        form.EditSpeedButtonClick(true);
        auto* modulus = Child<TRealEdit>(&form, "ModulusRealEdit");
        // The Tag property of a value's edit holds the ID of its reference; 0 means that none is
        // set.
        QCOMPARE(modulus->property("Tag").toInt(), 0);
        // Transfer in the picker: it opened on reference 1 (unset is handed in as 1); pick reference 2.
        int openedOn = -1;
        // The picker is modal, so the button call below does not return until it is closed. The
        // timer is queued beforehand and fires inside the dialog's own event loop, where it can
        // play the user.
        QTimer::singleShot(0, &form, [&] {
            auto* picker = qApp->activeModalWidget()->findChild<TReferencesForm*>();
            openedOn = picker->MasterQuery().Field(0).toInt();
            QVERIFY(!Child<QPushButton>(picker, "EditSpeedButton")->isVisible());
            // Records are numbered from 1 and need not stand in ID order, so the row with ID 2 is
            // searched for instead of being taken by position.
            for (int r = 1; r <= picker->MasterQuery().RecordCount(); ++r)
                if (picker->MasterQuery().ValueAt(r, 0).toInt() == 2) picker->GoToRecord(r);
            Child<QPushButton>(picker, "TransferBitBtn")->click();
        });
        // The argument picks the value whose reference is chosen; its text is then found at the
        // same index, 0, in ReferenceTexts.
        form.ModulusRefButtonClick(0);
        QCOMPARE(openedOn, 1);
        QCOMPARE(modulus->property("Tag").toInt(), 2);
        QVERIFY(form.ReferenceTexts()[0].startsWith(QStringLiteral("Title:\tTemperature Variation")));
        QVERIFY(Child<QPlainTextEdit>(&form, "ReferencesMemo")->toPlainText().contains(QStringLiteral("Overton")));
        // Entering a value's edit shows that value's reference.
        QApplication::setActiveWindow(&form);
        // An edit receives focus events only in an active window, so the test waits here before
        // moving the focus.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Child<TRealEdit>(&form, "DensityRealEdit")->setFocus();
        // The density has no reference, so the memo must become empty. The check is repeated while
        // events are processed, as the focus change may arrive late.
        QTRY_COMPARE(Child<QPlainTextEdit>(&form, "ReferencesMemo")->toPlainText(), QString());
        modulus->setFocus();
        QTRY_VERIFY(Child<QPlainTextEdit>(&form, "ReferencesMemo")->toPlainText().contains(QStringLiteral("Overton")));
        // Closing the picker without Transfer keeps the reference.
        QTimer::singleShot(0, &form, [&] { qApp->activeModalWidget()->close(); });
        form.ModulusRefButtonClick(0);
        QCOMPARE(modulus->property("Tag").toInt(), 2);
        // The choice is a change: saved with the record.
        QCOMPARE(form.SaveChanges(false), std::uint8_t(2));
        QCOMPARE(Value(QStringLiteral("select Ref_E_Modulus from Materials where Material like 'Structural%'")), 2.0);
    }

    void referencesWindowFindsWordsAsTyped()
    {
        TReferencesForm form;
        form.show();
        QVERIFY(form.DBconnected());
        QVERIFY(!Child<QPushButton>(&form, "TransferBitBtn")->isVisible());
        // The dots and the space belong to the searched text and must match as they stand.
        Type(Child<QLineEdit>(&form, "FindTextAuthorEdit"), QStringLiteral("W.C. O"));
        QCOMPARE(form.MasterQuery().RecordCount(), 2);
        // The find fields are combined with "and": the year narrows the two records of this author
        // to one.
        Type(Child<QLineEdit>(&form, "FindTextYearEdit"), QStringLiteral("1955"));
        QCOMPARE(form.MasterQuery().RecordCount(), 1);
        QCOMPARE(Child<QLineEdit>(&form, "JournalEdit")->text(), QStringLiteral("Phys. Rev."));
        // The apostrophe would end an SQL string if it were pasted into the statement. The author
        // and year filters still apply, so the list becomes empty.
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("young's"));
        QCOMPARE(form.MasterQuery().RecordCount(), 0);
        QCOMPARE(form.FooterText(), QStringLiteral("Record 0 of 0"));
    }

    void copperAveragesFillTheGrid()
    {
        TSingleCrystalsForm form;
        form.resize(1200, 800);
        form.show();
        QVERIFY(form.DBconnected());
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("copper"));
        QCOMPARE(form.MasterQuery().RecordCount(), 1);
        QVERIFY(!Child<TRealEdit>(&form, "RealEdit_ela_const_4")->isEnabled());  // cubic: C13 derived
        QVERIFY(Child<QPlainTextEdit>(&form, "ReferencesMemo")->toPlainText().contains(QStringLiteral("Overton")));
        QVERIFY(form.AverageCalculation());
        QTableWidget* g = form.ResultGrid();
        // Rows 0 to 3 hold Young's modulus, Poisson's ratio, shear and bulk modulus, each as lower
        // bound, mean and upper bound. The mean shear modulus is (40.034 + 54.640) / 2 = 47.337,
        // and with K = 137.067 the modulus 9KG / (3K + G) gives 127.350. Poisson's ratio falls as
        // the shear modulus rises, so its row runs downwards. A cubic crystal has one bulk modulus
        // for both bounds.
        const char* expected[4][7] = {{"109.446", "127.350", "144.693", "2,113.8", "2,298.5", "2,469.5", ""},
                                      {"0.367", "0.345", "0.324", "4,610.3", "4,726.7", "4,840.3", ""},
                                      {"40.034", "47.337", "54.640", "1,981.7", "2,147.5", "2,299.4", ""},
                                      {"137.067", "137.067", "137.067", "", "", "", ""}};
        // The numbers become text during the calculation, so the averaging must run again after
        // the separators are set; the grid filled by the first call may have used others.
        Parameter::LocalFormat.DecimalSeparator = u'.';
        Parameter::LocalFormat.ThousandSeparator = u',';
        QVERIFY(form.AverageCalculation());
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                // The first three expected columns stand in grid columns 1 to 3.
                QCOMPARE(g->item(r, 1 + c)->text(), QString::fromLatin1(expected[r][c]));
                // The speeds stand in grid columns 5 to 7: expected[0][4], "2,298.5", is compared
                // with column 6 of row 0. Rows 0 and 1 are the transverse and longitudinal speeds,
                // whose squared ratio is K/G + 4/3, about 4.229 for the mean.
                QCOMPARE(g->item(r, 5 + c)->text(), QString::fromLatin1(expected[r][3 + c]));
            }
        QCOMPARE(Child<QLineEdit>(&form, "CalcMaterialEdit")->text(), QStringLiteral("Copper"));
        // Without density the moduli stay and the speeds are empty.
        Child<TRealEdit>(&form, "DensityRealEdit")->SetWert(0);
        QVERIFY(form.AverageCalculation());
        QCOMPARE(g->item(0, 2)->text(), QStringLiteral("127.350"));
        // The same cell held 2,298.5 before. A speed is the root of a modulus over the density, so
        // with density 0 it is left blank.
        QCOMPARE(g->item(0, 6)->text(), QString());
    }

    void crystalReferenceIsPickedFromTheFirstReference()
    {
        TSingleCrystalsForm form;
        form.show();
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("magnesium"));
        // The record starts without a reference, which makes this the case where the picker is
        // given no ID to look for.
        QCOMPARE(Child<QLineEdit>(&form, "MaterialEdit")->property("Tag").toInt(), 0);
        form.EditSpeedButtonClick(true);
        QVERIFY(Child<QPushButton>(&form, "ReferenceButton")->isEnabled());
        int openedOn = -1;
        QTimer::singleShot(0, &form, [&] {
            QWidget* dialog = qApp->activeModalWidget();
            QCOMPARE(dialog->windowTitle(), R::SCrystalDB_Reference);
            auto* picker = dialog->findChild<TReferencesForm*>();
            openedOn = picker->MasterQuery().Field(0).toInt();
            // Transfers the record the picker opened on without moving first, so the ID stored
            // below must equal the one read here.
            picker->TransferBitBtnClick();
        });
        form.ReferenceButtonClick();
        // 0 is handed in as 0: the picker stands on the first reference of the journal order.
        QCOMPARE(double(openedOn), Value(QStringLiteral("select ID from Referencesdb order by Journal asc limit 1")));
        QCOMPARE(Child<QLineEdit>(&form, "MaterialEdit")->property("Tag").toInt(), openedOn);
        QVERIFY(!Child<QPlainTextEdit>(&form, "ReferencesMemo")->toPlainText().isEmpty());
        QCOMPARE(form.SaveChanges(false), std::uint8_t(2));
        QCOMPARE(Value(QStringLiteral("select Reference from SingleCrystals where Material = 'Magnesium'")),
                 double(openedOn));
    }

    void anUnknownClassRefusesTheAveraging()
    {
        // Both classes are changed before the window is created, so it reads them as if they had
        // always been stored that way.
        QVERIFY(Sql().exec(QStringLiteral("update SingleCrystals set Class = ' hexagonal ' where Material = 'Zinc'")));
        QVERIFY(Sql().exec(QStringLiteral("update SingleCrystals set Class = 'Hexagon' where Material = 'Copper'")));
        TSingleCrystalsForm form;
        form.show();
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("zinc"));
        QCOMPARE(Child<QComboBox>(&form, "ClassComboBox")->currentIndex(), 1);  // trimmed, any case
        // The hexagonal class needs more independent constants than the cubic one, so this field
        // is open for input.
        QVERIFY(Child<TRealEdit>(&form, "RealEdit_ela_const_5")->isEnabled());
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("copper"));
        // A name that only resembles a known class selects nothing; guessing one would average
        // with the wrong symmetry.
        QCOMPARE(Child<QComboBox>(&form, "ClassComboBox")->currentIndex(), -1);
        QVERIFY(!form.AverageCalculation());
        QCOMPARE(messages, QStringList{R::SCrystalDB_NumError});
        // A matrix that inverts but is not positive definite: C12 above C11.
        messages.clear();
        // The stored class was not recognised, so it is chosen by hand; otherwise the averaging
        // would be refused for that reason and not for the constants.
        Child<QComboBox>(&form, "ClassComboBox")->setCurrentIndex(0);
        // In a cubic crystal C11 - C12 is an eigenvalue of the stiffness matrix. When it is
        // negative some strain would have negative energy, yet the matrix can still be inverted,
        // so a successful inversion is not a sufficient check.
        Child<TRealEdit>(&form, "RealEdit_ela_const_2")->SetWert(300);
        QVERIFY(!form.AverageCalculation());
        QCOMPARE(messages, QStringList{R::SCrystalDB_NumError});
    }

    // The class list in German stores the class by the database's own name, and a class stored
    // by its German name is recognised.
    void theClassIsStoredInTheDatabasesWords()
    {
        TSingleCrystalsForm form;
        form.show();
        auto* classes = Child<QComboBox>(&form, "ClassComboBox");
        // Only the displayed texts are replaced, which imitates a translated list without a
        // language database.
        classes->setItemText(0, QStringLiteral("Kubisch"));  // as the German translation shows it
        classes->setItemText(1, QStringLiteral("Hexagonal"));
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("zinc"));
        QCOMPARE(classes->currentIndex(), 1);
        form.EditSpeedButtonClick(true);
        // Picks the entry that reads "Kubisch"; the value saved must follow from its position and
        // not from the text on show.
        classes->setCurrentIndex(0);
        QCOMPARE(form.SaveChanges(false), std::uint8_t(2));
        form.EditSpeedButtonClick(false);
        // Value returns numbers only, so the class name is read with a query of its own.
        QSqlQuery q = Sql();
        QVERIFY(q.exec(QStringLiteral("select Class from SingleCrystals where Material = 'Zinc'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Cubic"));
        QVERIFY(Sql().exec(QStringLiteral("update SingleCrystals set Class = 'Kubisch' where Material = 'Zinc'")));
        // Setting the same text again would send no change signal, so the find goes to another
        // material and back to make the window read the altered row.
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("copper"));
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("zinc"));
        QCOMPARE(classes->currentIndex(), 0);
    }

    void missingAndEmptyTables()
    {
        // No database: nothing shown.
        module.reset();
        TDataModuleX::MakeCurrent(nullptr);
        QFile::remove(dir.filePath(QStringLiteral("Materials.sqlite")));
        // The new module finds no database file, and the window must open all the same.
        module = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(module.get());
        {
            TMaterialsForm form;
            form.show();
            QVERIFY(!form.DBconnected());
            // A missing database is no error for the window: it opens empty and says nothing.
            QVERIFY(errors.isEmpty() && messages.isEmpty());
            QCOMPARE(form.Grid()->model()->rowCount(), 0);
        }
        // Builds the file anew with one table missing and another one empty, so the two cases can
        // be told apart by what is reported: an error for the first, a message for the second.
        MakeDatabase(QStringLiteral("DROP TABLE SingleCrystals; DELETE FROM Materials;"));
        {
            TSingleCrystalsForm form;
            form.show();
            QCOMPARE(errors, QStringList{QStringLiteral("Error|Table SingleCrystals not available!")});
        }
        {
            TMaterialsForm form;
            form.show();
            QVERIFY(form.DBconnected());
            QCOMPARE(messages, QStringList{QStringLiteral("Table Materials is empty")});
            QCOMPARE(form.FooterText(), QStringLiteral("Record 0 of 0"));
            // Edit mode may be switched on without any record; then there is nothing to save and
            // nothing to delete.
            form.EditSpeedButtonClick(true);
            QCOMPARE(form.SaveChanges(false), std::uint8_t(0));
            QVERIFY(!Child<QPushButton>(&form, "DeleteBitBtn")->isEnabled());
        }
    }

    void theWindowsShowInGerman()
    {
        QList<QPair<QString, QString>> german;
        QList<ShippedDatabases::FormText> forms;
        QString error;
        // The translations come from the project's own data files, so this also checks that they
        // still fit the windows.
        QVERIFY(ShippedDatabases::ReadQuotedPairs(QStringLiteral(TENSORIA_UI_DATA "/LanguageDB_messages_de.txt"),
                                                  german, error));
        QVERIFY(
            ShippedDatabases::ReadFormTexts(QStringLiteral(TENSORIA_UI_DATA "/LanguageDB_forms.txt"), forms, error));
        // The file name depends on the program version, so it is asked for and not written out
        // here.
        const QString file = dir.filePath(TDataModuleX::LanguageFileName(Parameter::IntVersion));
        QVERIFY2(ShippedDatabases::BuildLanguageDatabase(file, german, forms, error), qPrintable(error));
        // The language is chosen after its database exists and before the windows are created, as
        // they take their texts when they are set up and shown.
        Parameter::ProgramLanguage = 1;
        {
            TMaterialsForm form;
            form.show();
            // A failure prints the rows that did not match, one per line.
            QVERIFY2(R::LastUnmatchedRows().isEmpty(), qPrintable(R::LastUnmatchedRows().join(QLatin1Char('\n'))));
            QCOMPARE(Child<QPushButton>(&form, "EditSpeedButton")->text(), QStringLiteral("Bearbeiten"));
            // The grid header breaks the line before the unit, while the same field in the list of
            // the combo box stays on one line.
            QCOMPARE(form.Grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("E-Modul\n(GPa)"));
            QCOMPARE(Child<QComboBox>(&form, "FieldsComboBox")->itemText(1), QStringLiteral("E-Modul (GPa)"));
        }
        for (QWidget* w : std::initializer_list<QWidget*>{new TReferencesForm, new TSingleCrystalsForm}) {
            w->show();
            QVERIFY2(R::LastUnmatchedRows().isEmpty(), qPrintable(R::LastUnmatchedRows().join(QLatin1Char('\n'))));
            QCOMPARE(Child<QPushButton>(w, "SaveBitBtn")->text(), QStringLiteral("Speichern"));
            // These windows have no parent, so each is deleted here, before cleanup destroys the
            // module.
            delete w;
        }
        // Language and file outlive this test, and init replaces only the materials database, so
        // both are put back here for the tests that follow.
        Parameter::ProgramLanguage = 0;
        QFile::remove(dir.filePath(TDataModuleX::LanguageFileName(Parameter::IntVersion)));
    }

    void aLoadErrorIsShownAndTheGridRecovers()
    {
        TReferencesForm form;
        form.show();
        const int all = form.MasterQuery().RecordCount();
        // Renaming the table behind the open window makes its next load fail while the connection
        // itself stays usable.
        QVERIFY(Sql().exec(QStringLiteral("ALTER TABLE Referencesdb RENAME TO Kept")));
        Child<QPushButton>(&form, "Reset_BitBtn")->click();
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith(QStringLiteral("Error|")));
        // The grid is emptied after a failed load, so old rows are not mistaken for current ones.
        QCOMPARE(form.Grid()->model()->rowCount(), 0);
        QVERIFY(Sql().exec(QStringLiteral("ALTER TABLE Kept RENAME TO Referencesdb")));
        // The same window must load again once the table is back, without being reopened.
        Child<QPushButton>(&form, "Reset_BitBtn")->click();
        QCOMPARE(form.Grid()->model()->rowCount(), all);
    }

    // A stored name longer than the model holds is shown whole (a save never cuts it unasked), and a
    // transfer takes it shortened with a word; typing beyond the limit is refused with a word.
    void longNamesAreNeverCutUnasked()
    {
        // The name has 59 characters; its first 50 end in the middle of a word, with "coba".
        const QString longName = QStringLiteral("Sintered tungsten carbide with twelve percent cobalt binder");
        QVERIFY(longName.size() > 50);
        // Modulus and Poisson's ratio are given so that the transfer below is not refused for
        // missing constants and only the length of the name matters.
        QVERIFY(Sql().exec(QStringLiteral("INSERT INTO Materials (Material, E_Modulus, Poisson) VALUES ('%1', 600, "
                                          "0.22)")
                               .arg(longName)));
        TMaterialsForm form;
        form.show();
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("sintered"));
        auto* name = Child<QLineEdit>(&form, "MaterialEdit");
        QCOMPARE(name->text(), longName);
        form.EditSpeedButtonClick(true);
        // Only the modulus is changed, so the save must write the long name back whole.
        Type(Child<TRealEdit>(&form, "ModulusRealEdit"), QStringLiteral("610"));
        QCOMPARE(form.SaveChanges(false), std::uint8_t(2));
        QCOMPARE(Value(QStringLiteral("select count(*) from Materials where Material = '%1'").arg(longName)), 1.0);
        form.EditSpeedButtonClick(false);
        const TransferEnd end = Offer(form, [&] { Child<QPushButton>(&form, "TransferBitBtn")->click(); });
        QVERIFY(end.material);
        QCOMPARE(QString::fromUtf16(end.material->Material), longName.left(50));
        // The message shows the shortened name, so the user sees what the model received; the row
        // in the database keeps the full one.
        QCOMPARE(messages, QStringList{R::General_NameTooLong + QLatin1Char('\n') + longName.left(50)});
        // A new name is refused beyond 50 characters, and the refusal is told.
        Type(Child<QLineEdit>(&form, "FindTextEdit"), QStringLiteral("tin"));
        form.EditSpeedButtonClick(true);
        // The typed characters then replace the old name instead of being added to it.
        name->selectAll();
        // Real key events are needed here, as the limit concerns typing. Of the 55 characters the
        // first 50 are taken and the last five refused.
        QTest::keyClicks(name, QString(55, u'x'));
        QCOMPARE(name->text(), QString(50, u'x'));
        QVERIFY(name->property("nameTooLong").toBool());
    }
};

// Creates the QApplication and runs the private slots in the order they are declared. The moc file
// is included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(DatabaseWindowsTest)
#include "test_database_windows.moc"

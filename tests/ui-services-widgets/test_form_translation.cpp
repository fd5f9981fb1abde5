// Window texts from the language database: a test form with every component kind takes typed
// numbers, switches to German and back; the matching, guard and reporting rules.

#include "DBModulX.h"
#include "FormTranslation.h"
#include "IntEdit.h"
#include "Parameter.h"
#include "RealEdit.h"
#include "ShippedDatabases.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace R = RessourceStringUnit;

/// The chart export frame (a frame of its own module).
class TGraphExportFrame : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "GraphExportFrameUnit")
    Q_CLASSINFO("Frame", "true")
public:
    // The texts of this frame come from a table of its own: the module in its class info, with
    // _dfm added, names GraphExportFrameUnit_dfm, and the row there addresses the button as
    // PrintButton.Caption, without the name of the frame. Renaming the module or the button breaks
    // the match.
    explicit TGraphExportFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("GraphExportFrame1"));
        print = new QPushButton(QStringLiteral("Print"), this);
        print->setObjectName(QStringLiteral("PrintButton"));
    }
    // Set in the constructor and owned by the frame as its child, so it is valid as long as the
    // frame is.
    QPushButton* print;
};

/// A window with one component of every kind that takes translated texts.
class TTestForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "TestForm")
public:
    // Builds the window in English with the names that TestFormRows addresses. A component renamed
    // here without its row keeps its English text and turns up among the unmatched rows.
    TTestForm()
    {
        setObjectName(QStringLiteral("TestForm"));
        setWindowTitle(QStringLiteral("Test window"));
        auto* lay = new QVBoxLayout(this);
        // Names the widget, puts it into the layout and returns it with its concrete type, so the
        // caller can store it in a typed member. The layout is installed on the form, so adding
        // the widget also makes the form its owner.
        const auto add = [&](auto* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            lay->addWidget(w);
            return w;
        };
        button = add(new QPushButton(QStringLiteral("Calculate")), "CalculationButton");
        toolButton = add(new QToolButton, "ZoomToolButton");
        radio = add(new QRadioButton(QStringLiteral("Sphere")), "SphereRadioButton");
        check = add(new QCheckBox(QStringLiteral("Immediate")), "PromptCheckBox");
        staticText = add(new QLabel(QStringLiteral("Static")), "StaticText1");
        // A static text and a plain label are both a QLabel here. The dynamic property tells them
        // apart, as radioGroup does for the group box and comboBoxEx for the combo box further
        // down.
        staticText->setProperty("staticText", true);
        label = add(new QLabel(QStringLiteral("Force")), "ForceLabel");
        zoomLabel = add(new QLabel(QStringLiteral("100 %")), "Label_ZoomFactor");
        radioGroup = add(new QGroupBox(QStringLiteral("Coordinates")), "CoordRadioGroup");
        radioGroup->setProperty("radioGroup", true);
        auto* rl = new QVBoxLayout(radioGroup);
        // The buttons get no object names: the row for them addresses the group, and its lines go
        // to the buttons by position.
        for (const char* t : {"Cartesian", "Cylindrical"}) rl->addWidget(new QRadioButton(QString::fromLatin1(t)));
        combo = add(new QComboBox, "UnitComboBox");
        combo->addItems({QStringLiteral("Stress"), QStringLiteral("Strain"), QStringLiteral("Energy")});
        // A selection other than the first entry, so that the test can see whether it survives the
        // exchange of the items. A refill that fell back to index 0 would show Spannung instead of
        // Dehnung.
        combo->setCurrentIndex(1);
        comboExtra = add(new QComboBox, "ModeComboBox");
        // Two items against the three lines of its row, the case in which the items must stay as
        // they are.
        comboExtra->addItems({QStringLiteral("Line"), QStringLiteral("Map")});
        comboEx = add(new QComboBox, "PlaneComboBoxEx");
        comboEx->setProperty("comboBoxEx", true);
        comboEx->addItems({QStringLiteral("XZ plane"), QStringLiteral("YZ plane")});
        listView = add(new QTreeWidget, "ResultListView");
        listView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
        memo = add(new QPlainTextEdit(QStringLiteral("first\nsecond")), "InfoMemo");
        // Starts empty, unlike the memo: the translation has to fill it, not just replace lines
        // that are there.
        rich = add(new QTextEdit, "HelpRichEdit");
        panel = add(new QFrame, "TopPanel");
        group = add(new QGroupBox(QStringLiteral("Load")), "LoadGroupBox");
        tabs = add(new QTabWidget, "PageControl1");
        auto* page1 = new QWidget;
        // The name sits on the page while the text belongs to the tab, so a row for
        // ResultsTabSheet has to find its way from the page to the tab title. The first page has
        // no row.
        page1->setObjectName(QStringLiteral("ParameterTabSheet"));
        tabs->addTab(page1, QStringLiteral("Parameters"));
        auto* page2 = new QWidget;
        page2->setObjectName(QStringLiteral("ResultsTabSheet"));
        tabs->addTab(page2, QStringLiteral("Results"));
        // Holds a word, so the guard for user input lets the translated text in. The three edits
        // after it show a real number, an integer and a field that is protected by its name.
        edit = add(new QLineEdit(QStringLiteral("none")), "FindTextEdit");
        realEdit = add(new TRealEdit, "FnRealEdit");
        intEdit = add(new TIntEdit, "PointsIntEdit");
        indenter = add(new QLineEdit(QStringLiteral("Diamond")), "IndenterMaterialEdit");
        slider = add(new QSlider, "LevelTrackBar");
        toolBar = add(new QToolBar, "MainToolBar");
        action = new QAction(QStringLiteral("Open"), this);
        // An action is no widget, so it can't go through add() and gets its name and its parent by
        // hand.
        action->setObjectName(QStringLiteral("OpenMenuItem"));
        toolBar->addAction(action);
        statusBar = add(new QStatusBar, "StatusBar1");
        // The panels have no names either. A row reaches them by a number that counts from 1, and
        // with two panels Text_3 points past the end.
        for (int i = 0; i < 2; ++i) statusBar->addPermanentWidget(new QLabel(QStringLiteral("panel")));
        frame = new TGraphExportFrame(this);
        lay->addWidget(frame);
        // Elements that are no widgets: a grid column, a chart title and axis, a series.
        TTextRegistry* reg = TextRegistryOf(this);
        // Each entry gives a component name, a class name, a property path and a function that
        // receives the text. The functions write to members of this form, so they must not be
        // called after it is gone. Name and path joined by a dot give the path in the row, as in
        // MaterialDBTextColumn.Header.Caption.
        reg->Add(QStringLiteral("MaterialDBTextColumn"), QStringLiteral("TNxDBTextColumn6"),
                 QStringLiteral("Header.Caption"), [this](const QString& t) { columnHeader = t; });
        reg->Add(QStringLiteral("Chart1"), QStringLiteral("TChart"), QStringLiteral("Title.Text.Strings"),
                 [this](const QString& t) { chartTitle = t; });
        reg->Add(QStringLiteral("Chart1"), QStringLiteral("TChart"), QStringLiteral("LeftAxis.Title.Caption"),
                 [this](const QString& t) { leftAxis = t; });
    }

    // Plain pointers to children of the form: Qt deletes them with it, and the tests only look
    // through them.
    QPushButton* button;
    QToolButton* toolButton;
    QRadioButton* radio;
    QCheckBox* check;
    QLabel *staticText, *label, *zoomLabel;
    QGroupBox* radioGroup;
    QComboBox *combo, *comboExtra, *comboEx;
    QTreeWidget* listView;
    QPlainTextEdit* memo;
    QTextEdit* rich;
    QFrame* panel;
    QGroupBox* group;
    QTabWidget* tabs;
    QLineEdit* edit;
    TRealEdit* realEdit;
    TIntEdit* intEdit;
    QLineEdit* indenter;
    QSlider* slider;
    QToolBar* toolBar;
    QAction* action;
    QStatusBar* statusBar;
    TGraphExportFrame* frame;
    // Receive what the registered functions are given, unchanged, so a test can compare the raw
    // text including its line ends.
    QString columnHeader, chartTitle, leftAxis;
};

/// A window whose module has no table.
class TOtherForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "OtherForm")
public:
    // The base class is complete before the members are set up, so the frame can take this as its
    // parent in the initializer list. The frame has a row in the test data although this window
    // has no table.
    TOtherForm() : frame(new TGraphExportFrame(this)) { setObjectName(QStringLiteral("OtherForm")); }
    TGraphExportFrame* frame;
};

/// A window of module TestForm with a window of another module docked into it, whose button has the
/// name of the window's own button and comes first.
class TDockingForm : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "TestForm")
public:
    // The order matters: docked becomes a child before button is created, so a search by name that
    // goes through the children in order meets namesake first. Without that, a search that ignores
    // the window border could still find the right button by luck.
    TDockingForm() : docked(new TOtherForm)
    {
        setObjectName(QStringLiteral("TestForm"));
        docked->setParent(this);
        namesake = new QPushButton(QStringLiteral("Calculate"), docked);
        namesake->setObjectName(QStringLiteral("CalculationButton"));
        button = new QPushButton(QStringLiteral("Calculate"), this);
        button->setObjectName(QStringLiteral("CalculationButton"));
    }
    TOtherForm* docked;
    QPushButton *namesake, *button;
};

namespace {

using Row = ShippedDatabases::FormText;

// Takes the path first and the class last, while Row wants table, class, path, English and German.
// The texts are read as UTF-8 because of words such as Öffnen and Fläche; a Latin-1 reading would
// turn each umlaut into two characters.
Row T(const char* path, const char* en, const char* de, const char* cls = "TComponent")
{
    return Row{QStringLiteral("TestForm_dfm"), QString::fromLatin1(cls), QString::fromUtf8(path), QString::fromUtf8(en),
               QString::fromUtf8(de)};
}

// One row or more for each kind of component, mixed with rows that must not take effect: a path
// with different case, a font name, a suffix that is no number, a panel number past the end, a
// surplus list line and texts for protected fields. The expected values and the list of unmatched
// rows in the first test are tied to these entries.
const QList<Row> TestFormRows{
    T("TestForm.Caption", "Test window", "Testfenster", "TTestForm"),
    T("calculationbutton.CAPTION", "Calculate", "Berechnen", "TButton"),
    T("CalculationButton.Hint", "Start the calculation", "Berechnung starten", "TButton"),
    T("CalculationButton.Font.Name", "Arial", "Arial", "TButton"),
    T("ZoomToolButton.Caption", "Zoom", "Zoomen", "TSpeedButton"),
    T("SphereRadioButton.Caption", "Sphere\r\n", " Kugel \r\n", "TRadioButton"),
    T("PromptCheckBox.Caption", "Immediate", "Sofort", "TCheckBox"),
    T("StaticText1.Caption", "Static", "Statisch", "TStaticText"),
    T("ForceLabel.Caption", "Force", "Kraft", "TLabel"),
    T("Label_ZoomFactor.Caption", "Zoom", "Zoom", "TLabel"),
    T("CoordRadioGroup.Caption", "Coordinates", "Koordinaten", "TRadioGroup"),
    T("CoordRadioGroup.Items.Strings", "Cartesian\r\nCylindrical", "Kartesisch\r\nZylindrisch", "TRadioGroup"),
    T("UnitComboBox.Items.Strings", "Stress\r\nStrain\r\nEnergy\r\n\r\n", "Spannung\r\nDehnung\r\nEnergie\r\n\r\n",
      "TComboBox"),
    T("ModeComboBox.Items.Strings", "Line\r\nMap\r\nSurface", "Linie\r\nKarte\r\nFläche", "TComboBox"),
    T("PlaneComboBoxEx.Caption_1", "XZ plane", "XZ-Ebene", "TComboBoxEx"),
    T("PlaneComboBoxEx.Caption_x", "bad", "schlecht", "TComboBoxEx"),
    T("ResultListView.Caption_2", "Value", "Wert", "TListView"),
    T("InfoMemo.Lines.Strings", "first\r\nsecond", "erste\r\nzweite", "TMemo"),
    T("HelpRichEdit.Lines.Strings", "Help", "Hilfe", "TRichEdit"),
    T("TopPanel.Hint", "Top", "Oben", "TPanel"),
    T("LoadGroupBox.Caption", "Load", "Last", "TGroupBox"),
    T("ResultsTabSheet.Caption", "Results", "Ergebnisse", "TTabSheet"),
    T("FindTextEdit.Text", "none", "keine", "TEdit"),
    T("FnRealEdit.Text", "0.000", "0,000", "TRealEdit"),
    T("FnRealEdit.Hint", "Normal force", "Normalkraft", "TRealEdit"),
    T("PointsIntEdit.Text", "12", "12", "TIntEdit"),
    T("IndenterMaterialEdit.Text", "Material", "Werkstoff", "TEdit"),
    T("LevelTrackBar.Hint", "Levels", "Stufen", "TTrackBar"),
    T("OpenMenuItem.Caption", "Open", "Öffnen", "TMenuItem"),
    T("MainToolBar.Caption", "Tools", "Werkzeuge", "TToolBar"),
    T("StatusBar1.Text_2", "Contact radius", "Kontaktradius", "TStatusBar"),
    T("StatusBar1.Text_3", "none", "keins", "TStatusBar"),
    T("MaterialDBTextColumn.Header.Caption", "Material", "Werkstoff", "TNxDBTextColumn6"),
    T("Chart1.Title.Text.Strings", "Stress\r\nunder load", "Spannung\r\nunter Last", "TChart"),
    T("Chart1.LeftAxis.Title.Caption", "Depth", "Tiefe", "TChart"),
    Row{QStringLiteral("GraphExportFrameUnit_dfm"), QStringLiteral("TButton"), QStringLiteral("PrintButton.Caption"),
        QStringLiteral("Print"), QStringLiteral("Drucken")},
};

}  // namespace

class FormTranslationTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    // Declared after dir and therefore destroyed before it, so the module is gone when the
    // temporary directory is removed.
    std::unique_ptr<TDataModuleX> module;

    // Writes a fresh language database, opens a data module on it and makes that the current one.
    // A test calls it before it translates anything. The script is run after the rows, so a test
    // that creates TestForm_dfm itself must pass no rows for that table, or the second CREATE
    // TABLE fails.
    void UseLanguageDatabase(const QList<Row>& rows, const QString& script = {})
    {
        QString error;
        const QString file = dir.filePath(QStringLiteral("LanguageDB_5002.sqlite"));
        // The IDs in this table are 1 and 2, but the tests pass 0 for English and 1 for German:
        // SetLanguageDFM counts the languages from 0.
        QString all =
            QStringLiteral("CREATE TABLE L_Languages (L_ID, L_ColName, L_ShownName);"
                           "INSERT INTO L_Languages VALUES (1, 'LT_EN', 'English'), (2, 'LT_DE', 'Deutsch');");
        QStringList made;
        for (const Row& r : rows) {
            // The first row of a table creates it, later rows only add to it. The rows of one
            // table therefore need not stand together.
            if (!made.contains(r.table)) {
                all += QStringLiteral("CREATE TABLE %1 (DFM_ClassName TEXT, DFM_PropertyName TEXT COLLATE NOCASE, "
                                      "LT_EN TEXT, LT_DE TEXT);")
                           .arg(r.table);
                made << r.table;
            }
            // Makes an SQL string literal: a quote inside the text is doubled, so it's becomes
            // 'it''s'. Otherwise the quote would end the literal and break the script.
            const auto q = [](QString s) {
                return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
            };
            // One call with all five arguments replaces the place markers in a single pass. With
            // chained calls, a text that contains %1 itself would be filled in by a later
            // argument.
            all += QStringLiteral("INSERT INTO %1 VALUES (%2, %3, %4, %5);")
                       .arg(r.table, q(r.className), q(r.propertyPath), q(r.english), q(r.german));
        }
        // Every test uses the same file name, so the file of the test before has to go first; its
        // tables would collide with the new ones.
        QFile::remove(file);
        QVERIFY2(ShippedDatabases::BuildDatabaseFromScript(file, all + script, error), qPrintable(error));
        // The assignment destroys the module of the test before, so the new one has to be made
        // current right after. The fixture keeps the ownership and hands out a plain pointer.
        module = std::make_unique<TDataModuleX>();
        TDataModuleX::MakeCurrent(module.get());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The path ends in a slash, and 5002 is the number in the file name that
        // UseLanguageDatabase writes, LanguageDB_5002.sqlite. Keep the two numbers in step.
        Parameter::DatabasePath = dir.path() + QLatin1Char('/');
        Parameter::IntVersion = 5002;
    }
    void cleanupTestCase()
    {
        module.reset();
        TDataModuleX::MakeCurrent(nullptr);
    }

    // Types into the numeric edits first, then switches to German and back on the same window. The
    // way back shows that the rows still find their components after the texts have changed, so
    // the match can't rest on the old English text.
    void everyKindTakesTypedNumbersAndSwitchesToGermanAndBack()
    {
        UseLanguageDatabase(TestFormRows);
        TTestForm form;
        form.show();
        form.realEdit->setFocus();
        form.realEdit->clear();
        // A comma is typed, yet the field is expected to show 2.5: the edit puts in the separator
        // of its own locale.
        QTest::keyClicks(form.realEdit, "2,5");
        form.intEdit->clear();
        QTest::keyClicks(form.intEdit, "40");

        R::SetLanguageDFM(&form, 1);
        QCOMPARE(form.windowTitle(), QStringLiteral("Testfenster"));
        QCOMPARE(form.button->text(), QStringLiteral("Berechnen"));  // path matched without case
        QCOMPARE(form.button->toolTip(), QStringLiteral("Berechnung starten"));
        QCOMPARE(form.toolButton->text(), QStringLiteral("Zoomen"));
        // The row holds blanks and a line end around the word; they are trimmed off.
        QCOMPARE(form.radio->text(), QStringLiteral("Kugel"));
        QCOMPARE(form.check->text(), QStringLiteral("Sofort"));
        QCOMPARE(form.staticText->text(), QStringLiteral("Statisch"));
        QCOMPARE(form.label->text(), QStringLiteral("Kraft"));
        // The label shows a live value. Its row is not applied and is reported as unmatched below.
        QCOMPARE(form.zoomLabel->text(), QStringLiteral("100 %"));
        QCOMPARE(form.radioGroup->title(), QStringLiteral("Koordinaten"));
        QCOMPARE(form.radioGroup->findChildren<QRadioButton*>()[1]->text(), QStringLiteral("Zylindrisch"));
        QCOMPARE(form.combo->count(), 3);  // the empty extra lines are dropped
        QCOMPARE(form.combo->itemText(2), QStringLiteral("Energie"));
        QCOMPARE(form.combo->currentIndex(), 1);
        QCOMPARE(form.combo->currentText(), QStringLiteral("Dehnung"));
        QCOMPARE(form.comboExtra->itemText(0), QStringLiteral("Line"));  // a real extra item: the items stay
        // The number in Caption_1 counts from 1, the items from 0. The same holds for Caption_2 of
        // the list view, which is column 1, and for Text_2 of the status bar.
        QCOMPARE(form.comboEx->itemText(0), QStringLiteral("XZ-Ebene"));
        QCOMPARE(form.listView->headerItem()->text(1), QStringLiteral("Wert"));
        QCOMPARE(form.memo->toPlainText(), QStringLiteral("erste\nzweite"));
        QCOMPARE(form.rich->toPlainText(), QStringLiteral("Hilfe"));
        QCOMPARE(form.panel->toolTip(), QStringLiteral("Oben"));
        QCOMPARE(form.group->title(), QStringLiteral("Last"));
        QCOMPARE(form.tabs->tabText(1), QStringLiteral("Ergebnisse"));
        QCOMPARE(form.edit->text(), QStringLiteral("keine"));
        QCOMPARE(form.realEdit->text(), QStringLiteral("2.5"));  // a number in the table keeps the typed one
        QCOMPARE(form.realEdit->Value(), 2.5);
        QCOMPARE(form.realEdit->toolTip(), QStringLiteral("Normalkraft"));
        QCOMPARE(form.intEdit->text(), QStringLiteral("12"));        // two characters replace
        QCOMPARE(form.indenter->text(), QStringLiteral("Diamond"));  // user data is never replaced
        QCOMPARE(form.slider->toolTip(), QStringLiteral("Stufen"));
        QCOMPARE(form.action->text(), QStringLiteral("Öffnen"));
        QCOMPARE(form.toolBar->windowTitle(), QStringLiteral("Werkzeuge"));
        QCOMPARE(form.statusBar->findChildren<QLabel*>()[1]->text(), QStringLiteral("Kontaktradius"));
        QCOMPARE(form.columnHeader, QStringLiteral("Werkstoff"));
        // A registered function gets the text with the line ends of the database, \r\n, while the
        // memo above gives back \n.
        QCOMPARE(form.chartTitle, QStringLiteral("Spannung\r\nunter Last"));
        QCOMPARE(form.leftAxis, QStringLiteral("Tiefe"));
        QCOMPARE(form.frame->print->text(), QStringLiteral("Drucken"));

        // The rows no component took are kept in memory, and no report file is left behind.
        QStringList unmatched = R::LastUnmatchedRows();
        // Sorted, so that the test does not depend on the order in which the rows were read.
        unmatched.sort();
        // A line is made of the class, the path and the text in the chosen language, with three
        // blanks between them. That is why the German schlecht and 0,000 stand here and not bad
        // and 0.000.
        const QStringList expected{
            QStringLiteral("TButton   CalculationButton.Font.Name   Arial"),
            QStringLiteral("TComboBoxEx   PlaneComboBoxEx.Caption_x   schlecht"),
            QStringLiteral("TEdit   IndenterMaterialEdit.Text   Werkstoff"),
            QStringLiteral("TLabel   Label_ZoomFactor.Caption   Zoom"),
            QStringLiteral("TRealEdit   FnRealEdit.Text   0,000"),
        };
        QCOMPARE(unmatched, expected);  // StatusBar1.Text_3 on two panels is taken without effect
        QVERIFY(QDir(Parameter::ProgramPath.isEmpty() ? QStringLiteral(".") : Parameter::ProgramPath)
                    .entryList({QStringLiteral("___*")})
                    .isEmpty());

        // The number typed at the start must outlive the second switch too: the English row holds
        // 0.000, which is a number and is kept out like the German 0,000.
        R::SetLanguageDFM(&form, 0);
        QCOMPARE(form.windowTitle(), QStringLiteral("Test window"));
        QCOMPARE(form.button->text(), QStringLiteral("Calculate"));
        QCOMPARE(form.combo->itemText(1), QStringLiteral("Strain"));
        QCOMPARE(form.tabs->tabText(1), QStringLiteral("Results"));
        QCOMPARE(form.frame->print->text(), QStringLiteral("Print"));
        QCOMPARE(form.columnHeader, QStringLiteral("Material"));
        QCOMPARE(form.realEdit->Value(), 2.5);
    }

    // The rows come in pairs on either side of a limit. The three characters of 0.5 are refused as
    // a number, the two of 12 pass. A colon in second place, as in C:\\Data or 1:30 h, is refused,
    // in third place it passes. A blank inside a short text is refused, at its end or in a long
    // text it is not.
    void guardAgainstReplacingUserText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("number") << "Edit1"
                                << "0.5" << false;
        QTest::newRow("two characters") << "Edit1"
                                        << "12" << true;
        QTest::newRow("signed number") << "Edit1"
                                       << "-1.5E3" << false;
        QTest::newRow("drive") << "Edit1"
                               << "C:\\Data" << false;
        QTest::newRow("time") << "Edit1"
                              << "1:30 h" << false;
        QTest::newRow("colon later") << "Edit1"
                                     << "12:30" << true;
        QTest::newRow("short with blank") << "Edit1"
                                          << "a b" << false;
        QTest::newRow("short, trailing blank") << "Edit1"
                                               << "none " << true;
        QTest::newRow("long with blanks") << "Edit1"
                                          << "type a word" << true;
        // Here the name of the field decides: an ordinary word is refused because the field is one
        // of the indenter's.
        QTest::newRow("indenter material") << "IndenterMaterialEdit"
                                           << "Material" << false;
        QTest::newRow("indenter number") << "IndenterNoEdit"
                                         << "Number" << false;
    }
    void guardAgainstReplacingUserText()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QLineEdit e;
        e.setObjectName(name);
        // The check needs nothing but the name of the field and the new text, so there is no
        // database and no shown window here.
        QCOMPARE(R::CheckTheTranslation(&e, text), accepted);
    }

    void dockedWindowIsLeftToItsOwnTranslation()
    {
        // Its components are not the window's, even where their names agree, and its frame is not
        // the window's frame.
        UseLanguageDatabase(TestFormRows);
        TDockingForm form;
        form.show();
        // Both windows hold a CalculationButton and the row fits either name. The expected texts
        // show that the border between the windows decides, not the name.
        R::SetLanguageDFM(&form, 1);
        QCOMPARE(form.button->text(), QStringLiteral("Berechnen"));
        QCOMPARE(form.namesake->text(), QStringLiteral("Calculate"));
        QCOMPARE(form.docked->frame->print->text(), QStringLiteral("Print"));
    }

    void windowWithoutTableLeavesItsFrameAlone()
    {
        UseLanguageDatabase(TestFormRows);
        TOtherForm other;
        other.show();
        // The database does hold a row for the button of the frame. Its text must stay all the
        // same, since the frame is translated along with its window and this window has no table.
        R::SetLanguageDFM(&other, 1);
        QCOMPARE(other.frame->print->text(), QStringLiteral("Print"));
    }

    void tableWithoutTheLanguageColumnIsSkipped()
    {
        // The list of rows is empty so that the script can create the table itself, without a
        // German column.
        UseLanguageDatabase(
            {}, QStringLiteral("CREATE TABLE TestForm_dfm (DFM_ClassName, DFM_PropertyName, LT_EN);"
                               "INSERT INTO TestForm_dfm VALUES ('TButton', 'CalculationButton.Caption', 'Go')"));
        TTestForm form;
        form.show();
        R::SetLanguageDFM(&form, 1);  // no error at every show
        QCOMPARE(form.button->text(), QStringLiteral("Calculate"));
        // The English column of the same table is read and gives Go. This proves that the table
        // was found, and that the German call failed to change the text just because its column is
        // missing.
        R::SetLanguageDFM(&form, 0);
        QCOMPARE(form.button->text(), QStringLiteral("Go"));
    }

    void unreadableTableLeavesTheWindowAsItIs()
    {
        UseLanguageDatabase(
            {},
            QStringLiteral("CREATE TABLE TestForm_dfm (a, b, c, d);"
                           "INSERT INTO TestForm_dfm VALUES ('TButton', 'CalculationButton.Caption', 'Go', 'Los')"));
        // The table has four columns and a fitting row, but none of the column names is known. The
        // failure must end in an unchanged window.
        TTestForm form;
        form.show();
        R::SetLanguageDFM(&form, 1);  // no DFM_PropertyName to sort by: the select fails
        QCOMPARE(form.button->text(), QStringLiteral("Calculate"));
    }

    void hiddenWindowOrNoDatabaseChangesNothing()
    {
        UseLanguageDatabase(TestFormRows);
        TTestForm form;
        // The form has not been shown yet, and this alone keeps the text: the database is in place
        // and has a fitting row.
        R::SetLanguageDFM(&form, 1);  // not shown
        QCOMPARE(form.button->text(), QStringLiteral("Calculate"));
        // Takes the database away and then shows the form, so the second call passes the test for
        // visibility and has just the missing module left to stop it.
        module.reset();
        TDataModuleX::MakeCurrent(nullptr);
        form.show();
        R::SetLanguageDFM(&form, 1);
        QCOMPARE(form.button->text(), QStringLiteral("Calculate"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(FormTranslationTest)
#include "test_form_translation.moc"

// The numeric edits under typed keys, in a decimal-point and a decimal-comma locale.

#include "IntEdit.h"
#include "RealEdit.h"

#include <QFocusEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Hands the field a focus-out event directly, so the widget needs neither a window on screen nor
// the real focus. sendEvent returns after the event has been handled, so a test can check the
// result in the next line, and the event may live on the stack.
void LeaveField(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// A real edit made under the given locale (the separator is taken at creation).
std::unique_ptr<TRealEdit> MakeReal(const QLocale& locale)
{
    // A QLocale made without arguments copies the current default. It is put back after the edit
    // is made, so the locale of one test does not leak into the next.
    const QLocale saved;
    QLocale::setDefault(locale);
    auto e = std::make_unique<TRealEdit>();
    QLocale::setDefault(saved);
    return e;
}

}  // namespace

class NumericEditsTest : public QObject {
    Q_OBJECT
private slots:
    // A beep stands for one refused key, and the shown text is what is left of the typed one. In
    // 1.5.2 the second point is dropped with one beep, which leaves 1.52.
    void typedSeparatorFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("beeps");
        QTest::newRow("point, typed comma") << "en_US"
                                            << "1,5"
                                            << "1.5" << 1.5 << 0;
        QTest::newRow("comma, typed point") << "de_DE"
                                            << "1.5"
                                            << "1,5" << 1.5 << 0;
        QTest::newRow("second separator") << "en_US"
                                          << "1.5.2"
                                          << "1.52" << 1.52 << 1;
        // The typed point is first taken as the comma of this locale and then refused, because a
        // comma is already there.
        QTest::newRow("second separator, comma") << "de_DE"
                                                 << "1,5.2"
                                                 << "1,52" << 1.52 << 1;
        QTest::newRow("second plus") << "en_US"
                                     << "+1+2"
                                     << "+12" << 12.0 << 1;
        QTest::newRow("second e") << "en_US"
                                  << "1e2e"
                                  << "1e2" << 100.0 << 1;
        // The key filter lets E pass after e, so the text stays whole without a beep, but it is no
        // number and the value falls back to the stored one.
        QTest::newRow("e and E are counted apart") << "en_US"
                                                   << "1e2E"
                                                   << "1e2E" << 0.0 << 0;
        QTest::newRow("second E") << "en_US"
                                  << "1E2E"
                                  << "1E2" << 100.0 << 1;
        // Two minus signs pass without a beep, one for the number and one for the exponent.
        QTest::newRow("negative exponent") << "en_US"
                                           << "-1.5e-3"
                                           << "-1.5e-3" << -0.0015 << 0;
        QTest::newRow("negative exponent, comma") << "de_DE"
                                                  << "-1,5e-3"
                                                  << "-1,5e-3" << -0.0015 << 0;
        QTest::newRow("letters and blanks") << "en_US"
                                            << "2x 5"
                                            << "25" << 25.0 << 2;
    }
    void typedSeparatorFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, value);
        QFETCH(int, beeps);
        auto e = MakeReal(QLocale(locale));
        // A new edit shows 0, so it is cleared before the keys are sent; otherwise they would be
        // added to that text.
        QSignalSpy beeped(e.get(), &TRealEdit::Beeped);
        e->clear();
        QTest::keyClicks(e.get(), typed);
        QCOMPARE(e->text(), shown);
        QCOMPARE(beeped.count(), beeps);
        QCOMPARE(e->Value(), value);  // "1e2E" does not convert: the stored 0
    }

    // Each step: the text typed (null: none), how the focus goes (Tab leaves the field; another
    // window, a context menu or the menu bar do not; Enter commits in place), and what the field
    // then shows and reports. The program wrote 5 before the first step.
    void commitsOnlyCheckedTextsTheUserLeaves()
    {
        enum How { Tab, OtherWindow, ContextMenu, MenuBar, Enter };
        // commits and beeps are totals since the start of the case, not counts for the step,
        // because the spies live as long as the case. A second step with 1 commit therefore means
        // that nothing new was committed.
        struct Step {
            const char* typed;
            How how;
            const char* shown;
            double value;
            int commits, beeps;
        };
        const struct {
            const char* name;
            std::vector<Step> steps;
        } cases[] = {
            {"leaving without typing", {{nullptr, Tab, "5", 5, 0, 0}}},
            {"a checked number", {{"7", Tab, "7", 7, 1, 0}}},
            {"Enter commits once", {{"7", Enter, "7", 7, 1, 0}, {nullptr, Tab, "7", 7, 1, 0}}},
            {"no number", {{"1e", Tab, "5", 5, 0, 1}}},
            {"outside the limits", {{"-7", Tab, "5", 5, 0, 1}}},
            {"a refused text falls back to the last commit", {{"7", Tab, "7", 7, 1, 0}, {"1e", Tab, "7", 7, 1, 1}}},
            {"the same text again", {{"7", Tab, "7", 7, 1, 0}, {"7", Tab, "7", 7, 1, 0}}},
            {"a checked number, then another window", {{"7", OtherWindow, "7", 7, 1, 0}, {nullptr, Tab, "7", 7, 1, 0}}},
            {"half-typed, then another window",
             {{"1e", OtherWindow, "1e", 5, 0, 0},
              {nullptr, ContextMenu, "1e", 5, 0, 0},
              {nullptr, MenuBar, "1e", 5, 0, 0},
              {"1e-3", Tab, "1e-3", 0.001, 1, 0}}},
        };
        for (const auto& c : cases) {
            auto e = MakeReal(QLocale(QStringLiteral("en_US")));
            // With the limits 0 to 100, -7 is a proper number that is refused for its range, while
            // 1e is refused because it is no number. Both lead back to the last value.
            e->SetWithLimit(true);
            e->SetMinReal(0);
            e->SetMaxReal(100);
            QSignalSpy committed(e.get(), &TRealEdit::Committed);
            QSignalSpy beeped(e.get(), &TRealEdit::Beeped);
            // Written after the spies are in place: a value set by the program must not count as a
            // commit, and the first case expects 0.
            e->SetWert(5);
            for (const Step& st : c.steps) {
                if (st.typed) {
                    // The typed keys replace the selected text, as when a user types over a value.
                    // A step without text leaves the field as the step before left it.
                    e->selectAll();
                    QTest::keyClicks(e.get(), st.typed);
                }
                if (st.how == Enter) {
                    QTest::keyClick(e.get(), Qt::Key_Return);
                } else {
                    // The reason decides what happens to a half-typed text. On Tab, 1e is refused
                    // and replaced by 5; on the other three reasons it stays in the field without
                    // a beep, so the user can go on typing, and Value() still gives 5.
                    const Qt::FocusReason reason = st.how == Tab           ? Qt::TabFocusReason
                                                   : st.how == OtherWindow ? Qt::ActiveWindowFocusReason
                                                   : st.how == ContextMenu ? Qt::PopupFocusReason
                                                                           : Qt::MenuBarFocusReason;
                    QFocusEvent out(QEvent::FocusOut, reason);
                    QApplication::sendEvent(e.get(), &out);
                }
                // QVERIFY2 is used instead of QCOMPARE to get the name of the case into the
                // failure message.
                QVERIFY2(e->text() == QLatin1String(st.shown), c.name);
                QVERIFY2(e->Value() == st.value, c.name);
                QVERIFY2(committed.count() == st.commits, c.name);
                QVERIFY2(beeped.count() == st.beeps, c.name);
            }
            // Compares every commit of the case with the final value. This works as long as no
            // case commits two different numbers.
            for (const auto& args : committed) QVERIFY2(args.at(0).toDouble() == e->Value(), c.name);
        }
    }

    void untouchedFieldKeepsItsExactValue()
    {
        // The field shows 5 significant digits; leaving it must not round the value it stands for.
        auto e = MakeReal(QLocale(QStringLiteral("en_US")));
        QSignalSpy committed(e.get(), &TRealEdit::Committed);
        // The program's value is longer than its display. Reading the text back on leaving would
        // give 0.12346, so the edit has to know that nobody touched it.
        e->SetWert(0.123456789);
        QCOMPARE(e->text(), QStringLiteral("0.12346"));
        LeaveField(e.get());
        QCOMPARE(committed.count(), 0);
        QCOMPARE(e->Value(), 0.123456789);
        TIntEdit i;
        QSignalSpy intCommitted(&i, &TIntEdit::Committed);
        i.SetInt(3);
        LeaveField(&i);
        QCOMPARE(intCommitted.count(), 0);
        // A checked number is committed when the user switches to another window, once.
        i.setText(QStringLiteral("4"));
        // 4 differs from the stored 3 and is a whole number, so it is committed although the user
        // only changes windows. The Tab that follows finds nothing new and adds no commit.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&i, &away);
        QCOMPARE(intCommitted.count(), 1);
        QCOMPARE(intCommitted.at(0).at(0).toInt(), 4);
        LeaveField(&i);
        QCOMPARE(intCommitted.count(), 1);
    }

    void limitsIncludeTheirBounds()
    {
        auto e = MakeReal(QLocale(QStringLiteral("en_US")));
        e->SetWithLimit(true);
        e->SetMinReal(0);
        e->SetMaxReal(10);
        e->SetWert(3);
        const struct {
            const char* typed;
            // The cases build on each other. After 0 is accepted, both 10.0001 and -1e-9 must
            // bring back 0, not the 3 from the start. 1e1 is accepted as 10, the upper bound, and
            // stays in the field as it was typed.
            bool accepted;
        } cases[] = {{"10", true}, {"0", true}, {"10.0001", false}, {"-1e-9", false}, {"1e1", true}};
        QString last = QStringLiteral("3");  // a refused value shows the last accepted one again
        for (const auto& c : cases) {
            // A new spy for each case, so the count is that of this case alone.
            QSignalSpy beeped(e.get(), &TRealEdit::Beeped);
            e->clear();
            QTest::keyClicks(e.get(), c.typed);
            LeaveField(e.get());
            QVERIFY2(e->OutOfLimit() == !c.accepted, c.typed);
            QCOMPARE(beeped.count(), c.accepted ? 0 : 1);
            if (c.accepted) last = QString::fromLatin1(c.typed);
            QCOMPARE(e->text(), last);
            // A refusal says the range taken beside the field, as the beep may not be heard.
            if (!c.accepted) QCOMPARE(QToolTip::text(), QStringLiteral("Min: 0   Max: 10"));
            QToolTip::hideText();
        }
    }

    void blankFieldStandsForZero()
    {
        auto e = MakeReal(QLocale(QStringLiteral("en_US")));
        // With this switch on, a zero is shown as an empty field, whether it is the start value or
        // written later by SetWert(0).
        e->SetStartSign(true);
        QCOMPARE(e->text(), QString());
        e->SetWithLimit(true);
        // The range includes 0, so the empty field passes. The stored 0.5 must not come back when
        // it is left.
        e->SetMinReal(-1);
        e->SetMaxReal(1);
        e->SetWert(0.5);
        e->clear();
        QSignalSpy beeped(e.get(), &TRealEdit::Beeped);
        LeaveField(e.get());
        QCOMPARE(e->text(), QString());  // stays empty, passes the limits as 0
        QCOMPARE(beeped.count(), 0);
        QCOMPARE(e->Value(), 0.0);  // the empty field is 0, not the stored 0.5
        e->SetWert(0);
        QCOMPARE(e->text(), QString());
    }

    void pastedTextWithTheOtherSeparatorIsRead()
    {
        auto e = MakeReal(QLocale(QStringLiteral("de_DE")));
        e->SetWert(2);
        QSignalSpy beeped(e.get(), &TRealEdit::Beeped);
        e->setText(QStringLiteral("1.5"));  // pasted, not typed: no key filter
        // The value is right before the field is left, so reading accepts both separators. Leaving
        // does not rewrite the text: the point stays even though this locale uses a comma.
        QCOMPARE(e->Value(), 1.5);
        LeaveField(e.get());
        QCOMPARE(beeped.count(), 0);
        QCOMPARE(e->text(), QStringLiteral("1.5"));
        QCOMPARE(e->Value(), 1.5);
    }

    void writersAndDisplay()
    {
        auto e = MakeReal(QLocale(QStringLiteral("en_US")));
        QCOMPARE(e->text(), QStringLiteral("0"));
        QCOMPARE(e->Digits(), 4);
        QCOMPARE(e->Precision(), 5);
        QCOMPARE(e->MaxReal(), 1000000.0);
        // Below 0.0001 the display changes to an exponent of four digits, and 0.0001 itself is
        // still written out. Large numbers are rounded to five significant digits: 1234567 becomes
        // 1.2346E0006.
        e->SetWert(0.00001);
        QCOMPARE(e->text(), QStringLiteral("1E-0005"));
        e->SetWert(1234567);
        QCOMPARE(e->text(), QStringLiteral("1.2346E0006"));
        e->SetWert(0.0001);
        QCOMPARE(e->text(), QStringLiteral("0.0001"));
        // A length limit bounds typing; a shown value stays whole (a mass of 1.4703e-8 g).
        e->setMaxLength(7);
        // The text has 12 characters against a limit of 7. Cut to that length it would end after
        // the E and no longer be a number.
        e->SetWert(1.4703e-8);
        QCOMPARE(e->text(), QStringLiteral("1.4703E-0008"));
        QCOMPARE(e->Value(), 1.4703e-8);
        // The real edit keeps a minimum above the maximum as it is given. Just the size is
        // bounded, to 1e38 on either side. The integer edit below adjusts its limits instead.
        e->SetMinReal(10);
        e->SetMaxReal(5);
        QCOMPARE(e->MaxReal(), 5.0);
        QCOMPARE(e->MinReal(), 10.0);
        e->SetMaxReal(2e38);
        e->SetMinReal(-2e38);
        QCOMPARE(e->MaxReal(), 1e38);
        QCOMPARE(e->MinReal(), -1e38);
        e->SetDigits(20);
        e->SetPrecision(20);
        QCOMPARE(e->Digits(), 14);
        QCOMPARE(e->Precision(), 15);
        auto comma = MakeReal(QLocale(QStringLiteral("de_DE")));
        comma->SetWert(12.5);
        QCOMPARE(comma->text(), QStringLiteral("12,5"));
    }

    void integerEdit()
    {
        TIntEdit e;
        QSignalSpy beeped(&e, &TIntEdit::Beeped);
        QCOMPARE(e.text(), QStringLiteral("0"));
        e.clear();
        // The second minus, the point and the a are refused, one beep each, which leaves -125.
        QTest::keyClicks(&e, "-1-2.5a");
        QCOMPARE(e.text(), QStringLiteral("-125"));
        QCOMPARE(beeped.count(), 3);
        QCOMPARE(e.Value(), -125);
        // Limits keep MinInt below MaxInt.
        e.SetMaxInt(5);
        // The limit that is set last gives way: a minimum of 10 against a maximum of 5 becomes 4,
        // and further down a maximum of -3 against a minimum of 0 becomes 1.
        e.SetMinInt(10);
        QCOMPARE(e.MinInt(), 4);
        // The smallest int is written as a difference because 2147483648 does not fit an int. It
        // is raised by one, so the lower limit can be negated without overflow.
        e.SetMinInt(-2147483647 - 1);
        QCOMPARE(e.MinInt(), -2147483647);
        e.SetMinInt(0);
        e.SetMaxInt(-3);
        QCOMPARE(e.MaxInt(), 1);
        // A bad entry restores the stored value; a blank field shows 0 as empty.
        e.SetStartSign(true);
        e.SetInt(0);
        // setText goes past the key filter, so the bad text is caught on leaving. The stored 0
        // comes back and shows as an empty field.
        e.setText(QStringLiteral("12x"));
        LeaveField(&e);
        QCOMPARE(e.text(), QString());
        QCOMPARE(e.Value(), 0);
        e.SetWithLimit(true);
        // The minimum is still the 0 set above, which gives the range 0 to 10 in the tip. 11 is
        // one past it and brings back 7.
        e.SetMaxInt(10);
        e.SetInt(7);
        e.setText(QStringLiteral("11"));
        LeaveField(&e);
        QVERIFY(e.OutOfLimit());
        QCOMPARE(e.text(), QStringLiteral("7"));
        QCOMPARE(QToolTip::text(), QStringLiteral("Min: 0   Max: 10"));
        // The blank in front is ignored, and the value of 10 lies exactly on the upper bound,
        // which belongs to the range.
        e.setText(QStringLiteral(" $A"));  // hexadecimal reads as 10
        LeaveField(&e);
        QVERIFY(!e.OutOfLimit());
        QCOMPARE(e.Value(), 10);
    }
};

QTEST_MAIN(NumericEditsTest)
#include "test_numeric_edits.moc"

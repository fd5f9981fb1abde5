/*
 * Keeps an exact number beside the text that stands for it. While the field's text equals
 * FShownText nothing counts as typed, so GetWert returns FWert and DoExit commits nothing. Typed
 * characters pass KeyPress first; Enter and focus loss run DoExit, which commits the text, puts
 * the old value back through Restore or, when quiet, leaves a refused text alone. One decimal
 * separator governs filtering, reading and display.
 */
#include "RealEdit.h"

#include "NumberFormat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QToolTip>

TRealEdit::TRealEdit(QWidget* parent) : QLineEdit(parent)
{
    // The separator is read once, so a later change of the default locale does not reach an
    // existing field. An empty one falls back to a point.
    const QString dec = QLocale().decimalPoint();
    FDecimalSeparator = dec.isEmpty() ? QChar(u'.') : dec.at(0);
    setText(QStringLiteral("0"));
    FShownText = text();
}

bool TRealEdit::LeavesField(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

void TRealEdit::ReplaceComma(QString& s) { s.replace(QLatin1Char(','), QLatin1Char('.')); }

void TRealEdit::ReplacePoint(QString& s) { s.replace(QLatin1Char('.'), QLatin1Char(',')); }

void TRealEdit::Beep()
{
    QApplication::beep();
    emit Beeped();
}

double TRealEdit::GetWert() const
{
    QString s = text();
    while (!s.isEmpty() && s.front().isSpace()) s.remove(0, 1);
    if (FStartWithBlank && s.isEmpty()) return 0;
    if (text() == FShownText) return FWert;  // untouched: the exact value, not its rounded text
    if (FDecimalSeparator == u'.')
        ReplaceComma(s);
    else
        ReplacePoint(s);
    double v = 0;
    return NumberFormat::TextToFloat(s, FDecimalSeparator, v) ? v : FWert;
}

void TRealEdit::SetWert(double x)
{
    FWert = x;
    if (FStartWithBlank && x == 0)
        setText(QString());
    else {
        // A length limit bounds what the user types; a value the field shows is never cut short.
        const QString shown = NumberFormat::FormatGeneral(x, FPrecision, FDigits, FDecimalSeparator);
        // QLineEdit cuts a text set beyond maxLength, so the limit is widened first. It stays
        // widened: a limit of 5 becomes 7 for a text of 7 characters.
        if (shown.size() > maxLength()) setMaxLength(int(shown.size()));
        setText(shown);
    }
    FShownText = text();
}

void TRealEdit::SetDigits(int v) { FDigits = std::min(v, 14); }

void TRealEdit::SetPrecision(int v) { FPrecision = std::min(v, 15); }

void TRealEdit::SetStartSign(bool b)
{
    FStartWithBlank = b;
    setText(b ? QString() : QStringLiteral("0"));
    FShownText = text();
}

void TRealEdit::SetMaxReal(double x) { FMaxReal = x > 1.000000001e38 ? 1e38 : x; }

void TRealEdit::SetMinReal(double x) { FMinReal = x < -1.000000001e38 ? -1e38 : x; }

bool TRealEdit::KeyPress(QChar& c)
{
    if (c.unicode() <= 8) return true;
    static const QString accepted = QStringLiteral("+,-.0123456789Ee");
    if (!accepted.contains(c)) {
        Beep();
        return false;
    }
    // Either separator key gives the field's own one: with a comma as separator, typing 1.5 enters
    // 1,5. The mapping comes before the next check, so a second separator is caught whichever key
    // was pressed.
    if (FDecimalSeparator == u'.' && c == u',')
        c = u'.';
    else if (FDecimalSeparator == u',' && c == u'.')
        c = u',';
    const QString t = text();
    if ((c == u',' || c == u'.') && c == FDecimalSeparator && t.contains(c)) {
        Beep();
        return false;
    }
    if ((c == u'+' || c == u'e' || c == u'E') && t.contains(c)) {
        Beep();
        return false;
    }
    return true;
}

void TRealEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) DoExit();  // Enter commits as leaving does
    const QString t = e->text();
    const bool typed = t.size() == 1 && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!typed) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar c = t[0];
    if (!KeyPress(c)) {
        e->accept();
        return;
    }
    if (c == t[0]) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The mapped character travels in a new event. Its accepted state is copied back because Qt
    // looks at the original event to decide whether the parent gets the key too.
    QKeyEvent replaced(e->type(), e->key(), e->modifiers(), QString(c), e->isAutoRepeat(), e->count());
    QLineEdit::keyPressEvent(&replaced);
    e->setAccepted(replaced.isAccepted());
}

void TRealEdit::ShowRange(QWidget* field, const QString& lo, const QString& hi)
{
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())),
                       QStringLiteral("Min: ") + lo + QStringLiteral("   Max: ") + hi, field, {}, 5000);
}

void TRealEdit::Restore()
{
    Beep();
    SetWert(FWert);
    update();
    if (FWithLimit)
        ShowRange(this, NumberFormat::FormatGeneral(FMinReal, FPrecision, FDigits, FDecimalSeparator),
                  NumberFormat::FormatGeneral(FMaxReal, FPrecision, FDigits, FDecimalSeparator));
}

void TRealEdit::DoExit(bool quiet)
{
    FOutOfLimit = false;
    if (text() == FShownText) return;  // nothing typed: nothing to check or commit
    QString s = text();
    while (!s.isEmpty() && s.front().isSpace()) s.remove(0, 1);
    if (FStartWithBlank && s.isEmpty()) s = QStringLiteral("0");
    // The same conversion as GetWert: either separator is read.
    if (FDecimalSeparator == u'.')
        ReplaceComma(s);
    else
        ReplacePoint(s);
    double v = 0;
    if (!NumberFormat::TextToFloat(s, FDecimalSeparator, v)) {
        if (!quiet) Restore();
        return;
    }
    // Both limits belong to the range: with 0 and 100, the value 100 passes and 100.5 is refused.
    if (FWithLimit && (v < FMinReal || v > FMaxReal)) {
        if (quiet) return;
        Restore();
        FOutOfLimit = true;
        return;
    }
    // Accepted: the text the user left is the field's value from now on.
    FWert = v;
    // Stored before the signal, so a handler that calls GetWert already gets the new value.
    // Leaving the field after Enter then finds the text unchanged and does not commit it twice.
    FShownText = text();
    emit Committed(v);
}

void TRealEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Popup and menu bar reasons match neither branch, so the typed text stays unchecked until the
    // focus really leaves.
    if (LeavesField(e->reason()))
        DoExit();
    else if (SwitchesWindow(e->reason()))
        DoExit(true);
}

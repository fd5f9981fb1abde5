#include "RealEdit.h"

#include "NumberFormat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

TRealEdit::TRealEdit(QWidget* parent) : QLineEdit(parent)
{
    const QString dec = QLocale().decimalPoint();
    FDecimalSeparator = dec.isEmpty() ? QChar(u'.') : dec.at(0);
    setText(QStringLiteral("0"));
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
    else
        setText(NumberFormat::FormatGeneral(x, FPrecision, FDigits, FDecimalSeparator));
}

void TRealEdit::SetDigits(int v) { FDigits = std::min(v, 14); }

void TRealEdit::SetPrecision(int v) { FPrecision = std::min(v, 15); }

void TRealEdit::SetStartSign(bool b)
{
    FStartWithBlank = b;
    setText(b ? QString() : QStringLiteral("0"));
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
    QKeyEvent replaced(e->type(), e->key(), e->modifiers(), QString(c), e->isAutoRepeat(), e->count());
    QLineEdit::keyPressEvent(&replaced);
    e->setAccepted(replaced.isAccepted());
}

void TRealEdit::DoExit()
{
    FOutOfLimit = false;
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
        Beep();
        SetWert(FWert);
        update();
    } else if (FWithLimit && (v < FMinReal || v > FMaxReal)) {
        Beep();
        SetWert(FWert);
        update();
        FOutOfLimit = true;
    }
    emit Exited();
}

void TRealEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    DoExit();
}

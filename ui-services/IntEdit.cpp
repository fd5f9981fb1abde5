#include "IntEdit.h"

#include "NumberFormat.h"

#include <QApplication>
#include <QKeyEvent>

TIntEdit::TIntEdit(QWidget* parent) : QLineEdit(parent) { setText(QStringLiteral("0")); }

void TIntEdit::Beep()
{
    QApplication::beep();
    emit Beeped();
}

int TIntEdit::GetInt() const
{
    if (FStartWithBlank && text().trimmed().isEmpty()) return 0;
    int v = 0;
    return NumberFormat::TextToInt(text(), v) ? v : FInt;
}

void TIntEdit::SetInt(int n)
{
    FInt = n;
    setText(QString::number(n));
}

void TIntEdit::SetMaxInt(int v)
{
    FMaxInt = v;
    if (v <= FMinInt) FMaxInt = FMinInt + 1;
}

void TIntEdit::SetMinInt(int v)
{
    FMinInt = std::max(v, -2147483647);
    if (v >= FMaxInt) FMinInt = FMaxInt - 1;
}

void TIntEdit::SetStartSign(bool b)
{
    FStartWithBlank = b;
    setText(b ? QString() : QStringLiteral("0"));
}

bool TIntEdit::KeyPress(QChar& c)
{
    if (c.unicode() <= 8) return true;
    static const QString accepted = QStringLiteral("+-0123456789");
    if (!accepted.contains(c) || ((c == u'-' || c == u'+') && text().contains(c))) {
        Beep();
        return false;
    }
    return true;
}

void TIntEdit::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    const bool typed = t.size() == 1 && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    QChar c = typed ? t[0] : QChar();
    if (typed && !KeyPress(c)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TIntEdit::Restore()
{
    const QString s = QString::number(FInt);
    setText(FStartWithBlank && s == QStringLiteral("0") ? QString() : s);
}

void TIntEdit::DoExit()
{
    FOutOfLimit = false;
    QString s = text();
    while (!s.isEmpty() && s.front().isSpace()) s.remove(0, 1);
    if (FStartWithBlank && s.isEmpty()) s = QStringLiteral("0");
    int v = 0;
    if (!NumberFormat::TextToInt(s, v)) {
        Beep();
        Restore();
        update();
    } else if (FWithLimit && (v < FMinInt || v > FMaxInt)) {
        Beep();
        Restore();
        update();
        FOutOfLimit = true;
    }
    emit Exited();
}

void TIntEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    DoExit();
}

/*
 * Holds the last accepted integer in FInt and the text standing for it in FShownText. Keystrokes
 * pass a character filter first; Enter or leaving the field then runs DoExit, which compares the
 * text with FShownText and either stores the new number and emits Committed, or brings the old one
 * back through Restore.
 */
#include "IntEdit.h"

#include "NumberFormat.h"
#include "RealEdit.h"

#include <QApplication>
#include <QKeyEvent>

TIntEdit::TIntEdit(QWidget* parent) : QLineEdit(parent)
{
    setText(QStringLiteral("0"));
    FShownText = text();
}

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
    FShownText = text();
}

void TIntEdit::SetMaxInt(int v)
{
    FMaxInt = v;
    if (v <= FMinInt) FMaxInt = FMinInt + 1;
}

void TIntEdit::SetMinInt(int v)
{
    FMinInt = std::max(v, -2147483647);
    // The limits clamp against each other, so order matters when moving the range up: with the
    // default maximum 1000, SetMinInt(2000) leaves 999 unless SetMaxInt ran first.
    if (v >= FMaxInt) FMinInt = FMaxInt - 1;
}

void TIntEdit::SetStartSign(bool b)
{
    FStartWithBlank = b;
    setText(b ? QString() : QStringLiteral("0"));
    FShownText = text();
}

bool TIntEdit::KeyPress(QChar& c)
{
    if (c.unicode() <= 8) return true;
    static const QString accepted = QStringLiteral("+-0123456789");
    // A sign is refused only when the text already holds the same one; its position is not checked
    // here.
    if (!accepted.contains(c) || ((c == u'-' || c == u'+') && text().contains(c))) {
        Beep();
        return false;
    }
    return true;
}

void TIntEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) DoExit();  // Enter commits as leaving does
    const QString t = e->text();
    // Arrows, Delete and Ctrl or Alt shortcuts bypass the filter and reach QLineEdit directly.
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
    Beep();
    const QString s = QString::number(FInt);
    setText(FStartWithBlank && s == QStringLiteral("0") ? QString() : s);
    FShownText = text();
    update();
    if (FWithLimit) TRealEdit::ShowRange(this, QString::number(FMinInt), QString::number(FMaxInt));
}

void TIntEdit::DoExit(bool quiet)
{
    FOutOfLimit = false;
    if (text() == FShownText) return;  // nothing typed: nothing to check or commit
    QString s = text();
    while (!s.isEmpty() && s.front().isSpace()) s.remove(0, 1);
    if (FStartWithBlank && s.isEmpty()) s = QStringLiteral("0");
    int v = 0;
    if (!NumberFormat::TextToInt(s, v)) {
        // A quiet exit leaves text and FShownText as they are, so the next normal exit checks the
        // entry again.
        if (!quiet) Restore();
        return;
    }
    if (FWithLimit && (v < FMinInt || v > FMaxInt)) {
        if (quiet) return;
        Restore();
        // Stays true until the next DoExit clears it.
        FOutOfLimit = true;
        return;
    }
    // Accepted: the text the user left is the field's value from now on.
    FInt = v;
    FShownText = text();
    emit Committed(v);
}

void TIntEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (TRealEdit::LeavesField(e->reason()))
        DoExit();
    else if (TRealEdit::SwitchesWindow(e->reason()))
        DoExit(true);
}

/*
 * Lets the line edit enforce the limit itself and listens for its rejected input to tell the user.
 */
#include "NameEdit.h"

#include "RessourceStringUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>

void LimitNameLength(QLineEdit* edit, int maxLength)
{
    edit->setMaxLength(maxLength);
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        // With a limit of 10, a refusal at 7 characters stays silent.
        if (edit->text().size() < edit->maxLength()) return;  // another refusal (a validator's)
        QApplication::beep();
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), RessourceStringUnit::General_NameTooLong,
                           edit);
        edit->setProperty("nameTooLong", true);  // for tests: the refusal was told
    });
}

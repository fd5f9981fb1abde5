/*
 * Shows the number of a fit formula and its terms as read-only text in a small tool window beside
 * the caller's window, adding each coefficient when usable values are passed.
 */
#include "ShowTerms.h"

#include "FormTranslation.h"
#include "ModelWindow.h"
#include "NumberFormat.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

TShowTerms::TShowTerms(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    FollowLanguage(this);
    setObjectName(QStringLiteral("ShowTerms"));
    setWindowTitle(QStringLiteral("Information"));
    // Closing destroys the object, so a holder needs a pointer that clears itself, such as the
    // QPointer in TFitForm.
    setAttribute(Qt::WA_DeleteOnClose);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    resize(220, 260);
}

TShowTerms::~TShowTerms() = default;


void TShowTerms::ShowTermwindow(std::uint8_t formel, const FitMath::TCoefficientArray& cc, int x, int y, int xw)
{
    // Placed only while hidden; later calls just renew the text and leave the window where the
    // user moved it.
    if (!isVisible()) {
        const QRect screen =
            QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1920, 1080);
        // Right of the caller if it fits, else left: at width 220 on a 1920 screen, x = 1000 and
        // xw = 600 give 1604, x = 1200 gives 976.
        const int left = x + xw + 5 + width() < screen.width() ? x + xw + 4 : x - width() - 4;
        const int top = y - 21 + height() < screen.height() ? y - 20 : screen.height() - height() - 3;
        move(left, top);
        show();
    }
    int n = 0;
    FitMath::TTermArray term;
    FitMath::GetTerms(formel, n, term);
    // Too few coefficients, or all practically zero, list the terms alone; the size test also
    // keeps cc[i] below in range.
    bool withCoefficients = int(cc.size()) >= n;
    if (withCoefficients) {
        withCoefficients = false;
        for (double c : cc) withCoefficients |= std::abs(c) > 1e-32;
    }
    QStringList lines;
    lines << RessourceStringUnit::TermInfo_FunctionNo + u' ' + QString::number(formel)
          << RessourceStringUnit::TermInfo_Terms + u' ' + QString::number(n) << QString(24, u'-');
    for (int i = 0; i < n && i < int(term.size()); ++i) {
        QString line = term[i];
        if (withCoefficients)
            line += QStringLiteral(":\t") +
                    NumberFormat::FormatGeneral(cc[std::size_t(i)], 6, 2, Parameter::LocalFormat.DecimalSeparator);
        lines << line;
    }
    Memo1->setPlainText(lines.join(u'\n'));
}

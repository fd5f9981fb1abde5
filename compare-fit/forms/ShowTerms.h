#pragma once

// The term list of a fit formula, with the coefficients when they are known.

#include "FitMath.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;

class TShowTerms : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "ShowTerms")
public:
    explicit TShowTerms(QWidget* parent = nullptr);
    ~TShowTerms() override;
    /// Shows the terms of formula beside a button at (x, y) of width xw.
    void ShowTermwindow(std::uint8_t formel, const FitMath::TCoefficientArray& cc, int x, int y, int xw);
    QPlainTextEdit* Memo1;
};


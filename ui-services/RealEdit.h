#pragma once

// Single-line edit for one floating-point value: filters typed characters, checks the text when
// the focus leaves, and answers a bad text or a value outside the limits with a beep and the value
// the program wrote last. Exited is emitted after that check, never on a programmatic write.

#include <QLineEdit>

class TRealEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Digits READ Digits WRITE SetDigits)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(bool StartWithBlank READ StartWithBlank WRITE SetStartSign)
    Q_PROPERTY(bool WithLimit READ WithLimit WRITE SetWithLimit)
    Q_PROPERTY(bool OutOfLimit READ OutOfLimit)

public:
    explicit TRealEdit(QWidget* parent = nullptr);

    /// The value of the text read with either separator; the stored value when it is no number
    /// (0 for an empty field with StartWithBlank).
    double GetWert() const;
    /// Stores the value and shows it in the general format (empty for 0 with StartWithBlank).
    void SetWert(double x);
    double Value() const { return GetWert(); }
    void SetValue(double x) { SetWert(x); }

    int Digits() const { return FDigits; }
    void SetDigits(int v);  ///< at most 14
    int Precision() const { return FPrecision; }
    void SetPrecision(int v);  ///< at most 15
    bool StartWithBlank() const { return FStartWithBlank; }
    void SetStartSign(bool b);  ///< also sets the text: empty or "0"
    bool WithLimit() const { return FWithLimit; }
    void SetWithLimit(bool b) { FWithLimit = b; }
    bool OutOfLimit() const { return FOutOfLimit; }
    double MaxReal() const { return FMaxReal; }
    void SetMaxReal(double x);  ///< above 1.000000001e38 stored as 1e38
    double MinReal() const { return FMinReal; }
    void SetMinReal(double x);  ///< below -1.000000001e38 stored as -1e38
    /// The decimal separator of the user's locale when the control was created.
    QChar DecimalSeparator() const { return FDecimalSeparator; }

    static void ReplaceComma(QString& s);
    static void ReplacePoint(QString& s);

signals:
    /// The focus left and the text was checked (and restored when it was refused).
    void Exited();
    /// A key or a value was refused.
    void Beeped();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    /// Filters one typed character; false when it is dropped (after a beep).
    bool KeyPress(QChar& c);
    /// The exit check.
    void DoExit();

private:
    void Beep();

    double FWert = 0;
    int FDigits = 4;
    int FPrecision = 5;
    double FMaxReal = 1000000;
    double FMinReal = 0;
    bool FWithLimit = false;
    bool FStartWithBlank = false;
    bool FOutOfLimit = false;
    QChar FDecimalSeparator;
};

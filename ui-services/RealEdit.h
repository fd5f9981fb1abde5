#pragma once

// Single-line edit for one floating-point value: filters typed characters, checks the text when
// the user leaves the field (or presses Enter), and answers a bad text or a value outside the
// limits with a beep and the value it held last. A text that passes the check and differs from
// the one the field held is committed: it becomes the field's value and Committed reports it.
// Switching to another window commits a text that passes the check and leaves a half-typed one
// as it is (no beep: the user comes back to it). Nothing else is reported: a programmatic write,
// leaving without typing or opening a context menu commit nothing.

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
    /// or still the text the field showed for it (0 for an empty field with StartWithBlank).
    double GetWert() const;
    /// Stores the value and shows it in the general format (empty for 0 with StartWithBlank),
    /// whole: a length limit shorter than the text is widened to it.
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

    /// True for a focus loss by which the user leaves the field; false when the focus only goes
    /// to another window, a context menu or the menu bar and comes back to the field.
    static bool LeavesField(Qt::FocusReason reason);
    /// True for a focus loss to another window: a checked text is committed, a refused one kept.
    static bool SwitchesWindow(Qt::FocusReason reason) { return reason == Qt::ActiveWindowFocusReason; }

    static void ReplaceComma(QString& s);
    static void ReplacePoint(QString& s);
    /// Beside a field whose text was refused: "Min: lo   Max: hi", the values it takes (a hint
    /// that shows for a few seconds, as the beep may not be heard).
    static void ShowRange(QWidget* field, const QString& lo, const QString& hi);

signals:
    /// The user left the field (or pressed Enter) with a new text that passed the check; `value`
    /// is the field's value now. Windows bind their exit handlers here, never to the line edit's
    /// own editingFinished, which fires before the check.
    void Committed(double value);
    /// A key or a value was refused.
    void Beeped();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    /// Filters one typed character; false when it is dropped (after a beep).
    bool KeyPress(QChar& c);
    /// The exit check; commits an accepted new text. A quiet check leaves a refused text as it is.
    void DoExit(bool quiet = false);

private:
    void Beep();
    /// Shows the stored value again after a refused text.
    void Restore();

    double FWert = 0;
    int FDigits = 4;
    int FPrecision = 5;
    double FMaxReal = 1000000;
    double FMinReal = 0;
    bool FWithLimit = false;
    bool FStartWithBlank = false;
    bool FOutOfLimit = false;
    QChar FDecimalSeparator;
    /// The text that stands for FWert: written by SetWert or committed by the user.
    QString FShownText;
};

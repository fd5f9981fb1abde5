#pragma once

// Single-line edit for one integer value, with the key filter, exit check and commit of TRealEdit.

#include <QLineEdit>

class TIntEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Value READ GetInt WRITE SetInt)
    Q_PROPERTY(int MaxInt READ MaxInt WRITE SetMaxInt)
    Q_PROPERTY(int MinInt READ MinInt WRITE SetMinInt)
    Q_PROPERTY(bool StartWithBlank READ StartWithBlank WRITE SetStartSign)
    Q_PROPERTY(bool WithLimit READ WithLimit WRITE SetWithLimit)
    Q_PROPERTY(bool OutOfLimit READ OutOfLimit)

public:
    explicit TIntEdit(QWidget* parent = nullptr);

    /// The text as an integer; the stored value when it does not convert (0 for an empty field
    /// with StartWithBlank).
    int GetInt() const;
    /// Stores the value and shows it in plain decimal.
    void SetInt(int n);
    int Value() const { return GetInt(); }
    void SetValue(int n) { SetInt(n); }

    int MaxInt() const { return FMaxInt; }
    void SetMaxInt(int v);  ///< kept above MinInt
    int MinInt() const { return FMinInt; }
    void SetMinInt(int v);  ///< kept below MaxInt and at least -2147483647
    bool StartWithBlank() const { return FStartWithBlank; }
    void SetStartSign(bool b);
    bool WithLimit() const { return FWithLimit; }
    void SetWithLimit(bool b) { FWithLimit = b; }
    bool OutOfLimit() const { return FOutOfLimit; }

signals:
    /// The user left the field (or pressed Enter) with a new text that passed the check.
    void Committed(int value);
    void Beeped();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool KeyPress(QChar& c);
    void DoExit(bool quiet = false);

private:
    void Beep();
    void Restore();

    /// The text that stands for FInt: written by SetInt or committed by the user.
    QString FShownText;
    int FInt = 0;
    int FMaxInt = 1000;
    int FMinInt = 0;
    bool FWithLimit = false;
    bool FStartWithBlank = false;
    bool FOutOfLimit = false;
};

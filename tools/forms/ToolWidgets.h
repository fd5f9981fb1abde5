#pragma once

// Small widgets of the tool windows: a radio group with an item index.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class TRealEdit;

namespace Tools {

/// A group box of radio buttons, one per item, read and set by item index.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns = 1,
               QWidget* parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int i);

signals:
    void clicked(int index);

private:
    QButtonGroup* group_;
};

/// A named numeric edit (4 digits, 5 significant places) limited to [lo, hi].
TRealEdit* MakeLimitedEdit(QWidget* parent, const char* name, double lo, double hi);

}  // namespace Tools

#pragma once

// Small widgets of the tool windows: a radio group with an item index; and the start of a tool's run.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class TRealEdit;
namespace Tensoria {
struct JobSpec;
}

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

/// Asks the job manager for a tool's run: true when it started or waits for a calculation ahead of
/// it; false when it found nothing to run, or when another run goes on (the user is told, and
/// nothing is started).
bool SubmitRun(Tensoria::JobSpec spec);

}  // namespace Tools

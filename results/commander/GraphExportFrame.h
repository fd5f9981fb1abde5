#pragma once

// The three buttons beside a chart: save, print and copy to the comparison window. The button's
// tag (property "tag": 3 save, 1 print, 2 copy) selects the action of TCommanderForm::GraphExport.

#include <QWidget>

class QToolButton;

class TGraphExportFrame : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("Module", "GraphExportFrameUnit")
    Q_CLASSINFO("Frame", "true")
public:
    explicit TGraphExportFrame(QWidget* parent = nullptr);
    QToolButton* SaveGraphButton() const { return save_; }
    QToolButton* PrintGraphButton() const { return print_; }
    /// Copies the chart into the comparison window.
    QToolButton* CopyCompareButton() const { return copy_; }

signals:
    /// A button was clicked; `tag` is its tag.
    void clicked(int tag);

private:
    QToolButton *save_, *print_, *copy_;
};

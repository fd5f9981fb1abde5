/*
 * Builds the radio groups and limited number fields of the tool windows and hands their runs to
 * the job manager. A button's id in the group is its item's index, which ties together the item
 * list, itemIndex(), setItemIndex() and the clicked signal. SubmitRun reduces the manager's answer
 * to a bool and tells the user of a refusal.
 */
#include "ToolWidgets.h"

#include "FileUi.h"
#include "JobManager.h"
#include "RealEdit.h"
#include "RessourceStringUnit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace Tools {

RadioGroup::RadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    setObjectName(name);
    setProperty("radioGroup", true);
    auto* lay = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        // Fills row by row: with two columns, item 3 goes to row 1, column 1. `columns` must not
        // be 0, as it divides.
        lay->addWidget(b, i / columns, i % columns);
    }
    if (!items.isEmpty()) group_->button(0)->setChecked(true);
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

// Gives -1 for a group without items, since no button is checked.
int RadioGroup::itemIndex() const { return group_->checkedId(); }

void RadioGroup::setItemIndex(int i)
{
    // An index without a button changes nothing. Checking a button from code sends no idClicked,
    // so clicked is not emitted.
    if (QAbstractButton* b = group_->button(i)) b->setChecked(true);
}

TRealEdit* MakeLimitedEdit(QWidget* parent, const char* name, double lo, double hi)
{
    auto* e = new TRealEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDigits(4);
    e->SetPrecision(5);
    e->SetMinReal(lo);
    e->SetMaxReal(hi);
    e->SetWithLimit(true);
    return e;
}

bool SubmitRun(Tensoria::JobSpec spec)
{
    using Tensoria::JobManager;
    switch (JobManager::Instance().submit(std::move(spec))) {
    case JobManager::Answer::Started:
    case JobManager::Answer::Waiting: return true;
    case JobManager::Answer::Refused:
        ConfigFilesUnit::CurrentFileUi().ShowMessage(RessourceStringUnit::General_CalcRunning, QString(),
                                                     ConfigFilesUnit::MessageIcon::Warning);
        return false;
    case JobManager::Answer::Nothing: break;
    }
    return false;
}

}  // namespace Tools

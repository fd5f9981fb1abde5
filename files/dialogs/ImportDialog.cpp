/*
 * Builds the rows common to the import settings dialogs and carries their values between the
 * widgets and a TImportSettings object. The constructor leaves out the button row: a derived
 * constructor first adds its own rows to the grid, then calls Finish. Each showing creates new
 * settings through the virtual Settings(), keeps the result of Show() in state_ and fills the
 * widgets from it, ShowOwn after the common ones. OK overlays a copy of that state with the
 * widgets' values and hands it to Accept; Cancel just closes the dialog.
 */
#include "ImportDialog.h"

#include "FormTranslation.h"
#include "ModelWindow.h"
#include "IntEdit.h"
#include "Parameter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

using namespace ConfigFilesUnit;

namespace {

QLabel* StaticLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setProperty("staticText", true);
    return l;
}

TIntEdit* LineCount(const QString& name, QWidget* parent)
{
    auto* e = new TIntEdit(parent);
    e->setObjectName(name);
    e->SetMinInt(0);
    e->SetMaxInt(1000000);
    e->SetWithLimit(true);
    e->SetInt(0);
    return e;
}

}  // namespace

TImportDialog::TImportDialog(QWidget* parent, const QString& okText, const QString& cancelText) : QDialog(parent)
{
    FollowLanguage(this);  // before FormShow writes the caption of the settings shown
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    grid_ = new QGridLayout(this);
    FirstLine = LineCount(QStringLiteral("FirstLine"), this);
    LastLine = LineCount(QStringLiteral("LastLine"), this);
    grid_->addWidget(StaticLabel(QStringLiteral("Label1"), QStringLiteral("Exclude"), this), 0, 0);
    grid_->addWidget(FirstLine, 0, 1);
    grid_->addWidget(StaticLabel(QStringLiteral("Label2"), QStringLiteral("header lines from reading"), this), 0, 2);
    grid_->addWidget(StaticLabel(QStringLiteral("Label4"), QStringLiteral("Exclude"), this), 1, 0);
    grid_->addWidget(LastLine, 1, 1);
    grid_->addWidget(StaticLabel(QStringLiteral("Label5"), QStringLiteral("footer lines from reading"), this), 1, 2);

    DelimiterBox = new QComboBox(this);
    DelimiterBox->setObjectName(QStringLiteral("DelimiterBox"));
    DelimiterBox->addItems(TImportSettings::DelimiterItems());
    DelimiterBox->setCurrentIndex(0);
    grid_->addWidget(StaticLabel(QStringLiteral("Label6"), QStringLiteral("Column delimiter"), this), 2, 0);
    grid_->addWidget(DelimiterBox, 2, 1, 1, 2);

    Label3 = StaticLabel(QStringLiteral("Label3"), QStringLiteral("Other sign"), this);
    DelimiterEdit = new QLineEdit(this);
    DelimiterEdit->setObjectName(QStringLiteral("DelimiterEdit"));
    DelimiterEdit->setMaxLength(1);
    grid_->addWidget(Label3, 3, 0);
    grid_->addWidget(DelimiterEdit, 3, 1);

    ExtEdit = new QLineEdit(QStringLiteral("TXT"), this);
    ExtEdit->setObjectName(QStringLiteral("ExtEdit"));
    ExtEdit->setMaxLength(3);
    grid_->addWidget(StaticLabel(QStringLiteral("Label7"), QStringLiteral("Data file extension"), this), 4, 0);
    grid_->addWidget(ExtEdit, 4, 1);

    Button1 = new QPushButton(okText, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(cancelText, this);
    Button2->setObjectName(QStringLiteral("Button2"));

    // activated is emitted for a choice by the user, not for setCurrentIndex, so filling the box
    // in FormShow does not run the handler.
    connect(DelimiterBox, &QComboBox::activated, this, &TImportDialog::DelimiterBoxChange);
    connect(Button1, &QPushButton::clicked, this, &TImportDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// The common rows take 0 to 4, so the buttons go to row 5 plus ownRows: with two own rows (5 and
// 6) they land in row 7. The fixed size constraint keeps the window at the layout's size hint,
// also when label texts change later.
void TImportDialog::Finish(int ownRows)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid_->addLayout(buttons, 5 + ownRows, 0, 1, 3);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TImportDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; refilling then would discard what the user has typed.
    if (!e->spontaneous()) FormShow();
}

void TImportDialog::FormShow()
{
    // Built here and not in the constructor, where the virtual call could not reach the derived
    // class; a choice made between construction and showing thus still counts.
    settings_ = std::make_unique<TImportSettings>(Settings());
    state_ = settings_->Show();
    if (!state_.Caption.isEmpty()) setWindowTitle(state_.Caption);
    FirstLine->SetInt(state_.FirstLine);
    LastLine->SetInt(state_.LastLine);
    DelimiterEdit->setText(state_.OwnSign);
    DelimiterBox->setCurrentIndex(state_.DelimiterItem);
    ExtEdit->setText(state_.Extension);
    // Undoes the disabling an earlier showing may have left; the sign field starts enabled
    // whatever the delimiter, until the user picks one.
    DelimiterEdit->setEnabled(true);
    Label3->setEnabled(true);
    ShowOwn(state_);
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TImportDialog::DelimiterBoxChange(int index)
{
    // Indexes count from 0, so the own sign belongs to the seventh entry of DelimiterItems(); a
    // changed order there needs a change here.
    DelimiterEdit->setEnabled(index == 6);
    Label3->setEnabled(index == 6);
}

void TImportDialog::Button1Click()
{
    // Starting from the shown state carries fields that have no widget through to Accept
    // unchanged.
    TImportDialogState st = state_;
    st.FirstLine = FirstLine->GetInt();
    st.LastLine = LastLine->GetInt();
    st.DelimiterItem = DelimiterBox->currentIndex();
    st.OwnSign = DelimiterEdit->text().left(1);
    st.Extension = ExtEdit->text().left(6);
    AcceptOwn(st);
    if (settings_) settings_->Accept(st);
    accept();
}

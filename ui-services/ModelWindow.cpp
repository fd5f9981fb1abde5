#include "ModelWindow.h"

#include <QEvent>

TModelSubscription::TModelSubscription(QWidget* window, Parameter::Changes interest, Apply apply)
    : QObject(window), window_(window), interest_(interest), apply_(std::move(apply))
{
    setObjectName(QStringLiteral("ModelSubscription"));
    window->installEventFilter(this);
    connect(&Parameter::ModelDocument::Instance(), &Parameter::ModelDocument::changed, this,
            [this](Parameter::Changes what, quint64) { receive(what); });
}

TModelSubscription* TModelSubscription::Of(const QWidget* window)
{
    return window ? window->findChild<TModelSubscription*>(QStringLiteral("ModelSubscription"),
                                                           Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TModelSubscription::receive(Parameter::Changes what)
{
    // A replaced model touches every value the window shows.
    if (what & Parameter::Change::Replaced) what |= interest_ & ~Parameter::Changes(Parameter::Change::Language);
    what &= interest_;
    if (what == Parameter::Changes()) return;
    pending_ |= what;
    if (window_ && window_->isVisible()) flush();
}

void TModelSubscription::flush()
{
    if (pending_ == Parameter::Changes() || applying_ || !apply_) return;
    const Parameter::Changes what = pending_;
    pending_ = Parameter::Changes();
    applying_ = true;
    apply_(what);
    applying_ = false;
}

bool TModelSubscription::eventFilter(QObject* o, QEvent* e)
{
    if (o == window_ && e->type() == QEvent::Show) flush();
    return QObject::eventFilter(o, e);
}

#include "ModelWindow.h"

#include "ApplicationState.h"
#include "FormTranslation.h"
#include "Parameter.h"

#include <QEvent>

TModelSubscription::TModelSubscription(QWidget* window, Parameter::Changes interest, Apply apply,
                                       Parameter::Changes deferred)
    : QObject(window), window_(window), interest_(interest), deferred_(deferred), apply_(std::move(apply))
{
    setObjectName(QStringLiteral("ModelSubscription"));
    window->installEventFilter(this);
    connect(&Parameter::ModelDocument::Instance(), &Parameter::ModelDocument::changed, this,
            [this](Parameter::Changes what, quint64) { receive(what); });
    // The language reaches the window here too: it is translated when first shown, and once for
    // every switch (while it is shown, or when it is next shown).
    connect(&Parameter::ApplicationState::Instance(), &Parameter::ApplicationState::languageChanged, this,
            [this] { receive(Parameter::Change::Language); });
    pending_ = interest_ & Parameter::Change::Language;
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
    if (window_ && window_->isVisible())
        flush();
    else
        flush(~deferred_);
}

void TModelSubscription::flush(Parameter::Changes part)
{
    if (applying_ || !apply_) return;
    applying_ = true;
    // A change made while the window applies one is applied after it (at most a few rounds: the
    // window's own follow-up changes settle at once).
    for (int round = 0; round < 4; ++round) {
        const Parameter::Changes what = pending_ & part;
        if (what == Parameter::Changes()) break;
        pending_ &= ~part;
        apply_(what);
    }
    applying_ = false;
}

bool TModelSubscription::eventFilter(QObject* o, QEvent* e)
{
    if (o == window_ && e->type() == QEvent::Show) flush();
    return QObject::eventFilter(o, e);
}

void FollowLanguage(QWidget* window, std::function<void()> after)
{
    new TModelSubscription(window, Parameter::Change::Language, [window, after = std::move(after)](Parameter::Changes) {
        RessourceStringUnit::SetLanguageDFM(window, Parameter::ProgramLanguage);
        if (after) after();
    });
}

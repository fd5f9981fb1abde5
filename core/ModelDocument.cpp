/*
 * Announces model changes at once, or merges those made during a batch into one signal when the
 * outermost batch ends.
 */
#include "ModelDocument.h"

#include "Parameter.h"

namespace Parameter {

ModelDocument& ModelDocument::Instance()
{
    static ModelDocument* document = new ModelDocument;  // lives as long as the program
    return *document;
}

Model& ModelDocument::model() { return CurrentModel(); }

void ModelDocument::notify(Changes what)
{
    if (what == Changes()) return;
    if (batches_ > 0) {
        pending_ |= what;
        return;
    }
    ++revision_;
    emit changed(what, revision_);
}

void ModelDocument::endBatch()
{
    if (--batches_ > 0 || pending_ == Changes()) return;
    const Changes what = pending_;
    // Cleared before the emit, so a subscriber that runs its own batch does not announce these
    // changes again.
    pending_ = Changes();
    ++revision_;
    emit changed(what, revision_);
}

}  // namespace Parameter

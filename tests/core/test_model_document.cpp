// The model document: one notification per action, the union of what a batch touched, a revision
// that counts announced changes.

#include "ModelDocument.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Parameter;

TEST(ModelDocument, NestedBatchesAnnounceTheirUnionOnce)
{
    ModelDocument& doc = ModelDocument::Instance();
    std::vector<Changes> seen;
    std::vector<quint64> revisions;
    const auto c = QObject::connect(&doc, &ModelDocument::changed, [&](Changes what, quint64 revision) {
        seen.push_back(what);
        revisions.push_back(revision);
    });
    const quint64 start = doc.revision();
    {
        const ModelDocument::Batch outer;
        NotifyModel(Change::Layers);
        {
            const ModelDocument::Batch inner;
            NotifyModel(Change::Materials);
        }
        EXPECT_TRUE(seen.empty());  // the inner batch ends inside the outer one
        NotifyModel(Change::Layers);
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Changes(Change::Layers) | Change::Materials);
    EXPECT_EQ(revisions[0], start + 1);

    NotifyModel(Change::Units);  // outside a batch: at once
    NotifyModel(Changes());      // nothing changed: nothing announced
    {
        const ModelDocument::Batch empty;
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], Changes(Change::Units));
    EXPECT_EQ(doc.revision(), start + 2);
    QObject::disconnect(c);
}

// What a set-up takes from the transform domain: the stack's surface compliance, which the contact
// search, the depths and the impact take, and the field of the stack under the set-up's load.

#include "MultilayerSetup.h"
#include "StackCompliance.h"
#include "TransformField.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Multilayer {

std::shared_ptr<const StackData> BuildStack(const StackKey& k)
{
    auto d = std::make_shared<StackData>();
    FillStack(k, *d);
    std::vector<TransformField::Layer> layers;
    for (int j = 0; j <= k.lay; ++j) {
        const std::size_t u = std::size_t(j);
        layers.push_back({d->E[u], d->ny[u], j < k.lay ? (d->h[u + 1] - d->h[u]) * d->ifak : 0.0});
    }
    d->compliance = StackCompliance::Build(layers);
    return d;
}

Setup WithTransformField(Setup s)
{
    s.transform = TransformFieldOf(s);
    s.refused = !s.transform;
    return s;
}

}  // namespace Multilayer

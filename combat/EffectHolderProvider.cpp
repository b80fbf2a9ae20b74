/*
 * Resolves an anchor kind to a transform by a linear search of the serialized anchors, with
 * fallbacks for missing ones.
 */
#include "combat/EffectHolderProvider.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Combat {

Engine::Scene::Transform* EffectHolderProvider::GetPosition(EffectPositionType type) const
{
    if (_holders.empty()) {
        Engine::Core::Log::Error("error getting effect position {0}, for: {1}", static_cast<int>(type),
                                 GetGameObject().Name());
        return &GetTransform();
    }
    for (const auto& holder : _holders) {
        if (holder.Type == type) {
            if (holder.Holder.IsSet()) {
                return holder.Holder.Get();
            }
            // The first anchor of the kind decides: a later duplicate is not tried, even when this
            // one's holder is unset.
            break;
        }
    }
    // The list is not empty here, so there is a front.
    return _holders.front().Holder.Get();
}

void EffectHolderProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_holders", _holders);
}

} // namespace Orv::Combat

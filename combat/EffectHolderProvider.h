#pragma once

#include "combat/EffectPositionType.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

#include <vector>

namespace Orv::Combat {

// One anchor of a character's view.
struct EffectPositionHolder {
    EffectPositionType Type = EffectPositionType::None;
    Engine::Scene::WeakRef<Engine::Scene::Transform> Holder;

    template <typename V>
    void Fields(V& visitor)
    {
        visitor("Type", Type);
        visitor("Holder", Holder);
    }
};

// On hero and enemy view templates: where on the character effects, projectiles and cone areas belong.
class EffectHolderProvider : public Engine::Scene::Component {
public:
    // The first anchor of that kind when its holder is set, else the first anchor's holder. Without anchors
    // the error "error getting effect position {type}, for: {object}" is logged and the provider's own
    // transform is returned. Null only when the chosen holder was destroyed.
    Engine::Scene::Transform* GetPosition(EffectPositionType type) const;

    std::vector<EffectPositionHolder>& Holders() { return _holders; }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    std::vector<EffectPositionHolder> _holders;
};

} // namespace Orv::Combat

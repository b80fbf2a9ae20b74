#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

// On hero, enemy and spot templates: the attack-range ring of the visual attack debugging. AreaRoot is the
// object switched on and off, AreaView the ring scaled to the range. The spawners copy both into a
// DebugAreaComponent; a template without this provider gets none. No behaviour of its own.
class DebugAreaProvider final : public Engine::Scene::Component {
public:
    Engine::Scene::WeakRef<Engine::Scene::Transform> AreaRoot;
    Engine::Scene::WeakRef<Engine::Scene::Transform> AreaView;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Battle

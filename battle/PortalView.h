#pragma once

#include "engine/scene/Component.h"

namespace Engine::Anim {
class Animator;
}
namespace Engine::Scene {
class GameObject;
}
namespace Orv::Ecs {
class EntityReference;
}

namespace Orv::Battle {

// A portal's scene view: opens and closes through its animator's "Open" and "Close" triggers and shows one of
// two minimap icons (spawning, idle).
class PortalView final : public Engine::Scene::Component {
public:
    static constexpr const char* OpenTrigger = "Open";
    static constexpr const char* CloseTrigger = "Close";

    Orv::Ecs::EntityReference* EntityReference() const { return _entityReference; }
    // Spawning (true) or idle; the trigger fires on every call.
    void SetEnabled(bool value);
    // Shows or hides the whole portal; nothing when it already is so.
    void SetVisible(bool value);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    void Trigger(bool open);

    Orv::Ecs::EntityReference* _entityReference = nullptr;
    Engine::Anim::Animator* _animator = nullptr;
    Engine::Scene::GameObject* _activeMiniMapIcon = nullptr;
    Engine::Scene::GameObject* _inactiveMiniMapIcon = nullptr;
    int _openPortalHash = 0;
    int _closePortalHash = 0;
};

} // namespace Orv::Battle

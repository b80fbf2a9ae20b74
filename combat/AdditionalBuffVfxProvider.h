#pragma once

#include "ecs/links/IComponentProvider.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace Engine::Scene {
class GameObject;
}

namespace Orv::Combat {

// On the view of a buffable entity: scene objects of the view itself that show while a buff of a given
// kind runs (a frosted skin while frozen). The kind is named by its component class.
struct AdditionalBuffVfx {
    std::string Type;
    std::vector<Engine::Scene::GameObject*> Vfx;

    void Fields(Engine::Serialize::FieldVisitor& visitor);
};

class AdditionalBuffVfxProvider : public Engine::Scene::Component, public Orv::Ecs::IComponentProvider {
public:
    std::vector<AdditionalBuffVfx> _vfx;

    // Gives the entity AdditionalBuffsVfxComponent pointing here.
    void AddComponent(std::int32_t entity, Engine::Ecs::World* world) override;
    // Switches the objects of the first entry of that kind; nothing when there is none.
    void SwitchVFx(std::string_view type, bool active);
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Combat

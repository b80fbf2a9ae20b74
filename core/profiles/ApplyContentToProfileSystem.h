#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {

struct SharedData;

// First of the meta section: grants every AddContentEvent's content to the battle profile and asks for a
// save, whoever granted it (ability upgrades, buildings, outposts, perks). Runs before the sections that
// read the profile, so content granted in one frame is there for them in the next.
class ApplyContentToProfileSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _addContent = nullptr;
};

} // namespace Orv::Core

#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Hero {

// Raises an ability one level when an upgrade event reaches it (or resets it to level 0): pays the price
// of the level reached unless the upgrade is free, records the new level in the battle profile, refreshes
// the entity, its panel button and its aim marker. An upgrade that cannot be paid does not happen; one past
// the highest configured level is ignored.
class UpgradeAbilitySystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void RefreshButton(std::int32_t entity, bool reset, int level);

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _upgrades = nullptr;
};

} // namespace Orv::Hero

#pragma once

#include "engine/ecs/SystemGroup.h"

#include <memory>

namespace Engine::Ecs {
class World;
}
namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

// Creates the Nexus (at world start, or on SpawnNexusEvent while a tutorial blocks the main flow; at most
// one): full health for its saved level, then its view of that level at the scene's Nexus point with its
// animator, a hold while its intro plays when the intro was not watched, and a health-changed request. An
// upgrade of a Nexus whose view has arrived shows the upgrade notification and moves its health to the new
// level's maximum, keeping the damage taken.
class NexusSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    static constexpr const char* StateId = "NexusComponent";

    ~NexusSystem() override;
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void InitNexus();
    void SpawnActualView(std::int32_t entity);
    int SavedLevel() const;
    void UpdateLevelData(std::int32_t entity);
    void SendNexusUpdateNotification();

    Engine::Ecs::World* _world = nullptr;
    std::shared_ptr<Engine::Ecs::World> _worldHandle;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _spawnNexusEvent = nullptr;
    Engine::Ecs::Filter* _nexusFilter = nullptr;
    Engine::Ecs::Filter* _updateViewFilter = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Orv::Battle

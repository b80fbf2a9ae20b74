#pragma once

// The spiral tracker. A use plays the ability's clip, starts the ability's reload over and, at the clip's
// launch moment, launches a tracker from one unit above the hero along its facing, to the first obstacle
// or the level's distance. The tracker waits for its pooled view, flies there, then stands as a damage zone:
// the square search gathers what is within its radius and every damage period each of them takes an attack
// from the tracker. Its lifetime ends it wherever it is and its view goes back to the pool; a view that
// arrives after its tracker is gone goes straight back.

#include "engine/ecs/SystemGroup.h"
#include "engine/scene/WeakRef.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Scene {
class GameObject;
}
namespace Orv::Core {
struct SharedData;
}
namespace Orv::Ecs {
class EntityReference;
template <typename T>
class SimpleObjectPool;
}

namespace Orv::Hero {

class SpiralTrackerAbilitySystem final : public Engine::Ecs::IInitSystem,
                                         public Engine::Ecs::IRunSystem,
                                         public Engine::Ecs::IDestroySystem {
public:
    static constexpr int PoolSize = 3;
    static constexpr const char* PoolName = "[SpiralTrackers Pool]";

    using Pool = Orv::Ecs::SimpleObjectPool<Orv::Ecs::EntityReference>;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void Destroy(Engine::Ecs::SystemGroup& systems) override;

private:
    void Pulse(std::int32_t tracker);
    void StartUse(std::int32_t ability);
    void Launch(std::int32_t ability);
    void Arrive(std::int32_t tracker);
    void Release(std::int32_t tracker);
    std::shared_ptr<Pool> PoolFor(const std::string& address);

    std::shared_ptr<Engine::Ecs::World> _world;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _uses = nullptr;
    Engine::Ecs::Filter* _commands = nullptr;
    Engine::Ecs::Filter* _arrived = nullptr;
    Engine::Ecs::Filter* _dead = nullptr;
    Engine::Ecs::Filter* _active = nullptr;
    std::map<std::string, std::shared_ptr<Pool>, std::less<>> _pools;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _poolParent;
    std::vector<std::int32_t> _due;
    // Cleared when the system goes, so that a view arriving later touches nothing of it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Orv::Hero

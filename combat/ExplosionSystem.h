#pragma once

// Bomb explosions (health section, after the projectiles): turns an ended bomb's request into an explosion
// with a pooled view on the ground where the bomb ended. After its damage delay the explosion searches
// once (through the radius target search) for the closest visible candidate within its radius, holds that
// result, and lands one attack on it: at most one unit, once. Its view goes back and the entity goes when
// its lifetime ends. A request whose bomb is gone is dropped; one whose id is not configured is dropped
// with an error.

#include "engine/ecs/SystemGroup.h"
#include "engine/scene/WeakRef.h"

#include <map>
#include <memory>
#include <string>

namespace Engine::Scene {
class GameObject;
}
namespace Orv::Core {
struct ExplosionsHolderConfig;
struct SharedData;
}
namespace Orv::Ecs {
class EntityReference;
template <typename T>
class SimpleObjectPool;
}

namespace Orv::Combat {

class ExplosionSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem, public Engine::Ecs::IDestroySystem {
public:
    static constexpr int PoolSize = 50;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void Destroy(Engine::Ecs::SystemGroup& systems) override;

    using Pool = Orv::Ecs::SimpleObjectPool<Orv::Ecs::EntityReference>;

private:
    void Spawn();
    void Hit();
    void Block();
    void Search();

    std::shared_ptr<Engine::Ecs::World> _world;
    Orv::Core::SharedData* _sharedData = nullptr;
    const Orv::Core::ExplosionsHolderConfig* _config = nullptr;
    std::map<std::string, std::shared_ptr<Pool>, std::less<>> _pools;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _poolParent;
    Engine::Ecs::Filter* _spawnRequest = nullptr;
    Engine::Ecs::Filter* _hasTargetFilter = nullptr;
    Engine::Ecs::Filter* _readyToBlockFilter = nullptr;
    Engine::Ecs::Filter* _readyToDamageFilter = nullptr;
};

} // namespace Orv::Combat

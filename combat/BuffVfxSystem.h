#pragma once

// Shows the effects of buffs: loads each effect entity's view from a pool of its template, keeps it on its
// anchor, plays its delayed ending, and gives it back when the buff ends or the anchor dies. A removal
// asked for before the view arrived waits for it, so no effect outlives its buff.

#include "engine/ecs/SystemGroup.h"
#include "engine/scene/WeakRef.h"

#include <map>
#include <memory>
#include <string>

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

namespace Orv::Combat {

class BuffVfxSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem, public Engine::Ecs::IDestroySystem {
public:
    // Room the effect pools start with; they keep every effect they made (a battle can hold many more slowed
    // or burning enemies than 30).
    static constexpr int PoolSize = 30;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void Destroy(Engine::Ecs::SystemGroup& systems) override;

    using Pool = Orv::Ecs::SimpleObjectPool<Orv::Ecs::EntityReference>;

private:
    std::shared_ptr<Pool> PoolOf(const std::string& address);
    void Spawn();
    void Follow();
    void Endings();
    void Despawn();
    void Release(std::int32_t entity);

    std::shared_ptr<Engine::Ecs::World> _world;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _buffVfxFilterWithoutView = nullptr;
    Engine::Ecs::Filter* _buffVfxFilter = nullptr;
    Engine::Ecs::Filter* _buffEndingPlayFilter = nullptr;
    Engine::Ecs::Filter* _buffEndingDisableFilter = nullptr;
    Engine::Ecs::Filter* _buffVfxDespawnFilter = nullptr;
    Engine::Ecs::Filter* _pendingDespawnFilter = nullptr;
    std::map<std::string, std::shared_ptr<Pool>, std::less<>> _vfxPool;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _poolParent;
};

} // namespace Orv::Combat

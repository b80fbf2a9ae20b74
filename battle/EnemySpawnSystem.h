#pragma once

#include "ecs/links/EntityReference.h"
#include "ecs/pools/SimpleObjectPool.h"
#include "engine/ecs/SystemGroup.h"

#include <map>
#include <memory>
#include <string>

namespace Orv::Core {
struct EnemiesConfig;
struct EnemyLevelsConfig;
struct EnemyTypeData;
struct EnemyLevelData;
struct SharedData;
}

namespace Orv::Battle {

struct EnemySpawnRequest;

// Turns spawn requests (without a delay; also while paused) into enemies: the stats, targeting, AI data and
// basic ability of the id's level, then the view from the template's pool with the parts that need it
// (navigation, animator, attack-type components, dispose time) and NewEnemyEvent.
//
// A request that cannot be served (no level data, no enemy configuration, a level without an attack) is
// logged and removed with its wave marker, so it never counts as a living wave enemy; the frame's other
// requests wait a frame. A view that arrives after its entity died goes straight back to its pool.
class EnemySpawnSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    static constexpr int PoolMaxSize = 50;
    static constexpr int PoolStartSize = 50;

    EnemySpawnSystem();
    ~EnemySpawnSystem() override;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    using Pool = Orv::Ecs::SimpleObjectPool<Orv::Ecs::EntityReference>;

    bool Spawn(std::int32_t entity);
    void Reject(std::int32_t entity);
    void LoadView(std::shared_ptr<const Orv::Core::EnemyTypeData> type, std::shared_ptr<const Orv::Core::EnemyLevelData> level,
                  std::int32_t entity, const EnemySpawnRequest& request, float speed);
    void SetUpView(const Orv::Core::EnemyTypeData& type, const Orv::Core::EnemyLevelData& level,
                   Engine::Ecs::PackedEntity packed, const EnemySpawnRequest& request, float speed,
                   Orv::Ecs::EntityReference& view, Pool& pool);

    Engine::Ecs::World* _world = nullptr;
    std::shared_ptr<Engine::Ecs::World> _worldHandle;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _spawnRequestFilter = nullptr;
    Engine::Ecs::Filter* _levelActivityStopFilter = nullptr;
    std::shared_ptr<const Orv::Core::EnemyLevelsConfig> _enemyLevelsConfig;
    std::shared_ptr<const Orv::Core::EnemiesConfig> _enemiesConfig;
    std::map<std::string, std::unique_ptr<Pool>> _enemiesPools;
    std::shared_ptr<bool> _alive;
    int _appear = 0;
};

} // namespace Orv::Battle

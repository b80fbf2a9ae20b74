#pragma once

// Projectiles (first of the health section): turns spawn requests into flying projectiles with pooled
// views, turns their models along their paths and ends their flights. A projectile copies its source's
// damage data when it is spawned and flies straight (arched by its height curve) to its destination; its
// first touch ends it: a unit on one of its target layers takes a landed attack, a bomb asks for an
// explosion where it is whatever it touched, anything else (a wall) just stops it, as does arriving. An
// ended projectile hides its model and goes back to its pool after the configured delay. A request whose
// source is gone is dropped; one whose id is not configured is dropped with an error.

#include "engine/ecs/SystemGroup.h"
#include "engine/scene/WeakRef.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Anim {
class AnimationCurve;
}
namespace Engine::Physics {
class Collider;
}
namespace Engine::Scene {
class GameObject;
}
namespace Orv::Core {
struct ProjectileData;
struct ProjectilesHolderConfig;
struct SharedData;
}
namespace Orv::Ecs {
template <typename T>
class SimpleObjectPool;
}

namespace Orv::Combat {

class ProjectileView;
struct ProjectileSpawnRequest;

class ProjectileSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem, public Engine::Ecs::IDestroySystem {
public:
    // Room the view pools start with; they keep every view they made, since a battle keeps hundreds in the air.
    static constexpr int PoolSize = 50;
    static constexpr float RotationSpeed = 1000.0f;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void Destroy(Engine::Ecs::SystemGroup& systems) override;

    using Pool = Orv::Ecs::SimpleObjectPool<ProjectileView>;

    // The touch callback of a flying projectile's view.
    void HandleProjectileCollision(const Engine::Ecs::PackedEntity& projectile, std::uint32_t targetMask,
                                   Engine::Physics::Collider& other);
    // Ends a flight; `touched` is the unit hit, or null for a miss or an arrival.
    void FinalizeProjectile(std::int32_t projectile, Engine::Physics::Collider* touched);

    // What placing a view needs of its spawn request (the request itself goes when the projectile is made).
    struct Launch {
        const Orv::Core::ProjectileData* Data = nullptr;
        glm::vec3 Position{0.0f};
        glm::vec3 TargetPosition{0.0f};
        float TargetSpreadRadius = 0.0f;
        glm::vec2 Scatter{0.0f};
    };
    // Puts the projectile in flight on its view, once the view has come from its pool.
    void PlaceOnView(std::int32_t projectile, ProjectileView& view, const Launch& launch, Pool& pool);

private:
    void Spawn();
    void Turn();
    void Arrive();
    void PlaceView(std::int32_t entity, const Launch& launch, const std::shared_ptr<Pool>& pool);

    // What every shot of one configured projectile shares, found once at start; the index of its data in
    // the configuration picks it, so a shot looks neither its pool nor its curve up by name.
    struct Kind {
        std::shared_ptr<Pool> Views;
        std::shared_ptr<const Engine::Anim::AnimationCurve> Curve;
    };

    std::shared_ptr<Engine::Ecs::World> _world;
    Orv::Core::SharedData* _sharedData = nullptr;
    const Orv::Core::ProjectilesHolderConfig* _config = nullptr;
    std::map<std::string, std::shared_ptr<Pool>, std::less<>> _pools;
    std::vector<Kind> _kinds;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _poolParent;
    Engine::Ecs::Filter* _spawnRequest = nullptr;
    Engine::Ecs::Filter* _destinationReachedFilter = nullptr;
    Engine::Ecs::Filter* _directionRotationFilter = nullptr;
    // Shared with the views' callbacks, which may outlive the system.
    std::shared_ptr<ProjectileSystem*> _self;
};

} // namespace Orv::Combat

#pragma once

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Orv::Combat {

// Ready-made instances of one particle-system template. An instance is idle (inactive, under the pool's
// "ParticlesPool_<name>" object) or out (active and playing, maybe under a parent); it comes back by itself
// when its particle system stops, through the ReturnToPool component every instance carries. Deactivating an
// instance does not count as a stop. At most the pool's maximum stay idle; the surplus that comes back is
// destroyed. An instance destroyed while idle is discarded and replaced by a new one when taken; one destroyed
// while out (with the parent it hung on) is forgotten and no longer counts as out. Main thread only.
class ParticlesPool {
public:
    // Makes the pool object and prewarms `prespawnAmount` instances.
    ParticlesPool(std::shared_ptr<Engine::Anim::ParticleSystem> particleTemplate, int prespawnAmount, int maxPoolSize);
    ~ParticlesPool();
    ParticlesPool(const ParticlesPool&) = delete;
    ParticlesPool& operator=(const ParticlesPool&) = delete;

    // Takes `prewarmAmount` instances one after another, each played at (1000, 1000, 1000), then returns
    // them all, so that many wait idle.
    void Prewarm(int prewarmAmount);
    // Takes an instance (new when none is idle), places it in world space and plays it; no limit applies.
    Engine::Anim::ParticleSystem* Spawn(const glm::vec3& position, const glm::quat& rotation);
    // The same, but nothing (null) while the maximum is out; with a parent the effect then moves with it.
    Engine::Anim::ParticleSystem* Spawn(Engine::Scene::Transform* parent, const glm::vec3& position,
                                        const glm::quat& rotation);

    // Instances out now (taken and not yet back, destroyed ones not counted).
    [[nodiscard]] int CountOut();
    [[nodiscard]] int CountIdle() const { return _pool->CountInactive(); }
    [[nodiscard]] int MaxAmount() const { return _maxAmount; }
    Engine::Scene::Transform* PoolTransform() const { return _poolTransform.Get(); }

private:
    using Ref = Engine::Scene::WeakRef<Engine::Anim::ParticleSystem>;
    friend class ReturnToPool;

    Engine::Anim::ParticleSystem* Take(const glm::vec3& position, const glm::quat& rotation);
    void Return(Engine::Anim::ParticleSystem& system);

    std::string _poolName;
    std::shared_ptr<Engine::Anim::ParticleSystem> _template;
    Engine::Scene::WeakRef<Engine::Scene::Transform> _poolTransform;
    std::unique_ptr<Engine::Scene::ObjectPool<Ref>> _pool;
    std::vector<Ref> _out;
    std::vector<Engine::Anim::ParticleSystem*> _prewarmed;
    int _maxAmount = 100;
    // Watched by the instances' return components, which may outlive the pool.
    std::shared_ptr<ParticlesPool*> _self;
};

} // namespace Orv::Combat

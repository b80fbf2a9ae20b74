#pragma once

// Resource drops: each amount of a drop request (DropResourceEvent, with the reason on its carrier) becomes
// a pile, a pooled particle view that bursts into amount / divider particles where the drop landed. After
// ReadyToCollectDelay the pile's particles feel the hero's magnet (a force field on the hero) and fly into
// the hero; every collected particle adds its share to a sum kept by resource and reason, and each run
// with a living hero ends by sending one resource change per sum (the economy applies it in the next
// frame). A completed wave widens the magnet for MagnetAllDuration seconds (one frame later, through
// AttractAllDropEvent); a second widening restarts the duration.
//
// Frames: a drop request is turned into piles in the first run that sees it; a pile's view arrives when its
// pool and mesh are loaded (a later frame the first time); particles are collected in the engine's particle
// update, outside the runs, and their sums are sent by the next run.
//
// Without a living hero a run does nothing: that frame's drop requests are lost with it, the sums wait.
// An amount of 0 or less makes no pile. A pile whose view cannot be made (unknown resource, no pile entry,
// a divider of 0 or less, a view that does not load) is logged and keeps only its DropComponent.
// The magnet's curves are configured over world distance and turned into the force field's own curves
// (over distance / range) once, at Init; the hero's field gets the normal magnet when first seen.

#include "battle/DropView.h"
#include "core/config/ResourceAmount.h"
#include "ecs/pools/SimpleObjectPool.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/async/Task.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/WeakRef.h"

#include <glm/vec3.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Render {
class Mesh;
}
namespace Orv::Core {
class ResourceDropConfig;
struct ResourcesConfig;
struct SharedData;
}

namespace Orv::Battle {

class DropSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    static constexpr char CacheKeySeparator = '/';
    static constexpr int PoolMaxSize = 25;
    static constexpr int PoolStartSize = 25;

    DropSystem();
    ~DropSystem() override;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    using Pool = Orv::Ecs::SimpleObjectPool<DropView>;
    using MeshPtr = std::shared_ptr<const Engine::Render::Mesh>;

    void CreatePiles(std::int32_t dropEvent);
    static Engine::Async::Task<void> SpawnPile(DropSystem* self, std::shared_ptr<bool> alive,
                                               std::shared_ptr<Engine::Ecs::World> world,
                                               Engine::Ecs::PackedEntity pile, Orv::Core::ResourceAmount amount,
                                               glm::vec3 position);
    Engine::Async::Task<MeshPtr> GetMesh(const std::string& resourceId, const std::string& address);
    void SetUpPile(std::int32_t pile, const Orv::Core::ResourceAmount& amount, DropView& view, Pool& pool,
                   MeshPtr mesh, glm::vec3 position);
    void OnParticleCollected(Engine::Ecs::PackedEntity pile);
    void ReleasePiles();
    void AttractAll();
    void TryReturnToNormal();
    void SetMagnet(const Engine::Anim::AnimationCurve& curve, float range);
    void SendSums();

    Engine::Ecs::World* _world = nullptr;
    std::shared_ptr<Engine::Ecs::World> _worldHandle;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _playerFilter = nullptr;
    Engine::Ecs::Filter* _playerAttractedAllFilter = nullptr;
    Engine::Ecs::Filter* _dropEventFilter = nullptr;
    Engine::Ecs::Filter* _attractAllFilter = nullptr;
    Engine::Ecs::Filter* _dropWithoutDelayFilter = nullptr;
    Engine::Ecs::Filter* _waveComplete = nullptr;
    std::shared_ptr<const Orv::Core::ResourceDropConfig> _dropConfig;
    std::shared_ptr<const Orv::Core::ResourcesConfig> _resourcesConfig;
    Engine::Anim::AnimationCurve _magnetCurve;
    Engine::Anim::AnimationCurve _magnetAllCurve;
    std::int32_t _playerEntity = -1;
    Engine::Ecs::PackedEntity _magnetSetUpFor;
    std::map<std::string, std::unique_ptr<Pool>> _dropPools;
    std::map<std::string, MeshPtr> _meshes;
    // Sums by "resource/reason", in first-use order; cleared (keeping their room) once sent.
    std::vector<std::pair<std::string, int>> _cashedResources;
    Engine::Scene::WeakRef<Engine::Scene::Transform> _poolParentTransform;
    std::shared_ptr<bool> _alive;
};

} // namespace Orv::Battle

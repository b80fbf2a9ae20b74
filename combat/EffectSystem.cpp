/*
 * Drains two kinds of request entity into one effect spawner: prewarms that fill pools, and
 * effects to play. Init picks the filters and builds the spawner from the shared services unless
 * the constructor was given one. Run then deletes each request it visits, served or not, so none
 * is handled twice.
 */
#include "combat/EffectSystem.h"

#include "combat/EffectsSpawner.h"
#include "combat/PrewarmEffectRequest.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "core/world/EffectRequest.h"
#include "ecs/time/DelayComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Core::EffectRequest;

// Defined here, where EffectsSpawner is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
EffectSystem::EffectSystem() = default;
EffectSystem::EffectSystem(std::unique_ptr<EffectsSpawner> spawner) : _effectSpawner(std::move(spawner)) {}
EffectSystem::~EffectSystem() = default;

void EffectSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    // A request holding DelayComponent stays out of this filter, and so stays alive, until that
    // component is gone.
    _effectFilter = &_world->GetFilter<Include<EffectRequest>, Exclude<Orv::Ecs::DelayComponent>>();
    _prewarmFilter = &_world->GetFilter<Include<PrewarmEffectRequest>>();
    const auto* shared = systems.GetShared<Orv::Core::SharedData>();
    if (!_effectSpawner && shared != nullptr && shared->ResourceManager != nullptr && shared->GlobalConfigStorage != nullptr &&
        shared->GlobalConfigStorage->EffectsConfig != nullptr) {
        _effectSpawner =
            std::make_unique<EffectsSpawner>(*shared->GlobalConfigStorage->EffectsConfig, *shared->ResourceManager);
    }
}

void EffectSystem::Run(SystemGroup&)
{
    auto& prewarms = _world->GetStore<PrewarmEffectRequest>();
    // Prewarms go first, so a pool asked for in this frame is requested before the same frame's
    // effects are spawned.
    for (const std::int32_t entity : *_prewarmFilter) {
        if (_effectSpawner) {
            const PrewarmEffectRequest& request = prewarms.Get(entity);
            _effectSpawner->InitPool(request.EffectPath, request.MaxAmount);
        }
        _world->DeleteEntity(entity);
    }
    auto& effects = _world->GetStore<EffectRequest>();
    for (const std::int32_t entity : *_effectFilter) {
        if (_effectSpawner) {
            // A reference into the store, so it is used up before the entity is deleted below.
            const EffectRequest& request = effects.Get(entity);
            if (request.EffectPath.empty()) {
                _effectSpawner->SpawnEffect(request.Type, request.Parent.Get(), request.Position, request.Rotation);
            } else {
                _effectSpawner->SpawnEffect(request.EffectPath, request.Parent.Get(), request.Position,
                                            request.Rotation);
            }
        }
        _world->DeleteEntity(entity);
    }
}

void EffectSystem::Destroy(SystemGroup&)
{
    // Without the needed services Init leaves the spawner null.
    if (_effectSpawner) {
        _effectSpawner->Cancel();
    }
}

} // namespace Orv::Combat

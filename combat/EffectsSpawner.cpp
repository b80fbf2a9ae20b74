/*
 * Plays particle effects from pools that coroutines fill in the background, with one map keyed by
 * effect type and one by address. Pools, configuration and loader sit in one shared State; each
 * load coroutine holds its own reference, so a template that arrives after the spawner is gone
 * still finds valid memory and stops at the Cancelled flag. Construction starts the typed loads,
 * while an address gets its pool through InitPool, called directly or by a SpawnEffect that finds
 * none. Spawning does not wait for a load: it plays from a pool that exists or drops the request.
 */
#include "combat/EffectsSpawner.h"

#include "core/services/IResourceManager.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace Orv::Combat {

using Engine::Anim::ParticleSystem;
using Orv::Core::EffectType;

EffectsSpawner::EffectsSpawner(const Orv::Core::EffectsConfig& effectsConfig,
                               Orv::Core::IResourceManager& resourceManager)
    : EffectsSpawner(effectsConfig, [&resourceManager](const std::string& address) {
          // The loader keeps this reference inside State, so the resource manager must stay alive
          // until Cancel, not just during construction.
          return resourceManager.LoadResourceAsync<ParticleSystem>(address);
      })
{
}

EffectsSpawner::EffectsSpawner(const Orv::Core::EffectsConfig& effectsConfig, TemplateLoader loader)
    : _state(std::make_shared<State>())
{
    // Config and loader are stored before LoadTypedPools starts because it reads both. The
    // configuration is copied, so the caller's object may go away afterwards.
    _state->Config = effectsConfig;
    _state->Loader = std::move(loader);
    Engine::Async::FireAndForget(LoadTypedPools(_state));
}

EffectsSpawner::~EffectsSpawner()
{
    Cancel();
}

void EffectsSpawner::Cancel()
{
    // Only new pools are stopped: the ones already made stay in State and can still play.
    _state->Cancelled = true;
}

std::unique_ptr<ParticlesPool> EffectsSpawner::MakePool(std::shared_ptr<ParticleSystem> particleTemplate,
                                                        int maxAmount)
{
    // A maximum of 10 starts with 5 instances; a maximum of 1 halves to 0 and is raised to 1.
    return std::make_unique<ParticlesPool>(std::move(particleTemplate), std::max(maxAmount / 2, 1), maxAmount);
}

Engine::Async::Task<void> EffectsSpawner::LoadTypedPools(std::shared_ptr<State> state)
{
    // The entries are walked by index: the state is only touched while it is not cancelled.
    for (std::size_t i = 0; !state->Cancelled && i < state->Config.Effects().size(); ++i) {
        // The copy lives in the coroutine frame, so the address passed by reference to the loader
        // stays valid across the wait.
        const Orv::Core::EffectData entry = state->Config.Effects()[i];
        // An entry without an address is passed over and, unlike a failed load, does not end the
        // list.
        if (!entry.Effect || entry.Effect->empty()) {
            continue;
        }
        std::shared_ptr<ParticleSystem> loaded;
        try {
            loaded = co_await state->Loader(*entry.Effect);
        } catch (const std::exception& error) {
            if (!state->Cancelled) {
                Engine::Core::Log::Error("[Effects]: the effect {0} ({1}) could not be loaded: {2}; the effects after it "
                                         "get no pool",
                                         static_cast<int>(entry.Type), *entry.Effect, error.what());
            }
            co_return;
        }
        // Cancel may have come during the wait, so the flag is read again before the pools are
        // touched.
        if (state->Cancelled) {
            co_return;
        }
        if (loaded == nullptr) {
            Engine::Core::Log::Error("[Effects]: the effect {0} ({1}) has no particle system; the effects after it "
                                     "get no pool",
                                     static_cast<int>(entry.Type), *entry.Effect);
            co_return;
        }
        if (state->TypedPools.contains(entry.Type)) {
            Engine::Core::Log::Error("[Effects]: the effect type {0} is listed twice (again for {1}); the effects "
                                     "after it get no pool",
                                     static_cast<int>(entry.Type), *entry.Effect);
            co_return;
        }
        state->TypedPools.emplace(entry.Type, MakePool(std::move(loaded), entry.MaxAmount));
    }
}

Engine::Async::Task<void> EffectsSpawner::LoadAddressPool(std::shared_ptr<State> state, std::string address,
                                                          int maxAmount)
{
    std::shared_ptr<ParticleSystem> loaded;
    // The exception is kept as text so that a throw and a null template share the cleanup below.
    std::string error;
    try {
        loaded = co_await state->Loader(address);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (state->Cancelled) {
        co_return;
    }
    // The mark goes on failure too, so a later request for this address tries the load again.
    state->Loading.erase(address);
    if (loaded == nullptr) {
        Engine::Core::Log::Error("[Effects]: the effect {0} could not be loaded: {1}", address,
                                 error.empty() ? "no particle system" : error);
        co_return;
    }
    if (!state->AddressPools.contains(address)) {
        state->AddressPools.emplace(address, MakePool(std::move(loaded), maxAmount));
    }
}

void EffectsSpawner::SpawnEffect(EffectType type, Engine::Scene::Transform* parent, const glm::vec3& position,
                                 const glm::quat& rotation)
{
    if (type == EffectType::None) {
        return;
    }
    if (ParticlesPool* pool = FindPool(type)) {
        static_cast<void>(pool->Spawn(parent, position, rotation));  // null when at its maximum: skipped
    }
}

void EffectsSpawner::SpawnEffect(std::string_view effectPath, Engine::Scene::Transform* parent,
                                 const glm::vec3& position, const glm::quat& rotation)
{
    if (effectPath.empty()) {
        return;
    }
    if (ParticlesPool* pool = FindPool(effectPath)) {
        static_cast<void>(pool->Spawn(parent, position, rotation));
        return;
    }
    // Requests made while the load is in flight also get here; InitPool ignores them.
    InitPool(effectPath, _state->Config.DefaultMaxAmount());
}

void EffectsSpawner::InitPool(std::string_view effectPath, int maxAmount)
{
    State& s = *_state;
    if (effectPath.empty() || s.Cancelled || FindPool(effectPath) != nullptr || s.Loading.contains(effectPath)) {
        return;
    }
    // Marked before the load starts: one that finishes at once erases the mark during the call,
    // and marking afterwards would leave the address blocked.
    s.Loading.emplace(effectPath);
    Engine::Async::FireAndForget(LoadAddressPool(_state, std::string(effectPath), maxAmount));
}

ParticlesPool* EffectsSpawner::FindPool(EffectType type) const
{
    const auto found = _state->TypedPools.find(type);
    return found != _state->TypedPools.end() ? found->second.get() : nullptr;
}

ParticlesPool* EffectsSpawner::FindPool(std::string_view effectPath) const
{
    const auto found = _state->AddressPools.find(effectPath);
    return found != _state->AddressPools.end() ? found->second.get() : nullptr;
}

} // namespace Orv::Combat

#pragma once

#include "combat/IEffectSpawner.h"
#include "combat/ParticlesPool.h"
#include "core/config/EffectsConfig.h"
#include "engine/async/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Orv::Core {
class IResourceManager;
}

namespace Orv::Combat {

// One particle pool per configured effect type and one per address. Construction starts loading the typed
// pools, one entry after another in list order (a type becomes playable once every earlier entry has
// loaded; an entry that fails to load, or a type listed twice, ends the loading there). A request for a type
// without a pool plays nothing; the first request for a new address plays nothing but starts that address's
// pool (DefaultMaxAmount), and later ones play. A pool of maximum m makes max(m / 2, 1) instances at once and
// plays at most m at a time; a request beyond that is skipped.
//
// Everything runs on the main thread, loads included (they resume in the frame pump), so no lock guards the
// pools. Cancel() (the effect system's destroy, with the world) makes every load still in flight end without
// touching anything; so does the spawner's destruction.
class EffectsSpawner final : public IEffectSpawner {
public:
    // The loader is asked for particle templates by address; tests give their own.
    using TemplateLoader =
        std::function<Engine::Async::Task<std::shared_ptr<Engine::Anim::ParticleSystem>>(const std::string& address)>;

    EffectsSpawner(const Orv::Core::EffectsConfig& effectsConfig, Orv::Core::IResourceManager& resourceManager);
    EffectsSpawner(const Orv::Core::EffectsConfig& effectsConfig, TemplateLoader loader);
    ~EffectsSpawner() override;
    EffectsSpawner(const EffectsSpawner&) = delete;
    EffectsSpawner& operator=(const EffectsSpawner&) = delete;

    void SpawnEffect(Orv::Core::EffectType type, Engine::Scene::Transform* parent, const glm::vec3& position,
                     const glm::quat& rotation) override;
    void SpawnEffect(std::string_view effectPath, Engine::Scene::Transform* parent, const glm::vec3& position,
                     const glm::quat& rotation) override;
    void InitPool(std::string_view effectPath, int maxAmount) override;

    void Cancel();
    // The pool of a type or an address, null while there is none.
    ParticlesPool* FindPool(Orv::Core::EffectType type) const;
    ParticlesPool* FindPool(std::string_view effectPath) const;

private:
    struct State {
        Orv::Core::EffectsConfig Config;
        TemplateLoader Loader;
        std::map<Orv::Core::EffectType, std::unique_ptr<ParticlesPool>> TypedPools;
        std::map<std::string, std::unique_ptr<ParticlesPool>, std::less<>> AddressPools;
        // Addresses whose load is in flight, so that a burst of first requests loads once.
        std::set<std::string, std::less<>> Loading;
        bool Cancelled = false;
    };

    static Engine::Async::Task<void> LoadTypedPools(std::shared_ptr<State> state);
    static Engine::Async::Task<void> LoadAddressPool(std::shared_ptr<State> state, std::string address, int maxAmount);
    static std::unique_ptr<ParticlesPool> MakePool(std::shared_ptr<Engine::Anim::ParticleSystem> particleTemplate,
                                                   int maxAmount);

    std::shared_ptr<State> _state;
};

} // namespace Orv::Combat

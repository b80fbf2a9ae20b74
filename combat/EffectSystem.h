#pragma once

#include "engine/ecs/SystemGroup.h"

#include <memory>

namespace Orv::Combat {

class EffectsSpawner;

// End section: serves the prewarm requests, then every EffectRequest whose delay is over (by address when
// EffectPath is set, else by type), and deletes them. An effect asked for earlier in a frame plays at the end
// of it. The spawner lives as long as the system; its destroy cancels the template loads still in flight, so
// nothing they bring back touches a finished battle. A world without a resource manager or an effects
// configuration plays nothing (requests are still deleted).
class EffectSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem,
                           public Engine::Ecs::IDestroySystem {
public:
    EffectSystem();
    // With a spawner of the caller's (tests); Init then makes none.
    explicit EffectSystem(std::unique_ptr<EffectsSpawner> spawner);
    ~EffectSystem() override;
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void Destroy(Engine::Ecs::SystemGroup& systems) override;

    EffectsSpawner* Spawner() const { return _effectSpawner.get(); }

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _effectFilter = nullptr;
    Engine::Ecs::Filter* _prewarmFilter = nullptr;
    std::unique_ptr<EffectsSpawner> _effectSpawner;
};

} // namespace Orv::Combat

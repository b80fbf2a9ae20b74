#pragma once

// The dexterous shot: a use plays the ability's clip and dashes the hero along its facing, to the first
// obstacle or the level's distance, at the speed that covers the full distance between the clip's
// start-moving and landing moments (a shortened dash lands early; moments with no time between them make
// the dash a single step). During the dash the hero's body layer does not collide with the configured
// layers. Independently of the dash, a fixed number of shots fire at even times from the start-moving
// moment on, each an attack from the ability on every visible candidate within the level's radius around
// the hero. The collisions come back when the dash arrives, when its owner dies or is gone, and when the
// battle ends with dashes still running; switches are counted, so overlapping dashes share them.

#include "hero/LayerCollisionSwitches.h"

#include "engine/ecs/SystemGroup.h"

#include <cstdint>
#include <vector>

namespace Orv::Hero {

class DexterousShotAbilitySystem final : public Engine::Ecs::IInitSystem,
                                         public Engine::Ecs::IRunSystem,
                                         public Engine::Ecs::IDestroySystem {
public:
    static constexpr const char* ShotParam = "Attack";

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void Destroy(Engine::Ecs::SystemGroup& systems) override;

    [[nodiscard]] const LayerCollisionSwitches& Switches() const { return _switches; }

private:
    void StartUse(std::int32_t ability);
    void Fire(std::int32_t ability);
    void EndDash(std::int32_t mover);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _uses = nullptr;
    Engine::Ecs::Filter* _shots = nullptr;
    Engine::Ecs::Filter* _arrived = nullptr;
    Engine::Ecs::Filter* _dashes = nullptr;
    LayerCollisionSwitches _switches;
    std::vector<std::int32_t> _due;
    std::vector<std::int32_t> _candidates;
};

} // namespace Orv::Hero

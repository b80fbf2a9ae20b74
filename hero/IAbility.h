#pragma once

#include "engine/ecs/World.h"

#include <cstdint>
#include <string>

namespace Orv::Hero {

class AimingView;

// An ability's configuration: read-only at run time; it builds and refreshes the ability's entity, which is
// where everything that happens to the ability in battle takes place.
class IAbility {
public:
    virtual ~IAbility() = default;
    virtual const std::string& Id() const = 0;
    // Address of the button sprite.
    virtual const std::string& Icon() const = 0;
    // Address of the aim-marker template; empty: used without aiming.
    virtual const std::string& AimingView() const = 0;
    // A new ability entity of the owner at that level.
    virtual std::int32_t CreateAbility(Engine::Ecs::World* world, std::int32_t owner, int level) const = 0;
    // Refreshes an existing ability entity for a new level.
    virtual void UpdateAbility(std::int32_t entity, Engine::Ecs::World* world, int level) const = 0;
    virtual bool HaveLevel(int level) const = 0;
    // Sizes an aim marker for the level (nothing without a record of it).
    virtual void SetupAimingView(Orv::Hero::AimingView& view, int level) const = 0;
};

} // namespace Orv::Hero

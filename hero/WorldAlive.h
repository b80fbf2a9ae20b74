#pragma once

#include "engine/ecs/World.h"

#include <memory>

namespace Orv::Hero {

// A flag that reads false once the world is destroyed: loads that finish in later frames test it before
// they touch the world they were started for.
class WorldAlive {
public:
    static std::shared_ptr<const bool> Of(Engine::Ecs::World* world) { return world->GetResource<Token>().Alive; }

private:
    struct Token {
        std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
        ~Token() { *Alive = false; }
    };
};

} // namespace Orv::Hero

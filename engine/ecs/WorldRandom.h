#pragma once

#include "engine/core/Random.h"

namespace Engine::Ecs {

// The world's own seeded generator, kept as a world resource (world.GetResource<WorldRandom>()). Every
// draw the systems of one world make comes from it, so a test that seeds it repeats a run exactly.
class WorldRandom final : public Engine::Core::Random {
public:
    using Random::Random;
};

} // namespace Engine::Ecs

#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Tutorial {

// Second of the battle's start section, so it initialises before the level does: at world initialisation
// it asks the tutorial manager for a first-start tutorial, then for the first level-start tutorial.
class StartTutorialSystem final : public Engine::Ecs::IInitSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
};

} // namespace Orv::Tutorial

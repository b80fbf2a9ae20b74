#pragma once

// Last of the enemy section: every buff start or end on an enemy makes the AI-activity rule run again for
// it, so a stun stops the enemy the frame after it lands and lets it go the frame after it ends. Entities
// without AI (the hero, towers) and force-stopped enemies are left alone.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

class BuffAiDisableSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void UpdateAiPause(std::int32_t entity);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _buffStartedEvent = nullptr;
    Engine::Ecs::Filter* _buffEndedEvent = nullptr;
};

} // namespace Orv::Combat

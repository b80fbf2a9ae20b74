#pragma once

#include "battle/IBattleSystems.h"

namespace Orv::Game {

// The battle world's system table: every group's systems in the order they act within a frame. A system
// that is still to come is simply absent; each one is added in its section, at its place.
class BattleSystems final : public Orv::Battle::IBattleSystems {
public:
    Orv::Tutorial::ITutorialLoop& AddTutorialLoop(Engine::Ecs::SystemGroup& tutorial) override;
    void AddTutorialSteps(Engine::Ecs::SystemGroup& tutorial,
                          std::vector<Orv::Tutorial::ITutorialStartWaiter*>& startWaiters) override;
    void AddSystems(Engine::Ecs::SystemGroup& update, Engine::Ecs::SystemGroup& late, Engine::Ecs::SystemGroup& fixed,
                    const Orv::Battle::BattleSystemsArguments& arguments) override;
};

} // namespace Orv::Game

#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

// Health section, after the damage pipeline and before the health bars: serves every HealthRestoreRequest in
// order and deletes it. A live target with health and without DeadComponent gets min(Value + amount,
// MaxValue) (no lower bound: a negative amount lowers health and never asks for a death), a
// HealthChangedRequest for the same frame's bars and, when it has one, its healing effect at its transform.
// Requests for dead, deleted or healthless targets change nothing.
class HealthRestoreSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _healthFilter = nullptr;
};

} // namespace Orv::Combat

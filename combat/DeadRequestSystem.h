#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

// First system of the end section: makes each DeadRequest real at the end of the frame that filed it. A live
// target gets DeadComponent (DeathSource: the request's Source while it lives, else empty), so the later
// systems of the section already skip it, and OnDeathEvent{LastPosition, KillOwner} is sent to it, seen next
// frame. A target that is already dead (a kill-all and a lethal hit in one frame) keeps its one death, and a
// deleted target changes nothing. The request entity is deleted in every case.
class DeadRequestSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _deadRequest = nullptr;
};

} // namespace Orv::Combat

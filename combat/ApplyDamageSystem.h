#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
class FloatingTextConfig;
}

namespace Orv::Combat {

// Last step of the damage pipeline (see AttackSystem for the frame table). A hit on a dead reference ends
// with the frame; one on a target without health, undead (UndeadComponent or UndeadBuffComponent) or already
// at zero is dropped at once with its entity, with no feedback, text or bar refresh. Otherwise health falls
// by the damage; at zero or below a target that is neither dead already nor in the tutorial's no-death state
// is set to exactly 0 and a DeadRequest is filed (Source: the live CritEntity, Owner: the hit's side), so a
// second lethal hit in the same frame finds 0 and is dropped. Every hit that lowered health plays the target's
// hit feedback, asks for a floating text over its anchor (the hero's style when the target is the hero, else
// the critical or normal outgoing style) showing the full damage, and files a HealthChangedRequest.
class ApplyDamageSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _damageFilter = nullptr;
    // Null when the world's shared data has no floating-text configuration: no texts are asked for.
    const Orv::Core::FloatingTextConfig* _floatingTexts = nullptr;
};

} // namespace Orv::Combat

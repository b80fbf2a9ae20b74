/*
 * Translates attack events into animator triggers, using hashes that Init computes once. Run sets
 * the start triggers first and the stop triggers second, and skips entities whose animator is
 * gone.
 */
#include "combat/AnimationAttackSystem.h"

#include "combat/ConeAttackTypeComponent.h"
#include "combat/OnAttackInitEvent.h"
#include "ecs/links/AnimatorComponent.h"
#include "engine/anim/Animator.h"
#include "hero/EndAttackEvent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::AnimatorComponent;

void AnimationAttackSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _onAttackFilter = &_world->GetFilter<Include<OnAttackInitEvent, AnimatorComponent>>();
    // ConeAttackTypeComponent in the filter is what limits the stop trigger to cone fighters; an
    // EndAttackEvent on another entity matches nothing here.
    _onAttackEndedFilter = &_world->GetFilter<Include<Orv::Hero::EndAttackEvent, AnimatorComponent, ConeAttackTypeComponent>>();
    _attack = Engine::Anim::Animator::StringToHash("Attack");
    _stopAttack = Engine::Anim::Animator::StringToHash("StopAttack");
}

void AnimationAttackSystem::Run(SystemGroup&)
{
    auto& animators = _world->GetStore<AnimatorComponent>();
    for (const auto entity : *_onAttackFilter) {
        if (auto* animator = animators.Get(entity).Animator.Get(); animator != nullptr) {
            animator->SetTrigger(_attack);
        }
    }
    // An entity that matches both filters in one run gets both triggers, the start one set first.
    for (const auto entity : *_onAttackEndedFilter) {
        if (auto* animator = animators.Get(entity).Animator.Get(); animator != nullptr) {
            animator->SetTrigger(_stopAttack);
        }
    }
}

} // namespace Orv::Combat

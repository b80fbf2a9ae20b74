/*
 * Moves heroes in and out of aiming by consuming request components. A start request sits on the
 * ability entity and leads through its owner link to the hero, whose AimingState then remembers
 * the ability; a cancel request leads back from that state to the marker to hide. Starts are
 * served first, so a start and a cancel in the same run leave no hero aiming.
 */
#include "hero/AbilityAimingSystem.h"

#include "hero/AbilityComponent.h"
#include "hero/AimingRequest.h"
#include "hero/AimingState.h"
#include "hero/AimingViewComponent.h"
#include "hero/CancelAimingRequest.h"

#include "ecs/links/AnimatorComponent.h"
#include "ecs/utils/AnimatorHelper.h"
#include "engine/ecs/World.h"

namespace Orv::Hero {

using namespace Engine::Ecs;

void AbilityAimingSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _aimingRequests = &_world->GetFilter<Include<AimingRequest, AbilityComponent>>();
    _cancelRequests = &_world->GetFilter<Include<CancelAimingRequest>>();
    _aimingHeroes = &_world->GetFilter<Include<AimingState>>();
}

void AbilityAimingSystem::Run(SystemGroup&)
{
    auto& views = _world->GetStore<AimingViewComponent>();
    auto& states = _world->GetStore<AimingState>();
    for (const std::int32_t ability : *_aimingRequests) {
        // The marker is optional: an ability without one still puts its owner into the aiming
        // state.
        if (auto* view = views.TryGet(ability); view != nullptr && view->View) {
            view->View->Show();
        }
        std::int32_t owner = NoEntity;
        if (_world->GetStore<AbilityComponent>().Get(ability).Owner.Unpack(_world, owner)) {
            // Aiming with another ability switches to this one; the earlier marker stays shown until the
            // panel's release hides it.
            (states.Has(owner) ? states.Get(owner) : states.Add(owner)).Ability = _world->Pack(ability);
            // The animator's moving flag is cleared so that the hero does not keep playing the
            // walk while aiming.
            if (auto* animator = _world->GetStore<Orv::Ecs::AnimatorComponent>().TryGet(owner);
                animator != nullptr && animator->Animator) {
                animator->Animator->SetBool(Orv::Ecs::AnimatorHelper::MovingHash, false);
            }
        }
        // The request is dropped even when the owner no longer exists, so it is not served again
        // next run.
        _world->GetStore<AimingRequest>().Remove(ability);
    }
    for (const std::int32_t request : *_cancelRequests) {
        // A cancel names no hero and ends aiming for all of them; a second cancel in the same run
        // finds none left.
        for (const std::int32_t hero : *_aimingHeroes) {
            std::int32_t ability = NoEntity;
            // If the ability was deleted meanwhile there is no marker to hide, but the hero's
            // state must still go.
            if (states.Get(hero).Ability.Unpack(_world, ability)) {
                if (auto* view = views.TryGet(ability); view != nullptr && view->View) {
                    view->View->Hide();
                }
            }
            states.Remove(hero);
        }
        _world->GetStore<CancelAimingRequest>().Remove(request);
    }
}

} // namespace Orv::Hero

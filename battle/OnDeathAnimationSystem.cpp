/*
 * Reacts to entities that carry a death event: it triggers the death animation, moves the view off
 * the ray-cast layers and decides when the entity goes. Init builds two filters, split by whether
 * a view component is present, and Run works through both. Both filters leave out entities that
 * already have a dispose request, so a second one is not added.
 */
#include "battle/OnDeathAnimationSystem.h"

#include "battle/DisposeAfterDeathTimeComponent.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::DisposeRequest;

void OnDeathAnimationSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _deadFilter = &_world->GetFilter<
        Include<Orv::Ecs::OnDeathEvent, Orv::Ecs::AnimatorComponent, Orv::Ecs::DeadComponent, Orv::Ecs::ViewComponent>,
        Exclude<DisposeRequest>>();
    // Requiring AiBehaviourComponent here means that a dead entity without a view and without AI
    // gets no dispose request from this system.
    _deadWithoutViewFilter =
        &_world->GetFilter<Include<Orv::Ecs::OnDeathEvent, Orv::Ecs::DeadComponent, Orv::Ecs::AiBehaviourComponent>,
                           Exclude<Orv::Ecs::ViewComponent, DisposeRequest>>();
    _death = Engine::Anim::Animator::StringToHash("Death");
}

void OnDeathAnimationSystem::Run(SystemGroup&)
{
    for (const auto entity : *_deadFilter) {
        PlayDeathAnim(entity);
    }
    // Died before its view arrived: nothing to animate, but the wave must not wait for it.
    for (const auto entity : *_deadWithoutViewFilter) {
        _world->GetStore<DisposeRequest>().Add(entity);
    }
}

void OnDeathAnimationSystem::PlayDeathAnim(std::int32_t entity)
{
    // The animator and the view are tested separately because either reference may be empty while
    // its component is still there; the disposal below does not depend on them.
    if (auto* animator = _world->GetStore<Orv::Ecs::AnimatorComponent>().Get(entity).Animator.Get()) {
        animator->SetTrigger(_death);
    }
    if (auto* view = _world->GetStore<Orv::Ecs::ViewComponent>().Get(entity).View.Get()) {
        view->GetGameObject().SetLayer(Engine::Scene::Layers::IgnoreRaycast);
    }
    auto& disposeTimes = _world->GetStore<DisposeAfterDeathTimeComponent>();
    if (disposeTimes.Has(entity)) {
        // The wait lives on an entity of its own: with a Time of 1.5, a new timer entity gets
        // TimeLeft 1.5 and the request on the dead entity points to that timer through
        // DelayEntity.
        const auto timer = _world->NewEntity();
        _world->GetStore<Orv::Ecs::DelayComponent>().Add(timer).TimeLeft = disposeTimes.Get(entity).Time;
        _world->GetStore<DisposeRequest>().Add(entity).DelayEntity = _world->Pack(timer);
    } else if (_world->GetStore<Orv::Ecs::AiBehaviourComponent>().Has(entity)) {
        // A death clip without its dispose moment would keep the enemy, and its wave, forever.
        _world->GetStore<DisposeRequest>().Add(entity);
    }
}

} // namespace Orv::Battle

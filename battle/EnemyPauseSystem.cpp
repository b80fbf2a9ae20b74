/*
 * Turns pause and resume events into a stop or restart of the enemies that have both an animator
 * and navigation. Run passes the wanted state to PauseEnemies, which sets the animator speed and
 * the AiStoppedByPause marker, then calls AiHelper.
 */
#include "battle/EnemyPauseSystem.h"

#include "battle/AiHelper.h"
#include "battle/AiStoppedByPause.h"
#include "battle/EnemyComponent.h"
#include "battle/NavigationComponent.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/time/PauseEvent.h"
#include "ecs/time/UnPauseEvent.h"

namespace Orv::Battle {

using namespace Engine::Ecs;

void EnemyPauseSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _pauseEvent = &_world->GetFilter<Include<Orv::Ecs::PauseEvent>>();
    _unpauseEvent = &_world->GetFilter<Include<Orv::Ecs::UnPauseEvent>>();
    _enemyFilter = &_world->GetFilter<Include<EnemyComponent, Orv::Ecs::AnimatorComponent, NavigationComponent>>();
}

void EnemyPauseSystem::Run(SystemGroup&)
{
    // Resume is handled before pause, so with both events the pause is applied last and stands.
    if (!_unpauseEvent->IsEmpty()) {
        PauseEnemies(false);
    }
    if (!_pauseEvent->IsEmpty()) {
        PauseEnemies(true);
    }
}

void EnemyPauseSystem::PauseEnemies(bool value)
{
    auto& animators = _world->GetStore<Orv::Ecs::AnimatorComponent>();
    auto& stopped = _world->GetStore<AiStoppedByPause>();
    for (const auto enemy : *_enemyFilter) {
        if (auto* animator = animators.Get(enemy).Animator.Get(); animator != nullptr) {
            animator->Speed = value ? 0.0F : 1.0F;
        }
        // The Has checks let the same state be applied twice without adding or removing the marker
        // twice.
        if (value && !stopped.Has(enemy)) {
            stopped.Add(enemy);
        } else if (!value && stopped.Has(enemy)) {
            stopped.Remove(enemy);
        }
        // Called after the marker has changed, so the update works from the new state.
        AiHelper::UpdateAiActivity(_world, enemy);
    }
}

} // namespace Orv::Battle

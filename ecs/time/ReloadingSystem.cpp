/*
 * Runs cooldowns down by scaled frame time, removes those that reach zero and sends their entity
 * ReloadedEvent, then passes the times to the entity's view if it has one. The countdown comes
 * before the check in each run, and neither happens while a pause flag exists.
 */
#include "ecs/time/ReloadingSystem.h"

#include "ecs/EcsExtensions.h"
#include "ecs/time/PauseComponent.h"
#include "ecs/time/ReloadedEvent.h"
#include "ecs/time/ReloadingViewComponent.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void ReloadingSystem::OnInit()
{
    _reloadingFilter = &_world->GetFilter<Include<ReloadingComponent>>(512);
    _pause = &_world->GetFilter<Include<PauseComponent>>(512);
    _reloadings = &_world->GetStore<ReloadingComponent>();
}

void ReloadingSystem::OnTimeChanged(float dT, float, bool paused)
{
    if (paused) {
        return;
    }
    for (const std::int32_t entity : *_reloadingFilter) {
        _reloadings->Get(entity).TimeRemains -= dT;
    }
}

void ReloadingSystem::OnRun()
{
    if (!_pause->IsEmpty()) {
        return;
    }
    auto& views = _world->GetStore<ReloadingViewComponent>();
    for (const std::int32_t entity : *_reloadingFilter) {
        // Taken as a copy, because the component may be removed below while the view still needs
        // its final times.
        const ReloadingComponent reloading = _reloadings->Get(entity);
        // Zero already counts as finished, unlike a lifetime, which has to fall below it.
        if (reloading.TimeRemains <= 0.0f) {
            _reloadings->Remove(entity);
            EcsExtensions::SendEvent<ReloadedEvent>(_world, entity);
        }
        if (views.Has(entity)) {
            ReloadingView* view = views.Get(entity).View.Get();
            if (view != nullptr) {
                view->SetProgress(reloading.TotalTime, reloading.TimeRemains);
                // The run that ends the cooldown also reaches this line, and that is what switches
                // the view off.
                view->SetReloadingActive(reloading.TimeRemains > 0.0f);
            }
        }
    }
}

} // namespace Orv::Ecs

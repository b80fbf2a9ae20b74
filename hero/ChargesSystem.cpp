/*
 * Moves charges between 0 and the maximum by counting two kinds of event on ability entities. Run
 * handles ended reloads before uses, so a charge that comes back can be spent by a use seen in the
 * same pass. Both loops change the amount first, then go through StartReload and RefreshView, so
 * the display shows the new amount.
 */
#include "hero/ChargesSystem.h"

#include "hero/AbilityUIComponent.h"
#include "hero/ChargesComponent.h"
#include "hero/ChargesViewComponent.h"
#include "hero/UseAbilityEvent.h"

#include "ecs/time/ReloadTimeComponent.h"
#include "ecs/time/ReloadedEvent.h"
#include "ecs/time/ReloadingComponent.h"
#include "ecs/time/ReloadingViewComponent.h"
#include "engine/ecs/World.h"

#include <string>

namespace Orv::Hero {

using namespace Engine::Ecs;

void ChargesSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _reloaded = &_world->GetFilter<Include<ChargesComponent, Orv::Ecs::ReloadedEvent>>();
    _used = &_world->GetFilter<Include<UseAbilityEvent, ChargesComponent>>();
}

void ChargesSystem::StartReload(std::int32_t entity)
{
    auto& reloading = _world->GetStore<Orv::Ecs::ReloadingComponent>();
    const auto* time = _world->GetStore<Orv::Ecs::ReloadTimeComponent>().TryGet(entity);
    // A running reload keeps its progress. With 3 of 3 charges, two quick uses leave 1 and one
    // reload running; its end gives 2 and starts the next, whose end gives 3 and starts none. That
    // chain needs ReloadingComponent to be gone by the time ReloadedEvent is seen.
    if (reloading.Has(entity) || time == nullptr) {
        return;
    }
    reloading.Add(entity) = Orv::Ecs::ReloadingComponent{time->ReloadTime, time->ReloadTime};
}

void ChargesSystem::Run(SystemGroup&)
{
    auto& charges = _world->GetStore<ChargesComponent>();
    for (const std::int32_t entity : *_reloaded) {
        auto& amount = charges.Get(entity);
        if (amount.CurrentAmount < amount.MaxAmount) {
            ++amount.CurrentAmount;
            if (amount.CurrentAmount < amount.MaxAmount) {
                StartReload(entity);
            }
        }
        const ChargesComponent now = charges.Get(entity);
        RefreshView(entity, now.CurrentAmount, now.MaxAmount);
    }
    for (const std::int32_t entity : *_used) {
        auto& amount = charges.Get(entity);
        if (amount.CurrentAmount <= 0) {
            continue;
        }
        --amount.CurrentAmount;
        const ChargesComponent now = amount;
        StartReload(entity);
        RefreshView(entity, now.CurrentAmount, now.MaxAmount);
    }
}

void ChargesSystem::RefreshView(std::int32_t entity, int amount, int maximum)
{
    if (auto* view = _world->GetStore<ChargesViewComponent>().TryGet(entity)) {
        if (auto* text = view->View.Get()) {
            text->SetText(std::to_string(amount));
        }
        if (auto* button = view->Button.Get()) {
            button->SetEnable(amount > 0);
        }
    }
    if (maximum <= 1) {
        return;
    }
    auto* ui = _world->GetStore<AbilityUIComponent>().TryGet(entity);
    auto* reload = _world->GetStore<Orv::Ecs::ReloadingViewComponent>().TryGet(entity);
    if (ui == nullptr || ui->View == nullptr || reload == nullptr) {
        return;
    }
    // The display being left is set before the switch, because after Reset this component no
    // longer points at it.
    if (auto* bound = reload->View.Get()) {
        bound->SetProgress(1.0f, 0.0f);
    }
    // With no charge left the reload fills the main display, otherwise the charges display.
    reload->View.Reset(amount <= 0 ? ui->View->mainProgress.Get() : ui->View->chargesProgress.Get());
}

} // namespace Orv::Hero

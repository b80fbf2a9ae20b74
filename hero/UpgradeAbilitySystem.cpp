/*
 * Serves upgrade events on ability entities: works out the new level, checks and pays for it,
 * applies it through the ability's config and then brings the button and the aiming view into
 * line. A refused upgrade leaves the loop before anything is changed. Payment is the last check,
 * so nothing is spent on a level that does not exist.
 */
#include "hero/UpgradeAbilitySystem.h"

#include "hero/AbilitiesHolder.h"
#include "hero/AbilityComponent.h"
#include "hero/AbilityUIComponent.h"
#include "hero/AimingViewComponent.h"
#include "hero/ChargesComponent.h"
#include "hero/LevelComponent.h"

#include "buildings/UpgradeEvent.h"
#include "core/config/Content.h"
#include "core/profiles/AddContentEvent.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/PriceComponent.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/shared/IdComponent.h"
#include "ecs/time/ReloadingViewComponent.h"
#include "engine/core/Log.h"

#include <string>

namespace Orv::Hero {

using namespace Engine::Ecs;

void UpgradeAbilitySystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _upgrades = &_world->GetFilter<Include<Orv::Buildings::UpgradeEvent, AbilityComponent, Orv::Ecs::IdComponent, LevelComponent>>();
}

void UpgradeAbilitySystem::Run(SystemGroup&)
{
    for (const std::int32_t entity : *_upgrades) {
        const std::string id = _world->GetStore<Orv::Ecs::IdComponent>().Get(entity).Id;
        const auto upgrade = _world->GetStore<Orv::Buildings::UpgradeEvent>().Get(entity);
        // A reset goes to level 0, whatever the level was; otherwise it is one step up, such as 2
        // to 3.
        const int level = upgrade.ResetLevel ? 0 : _world->GetStore<LevelComponent>().Get(entity).Value + 1;
        const IAbility* config = _sharedData != nullptr ? AbilitiesHolder::Of(_world, *_sharedData).GetConfig(id) : nullptr;
        if (config == nullptr) {
            Engine::Core::Log::Error("[UpgradeAbilitySystem]: no configured ability '{}' to upgrade", id);
            continue;
        }
        // Ends the climb at the last configured level. A reset skips the test, since level 0 is
        // the locked state.
        if (!upgrade.ResetLevel && !config->HaveLevel(level)) {
            continue;
        }
        // Paid through TryPay: a level that cannot be paid for is not reached.
        if (!upgrade.IsFree) {
            // An entity without a price component is upgraded without payment.
            if (const auto* price = _world->GetStore<Orv::Core::PriceComponent>().TryGet(entity);
                price != nullptr && !Orv::Core::MetaExtensions::TryPay(_world, price->Price)) {
                continue;
            }
        }
        // Only a reached level is announced as content; a reset to 0 sends nothing.
        if (level > 0) {
            auto content = std::make_shared<Orv::Core::AbilityContent>();
            content->Id = id;
            content->Level = level;
            Orv::Ecs::EcsExtensions::SendEvent(_world, Orv::Core::AddContentEvent{content});
        }
        // Applied before the refresh, which reads the charges the entity holds after the update.
        config->UpdateAbility(entity, _world, level);
        RefreshButton(entity, upgrade.ResetLevel, level);
        if (auto* marker = _world->GetStore<AimingViewComponent>().TryGet(entity); marker != nullptr && marker->View) {
            config->SetupAimingView(*marker->View, level);
        }
    }
}

// Shows the new level on the ability's button, and does nothing when the entity has no live view.
void UpgradeAbilitySystem::RefreshButton(std::int32_t entity, bool reset, int level)
{
    auto* ui = _world->GetStore<AbilityUIComponent>().TryGet(entity);
    UIAbilityView* view = ui != nullptr ? ui->View.Get() : nullptr;
    if (view == nullptr) {
        return;
    }
    if (!reset) {
        if (const auto* charges = _world->GetStore<ChargesComponent>().TryGet(entity)) {
            if (auto* text = view->charges.Get()) {
                text->SetText(std::to_string(charges->CurrentAmount));
            }
            // A count is worth showing only when more than one charge can be held.
            ShowPart(view->chargesHolder, charges->MaxAmount > 1);
            if (auto* reload = _world->GetStore<Orv::Ecs::ReloadingViewComponent>().TryGet(entity)) {
                // With 2 of 3 charges the ability is still usable, so the reload shows on the
                // charge display. With 0 of 3, or with a single charge at most, it shows on the
                // main one.
                reload->View = charges->CurrentAmount > 0 && charges->MaxAmount > 1 ? view->chargesProgress : view->mainProgress;
            }
        }
    }
    ShowPart(view->lockedImage, level == 0);
    view->SetLevel(level);
    // Level 1 is the step out of the locked state, so the press area is switched on there.
    if (level == 1) {
        if (auto* button = view->aimingButton.Get()) {
            button->SetEnable(true);
        }
    }
    ShowPart(view->icon, level > 0);
}

} // namespace Orv::Hero

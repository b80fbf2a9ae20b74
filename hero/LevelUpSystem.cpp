/*
 * Raises the hero's level when its experience counter reaches the next bound. Run first ties the
 * experience bar to the counter through Bind, then goes through the resource change events and
 * calls LevelUp for those that cross the bound. LevelUp writes the new level and bounds, and from
 * them refreshes the bar, the hero's parameters, the effect and the reward. The LevelViewComponent
 * that Bind puts on the counter links the two halves: without it the events are passed over.
 */
#include "hero/LevelUpSystem.h"

#include "hero/ExperienceComponent.h"
#include "hero/ExperienceView.h"
#include "hero/LevelComponent.h"
#include "hero/LevelViewComponent.h"
#include "hero/PlayerComponent.h"
#include "hero/WorldExtension.h"

#include "combat/HealthBarViewComponent.h"
#include "combat/HealthViewLinkComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/OnResourceChangedEvent.h"
#include "core/profiles/ResourceComponent.h"
#include "core/profiles/ResourceViewComponent.h"
#include "core/services/SharedData.h"
#include "ecs/links/TransformComponent.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "ui/HealthBarView.h"

#include <string>

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Core::CharacterConfig;

void LevelUpSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _playerFilter = &_world->GetFilter<Include<PlayerComponent, LevelComponent, ExperienceComponent,
                                               Orv::Combat::HealthViewLinkComponent, Orv::Ecs::TransformComponent>>();
    _lvlViewFilter = &_world->GetFilter<Include<LevelViewComponent>>();
    _resourceUpdatedEvent = &_world->GetFilter<Include<Orv::Core::OnResourceChangedEvent>>(64);
}

// Finds the configuration of the profile's current character. An id that is not configured, or an
// empty one with no entry, falls back to the first character; null comes back only when the
// configuration is absent or holds no characters.
const CharacterConfig* LevelUpSystem::Character()
{
    if (_sharedData == nullptr || _sharedData->GlobalConfigStorage == nullptr ||
        _sharedData->GlobalConfigStorage->CharacterHolderConfig == nullptr) {
        return nullptr;
    }
    const auto& holder = *_sharedData->GlobalConfigStorage->CharacterHolderConfig;
    std::string id;
    if (_sharedData->MetaProfileManager != nullptr && _sharedData->MetaProfileManager->Data() != nullptr) {
        id = _sharedData->MetaProfileManager->Data()->CurrentCharacterId.value_or("");
    }
    if (const auto character = holder.GetData(id)) {
        return character.get();
    }
    // The flag keeps a lasting fault from being logged again at each later call.
    if (!_reportedCharacter) {
        _reportedCharacter = true;
        Engine::Core::Log::Error("[LevelUpSystem]: the current character '{}' is not configured; the first "
                                 "character's levels are used",
                                 id);
    }
    return holder.Datas().empty() ? nullptr : holder.Datas().front().get();
}

void LevelUpSystem::Run(SystemGroup&)
{
    const std::int32_t hero = _playerFilter->First();
    if (hero == NoEntity) {
        return;
    }
    // Binding is tried on every run until it succeeds, because the health bar or the counter may
    // appear later than the hero. It comes before the events, so a counter bound now has its
    // events handled in the same run.
    if (_lvlViewFilter->IsEmpty()) {
        Bind(hero);
    }
    auto& events = _world->GetStore<Orv::Core::OnResourceChangedEvent>();
    auto& views = _world->GetStore<LevelViewComponent>();
    for (const std::int32_t event : *_resourceUpdatedEvent) {
        std::int32_t counter = NoEntity;
        // Counters of other resources carry no LevelViewComponent, so their changes stop here, as
        // do events whose counter entity is gone.
        if (!events.Get(event).ResourceLogicEntity.Unpack(_world, counter) || !views.Has(counter)) {
            continue;
        }
        const auto* resource = _world->GetStore<Orv::Core::ResourceComponent>().TryGet(counter);
        if (resource == nullptr) {
            continue;
        }
        const std::int32_t exp = resource->Value;
        const auto& bounds = _world->GetStore<ExperienceComponent>().Get(hero);
        // Reaching the bound is enough: with bounds of 100 and 250, an amount of 249 is passed
        // over and 250 levels up. Bounds that are equal mean there is no further level. They are
        // read anew for each event, so a second event in the same run is held against the bounds
        // LevelUp has just written.
        if (exp < bounds.NextLevelExp || bounds.MinExp >= bounds.NextLevelExp) {
            continue;
        }
        LevelUp(hero, exp);
    }
}

// Links the experience bar inside the hero's health bar to the counter. Each early return leaves
// the counter unmarked, so the next run tries again.
void LevelUpSystem::Bind(std::int32_t hero)
{
    std::int32_t bar = NoEntity;
    if (!_world->GetStore<Orv::Combat::HealthViewLinkComponent>().Get(hero).UiEntity.Unpack(_world, bar)) {
        return;
    }
    const auto* barView = _world->GetStore<Orv::Combat::HealthBarViewComponent>().TryGet(bar);
    auto* healthBar = barView != nullptr ? barView->HealthBarView.Get() : nullptr;
    if (healthBar == nullptr) {
        return;
    }
    // The search starts at the health bar's own object, since the experience bar is one of its
    // parts.
    auto* view = healthBar->GetGameObject().GetComponentInChildren<ExperienceView>(true);
    if (view == nullptr || _sharedData == nullptr || _sharedData->GlobalConfigStorage == nullptr ||
        _sharedData->GlobalConfigStorage->CharacterHolderConfig == nullptr) {
        return;
    }
    const std::int32_t counter = Orv::Core::MetaExtensions::GetResourceEntity(
        _world, _sharedData->GlobalConfigStorage->CharacterHolderConfig->ResourceForLevels());
    if (counter == -1) {
        return;
    }
    // A counter carries one view; the experience bar takes the place of any other (the HUD shows no experience).
    auto& views = _world->GetStore<Orv::Core::ResourceViewComponent>();
    (views.Has(counter) ? views.Get(counter) : views.Add(counter)).View.Reset(view);
    const auto& bounds = _world->GetStore<ExperienceComponent>().Get(hero);
    // The range is set before the value, because the fill is worked out within it.
    view->SetupLevel(_world->GetStore<LevelComponent>().Get(hero).Value, bounds.MinExp, bounds.NextLevelExp);
    view->SetValue(_world->GetStore<Orv::Core::ResourceComponent>().Get(counter).Value);
    // The mark goes on last: once it exists the view filter is no longer empty, and Run stops
    // calling Bind.
    _world->GetStore<LevelViewComponent>().Add(counter).View.Reset(view);
}

// The level is looked up from the whole amount of experience rather than raised by one, so a large
// gain can pass several levels in one call.
void LevelUpSystem::LevelUp(std::int32_t hero, std::int32_t exp)
{
    const CharacterConfig* character = Character();
    const auto* entry = character != nullptr ? character->GetLevelDataByExp(exp) : nullptr;
    auto& level = _world->GetStore<LevelComponent>().Get(hero);
    // An unchanged level ends the call here, so the effect is not replayed and the reward is not
    // sent twice.
    if (entry == nullptr || level.Value == entry->Level()) {
        return;
    }
    level.Value = entry->Level();
    auto& bounds = _world->GetStore<ExperienceComponent>().Get(hero);
    bounds.MinExp = entry->ExpForLevel();
    bounds.NextLevelExp = character->GetLevel(entry->Level() + 1)->ExpForLevel();
    // The bar gets its new range here but no new value, as SetValue is not called. A view that has
    // been destroyed is skipped, and the hero still levels up.
    for (const std::int32_t counter : *_lvlViewFilter) {
        if (auto* view = _world->GetStore<LevelViewComponent>().Get(counter).View.Get()) {
            view->OnLevelUp();
            view->SetupLevel(level.Value, bounds.MinExp, bounds.NextLevelExp);
        }
    }
    WorldExtension::UpdateCharacterParams(_world, hero, *entry, character->CritForLevelContant);
    // The effect needs a place to play at, so a hero whose transform is gone levels up without it.
    if (auto* transform = _world->GetStore<Orv::Ecs::TransformComponent>().Get(hero).Transform.Get()) {
        WorldExtension::PlayParticleEffect(_world, Orv::Core::EffectType::PlayerLevelUp, *transform);
    }
    // A level may have no reward. Its amounts go out as change events rather than being written to
    // the counters here.
    if (const auto& reward = entry->Reward()) {
        for (const auto& amount : *reward) {
            Orv::Core::MetaExtensions::SendResourceChangeEvent(_world, amount.ResourceId, amount.Amount,
                                                               "character_level_up");
        }
    }
}

} // namespace Orv::Hero

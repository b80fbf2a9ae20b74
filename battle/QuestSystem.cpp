/*
 * Creates the level quest's entity, tests its conditions on request and completes the level once
 * they hold. Control passes through components and events: a successful test adds
 * ConditionPassedComponent and sends QuestStateUpdateEvent, and the completion step waits for an
 * entity that carries both. The battle profile's list of quest ids keeps a saved quest from being
 * passed twice, and a member flag keeps the completion to one run.
 */
#include "battle/QuestSystem.h"

#include "battle/OnLevelCompletedEvent.h"
#include "battle/QuestCheckEvent.h"
#include "battle/QuestComponent.h"
#include "battle/QuestStateUpdateEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/ConditionChecker.h"
#include "core/profiles/ConditionComponent.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/profiles/SavePlayerProfileEvent.h"
#include "core/services/SharedData.h"
#include "core/world/ConditionPassedComponent.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/shared/IdComponent.h"
#include "engine/core/Log.h"
#include "ui/LevelCompletePopup.h"
#include "ui/UiWorldExtensions.h"

#include <algorithm>

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Core::ConditionComponent;
using Orv::Core::ConditionPassedComponent;
using Orv::Ecs::EcsExtensions;
using Orv::Ecs::IdComponent;

void QuestSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    // Excluding passed quests takes a quest out of testing as soon as it is marked.
    _questsFilter = &_world->GetFilter<Include<QuestComponent, ConditionComponent>, Exclude<ConditionPassedComponent>>();
    _checkEvent = &_world->GetFilter<Include<QuestCheckEvent>>();
    // Matches a quest only while it is both passed and being told of a change, so a refresh of a
    // quest that has not passed completes nothing.
    _completedQuestsFilter = &_world->GetFilter<
        Include<QuestComponent, QuestStateUpdateEvent, IdComponent, ConditionPassedComponent>>();
    _levelDataFilter = &_world->GetFilter<Include<Orv::Core::LevelDataComponent>>();
    InitQuests();
}

void QuestSystem::Run(SystemGroup&)
{
    CheckQuests();
    OnQuestCompleted();
}

void QuestSystem::InitQuests()
{
    const auto* configs = _sharedData != nullptr ? _sharedData->GlobalConfigStorage : nullptr;
    // A missing storage, a missing quests configuration and one without a quest all end in the
    // same warning, with no quest entity created.
    const auto* quest = configs != nullptr && configs->QuestsConfig ? configs->QuestsConfig->LevelQuest() : nullptr;
    if (quest == nullptr) {
        Engine::Core::Log::Warning("[QuestSystem]: the quests configuration holds no quest; this level cannot be won");
        return;
    }
    const auto entity = _world->NewEntity();
    _world->GetStore<QuestComponent>().Add(entity) = QuestComponent{quest->TitleTerm, quest->DescriptionTerm};
    _world->GetStore<IdComponent>().Add(entity).Id = quest->QuestId;
    _world->GetStore<ConditionComponent>().Add(entity).Conditions = quest->Conditions;
}

void QuestSystem::CheckQuests()
{
    // Without a check event, a condition checker or a loaded profile nothing is tested, and the
    // request is not stored here for later.
    if (_checkEvent->IsEmpty() || _sharedData == nullptr || _sharedData->ConditionChecker == nullptr ||
        _sharedData->PlayerProfileManager == nullptr || _sharedData->PlayerProfileManager->Data() == nullptr) {
        return;
    }
    auto& quests = _sharedData->PlayerProfileManager->Data()->Quests;
    auto& ids = _world->GetStore<IdComponent>();
    auto& conditions = _world->GetStore<ConditionComponent>();
    auto& passed = _world->GetStore<ConditionPassedComponent>();
    for (const auto entity : *_questsFilter) {
        const auto& id = ids.Has(entity) ? ids.Get(entity).Id : std::string();
        // Saved as passed by an earlier run of this level that was not cleaned up: never completes it again.
        if (std::find(quests.begin(), quests.end(), id) != quests.end()) {
            // The quest stays unmarked, so it never matches the completed filter and cannot bring
            // up the popup again.
            continue;
        }
        if (!_sharedData->ConditionChecker->FitsConditions(conditions.Get(entity).Conditions)) {
            continue;
        }
        // The mark comes with the event because the completed filter needs both on the same
        // entity.
        passed.Add(entity);
        EcsExtensions::SendEvent(_world, QuestStateUpdateEvent{}, _world->Pack(entity));
        // The id goes into the profile before the save is requested, so that the save can include
        // it.
        quests.push_back(id);
        EcsExtensions::SendEvent(_world, Orv::Core::SavePlayerProfileEvent{});
    }
}

void QuestSystem::OnQuestCompleted()
{
    // The quest panel refreshes every quest with this event too: only the first one completes the level.
    if (_levelCompleted || _completedQuestsFilter->IsEmpty() || _levelDataFilter->IsEmpty()) {
        return;
    }
    // Set before the work below, so later refreshes of the passed quest do not show the popup or
    // play the win sound again.
    _levelCompleted = true;
    // The loop always replaces this value, because an empty level filter has already returned
    // above. The first level entity is taken.
    std::int32_t level = -1;
    for (const auto entity : *_levelDataFilter) {
        level = entity;
        break;
    }
    auto& complete = _world->GetStore<Orv::Core::LevelCompleteComponent>();
    // The level may already carry the mark; it is then left as it is and the rest of the
    // completion still runs.
    if (!complete.Has(level)) {
        complete.Add(level);
    }
    auto data = std::make_shared<Orv::Ui::CommonScreenData>();
    data->SharedData = _sharedData;
    data->Reason = Orv::Core::AnalyticsParams::GameScreenShowReason::level_results;
    data->Type = Orv::Core::AnalyticsParams::GameScreenType::player_action;
    Orv::Ui::UiWorldExtensions::ShowPopup<Orv::Ui::LevelCompletePopup>(_world, data, false);
    Orv::Core::WorldExtension::StopMusic(_world);
    Orv::Core::WorldExtension::PlayUiSound(_world, Orv::Core::SoundType::Win);
    EcsExtensions::SendEvent(_world, OnLevelCompletedEvent{}, _world->Pack(level));
}

} // namespace Orv::Battle

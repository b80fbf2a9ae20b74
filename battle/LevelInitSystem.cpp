/*
 * Sets up the level entity from the profiles and picks one of three ways to start. Init does the
 * setup first, then leaves the start to a blocking tutorial, calls StartGame directly, or creates
 * a StartGameRequest with a delay. Run serves only that last case: it picks up the request once
 * its DelayComponent is gone, marks the intro as watched and starts the game.
 */
#include "battle/LevelInitSystem.h"

#include "battle/OnLevelStartedRequest.h"
#include "battle/SceneData.h"
#include "battle/StartGameRequest.h"
#include "core/config/LevelHolderConfig.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/TutorialStateComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/time/DelayComponent.h"
#include "hero/InputComponent.h"
#include "hero/PlayerSpawnRequest.h"
#include "tutorial/TutorialManager.h"
#include "ui/BattleScreen.h"
#include "ui/ScreenData.h"
#include "ui/UiWorldExtensions.h"

#include <stdexcept>

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void LevelInitSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    // Excluding DelayComponent is what makes the request wait: it matches only after the timer
    // component has left the entity.
    _startRequest = &_world->GetFilter<Include<StartGameRequest>, Exclude<Orv::Ecs::DelayComponent>>();
    // Comes before the start decision because it throws when the shared data or either profile
    // manager is null, and the code below uses them unchecked.
    InitLevelData();

    const auto* tutorials = _sharedData->TutorialManager;
    if (tutorials != nullptr && tutorials->IsTutorialStarted() && tutorials->BlockGameMainLoop()) {
        EcsExtensions::CreateEntityWith<Orv::Hero::InputComponent>(_world);
        // While an entity with TutorialStateComponent exists, LoseSystem does not act on deaths.
        EcsExtensions::CreateEntityWith<Orv::Core::TutorialStateComponent>(_world);
        return;
    }
    const auto* player = _sharedData->PlayerProfileManager->Data();
    // A missing battle profile counts as an intro not yet watched.
    if (player != nullptr && player->IntroWatched) {
        StartGame();
        return;
    }
    const int request = _world->NewEntity();
    _world->GetStore<StartGameRequest>().Add(request);
    const auto* scene = _sharedData->SceneData;
    // With an IntroTime of 8, the game starts after 8 seconds of delay; without scene data the
    // delay is 0, but the start still goes through Run.
    _world->GetStore<Orv::Ecs::DelayComponent>().Add(request).TimeLeft = scene != nullptr ? scene->IntroTime() : 0.0f;
}

void LevelInitSystem::InitLevelData()
{
    if (_sharedData == nullptr || _sharedData->MetaProfileManager == nullptr || _sharedData->PlayerProfileManager == nullptr) {
        throw std::runtime_error("[LevelInitSystem]: the profiles are not in the shared data");
    }
    // The meta profile's level, never the scene's choice: the profiles follow the level being played.
    const auto* level = _sharedData->MetaProfileManager->GetActualLevel({});
    if (level == nullptr) {
        throw std::runtime_error("[LevelInitSystem]: the meta profile's level is not in the level list");
    }
    const auto* player = _sharedData->PlayerProfileManager->Data();
    const int wavesPassed = player != nullptr ? player->WavesPassed : 0;
    auto& data = EcsExtensions::CreateEntityWith<Orv::Core::LevelDataComponent>(_world);
    data.LevelId = level->LevelId;
    data.SceneReference = level->SceneReference;
    data.WavePassed = wavesPassed;
    // Only a fresh level announces its start: with 0 waves passed the request is made, while a
    // battle resumed with 3 passed goes on without it.
    if (wavesPassed == 0) {
        EcsExtensions::CreateEntityWith<OnLevelStartedRequest>(_world);
    }
}

void LevelInitSystem::Run(SystemGroup&)
{
    for (const std::int32_t request : *_startRequest) {
        // After a won level's clean-up there is no battle profile to mark.
        if (auto* profiles = _sharedData->PlayerProfileManager; profiles->Data() != nullptr) {
            // The next Init that finds this mark in the profile takes the direct branch and skips
            // the intro's delay.
            profiles->SetIntroWatched();
        }
        StartGame();
        // Deleting the request keeps the next frame from starting the game a second time.
        _world->DeleteEntity(request);
    }
}

void LevelInitSystem::StartGame()
{
    EcsExtensions::CreateEntityWith<Orv::Hero::InputComponent>(_world);
    auto data = std::make_shared<Orv::Ui::BattleScreenData>();
    data->SharedData = _sharedData;
    Orv::Ui::UiWorldExtensions::ShowScreen<Orv::Ui::BattleScreen>(_world, data, false);
    const int spawn = _world->NewEntity();
    _world->GetStore<Orv::Hero::PlayerSpawnRequest>().Add(spawn);
    _world->GetStore<Orv::Ecs::DelayComponent>().Add(spawn).TimeLeft = PlayerSpawnDelay;
}

} // namespace Orv::Battle

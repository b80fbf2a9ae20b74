/*
 * Advances the level's progress when a wave is completed outside the tutorial. A wave before the
 * last pays its reward and raises the passed count, which is mirrored into the battle profile; the
 * last one asks for the quest check instead, which can then complete the level. Either way the
 * level is noted in the meta profile and both profiles are asked to be saved, after the changes
 * they should contain.
 */
#include "battle/WaveProgressSystem.h"

#include "battle/QuestCheckEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/profiles/SaveMetaProfileEvent.h"
#include "core/profiles/SavePlayerProfileEvent.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/TutorialStateComponent.h"
#include "core/world/WaveCompleteEvent.h"
#include "ecs/EcsExtensions.h"

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void WaveProgressSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _waveCompleteEvent = &_world->GetFilter<Include<Orv::Core::WaveCompleteEvent>>();
    _levelDataFilter = &_world->GetFilter<Include<Orv::Core::LevelDataComponent>>();
    _tutorialFilter = &_world->GetFilter<Include<Orv::Core::TutorialStateComponent>>();
}

void WaveProgressSystem::Run(SystemGroup&)
{
    // The events are not looped over, so several completions in one frame count as one wave.
    if (!_tutorialFilter->IsEmpty() || _waveCompleteEvent->IsEmpty() || _levelDataFilter->IsEmpty()) {
        return;
    }
    const auto* storage = _sharedData->GlobalConfigStorage;
    const auto* config = storage != nullptr ? storage->LevelConfig.get() : nullptr;
    if (config == nullptr) {
        return;
    }
    auto& data = _world->GetStore<Orv::Core::LevelDataComponent>().Get(_levelDataFilter->First());
    auto* player = _sharedData->PlayerProfileManager != nullptr ? _sharedData->PlayerProfileManager->Data() : nullptr;
    // Index of the last wave. The cast comes before the subtraction, so an empty list gives -1
    // rather than a huge unsigned number.
    const int last = static_cast<int>(config->Waves.size()) - 1;
    // With five waves last is 4: counts 0 to 3 pay waves 0 to 3 and end at 4, and the next
    // completion takes the other branch, where the count stays 4.
    if (data.WavePassed < last) {
        // The count before the increment is the index of the wave just finished; a negative count
        // is read as wave 0.
        const auto& wave = config->Waves[static_cast<std::size_t>(std::max(data.WavePassed, 0))];
        if (wave != nullptr) {
            for (const auto& amount : wave->WaveCompleteReward) {
                Orv::Core::MetaExtensions::SendResourceChangeEvent(_world, amount.ResourceId, amount.Amount, "wave_complete");
            }
        }
        // Outside the null check, so a wave without a configuration pays nothing but still counts.
        data.WavePassed += 1;
        if (player != nullptr) {
            player->WavesPassed = data.WavePassed;
        }
    } else {
        EcsExtensions::SendEvent<QuestCheckEvent>(_world);
        if (player != nullptr) {
            player->AllWavesCompleted = true;
        }
    }
    if (auto* meta = _sharedData->MetaProfileManager != nullptr ? _sharedData->MetaProfileManager->Data() : nullptr;
        meta != nullptr) {
        meta->LastLoadedLevel = data.LevelId;
    }
    EcsExtensions::SendEvent<Orv::Core::SaveMetaProfileEvent>(_world);
    EcsExtensions::SendEvent<Orv::Core::SavePlayerProfileEvent>(_world);
}

} // namespace Orv::Battle

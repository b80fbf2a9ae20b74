/*
 * Turns the death of the Nexus or the hero into a lost level, in two steps. CheckForLose reacts to
 * the death once, marks the level entity and creates a delayed LevelLoseRequest; a later Run finds
 * that request without its delay and shows the popup. Run first passes two gates, the tutorial and
 * the pause, and the pause gate keeps a death in _deathWhilePaused for later.
 */
#include "battle/LoseSystem.h"

#include "battle/LevelLoseRequest.h"
#include "battle/LoseStateComponent.h"
#include "battle/NexusComponent.h"
#include "battle/WaveInProgressComponent.h"
#include "battle/WaveLoseEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/TutorialStateComponent.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/PauseComponent.h"
#include "hero/PlayerComponent.h"
#include "ui/LosePopup.h"
#include "ui/NotificationEvent.h"
#include "ui/UiWorldExtensions.h"

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Core::AnalyticsParams::LoseReason;
using Orv::Ecs::DeadComponent;
using Orv::Ecs::EcsExtensions;
using Orv::Ecs::OnDeathEvent;

void LoseSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    // Two kinds of death filter: those with OnDeathEvent match in the frame of the death, while
    // the HoldsDeath pair match for as long as DeadComponent stays on the entity.
    _nexusDead = &_world->GetFilter<Include<NexusComponent, DeadComponent, OnDeathEvent>>();
    _playerDead = &_world->GetFilter<Include<Orv::Hero::PlayerComponent, DeadComponent, OnDeathEvent>>();
    _nexusHoldsDeath = &_world->GetFilter<Include<NexusComponent, DeadComponent>>();
    _playerHoldsDeath = &_world->GetFilter<Include<Orv::Hero::PlayerComponent, DeadComponent>>();
    _loseFilter = &_world->GetFilter<Include<LevelLoseRequest>, Exclude<Orv::Ecs::DelayComponent>>();
    _lostFilter = &_world->GetFilter<Include<LoseStateComponent>>();
    _levelFilter = &_world->GetFilter<Include<Orv::Core::LevelDataComponent>>();
    _pauseFilter = &_world->GetFilter<Include<Orv::Ecs::PauseComponent>>();
    _tutorialFilter = &_world->GetFilter<Include<Orv::Core::TutorialStateComponent>>();
    _waveInProgress = &_world->GetFilter<Include<WaveInProgressComponent>>();
}

void LoseSystem::Run(SystemGroup&)
{
    // A blocking tutorial lets its hero and Nexus fall without losing the level.
    if (!_tutorialFilter->IsEmpty()) {
        return;
    }
    if (!_pauseFilter->IsEmpty()) {
        // The death event ends with this frame: remember it for the first unpaused one.
        if (!_nexusDead->IsEmpty() || !_playerDead->IsEmpty()) {
            _deathWhilePaused = true;
        }
        // Pending lose requests wait as well, so the popup does not open during a pause.
        return;
    }
    for (const auto request : *_loseFilter) {
        Orv::Ui::UiWorldExtensions::ShowPopup<Orv::Ui::LosePopup>(_world, std::make_shared<Orv::Ui::NullScreenData>(),
                                                                  false);
        _world->DeleteEntity(request);
    }
    // LoseStateComponent on the level entity shuts this check, so a hero who falls after the Nexus
    // does not cause a second loss, sound or popup.
    if (_lostFilter->IsEmpty()) {
        CheckForLose();
    }
    // The memory lasts for one unpaused frame, whether or not it lost the level; otherwise an old
    // paused death could add itself to a later one.
    _deathWhilePaused = false;
}

void LoseSystem::CheckForLose()
{
    // If the hero dies during a pause, the event filter is empty by the first unpaused frame, but
    // the flag is set and DeadComponent still matches, so playerDead is true. If the hero was
    // revived before then, DeadComponent is gone and nothing is lost.
    const bool nexusDead = !_nexusDead->IsEmpty() || (_deathWhilePaused && !_nexusHoldsDeath->IsEmpty());
    const bool playerDead = !_playerDead->IsEmpty() || (_deathWhilePaused && !_playerHoldsDeath->IsEmpty());
    if (!nexusDead && !playerDead) {
        return;
    }
    // A death between waves still loses the level, but there is no running wave to report as lost.
    if (!_waveInProgress->IsEmpty()) {
        EcsExtensions::SendEvent(_world,
                                 WaveLoseEvent{nexusDead ? LoseReason::nexus_destroy : LoseReason::hero_dead});
    }
    for (const auto level : *_levelFilter) {
        _world->GetStore<LoseStateComponent>().Add(level);
        break;
    }
    const auto* configs = _sharedData != nullptr ? _sharedData->GlobalConfigStorage : nullptr;
    // Without a common config the delay is 0, and the popup still waits for a later Run, because
    // the request loop has already passed in this one.
    const float delay = configs != nullptr && configs->CommonConfig ? configs->CommonConfig->LoseDelay : 0.0F;
    const auto request = _world->NewEntity();
    _world->GetStore<LevelLoseRequest>().Add(request);
    _world->GetStore<Orv::Ecs::DelayComponent>().Add(request).TimeLeft = delay;
    Orv::Core::WorldExtension::StopMusic(_world);
    Orv::Core::WorldExtension::PlayUiSound(_world, Orv::Core::SoundType::Lose);
    const auto* ui = configs != nullptr ? configs->UiConfig.get() : nullptr;
    // The notice comes last and is optional: with no notification config, the loss itself is
    // already complete.
    if (ui != nullptr && ui->NotificationsConfig) {
        const auto& notices = *ui->NotificationsConfig;
        EcsExtensions::SendEvent(_world, Orv::Ui::NotificationEvent{playerDead ? notices.PlayerDeathNotification
                                                                                 : notices.NexusDeathNotification});
    }
}

} // namespace Orv::Battle

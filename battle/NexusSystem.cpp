/*
 * Creates the one Nexus entity with health for its saved level, then loads its view asynchronously
 * and attaches it when the load completes. Creation happens in Init when no tutorial state exists,
 * otherwise when Run sees a spawn event. The view's arrival and a later upgrade both end in the
 * same refresh, which adjusts health and raises a health-changed request. The load handler can
 * outlive the system, so it checks a shared flag and the world before using either.
 */
#include "battle/NexusSystem.h"

#include "battle/NexusComponent.h"
#include "battle/NexusViewComponent.h"
#include "battle/SceneData.h"
#include "battle/SpawnNexusEvent.h"
#include "battle/UpdateBuildingViewEvent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "core/config/BuildingsConfig.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/config/State.h"
#include "core/config/UiConfig.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "core/world/TutorialStateComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/AnimatorProvider.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/shared/EntityTypeComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Instantiate.h"
#include "ui/NotificationEvent.h"

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

// Pending load handlers share this flag; clearing it tells them that their captured this is gone.
NexusSystem::~NexusSystem() { *_alive = false; }

void NexusSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _worldHandle = systems.GetWorldPtr();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _spawnNexusEvent = &_world->GetFilter<Include<SpawnNexusEvent>>();
    _nexusFilter = &_world->GetFilter<Include<NexusComponent>>();
    _updateViewFilter = &_world->GetFilter<Include<UpdateBuildingViewEvent, NexusComponent, Orv::Ecs::ViewComponent>>();
    // The tutorial is looked for once, here; afterwards only a spawn event can create the Nexus.
    if (_world->GetFilter<Include<Orv::Core::TutorialStateComponent>>().IsEmpty()) {
        InitNexus();
    }
}

void NexusSystem::Run(SystemGroup&)
{
    for (const auto nexus : *_updateViewFilter) {
        SendNexusUpdateNotification();
        UpdateLevelData(nexus);
    }
    if (!_spawnNexusEvent->IsEmpty()) {
        InitNexus();
    }
}

// Falls back to level 1 without a profile manager, loaded profile data or a saved state.
int NexusSystem::SavedLevel() const
{
    const auto* profiles = _sharedData->PlayerProfileManager;
    if (profiles == nullptr || profiles->Data() == nullptr) {
        return 1;
    }
    const auto state = profiles->GetState<Orv::Core::StateWithLevel>(StateId);
    return state != nullptr ? state->Level : 1;
}

void NexusSystem::InitNexus()
{
    // Keeps the Nexus single: a repeated spawn event does nothing while one exists.
    if (!_nexusFilter->IsEmpty()) {
        return;
    }
    const std::int32_t entity = _world->NewEntity();
    _world->GetStore<NexusComponent>().Add(entity);
    _world->GetStore<Orv::Ecs::EntityTypeComponent>().Add(entity) = Orv::Ecs::EntityTypeComponent::Of<NexusComponent>();
    const auto* storage = _sharedData->GlobalConfigStorage;
    const auto* levels = storage != nullptr && storage->LevelConfig != nullptr ? storage->LevelConfig->NexusLevelsConfig.get() : nullptr;
    const auto* data = levels != nullptr ? levels->GetLevel(SavedLevel()) : nullptr;
    // A missing level is logged but does not stop creation; maximum and current health are then
    // zero.
    if (data == nullptr) {
        Engine::Core::Log::Error("[NexusSystem]: the level configuration has no Nexus level {}", SavedLevel());
    }
    auto& health = _world->GetStore<Orv::Combat::HealthComponent>().Add(entity);
    health.MaxValue = data != nullptr ? data->Health : 0.0f;
    health.Value = health.MaxValue;
    // Health has to be in place before this call, because the load handler ends in
    // UpdateLevelData, which reads it.
    SpawnActualView(entity);
}

void NexusSystem::SpawnActualView(std::int32_t entity)
{
    const auto* storage = _sharedData->GlobalConfigStorage;
    const auto* views = storage != nullptr ? storage->BuildingsViewConfig.get() : nullptr;
    const auto* viewData = views != nullptr ? views->GetData(StateId) : nullptr;
    const auto* levelView = viewData != nullptr ? viewData->GetLevelView(SavedLevel()) : nullptr;
    auto* resources = _sharedData->ResourceManager;
    if (levelView == nullptr || resources == nullptr) {
        Engine::Core::Log::Error("[NexusSystem]: no Nexus view for level {}", SavedLevel());
        return;
    }
    // The entity may die while the view loads, so the handler carries a packed handle and gives up
    // when it no longer unpacks.
    const PackedEntity packed = _world->Pack(entity);
    auto task = resources->LoadResourceAsync<NexusView>(levelView->ViewTemplate);
    // The flag and the world are captured as shared pointers, so both can still be queried after
    // the system is destroyed. The address is copied for the log message.
    task.OnCompleted([this, alive = _alive, world = _worldHandle, packed,
                      address = levelView->ViewTemplate](const Engine::Async::Task<std::shared_ptr<NexusView>>& done) {
        // The flag is tested first, since everything below reaches members through this.
        if (!*alive || world->IsDestroyed()) {
            return;
        }
        std::int32_t nexus = NoEntity;
        if (!done.IsCompletedSuccessfully()) {
            std::string why = "cancelled";
            // Rethrowing is how the message is read out of a stored exception; one not derived
            // from std::exception leaves the initial text. There is no retry, so the Nexus stays
            // without a view.
            try {
                std::rethrow_exception(done.Exception());
            } catch (const std::exception& error) {
                why = error.what();
            } catch (...) {
            }
            Engine::Core::Log::Error("[NexusSystem]: the Nexus view '{}' did not load: {}", address, why);
            return;
        }
        if (done.Result() == nullptr || !packed.Unpack(_world, nexus)) {
            return;
        }
        const auto* scene = _sharedData->SceneData;
        // The world origin is used when the scene data or its Nexus point is absent.
        const glm::vec3 position = scene != nullptr && scene->NexusPoint() != nullptr ? scene->NexusPoint()->Position() : glm::vec3(0.0f);
        auto* view = &Engine::Serialize::Instantiate(*done.Result(), position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        auto& instance = view->GetGameObject();
        _world->GetStore<NexusViewComponent>().Add(nexus).View.Reset(view);
        Engine::Anim::Animator* animator = nullptr;
        if (auto* provider = instance.GetComponent<Orv::Ecs::AnimatorProvider>(); provider != nullptr) {
            animator = provider->Animator();
        }
        _world->GetStore<Orv::Ecs::AnimatorComponent>().Add(nexus).Animator.Reset(animator);
        const auto* player = _sharedData->PlayerProfileManager != nullptr ? _sharedData->PlayerProfileManager->Data() : nullptr;
        // Absent profile data counts as an intro not yet watched.
        const bool introWatched = player != nullptr && player->IntroWatched;
        if (!introWatched) {
            const auto* storage = _sharedData->GlobalConfigStorage;
            // This component holds the Nexus back: NexusHealingSystem excludes entities that carry
            // it. Without a Nexus configuration the time left is zero.
            EcsExtensions::GetOrAddComponent<Orv::Ecs::DelayComponent>(nexus, _world).TimeLeft =
                storage != nullptr && storage->NexusConfig != nullptr ? storage->NexusConfig->NexusAnimationDuration : 0.0f;
        }
        if (animator != nullptr) {
            animator->SetBool("Idle", introWatched);
        }
        auto* reference = instance.GetComponent<Orv::Ecs::EntityReference>();
        // A template may lack the reference that linking needs, so one is added to the instance.
        if (reference == nullptr) {
            reference = &instance.AddComponent<Orv::Ecs::EntityReference>();
        }
        Orv::Ecs::LinkExtension::LinkEntityAndProvider(_world, nexus, *reference);
        // The saved level is read again here, so an upgrade stored while the view was loading
        // still reaches the health values.
        UpdateLevelData(nexus);
    });
}

void NexusSystem::SendNexusUpdateNotification()
{
    const auto* storage = _sharedData->GlobalConfigStorage;
    const auto* ui = storage != nullptr ? storage->UiConfig.get() : nullptr;
    const auto* notifications = ui != nullptr ? ui->NotificationsConfig.get() : nullptr;
    // Without a text only the notification is skipped; Run still updates the level data
    // afterwards.
    if (notifications == nullptr || notifications->NexusUpdateNotification.empty()) {
        Engine::Core::Log::Error("[NexusSystem]: no Nexus upgrade notification is configured");
        return;
    }
    EcsExtensions::SendEvent(_world, Orv::Ui::NotificationEvent{notifications->NexusUpdateNotification});
}

void NexusSystem::UpdateLevelData(std::int32_t entity)
{
    const auto* storage = _sharedData->GlobalConfigStorage;
    const auto* levels = storage != nullptr && storage->LevelConfig != nullptr ? storage->LevelConfig->NexusLevelsConfig.get() : nullptr;
    const auto* data = levels != nullptr ? levels->GetLevel(SavedLevel()) : nullptr;
    if (data != nullptr) {
        auto& health = _world->GetStore<Orv::Combat::HealthComponent>().Get(entity);
        // Damage is carried over as an amount, not a proportion. With 70 of 100 left and a new
        // maximum of 150, taken is 30 and health becomes 120.
        const float taken = health.MaxValue - health.Value;
        health.MaxValue = data->Health;
        health.Value = data->Health - taken;
    }
    // Sent even when no level data was found and health stayed as it was. The request lives on its
    // own new entity and points at the Nexus through a packed handle.
    _world->GetStore<Orv::Combat::HealthChangedRequest>().Add(_world->NewEntity()).Target = _world->Pack(entity);
}

} // namespace Orv::Battle

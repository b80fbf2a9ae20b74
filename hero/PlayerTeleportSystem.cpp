/*
 * Runs the hero's recall as a small state machine whose state is the IsTeleportingComponent on the
 * hero. In each Run, channels are started first, then broken if something interrupts, and only
 * then completed, so an interruption wins over a timer that ends in the same frame. The timer is a
 * separate entity, and the channel has run out once its handle no longer unpacks. Completion hands
 * over to a coroutine that waits, moves the body and restores the button and the hidden parts.
 */
#include "hero/PlayerTeleportSystem.h"

#include "hero/InputComponent.h"
#include "hero/IsTeleportingComponent.h"
#include "hero/OnAfterTeleportingEvent.h"
#include "hero/OnUiInputEvent.h"
#include "hero/PlayerComponent.h"
#include "hero/TeleportButtonComponent.h"
#include "hero/TeleportEvent.h"
#include "hero/TeleportationParticleComponent.h"
#include "hero/WorldAlive.h"

#include "battle/NexusComponent.h"
#include "battle/NexusView.h"
#include "battle/NexusViewComponent.h"
#include "combat/ApplyDamageEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "engine/anim/Animator.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "ui/ButtonViewComponent.h"

#include <glm/geometric.hpp>

#include <memory>
#include <vector>

namespace Orv::Hero {

using namespace Engine::Ecs;

namespace {

using HiddenParts = std::vector<Engine::Scene::WeakRef<Engine::Scene::GameObject>>;

// Parts are held weakly, so those destroyed since the list was made are passed over.
void ShowParts(const HiddenParts& parts, bool shown)
{
    for (const auto& part : parts) {
        if (auto* object = part.Get()) {
            object->SetActive(shown);
        }
    }
}

// A hero without an animator is skipped without an error. This matters because the filter of
// channelling heroes does not ask for an AnimatorComponent.
void SetTrigger(World* world, std::int32_t hero, int trigger)
{
    if (const auto* component = world->GetStore<Orv::Ecs::AnimatorComponent>().TryGet(hero)) {
        if (auto* animator = component->Animator.Get()) {
            animator->SetTrigger(trigger);
        }
    }
}

// A free function, so that MoveToNexus can use it without holding on to the system object. It acts
// on the first matching button and does nothing if there is none.
void SetButtonActiveIn(World* world, bool active)
{
    auto& buttons = world->GetFilter<Include<TeleportButtonComponent, Orv::Ui::ButtonViewComponent>>();
    if (const std::int32_t button = buttons.First(); button != NoEntity) {
        if (auto* view = world->GetStore<Orv::Ui::ButtonViewComponent>().Get(button).View.Get()) {
            view->SetButtonActive(active);
        }
    }
}

// The move of a completed channel: runs on its own after the system's frame, in real time.
Engine::Async::Task<> MoveToNexus(World* world, PackedEntity hero, float delay)
{
    // Fetched before the wait, because afterwards the world pointer may no longer be valid and
    // only this flag can tell.
    const auto alive = WorldAlive::Of(world);
    co_await Engine::Async::Delay(delay);
    std::int32_t id = NoEntity;
    if (!*alive || !hero.Unpack(world, id)) {
        co_return;
    }
    // The list is copied because the component it comes from may be gone after the second wait;
    // the copied weak references stay usable.
    HiddenParts parts;
    if (const auto* particle = world->GetStore<TeleportationParticleComponent>().TryGet(id)) {
        parts = particle->DisableWhenTeleport;
    }
    // Looked up after the delay, not when the channel completed, so a Nexus lost in between leaves
    // the pivot null and the hero is not moved.
    auto& nexuses = world->GetFilter<Include<Orv::Battle::NexusComponent, Orv::Battle::NexusViewComponent>>();
    Engine::Scene::Transform* pivot = nullptr;
    if (const std::int32_t nexus = nexuses.First(); nexus != NoEntity) {
        if (auto* view = world->GetStore<Orv::Battle::NexusViewComponent>().Get(nexus).View.Get()) {
            pivot = view->TeleportationPivot();
        }
    }
    // Done before the pivot is tested, so the button comes back even when there is nowhere to go.
    SetButtonActiveIn(world, true);
    if (pivot != nullptr) {
        if (const auto* body = world->GetStore<Orv::Ecs::RigidbodyComponent>().TryGet(id)) {
            if (auto* rigidbody = body->Rigidbody.Get()) {
                // Placing the body's transform teleports it; its velocity carries on from there.
                rigidbody->GetTransform().SetPosition(pivot->Position());
            }
        }
        // Gives physics one step with the new position before the parts reappear. After this wait
        // only the copied weak references are used, not the world, so no second test of the flag
        // is needed.
        co_await Engine::Async::Delay(Engine::Core::Time::FixedDeltaTime);
    }
    ShowParts(parts, true);
}

} // namespace

PlayerTeleportSystem::PlayerTeleportSystem()
    : _teleportationEnter(Engine::Anim::Animator::StringToHash("TeleportationEnter")),
      _teleportationExit(Engine::Anim::Animator::StringToHash("TeleportationExit")),
      _teleportationPrevent(Engine::Anim::Animator::StringToHash("TeleportationPrevent"))
{
}

void PlayerTeleportSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    const auto* shared = systems.GetShared<Orv::Core::SharedData>();
    // On this path the filters remain null and _enabled stays false. Run tests that flag before it
    // touches a filter.
    if (shared == nullptr || shared->GlobalConfigStorage == nullptr || !shared->GlobalConfigStorage->NexusConfig) {
        Engine::Core::Log::Error("[PlayerTeleportSystem]: no Nexus configuration, so no recall to the Nexus");
        return;
    }
    _enabled = true;
    _teleportationDuration = shared->GlobalConfigStorage->NexusConfig->PlayerTeleportationDuration;
    _teleportationDelay = shared->GlobalConfigStorage->NexusConfig->PlayerTeleportationDelay;
    // Leaving out heroes that already channel keeps a second TeleportEvent from adding the
    // component again or restarting the timer.
    _playerFilter = &_world->GetFilter<Include<PlayerComponent, Orv::Ecs::AnimatorComponent>, Exclude<IsTeleportingComponent>>();
    _playerTeleportingFilter =
        &_world->GetFilter<Include<PlayerComponent, Orv::Ecs::RigidbodyComponent, IsTeleportingComponent>>();
    _teleportFilter = &_world->GetFilter<Include<TeleportButtonComponent, Orv::Ui::ButtonViewComponent>>();
    _nexusFilter = &_world->GetFilter<Include<Orv::Battle::NexusComponent, Orv::Battle::NexusViewComponent>>();
    _teleportEvent = &_world->GetFilter<Include<TeleportEvent>>();
    _damageFilter = &_world->GetFilter<Include<Orv::Combat::ApplyDamageEvent>>(64);
    _inputFilter = &_world->GetFilter<Include<InputComponent>>();
    _onUiInputEvent = &_world->GetFilter<Include<OnUiInputEvent>>();
}

// The order of the steps matters. A channel started here is already visible to the interruption
// checks below, so a joystick input in the same frame breaks it at once.
void PlayerTeleportSystem::Run(SystemGroup&)
{
    if (!_enabled) {
        return;
    }
    if (!_teleportEvent->IsEmpty()) {
        StartChannels();
    }
    if (_playerTeleportingFilter->IsEmpty()) {
        return;
    }
    auto& damages = _world->GetStore<Orv::Combat::ApplyDamageEvent>();
    auto& heroes = _world->GetStore<PlayerComponent>();
    for (const std::int32_t event : *_damageFilter) {
        std::int32_t target = NoEntity;
        // A target that no longer unpacks is ignored. One hit on a hero is enough to stop looking,
        // because BreakChannels ends the channel of every hero in the filter, not just the one
        // that was hit.
        if (damages.Get(event).Target.Unpack(_world, target) && heroes.Has(target)) {
            BreakChannels();
            break;
        }
    }
    auto& inputs = _world->GetStore<InputComponent>();
    for (const std::int32_t entity : *_inputFilter) {
        const glm::vec2 input = inputs.Get(entity).Input;
        // The squared length is compared, so the limit on the length itself is about 0.00001. An
        // input of (0.001, 0) gives 0.000001 and breaks the channel; (0.000001, 0) gives 1e-12 and
        // counts as no input.
        if (glm::dot(input, input) >= 9.9999994e-11f) {
            BreakChannels();
            break;
        }
    }
    // May follow a break made above; the filter is then empty and the call has nothing left to do.
    if (!_onUiInputEvent->IsEmpty()) {
        BreakChannels();
    }
    CompleteChannels();
}

void PlayerTeleportSystem::SetButtonActive(bool active) { SetButtonActiveIn(_world, active); }

void PlayerTeleportSystem::StartChannels()
{
    auto& channels = _world->GetStore<IsTeleportingComponent>();
    auto& particles = _world->GetStore<TeleportationParticleComponent>();
    // A walk sees the heroes it started with: the channel added here takes effect on the filters after it.
    for (const std::int32_t hero : *_playerFilter) {
        // The channel stores just the handle of the timer entity, which BreakChannels uses to
        // cancel it and CompleteChannels to see whether it is still running.
        channels.Add(hero).DelayEntity = Orv::Ecs::WorldExtension::CreateDelayEntity(_world, _teleportationDuration);
        if (const auto* particle = particles.TryGet(hero)) {
            if (auto* system = particle->Particle.Get()) {
                system->Play();
            }
            ShowParts(particle->DisableWhenTeleport, false);
        }
        SetButtonActive(false);
        SetTrigger(_world, hero, _teleportationEnter);
    }
}

// Undoes what StartChannels did, for all channelling heroes, and fires the prevent trigger in
// place of the exit one.
void PlayerTeleportSystem::BreakChannels()
{
    auto& channels = _world->GetStore<IsTeleportingComponent>();
    auto& particles = _world->GetStore<TeleportationParticleComponent>();
    for (const std::int32_t hero : *_playerTeleportingFilter) {
        std::int32_t timer = NoEntity;
        // The handle is read before Remove takes away the component that holds it. It may fail to
        // unpack if the timer has just ended; then there is nothing to delete.
        if (channels.Get(hero).DelayEntity.Unpack(_world, timer)) {
            _world->DeleteEntity(timer);
        }
        channels.Remove(hero);
        SetButtonActive(true);
        if (const auto* particle = particles.TryGet(hero)) {
            if (auto* system = particle->Particle.Get()) {
                system->Stop(true, Engine::Anim::ParticleStopBehavior::StopEmittingAndClear);
            }
            ShowParts(particle->DisableWhenTeleport, true);
        }
        SetTrigger(_world, hero, _teleportationPrevent);
    }
}

void PlayerTeleportSystem::CompleteChannels()
{
    // Without a Nexus the channels stay open even after their timers have ended. They can still be
    // broken, and they complete in the first Run that finds a Nexus.
    if (_nexusFilter->IsEmpty()) {
        return;
    }
    auto& channels = _world->GetStore<IsTeleportingComponent>();
    for (const std::int32_t hero : *_playerTeleportingFilter) {
        std::int32_t timer = NoEntity;
        // A handle that still unpacks means the timer is still running.
        if (channels.Get(hero).DelayEntity.Unpack(_world, timer)) {
            continue;
        }
        // From here on the checks in Run no longer reach this hero, so damage or input cannot stop
        // the move. The button and the parts stay off until MoveToNexus restores them.
        channels.Remove(hero);
        SetTrigger(_world, hero, _teleportationExit);
        Orv::Ecs::EcsExtensions::SendEvent<OnAfterTeleportingEvent>(_world);
        Engine::Async::FireAndForget(MoveToNexus(_world, _world->Pack(hero), _teleportationDelay));
    }
}

} // namespace Orv::Hero

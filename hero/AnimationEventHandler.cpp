/*
 * Answers named clip events by playing or stopping the listed particle systems and feedback
 * players. Each event first settles whether the character is buffed, then walks the whole list, so
 * several entries can answer one name. An entry that plays with a timer starts a detached wait,
 * which holds its own copy of the entry and a shared alive flag instead of the handler itself.
 * Init has to come before the buffed variants can be chosen.
 */
#include "hero/AnimationEventHandler.h"

#include "combat/BasicAbilityLinkComponent.h"
#include "combat/DamageBuffComponent.h"
#include "ecs/EcsExtensions.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/async/Task.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Hero {

bool ParseEnum(std::string_view name, ReactionTurnOffType& out)
{
    if (name == "None") {
        out = ReactionTurnOffType::None;
        return true;
    }
    if (name == "Timer") {
        out = ReactionTurnOffType::Timer;
        return true;
    }
    return false;
}

std::string ParticlesAnimationFeedback::DisplayName() const
{
    return ParameterName + "/" + (Object ? Object->GetGameObject().Name() : std::string("null"));
}

void ParticlesAnimationFeedback::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("ParameterName", ParameterName);
    visitor("IsParticle", IsParticle);
    visitor("Object", Object);
    visitor("Feedback", Feedback);
    visitor("Buffable", Buffable);
    visitor("BuffedObject", BuffedObject);
    visitor("BuffedFeedback", BuffedFeedback);
    visitor("Play", Play);
    visitor("TurnOffType", TurnOffType);
    visitor("Time", Time);
}

void AnimationEventHandler::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_particlesFeedbacks", _particlesFeedbacks);
}

void AnimationEventHandler::Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity characterEntity)
{
    _world = world;
    _characterEntity = characterEntity;
}

bool AnimationEventHandler::IsBuffed() const
{
    // Where the character links to a basic attack, only that ability's buff counts and the
    // character's own is not looked at; the character's own is the fallback without a link. A
    // character that no longer exists counts as not buffed.
    std::int32_t character = Engine::Ecs::NoEntity;
    if (_world == nullptr || !_characterEntity.Unpack(_world, character)) {
        return false;
    }
    if (const auto* link = _world->GetStore<Orv::Combat::BasicAbilityLinkComponent>().TryGet(character)) {
        return Orv::Ecs::EcsExtensions::Has<Orv::Combat::DamageBuffComponent>(link->AbilityEntity, _world);
    }
    return _world->GetStore<Orv::Combat::DamageBuffComponent>().Has(character);
}

void AnimationEventHandler::Stop(const ParticlesAnimationFeedback& entry)
{
    // Stops both variants whichever one was played, since the buff may have begun or ended between
    // the play and this stop.
    if (entry.IsParticle) {
        if (auto* buffed = entry.BuffedObject.Get()) {
            buffed->Stop();
        }
        if (auto* object = entry.Object.Get()) {
            object->Stop();
        }
    } else {
        if (auto* feedback = entry.Feedback.Get()) {
            feedback->Stop();
        }
        if (auto* buffed = entry.BuffedFeedback.Get()) {
            buffed->Stop();
        }
    }
}

namespace {

// Waits scaled engine time (which the game's own pause does not stop), then stops the entry unless the
// handler has gone meanwhile.
Engine::Async::Task<> Deactivate(std::shared_ptr<bool> alive, ParticlesAnimationFeedback entry, float time,
                                 void (*stop)(const ParticlesAnimationFeedback&))
{
    // The parameters are taken by value because the list and the handler may be gone when the wait
    // ends; the flag outlives the handler through its shared pointer.
    co_await Engine::Async::GameDelay(time);
    if (*alive) {
        stop(entry);
    }
}

} // namespace

void AnimationEventHandler::AnimationEvent(const std::string& eventName)
{
    const bool buffed = IsBuffed();
    for (const ParticlesAnimationFeedback& entry : _particlesFeedbacks) {
        if (entry.ParameterName != eventName) {
            continue;
        }
        // A stop entry never reaches the timer below. For particles the buffed system is stopped
        // only when the entry is buffable.
        if (!entry.Play) {
            if (entry.IsParticle) {
                if (auto* object = entry.BuffedObject.Get(); object != nullptr && entry.Buffable) {
                    object->Stop();
                }
                if (auto* object = entry.Object.Get()) {
                    object->Stop();
                }
            } else {
                Stop(entry);
            }
            continue;
        }
        // An entry that is not buffable plays its plain variant even during a buff. If the chosen
        // variant's link is empty, nothing plays and the other one is not used instead.
        const bool useBuffed = buffed && entry.Buffable;
        if (entry.IsParticle) {
            if (auto* object = (useBuffed ? entry.BuffedObject : entry.Object).Get()) {
                object->Play();
            }
        } else if (auto* feedback = (useBuffed ? entry.BuffedFeedback : entry.Feedback).Get()) {
            feedback->Play();
        }
        if (entry.TurnOffType == ReactionTurnOffType::Timer) {
            Engine::Async::FireAndForget(Deactivate(_alive, entry, entry.Time, &AnimationEventHandler::Stop));
        }
    }
}

} // namespace Orv::Hero

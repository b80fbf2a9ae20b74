/*
 * Takes health away for each damage event and files the requests that follow from it: death,
 * floating text and health bar. Hits are handled one after another against the live health value,
 * so an earlier hit in the same run decides what a later one finds. Each request goes on a new
 * entity of its own, so several hits on one target do not collide.
 */
#include "combat/ApplyDamageSystem.h"

#include "combat/ApplyDamageEvent.h"
#include "combat/CriticalDamageMarker.h"
#include "combat/DeadRequest.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/OnHitFeedbackComponent.h"
#include "combat/TargetComponent.h"
#include "combat/TutorialUndeadState.h"
#include "combat/UndeadBuffComponent.h"
#include "combat/UndeadComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "hero/PlayerComponent.h"
#include "ui/FloatingTextRequest.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void ApplyDamageSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _damageFilter = &_world->GetFilter<Include<ApplyDamageEvent>>();
    const auto* shared = systems.GetShared<Orv::Core::SharedData>();
    // A missing configuration is accepted here: damage still applies and only the texts are left
    // out.
    if (shared != nullptr && shared->GlobalConfigStorage != nullptr) {
        _floatingTexts = shared->GlobalConfigStorage->FloatingTextConfig.get();
    }
}

void ApplyDamageSystem::Run(SystemGroup&)
{
    auto& healths = _world->GetStore<HealthComponent>();
    auto& dead = _world->GetStore<Orv::Ecs::DeadComponent>();
    auto& markers = _world->GetStore<CriticalDamageMarker>();
    auto& undead = _world->GetStore<UndeadComponent>();
    auto& undeadBuffs = _world->GetStore<UndeadBuffComponent>();
    auto& tutorialUndead = _world->GetStore<TutorialUndeadState>();
    auto& feedbacks = _world->GetStore<OnHitFeedbackComponent>();
    auto& anchors = _world->GetStore<Orv::Ecs::AnchorComponent>();
    auto& heroes = _world->GetStore<Orv::Hero::PlayerComponent>();
    auto& texts = _world->GetStore<Orv::Ui::FloatingTextRequest>();
    auto& textTargets = _world->GetStore<TargetComponent>();
    auto& barRequests = _world->GetStore<HealthChangedRequest>();
    auto& deaths = _world->GetStore<DeadRequest>();
    _damageFilter->Each<ApplyDamageEvent>([&](std::int32_t carrier, ApplyDamageEvent& damage) {
        std::int32_t target = NoEntity;
        if (!damage.Target.Unpack(_world, target)) {
            return;
        }
        HealthComponent* health = healths.TryGet(target);
        // The null test must come first, because the last test reads the health value.
        if (health == nullptr || undead.Has(target) || undeadBuffs.Has(target) || health->Value <= 0.0f) {
            _world->DeleteEntity(carrier);
            return;
        }
        health->Value -= damage.Damage;
        // With 30 health and three hits of 20, the first leaves 10, the second gives -10, which
        // becomes 0 and files the death, and the third is dropped above. A target in the tutorial
        // state keeps the -10, so later hits are dropped as well until its health is raised.
        if (health->Value <= 0.0f && !dead.Has(target) && !tutorialUndead.Has(target)) {
            health->Value = 0.0f;
            // The death request gets an empty source when the hit named no CritEntity or that
            // entity is gone by now.
            const PackedEntity source = damage.CritEntity.IsAlive(_world) ? damage.CritEntity : PackedEntity{};
            deaths.Add(_world->NewEntity()) = DeadRequest{damage.Target, source, damage.Owner};
        }
        if (const auto* feedback = feedbacks.TryGet(target)) {
            if (auto* player = feedback->Feedback.Get()) {
                player->Play();
            }
        }
        const auto* anchorComponent = anchors.TryGet(target);
        Engine::Scene::Transform* anchor = anchorComponent != nullptr ? anchorComponent->WorldAnchor.Get() : nullptr;
        if (anchor != nullptr && _floatingTexts != nullptr) {
            const Orv::Core::FloatingTextData* style = &_floatingTexts->OutcomingDamage();
            // The hero test comes before the critical one, so a critical hit on the hero still
            // shows the incoming style.
            if (heroes.Has(target)) {
                style = &_floatingTexts->IncomingDamage();
            } else if (markers.Has(carrier)) {
                // The critical marker is looked up on the entity carrying the damage event, not on
                // the victim.
                style = &_floatingTexts->OutcomingCritDamage();
            }
            const std::int32_t text = _world->NewEntity();
            auto& request = texts.Add(text);
            request.Value = damage.Damage;
            request.Reference = style;
            request.Pivot = anchorComponent->WorldAnchor;
            textTargets.Add(text).Target = damage.Target;
        }
        barRequests.Add(_world->NewEntity()).Target = damage.Target;
    });
}

} // namespace Orv::Combat

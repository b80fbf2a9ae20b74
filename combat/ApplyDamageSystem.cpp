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
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/shared/DeadComponent.h"
#include "hero/PlayerComponent.h"
#include "ui/FloatingTextRequest.h"

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void ApplyDamageSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _damageFilter = &_world->GetFilter<Include<ApplyDamageEvent>>();
    const auto* shared = systems.GetShared<Orv::Core::SharedData>();
    if (shared != nullptr && shared->GlobalConfigStorage != nullptr) {
        _floatingTexts = shared->GlobalConfigStorage->FloatingTextConfig.get();
    }
}

void ApplyDamageSystem::Run(SystemGroup&)
{
    auto& healths = _world->GetStore<HealthComponent>();
    auto& dead = _world->GetStore<Orv::Ecs::DeadComponent>();
    auto& markers = _world->GetStore<CriticalDamageMarker>();
    _damageFilter->Each<ApplyDamageEvent>([&](std::int32_t carrier, ApplyDamageEvent& damage) {
        std::int32_t target = NoEntity;
        if (!damage.Target.Unpack(_world, target)) {
            return;
        }
        HealthComponent* health = healths.TryGet(target);
        if (health == nullptr || _world->GetStore<UndeadComponent>().Has(target) ||
            _world->GetStore<UndeadBuffComponent>().Has(target) || health->Value <= 0.0f) {
            _world->DeleteEntity(carrier);
            return;
        }
        health->Value -= damage.Damage;
        if (health->Value <= 0.0f && !dead.Has(target) && !_world->GetStore<TutorialUndeadState>().Has(target)) {
            health->Value = 0.0f;
            const PackedEntity source = damage.CritEntity.IsAlive(_world) ? damage.CritEntity : PackedEntity{};
            EcsExtensions::CreateEntityWith(_world, DeadRequest{damage.Target, source, damage.Owner});
        }
        if (const auto* feedback = _world->GetStore<OnHitFeedbackComponent>().TryGet(target)) {
            if (auto* player = feedback->Feedback.Get()) {
                player->Play();
            }
        }
        Engine::Scene::Transform* anchor = Orv::Ecs::WorldExtension::GetAnchor(_world, target);
        if (anchor != nullptr && _floatingTexts != nullptr) {
            const Orv::Core::FloatingTextData* style = &_floatingTexts->OutcomingDamage();
            if (_world->GetStore<Orv::Hero::PlayerComponent>().Has(target)) {
                style = &_floatingTexts->IncomingDamage();
            } else if (markers.Has(carrier)) {
                style = &_floatingTexts->OutcomingCritDamage();
            }
            const std::int32_t text = _world->NewEntity();
            auto& request = _world->GetStore<Orv::Ui::FloatingTextRequest>().Add(text);
            request.Value = damage.Damage;
            request.Reference = style;
            request.Pivot.Reset(anchor);
            _world->GetStore<TargetComponent>().Add(text).Target = damage.Target;
        }
        EcsExtensions::CreateEntityWith(_world, HealthChangedRequest{damage.Target});
    });
}

} // namespace Orv::Combat

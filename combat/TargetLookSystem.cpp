/*
 * Turns each searcher's chosen target into a direction to face. Init fetches the filter once and
 * Run walks it, so Init must come first. Every failed check leaves the entity before the single
 * write at the end, which is what preserves the earlier direction.
 */
#include "combat/TargetLookSystem.h"

#include "combat/AoETargetGroupComponent.h"
#include "combat/DirectionLookComponent.h"
#include "combat/TargetComponent.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/links/ViewComponent.h"
#include "engine/scene/Transform.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void TargetLookSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _filter = &_world->GetFilter<Include<DirectionLookComponent, Orv::Ecs::ViewComponent, TargetComponent>>();
}

void TargetLookSystem::Run(SystemGroup&)
{
    auto& groups = _world->GetStore<AoETargetGroupComponent>();
    auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
    _filter->Each<DirectionLookComponent, TargetComponent>(
        [&](std::int32_t entity, DirectionLookComponent& look, TargetComponent& target) {
            std::int32_t targetEntity = NoEntity;
            // Unpacking comes first because it fills in the entity id that the group lookup needs.
            if (!target.Target.Unpack(_world, targetEntity) || groups.Has(targetEntity)) {
                return;
            }
            Engine::Scene::Transform* targetView = nullptr;
            if (!Orv::Ecs::LinkExtension::TryGetViewEntityTransform(target.Target, _world, targetView)) {
                return;
            }
            // The filter does not require a TransformComponent, so it may be missing here.
            const auto* own = transforms.TryGet(entity);
            const Engine::Scene::Transform* ownTransform = own != nullptr ? own->Transform.Get() : nullptr;
            if (ownTransform == nullptr) {
                return;
            }
            // Not normalized: from (1,1,-1) to (4,1,3) it is (3,0,4), of length 5. It is zero when
            // both positions coincide.
            look.LookDirection = targetView->Position() - ownTransform->Position();
        });
}

} // namespace Orv::Combat

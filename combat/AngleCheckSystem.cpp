/*
 * Compares each aiming entity's look direction with its pivot's forward direction and keeps a pass
 * marker in step with the result. The marker outlives the run, so it is touched only when the
 * result changes.
 */
#include "combat/AngleCheckSystem.h"

#include "combat/AngleRestrictionComponent.h"
#include "combat/AngleRestrictionPassed.h"
#include "combat/DirectionLookComponent.h"
#include "combat/TargetComponent.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Orv::Combat {

using namespace Engine::Ecs;

void AngleCheckSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _lookFilter = &_world->GetFilter<Include<AngleRestrictionComponent, DirectionLookComponent, TargetComponent>>();
}

void AngleCheckSystem::Run(SystemGroup&)
{
    auto& passed = _world->GetStore<AngleRestrictionPassed>();
    _lookFilter->Each<AngleRestrictionComponent, DirectionLookComponent, TargetComponent>(
        [&](std::int32_t entity, AngleRestrictionComponent& restriction, DirectionLookComponent& look,
            TargetComponent& target) {
            if (!target.Target.IsAlive(_world)) {
                return;
            }
            const Engine::Scene::Transform* pivot = look.RotationPivot.Get();
            // A lost pivot leaves the marker as it was, just as a dead target does.
            if (pivot == nullptr) {
                return;
            }
            const glm::vec3 forward = pivot->Forward();
            // Dividing by both lengths means neither vector has to be normalised: look (1,0,1) and
            // forward (0,0,1) give 1 / 1.414, about 45 degrees, which passes a limit of 60 and
            // fails one of 30.
            const double n = std::sqrt(static_cast<double>(glm::dot(look.LookDirection, look.LookDirection)) *
                                       static_cast<double>(glm::dot(forward, forward)));
            float angle = 0.0f;
            if (n >= 1e-15) {
                // Rounding can push the ratio just past 1, where acos would return NaN and the
                // comparison below would fail.
                const double cosine = std::clamp(static_cast<double>(glm::dot(look.LookDirection, forward)) / n, -1.0, 1.0);
                angle = static_cast<float>(std::acos(cosine) * 57.29578);
            }
            if (restriction.AngleToShoot >= std::abs(angle)) {
                if (!passed.Has(entity)) {
                    passed.Add(entity);
                }
            } else if (passed.Has(entity)) {
                passed.Remove(entity);
            }
        });
}

} // namespace Orv::Combat

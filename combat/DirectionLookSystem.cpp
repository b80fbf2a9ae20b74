#include "combat/DirectionLookSystem.h"

#include "combat/DirectionLookComponent.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "hero/BlockControlComponent.h"

#include <algorithm>
#include <cmath>

namespace Orv::Combat {

using namespace Engine::Ecs;
using Engine::Core::MathUtil::Euler;
using Engine::Core::MathUtil::EulerAngles;

void DirectionLookSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _lookFilter = &_world->GetFilter<Include<DirectionLookComponent>, Exclude<Orv::Hero::BlockControlComponent>>();
}

void DirectionLookSystem::Run(SystemGroup&)
{
    const float deltaTime = Engine::Core::Time::DeltaTime();
    _lookFilter->Each<DirectionLookComponent>([deltaTime](std::int32_t, DirectionLookComponent& look) {
        if (auto* pivot = look.RotationPivot.Get()) {
            RotateToDirection(*pivot, look.LookDirection, look.RotationSpeed, look.Axis, deltaTime);
        }
    });
}

void DirectionLookSystem::RotateToDirection(Engine::Scene::Transform& pivot, const glm::vec3& lookDirection,
                                            float rotationSpeed, RotateAxis axis, float deltaTime)
{
    if (glm::dot(lookDirection, lookDirection) == 0.0f) {
        return;
    }
    const glm::quat look = Engine::Core::MathUtil::LookRotation(lookDirection, Engine::Core::MathUtil::Up);
    const glm::quat current = pivot.Rotation();
    if (glm::dot(look, current) > 0.999999f) {
        return;
    }
    const glm::vec3 l = EulerAngles(look);
    const glm::vec3 r = EulerAngles(current);
    glm::quat goal = look;
    switch (axis) {
    case RotateAxis::Y:
        goal = Euler(r.x, l.y, r.z);
        break;
    case RotateAxis::X:
        goal = Euler(l.x, r.y, r.z);
        break;
    case RotateAxis::Z:
        goal = Euler(r.x, r.y, l.x);
        break;
    }
    const float d = std::min(std::abs(glm::dot(current, goal)), 1.0f);
    if (d > 0.999999f) {
        pivot.SetRotation(goal);
        return;
    }
    const float angle = glm::degrees(2.0f * std::acos(d));
    if (angle == 0.0f) {
        pivot.SetRotation(goal);
        return;
    }
    pivot.SetRotation(Engine::Core::MathUtil::Slerp(current, goal, std::min(1.0f, deltaTime * rotationSpeed / angle)));
}

} // namespace Orv::Combat

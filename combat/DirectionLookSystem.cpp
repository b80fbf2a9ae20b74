#include "combat/DirectionLookSystem.h"

#include "combat/DirectionLookComponent.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "hero/BlockControlComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orv::Combat {

using namespace Engine::Ecs;
using Engine::Core::MathUtil::Euler;
using Engine::Core::MathUtil::EulerAngles;

void DirectionLookSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _lookFilter = &_world->GetFilter<Include<DirectionLookComponent>, Exclude<Orv::Hero::BlockControlComponent>>();
}

namespace {

// How many turns ahead a pivot is asked for.
constexpr std::size_t LookAhead = 8;

template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

void DirectionLookSystem::Run(SystemGroup&)
{
    const float deltaTime = Engine::Core::Time::DeltaTime();
    // The walk is bound by memory: each pivot's life token and transform lie apart on the heap. So the
    // turners are listed first (nothing below adds or removes one), and each pivot is asked for a few
    // turns ahead of its own.
    _walk.clear();
    _lookFilter->Each<DirectionLookComponent>([this](std::int32_t, DirectionLookComponent& look) { _walk.push_back(&look); });
    if (_lastTurns.size() < _walk.size()) {
        _lastTurns.resize(_walk.size());
    }
    for (std::size_t at = 0; at < _walk.size(); ++at) {
        if (at + LookAhead < _walk.size()) {
            Engine::Core::Prefetch(_walk[at + LookAhead]->RotationPivot.Get());
        }
        const DirectionLookComponent& look = *_walk[at];
        auto* pivot = look.RotationPivot.Get();
        if (pivot == nullptr) {
            continue;
        }
        LastTurn& last = _lastTurns[at];
        const glm::quat current = pivot->Rotation();
        if (last.Known && last.Axis == look.Axis && SameBits(last.Look, look.LookDirection) &&
            SameBits(last.Current, current)) {
            if (last.SetsGoal) {
                pivot->SetRotation(last.Goal);
            }
            continue;
        }
        const Turn turn = TurnOf(current, look.LookDirection, look.RotationSpeed, look.Axis, deltaTime);
        if (turn.Kind != TurnKind::None) {
            pivot->SetRotation(turn.Rotation);
        }
        // A step part of the way hangs on the time step and the speed; the other outcomes only on these.
        last.Known = turn.Kind != TurnKind::Step;
        last.SetsGoal = turn.Kind == TurnKind::Goal;
        last.Axis = look.Axis;
        last.Look = look.LookDirection;
        last.Current = current;
        last.Goal = turn.Rotation;
    }
}

void DirectionLookSystem::RotateToDirection(Engine::Scene::Transform& pivot, const glm::vec3& lookDirection,
                                            float rotationSpeed, RotateAxis axis, float deltaTime)
{
    if (glm::dot(lookDirection, lookDirection) == 0.0f) {
        return;
    }
    const Turn turn = TurnOf(pivot.Rotation(), lookDirection, rotationSpeed, axis, deltaTime);
    if (turn.Kind != TurnKind::None) {
        pivot.SetRotation(turn.Rotation);
    }
}

DirectionLookSystem::Turn DirectionLookSystem::TurnOf(const glm::quat& current, const glm::vec3& lookDirection,
                                                      float rotationSpeed, RotateAxis axis, float deltaTime)
{
    if (glm::dot(lookDirection, lookDirection) == 0.0f) {
        return {TurnKind::None, current};
    }
    const glm::quat look = Engine::Core::MathUtil::LookRotation(lookDirection, Engine::Core::MathUtil::Up);
    if (glm::dot(look, current) > 0.999999f) {
        return {TurnKind::None, current};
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
        return {TurnKind::Goal, goal};
    }
    const float angle = glm::degrees(2.0f * std::acos(d));
    if (angle == 0.0f) {
        return {TurnKind::Goal, goal};
    }
    return {TurnKind::Step,
            Engine::Core::MathUtil::Slerp(current, goal, std::min(1.0f, deltaTime * rotationSpeed / angle))};
}

} // namespace Orv::Combat

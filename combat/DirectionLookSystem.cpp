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
// How far past the last entry taken a turner's entry is looked for: more turners gone between two runs
// than this only cost the turns of those after them.
constexpr std::size_t LeftBehind = 64;
// The part of a transform that reading its world rotation and setting it touch: its flags, change numbers,
// parent and rotations lie in its first lines (the cached matrices after them are not read).
constexpr std::size_t RotationBytes = Engine::Scene::Transform::LocalBytes;

template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The turner the list of a run ends with: no pivot.
const DirectionLookComponent& Unturned()
{
    static const DirectionLookComponent unturned;
    return unturned;
}

} // namespace

void DirectionLookSystem::Run(SystemGroup&)
{
    const float deltaTime = Engine::Core::Time::DeltaTime();
    // The walk is bound by memory: each pivot's life token, transform and parent lie apart on the heap. So
    // the turners are listed first (nothing below adds or removes one), and each is asked for a few turns
    // ahead of its own.
    _walk.clear();
    _walkEntities.clear();
    _lookFilter->Each<DirectionLookComponent>([this](std::int32_t entity, DirectionLookComponent& look) {
        _walk.push_back(&look);
        _walkEntities.push_back(entity);
    });
    const std::size_t turners = _walk.size();
    // The list runs on by as many turners without a pivot as the asks reach ahead, so that they need no
    // test of the list's end: a pivot that is not there is asked for at null, which a hint ignores.
    _walk.insert(_walk.end(), 2 * LookAhead, &Unturned());
    if (_lastTurns.size() < turners) {
        _lastTurns.resize(turners);
        _lastGoals.resize(turners);
    }
    // The filter keeps its members in order as some leave and new ones join at its end, so a turner's
    // entry of the last run is found a little further on, past the places of those gone: it is moved down
    // to the turner's place, and the entries keep following their turners. The entries from `kept` on are
    // the last run's not yet taken or passed over (never before `at`, so none of this run's is read); a
    // turner not found takes its place's entry as it is, which its key bits let it use only if it fits.
    const std::size_t lastTurners = _lastEntities.size();
    std::size_t kept = 0;
    for (std::size_t at = 0; at < turners; ++at) {
        {
            const std::int32_t entity = _walkEntities[at];
            const std::size_t end = std::min(lastTurners, kept + LeftBehind);
            std::size_t from = kept;
            while (from < end && _lastEntities[from] != entity) {
                ++from;
            }
            if (from < end) {
                if (from != at) {
                    _lastTurns[at] = _lastTurns[from];
                    if (_lastTurns[at].SetsGoal) {
                        _lastGoals[at] = _lastGoals[from];
                    }
                }
                kept = from + 1;
            } else {
                kept = std::max(kept, at + 1);
            }
        }
        // Three steps of asking: the turner's component, then (without reading the token, which would
        // wait for it) the pivot's token and transform, then the parent of the pivot, alive and in the cache
        // by then, whose rotation the read and the set go through.
        Engine::Core::PrefetchLine(_walk[at + 2 * LookAhead]);
        _walk[at + LookAhead]->RotationPivot.Prefetch(RotationBytes);
        if (const auto* ahead = _walk[at + LookAhead / 2]->RotationPivot.Get()) {
            Engine::Core::Prefetch(ahead->Parent(), RotationBytes);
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
                SetGoal(*pivot, _lastGoals[at]);
            }
            continue;
        }
        const Turn turn = TurnOf(current, look.LookDirection, look.RotationSpeed, look.Axis, deltaTime);
        // A step part of the way hangs on the time step and the speed; the other outcomes only on these.
        last.Known = turn.Kind != TurnKind::Step;
        last.SetsGoal = turn.Kind == TurnKind::Goal;
        last.Axis = look.Axis;
        last.Look = look.LookDirection;
        last.Current = current;
        if (turn.Kind == TurnKind::Goal) {
            LastGoal& goal = _lastGoals[at];
            goal.Settled = false;
            goal.Goal = turn.Rotation;
            SetGoal(*pivot, goal);
        } else if (turn.Kind == TurnKind::Step) {
            pivot->SetRotation(turn.Rotation);
        }
    }
    _lastEntities.swap(_walkEntities);
}

void DirectionLookSystem::SetGoal(Engine::Scene::Transform& pivot, LastGoal& last)
{
    // SetRotation stores normalize(inverse(parent) * goal) as the local rotation when it differs from the
    // one held. With the same goal, the same parent rotation (or none) and the local value it left, that is
    // the value it would compute and compare again: nothing to do. A NaN never compares equal, so a local
    // value holding one is stored anew each time, as SetRotation does.
    const Engine::Scene::Transform* parent = pivot.Parent();
    const glm::quat parentRotation = parent != nullptr ? parent->Rotation() : glm::quat{1.0f, 0.0f, 0.0f, 0.0f};
    const glm::quat& local = pivot.LocalRotation();
    if (last.Settled && last.HasParent == (parent != nullptr) && SameBits(last.Parent, parentRotation) &&
        SameBits(last.Local, local) && local == local) {
        return;
    }
    pivot.SetRotation(last.Goal);
    last.Settled = true;
    last.HasParent = parent != nullptr;
    last.Parent = parentRotation;
    last.Local = pivot.LocalRotation();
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
    // Only the angles the goal takes are worked out.
    using Engine::Core::MathUtil::EulerX;
    using Engine::Core::MathUtil::EulerY;
    using Engine::Core::MathUtil::EulerZ;
    glm::quat goal = look;
    switch (axis) {
    case RotateAxis::Y: {
        const glm::vec3 l = EulerAngles(look, EulerY);
        const glm::vec3 r = EulerAngles(current, EulerX | EulerZ);
        goal = Euler(r.x, l.y, r.z);
        break;
    }
    case RotateAxis::X: {
        const glm::vec3 l = EulerAngles(look, EulerX);
        const glm::vec3 r = EulerAngles(current, EulerY | EulerZ);
        goal = Euler(l.x, r.y, r.z);
        break;
    }
    case RotateAxis::Z: {
        const glm::vec3 l = EulerAngles(look, EulerX);
        const glm::vec3 r = EulerAngles(current, EulerX | EulerY);
        goal = Euler(r.x, r.y, l.x);
        break;
    }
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

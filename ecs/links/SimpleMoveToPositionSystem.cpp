/*
 * Moves each entity with a position, a speed and a destination one step per run, unless something
 * is paused or the entity is delayed. Arrival swaps the destination component for the reached
 * mark, which takes the entity out of the filter. Otherwise the step is either copied from the
 * remembered last move, when the inputs match, or computed and remembered.
 */
#include "ecs/links/SimpleMoveToPositionSystem.h"

#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"
#include "ecs/shared/PathLerpComponent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/shared/PrevPositionComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/PauseComponent.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"

#include <cstring>

namespace Orv::Ecs
{

using namespace Engine::Ecs;

namespace {

// Compares representations, not values: 0.0f and -0.0f differ, while a NaN equals the same NaN. T
// must have no padding, whose bytes could differ between equal values.
template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

void SimpleMoveToPositionSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _moveFilter = &_world->GetFilter<Include<PositionComponent, SpeedComponent, DestinationPositionComponent>,
                                     Exclude<DelayComponent, DestinationReachedComponent>>(512);
    _paused = &_world->GetFilter<Include<PauseComponent>>(512);
}

void SimpleMoveToPositionSystem::Run(SystemGroup&)
{
    if (!_paused->IsEmpty()) {
        return;
    }
    const float deltaTime = Engine::Core::Time::DeltaTime();
    auto& destinations = _world->GetStore<DestinationPositionComponent>();
    auto& reached = _world->GetStore<DestinationReachedComponent>();
    auto& previous = _world->GetStore<PrevPositionComponent>();
    auto& arcs = _world->GetStore<PathLerpComponent>();
    const auto movers = static_cast<std::size_t>(_moveFilter->GetEntitiesCount());
    if (_lastMoves.size() < movers) {
        _lastMoves.resize(movers);
    }
    std::size_t at = 0;
    _moveFilter->Each<PositionComponent, SpeedComponent, DestinationPositionComponent>(
        [&](std::int32_t entity, PositionComponent& position, SpeedComponent& speed,
            DestinationPositionComponent& destination) {
            // Entries go by place in the walk, not by entity, so the counter has to advance for
            // every mover, including one that arrives or reuses its last move.
            LastMove& last = at < _lastMoves.size() ? _lastMoves[at] : _lastMoves.emplace_back();
            ++at;
            const glm::vec3 dest = destination.Value;
            glm::vec3& pos = position.Position;
            const glm::vec3 offset = dest - pos;
            // Left squared to spare a root: the limit of 0.2 means a distance of about 0.447.
            const float sqrDistance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
            // The test comes before the step: one that comes within reach now is marked next frame.
            if (sqrDistance < ArrivalSqrDistance) {
                destinations.Remove(entity);
                reached.Add(entity);
                last.Known = false;
                return;
            }
            const float step = speed.Speed * deltaTime;
            // Must come before both ways of moving, as each overwrites the position. Only entities
            // that already have the component get it updated.
            if (auto* prev = previous.TryGet(entity)) {
                prev->Value = pos;
            }
            const auto* arc = arcs.TryGet(entity);
            // The arc's start and curve count only when there is an arc; without one, a curve left
            // in the entry is ignored.
            if (last.Known && SameBits(last.From, pos) && SameBits(last.Destination, dest) && SameBits(last.Step, step) &&
                last.Arc == (arc != nullptr) &&
                (arc == nullptr || (SameBits(last.Start, arc->StartPosition) && last.Curve == arc->PathCurve))) {
                pos = last.To;
                return;
            }
            last.Known = true;
            last.From = pos;
            last.Destination = dest;
            last.Step = step;
            last.Arc = arc != nullptr;
            pos = Engine::Core::MathUtil::MoveTowards(pos, dest, step);
            if (arc != nullptr) {
                const glm::vec3 start = arc->StartPosition;
                // Progress is the ratio of squared horizontal distances. With start (0, 2, 0),
                // destination (10, 0, 0) and x now 5, it is 25 / 100 = 0.25, and the height
                // becomes the curve's value at 0.25 plus 2. This replaces the y that the straight
                // step gave.
                const float moved = (pos.x - start.x) * (pos.x - start.x) + (pos.z - start.z) * (pos.z - start.z);
                const float whole = (dest.x - start.x) * (dest.x - start.x) + (dest.z - start.z) * (dest.z - start.z);
                // A vertical shot has no horizontal way to go: it counts as done.
                const float progress = whole > 0.0f ? moved / whole : 1.0f;
                const float height = arc->PathCurve ? arc->PathCurve->Evaluate(progress) : 0.0f;
                pos.y = height + start.y;
                last.Start = start;
                // Assigning a shared_ptr touches the reference counts, so an unchanged curve is
                // left alone.
                if (last.Curve != arc->PathCurve) {
                    last.Curve = arc->PathCurve;
                }
            }
            last.To = pos;
        });
}

} // namespace Orv::Ecs

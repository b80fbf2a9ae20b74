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

namespace Orv::Ecs
{

using namespace Engine::Ecs;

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
    _moveFilter->Each<PositionComponent, SpeedComponent, DestinationPositionComponent>(
        [&](std::int32_t entity, PositionComponent& position, SpeedComponent& speed,
            DestinationPositionComponent& destination) {
            const glm::vec3 dest = destination.Value;
            glm::vec3& pos = position.Position;
            const glm::vec3 offset = dest - pos;
            const float sqrDistance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
            // The test comes before the step: one that comes within reach now is marked next frame.
            if (sqrDistance < ArrivalSqrDistance) {
                destinations.Remove(entity);
                reached.Add(entity);
                return;
            }
            const float step = speed.Speed * deltaTime;
            if (auto* prev = previous.TryGet(entity)) {
                prev->Value = pos;
            }
            pos = Engine::Core::MathUtil::MoveTowards(pos, dest, step);
            if (const auto* arc = arcs.TryGet(entity)) {
                const glm::vec3 start = arc->StartPosition;
                const float moved = (pos.x - start.x) * (pos.x - start.x) + (pos.z - start.z) * (pos.z - start.z);
                const float whole = (dest.x - start.x) * (dest.x - start.x) + (dest.z - start.z) * (dest.z - start.z);
                // A vertical shot has no horizontal way to go: it counts as done.
                const float progress = whole > 0.0f ? moved / whole : 1.0f;
                const float height = arc->PathCurve ? arc->PathCurve->Evaluate(progress) : 0.0f;
                pos.y = height + start.y;
            }
        });
}

} // namespace Orv::Ecs

/*
 * Shows, hides, aims and turns the guide arrow from event entities and per-arrow components. The
 * active state component records that an arrow is wanted, while the view object may be switched
 * off for a time because the target is near. Each run therefore applies the events to the
 * components first and then derives the view's visibility and rotation from them.
 */
#include "hero/ArrowSystem.h"

#include "hero/ArrowComponents.h"

#include "combat/DistanceComponent.h"
#include "ecs/links/ViewComponent.h"
#include "engine/core/MathUtil.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"

#include <glm/geometric.hpp>

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Combat::DistanceComponent;
using Orv::Ecs::ViewComponent;

namespace {

// Switches the view and the camera object together. Both components must be on the arrow, which
// the filters used by the callers ensure, but either link may be empty.
void SetShown(World* world, std::int32_t arrow, bool shown)
{
    if (auto* view = world->GetStore<ViewComponent>().Get(arrow).View.Get()) {
        view->GetGameObject().SetActive(shown);
    }
    if (auto* camera = world->GetStore<ArrowCameraComponent>().Get(arrow).CameraObj.Get()) {
        camera->GetGameObject().SetActive(shown);
    }
}

} // namespace

void ArrowSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _arrowSetEventFilter = &_world->GetFilter<Include<SetArrowVisibleEvent>>();
    _setArrowTargetFilter = &_world->GetFilter<Include<SetArrowTargetEvent>>();
    _arrowWithTargetFilter = &_world->GetFilter<Include<ViewComponent, ArrowCameraComponent, ArrowActiveStateComponent,
                                                        ArrowTargetComponent, DistanceComponent>>();
    _activeArrowFilter =
        &_world->GetFilter<Include<ViewComponent, ArrowCameraComponent, ArrowActiveStateComponent, DistanceComponent>>();
    _inActiveArrowFilter =
        &_world->GetFilter<Include<ViewComponent, ArrowCameraComponent>, Exclude<ArrowActiveStateComponent>>();
}

void ArrowSystem::Run(SystemGroup&)
{
    auto& active = _world->GetStore<ArrowActiveStateComponent>();
    auto& targets = _world->GetStore<ArrowTargetComponent>();
    for (const std::int32_t event : *_arrowSetEventFilter) {
        if (_world->GetStore<SetArrowVisibleEvent>().Get(event).Active) {
            for (const std::int32_t arrow : *_inActiveArrowFilter) {
                // Adding the state takes the arrow out of the very filter being walked, so the
                // loop relies on the filter allowing that; the removal below does the same.
                active.Add(arrow);
                SetShown(_world, arrow, true);
            }
        } else {
            for (const std::int32_t arrow : *_activeArrowFilter) {
                active.Remove(arrow);
                SetShown(_world, arrow, false);
                targets.Remove(arrow);
            }
        }
    }
    // Arrows shown by the loop above already count as active here, so showing and aiming can be
    // asked for in the same run.
    for (const std::int32_t event : *_setArrowTargetFilter) {
        const auto target = _world->GetStore<SetArrowTargetEvent>().Get(event).Target;
        for (const std::int32_t arrow : *_activeArrowFilter) {
            (targets.Has(arrow) ? targets.Get(arrow) : targets.Add(arrow)).Target = target;
        }
    }
    for (const std::int32_t arrow : *_arrowWithTargetFilter) {
        auto* view = _world->GetStore<ViewComponent>().Get(arrow).View.Get();
        auto* target = targets.Get(arrow).Target.Get();
        // An arrow whose target object has gone keeps its state and last rotation until a new
        // target arrives.
        if (view == nullptr || target == nullptr) {
            continue;
        }
        auto& object = view->GetGameObject();
        const glm::vec3 from = object.GetTransform().Position();
        const glm::vec3 to = target->Position();
        // Height counts towards this distance, although the turn further down uses the ground
        // plane only.
        const float distance = glm::distance(to, from);
        const float hide = _world->GetStore<DistanceComponent>().Get(arrow).Distance;
        // Only the view is switched, not the state or the camera, so the arrow can come back by
        // itself. With a distance of 4.5, a target 4 away hides it and one 5 away shows it again.
        if (object.ActiveInHierarchy() && distance < hide) {
            object.SetActive(false);
        } else if (!object.ActiveInHierarchy() && distance > hide) {
            object.SetActive(true);
        }
        const glm::vec3 flat(to.x - from.x, 0.0f, to.z - from.z);
        // Straight above or below: no ground direction, the arrow keeps its rotation.
        if (glm::dot(flat, flat) > 1e-10f) {
            object.GetTransform().SetRotation(Engine::Core::MathUtil::LookRotation(flat));
        }
    }
}

} // namespace Orv::Hero

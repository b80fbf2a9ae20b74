/*
 * Finds the first camera entity's brain anew on each call and reads the position or direction from
 * its transform. A null or destroyed world, a world without a camera entity and a null brain all
 * end in the same fallback, so callers get a vector without checking first.
 */
#include "ecs/utils/CameraHelper.h"

#include "ecs/shared/CameraBrainComponent.h"

namespace Orv::Ecs {

namespace {

// The returned pointer refers into the brain, so it is for immediate use and must not be kept.
const Engine::Scene::Transform* CameraTransform(Engine::Ecs::World* world)
{
    if (world == nullptr || world->IsDestroyed()) {
        return nullptr;
    }
    const std::int32_t camera = world->GetFilter<Engine::Ecs::Include<CameraBrainComponent>>().First();
    if (camera == Engine::Ecs::NoEntity) {
        return nullptr;
    }
    const auto* brain = world->GetStore<CameraBrainComponent>().Get(camera).Brain.Get();
    return brain != nullptr ? &brain->GetTransform() : nullptr;
}

} // namespace

glm::vec3 CameraHelper::GetCameraPosition(Engine::Ecs::World* world)
{
    const auto* transform = CameraTransform(world);
    return transform != nullptr ? transform->Position() : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 CameraHelper::GetCameraDirection(Engine::Ecs::World* world)
{
    const auto* transform = CameraTransform(world);
    return transform != nullptr ? transform->Forward() : glm::vec3(0.0f, 0.0f, 1.0f);
}

} // namespace Orv::Ecs

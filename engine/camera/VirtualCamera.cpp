/*
 * Keeps the enabled virtual cameras and works out where each wants the picture taken from.
 * UpdateState stores its result, which State returns until the next update; priority and stamp
 * serve to rank the cameras.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/core/MathUtil.h"
#include "engine/serialize/FieldVisitor.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Engine::Camera {

void VirtualCamera::SetPriority(int priority)
{
    // Setting the same priority again keeps the old stamp, so it does not win a tie.
    if (priority != _priority) {
        _priority = priority;
        _stamp = _nextStamp++;
    }
}

CameraState VirtualCamera::UpdateState()
{
    Scene::Transform& own = GetTransform();
    if (Scene::Transform* follow = Follow.Get()) {
        own.SetPosition(follow->Position() + FollowOffset);
    }
    // Follows the move above, so the camera faces its target from its new position.
    if (Scene::Transform* target = LookAt.Get()) {
        const glm::vec3 direction = target->Position() - own.Position();
        // A squared length: targets within about 0.00001 units give no usable direction, and the
        // rotation is kept.
        if (glm::dot(direction, direction) > 1e-10f) {
            own.SetRotation(Core::MathUtil::LookRotation(direction));
        }
    }
    _state = CameraState{own.Position(), own.Rotation(), FieldOfView};
    return _state;
}

void VirtualCamera::OnEnable()
{
    _stamp = _nextStamp++;
    if (std::find(_cameras.begin(), _cameras.end(), this) == _cameras.end()) {
        _cameras.push_back(this);
    }
}

void VirtualCamera::OnDisable() { std::erase(_cameras, this); }

void VirtualCamera::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Follow", Follow);
    visitor("LookAt", LookAt);
    visitor("FollowOffset", FollowOffset);
    visitor("FieldOfView", FieldOfView);
    visitor("Priority", _priority);
}

} // namespace Engine::Camera

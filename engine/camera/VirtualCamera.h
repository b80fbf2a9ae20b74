#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Engine::Camera {

// Where a virtual camera wants the output camera to be.
struct CameraState {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float FieldOfView = 60.0f;
};

// A camera placement the brain can make live: it sits at its follow target plus an offset (or where its
// object is), and faces its look-at target (or its object's rotation). The live one is the one of highest
// priority; among equals, the one enabled or given its priority most recently.
class VirtualCamera : public Scene::Component {
public:
    Scene::WeakRef<Scene::Transform> Follow;
    Scene::WeakRef<Scene::Transform> LookAt;
    glm::vec3 FollowOffset{0.0f};
    float FieldOfView = 60.0f;

    int Priority() const { return _priority; }
    void SetPriority(int priority);
    // Orders equal priorities: larger is more recent.
    std::uint64_t ActivationStamp() const { return _stamp; }

    // Moves the camera's own object to its targets and answers the resulting state.
    CameraState UpdateState();
    CameraState State() const { return _state; }

    static const std::vector<VirtualCamera*>& All() { return _cameras; }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<VirtualCamera*> _cameras;
    static inline std::uint64_t _nextStamp = 1;

    int _priority = 10;
    std::uint64_t _stamp = 0;
    CameraState _state;
};

} // namespace Engine::Camera

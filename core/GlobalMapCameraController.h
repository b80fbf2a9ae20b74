#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <optional>

namespace Engine::Camera {
class Camera;
}

namespace Orv::Core {

// A rectangle on the ground plane.
struct Box {
    float _minX = 0.0f;
    float _maxX = 0.0f;
    float _minZ = 0.0f;
    float _maxZ = 0.0f;

    glm::vec3 Clamp(glm::vec3 pos) const;
    bool Contains(glm::vec3 pos) const;
    void Fields(Engine::Serialize::FieldVisitor& visitor);
};

// Pans the map camera's rig with a drag, zooms it with two fingers and brings it back into the idle box
// when the finger is lifted.
class GlobalMapCameraController final : public Engine::Scene::Component {
public:
    void StopMovement();
    void IncrementZoom(float increment);
    void StopZoom();

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Update() override;

private:
    // A timed move of one part of the rig's position to a target.
    struct Move {
        glm::vec3 From{0.0f};
        glm::vec3 To{0.0f};
        float Duration = 0.0f;
        float Elapsed = 0.0f;
        bool HeightOnly = false;
    };

    Engine::Camera::Camera* _camera = nullptr;
    Box _boxForMovement;
    Box _boxForIdle;
    float _minY = 5.0f;
    float _maxY = 30.0f;
    float _zoomSpeed = 0.5f;
    float _zoomSensitivity = 0.5f;
    float _moveSpeed = 0.5f;
    float _moveSensitivity = 0.5f;
    std::optional<Move> _zoomTween;
    std::optional<Move> _posTween;
    std::optional<Move> _returnTween;
    bool _returnStarted = false;
    glm::vec3 _dragOrigin{0.0f};

    void Advance(std::optional<Move>& move, float delta);
    glm::vec3 Viewport() const;
};

} // namespace Orv::Core

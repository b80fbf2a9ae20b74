#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine::Ui {

// What the UI needs of a camera: projecting world points to the screen and screen points into rays.
// engine/camera's cameras provide it; tests use a hand-made one.
class IUiCamera {
public:
    struct Ray {
        glm::vec3 Origin{0.0f};
        glm::vec3 Direction{0.0f, 0.0f, 1.0f};
    };

    virtual ~IUiCamera() = default;
    // x, y in screen pixels (lower-left origin), z the depth in front of the camera (negative behind).
    virtual glm::vec3 WorldToScreenPoint(const glm::vec3& world) const = 0;
    virtual Ray ScreenPointToRay(const glm::vec2& screen) const = 0;
};

} // namespace Engine::Ui

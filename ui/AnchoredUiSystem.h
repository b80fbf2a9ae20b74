#pragma once

#include "core/config/UiConfig.h"
#include "engine/ecs/SystemGroup.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Camera {
class Camera;
}
namespace Engine::Scene {
class Transform;
}
namespace Engine::Ui {
class CanvasPointMapper;
}

namespace Orv::Ui {

// The battle's late group, after the camera has moved: places every widget entity (AnchorComponent and
// UiComponent) over its anchor on the UI canvas. Runs only while at least one widget and one canvas exist.
// First a widget whose anchor is missing (never set, cleared or destroyed) is taken down: a pooled one by a
// ReleaseToPoolRequest (served by the next update group), another by destroying its view and deleting the
// entity. Then, per camera, each widget whose anchor's viewport point lies within BorderStopOffset of the view
// (the margin itself included; depth not tested) is shown, moved by its perspective shift when it has one,
// converted to canvas-local coordinates and offset; the others are hidden.
class AnchoredUiSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

    // The anchor's world position, read through its parent's world matrix: the same sum as the last column
    // of the anchor's own world matrix (its local matrix ends in its local position and 1), to the bit,
    // without working out and caching that matrix.
    static glm::vec3 AnchorPoint(const Engine::Scene::Transform& anchor);

    // The point on the sphere of radius `radius` whose top is `point`, swung by the angle under which the
    // camera sees it (viewport point `viewport`).
    static glm::vec3 ShiftedPosition(const Engine::Camera::Camera& camera, const glm::vec3& point,
                                     const glm::vec3& viewport, float radius, float normalCameraAngle);

private:
    // What the perspective shift needs of a camera, worked out once per camera and pass.
    struct ShiftBasis {
        float HalfFieldOfView = 0.0f;  // radians
        float SinHalfFieldOfView = 0.0f;
        float Pitch = 0.0f;  // degrees
        glm::vec3 Forward{0.0f};  // flattened onto the ground, unit length
        bool LooksStraightDown = false;  // no flattened forward: nothing to shift along
    };
    static ShiftBasis BasisOf(const Engine::Camera::Camera& camera);
    static glm::vec3 ShiftedPosition(const ShiftBasis& basis, const glm::vec3& point, const glm::vec3& viewport,
                                     float radius, float normalCameraAngle);

    // Where a widget over `point` goes on the canvas before its offset (false: hidden, out of the view);
    // `radius` is its perspective shift's, if it has one.
    bool PlaceOnCanvas(const Engine::Ui::CanvasPointMapper& mapper, const ShiftBasis& basis, glm::vec3 point,
                       const float* radius, glm::vec3& local) const;

    // How many widgets ahead the walk asks for the references' targets (and half as far for what those
    // point to).
    static constexpr std::size_t Ahead = 16;

    // The places worked out in the running pass, by what they follow from: the anchor (nothing in the pass
    // moves one, so its point is the same for every widget on it) and the shift's radius, to the bit (the
    // mapping is the pass's own). A character's health bar and its damage texts share its anchor, and its
    // texts their shift: each later one takes the place the first one got, without reading the anchor's
    // point again. Slots are found from the anchor, so the walk's look-ahead asks for the slot too: the table
    // is cold by the next frame.
    struct Placed {
        const Engine::Scene::Transform* Anchor = nullptr;
        std::uint32_t Pass = 0;    // the pass it belongs to (0: free)
        std::uint32_t Radius = 0;  // the radius's bits
        bool Shifted = false;
        bool Shown = false;
        glm::vec3 Local{0.0f};
    };
    // Open addressing, at least twice as many slots as widgets, so a probe is short and a slot is found.
    std::vector<Placed> _placed;
    int _placedShift = 64;  // 64 less the bits of a slot's index
    std::uint32_t _pass = 0;
    std::size_t SlotOf(const Engine::Scene::Transform* anchor) const;
    // The kept place for the key in this pass, or the free slot to keep it in (null when none: then it is
    // worked out and not kept).
    Placed* FindPlaced(const Engine::Scene::Transform* anchor, bool shifted, std::uint32_t radius, bool& found);

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::AnchoredUiData _data;
    Engine::Ecs::Filter* _widgets = nullptr;
    Engine::Ecs::Filter* _canvases = nullptr;
    Engine::Ecs::Filter* _cameras = nullptr;
};

} // namespace Orv::Ui

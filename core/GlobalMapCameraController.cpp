/*
 * Moves the map camera by drag and pinch, and brings it back when it is left outside the idle box.
 * Input does not move the transform directly: Update turns it into timed moves for zoom, drag and
 * return, and Advance applies them frame by frame. A new press or drag drops the moves in
 * progress, so the player's hand wins over them.
 */
#include "core/GlobalMapCameraController.h"

#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace Orv::Core {

using Engine::Input::Input;

glm::vec3 Box::Clamp(glm::vec3 pos) const
{
    // Height is left alone. std::clamp requires each minimum to be no greater than its maximum.
    pos.x = std::clamp(pos.x, _minX, _maxX);
    pos.z = std::clamp(pos.z, _minZ, _maxZ);
    return pos;
}

bool Box::Contains(glm::vec3 pos) const
{
    // The edges count as inside, matching the limits Clamp returns.
    return _minX <= pos.x && pos.x <= _maxX && _minZ <= pos.z && pos.z <= _maxZ;
}

void Box::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("MinX", _minX);
    visitor("MaxX", _maxX);
    visitor("MinZ", _minZ);
    visitor("MaxZ", _maxZ);
}

void GlobalMapCameraController::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Camera", _camera);
    visitor("BoxForMovement", _boxForMovement);
    visitor("BoxForIdle", _boxForIdle);
    visitor("MinY", _minY);
    visitor("MaxY", _maxY);
    visitor("ZoomSpeed", _zoomSpeed);
    visitor("ZoomSensitivity", _zoomSensitivity);
    visitor("MoveSpeed", _moveSpeed);
    visitor("MoveSensitivity", _moveSensitivity);
}

glm::vec3 GlobalMapCameraController::Viewport() const
{
    const glm::vec2 pointer = Input::PointerPosition();
    // Without a camera the result is in raw screen units, not viewport fractions.
    if (_camera == nullptr) {
        return {pointer, 0.0f};
    }
    return _camera->Lens().ScreenToViewportPoint(glm::vec3(pointer, 0.0f));
}

void GlobalMapCameraController::StopMovement()
{
    _posTween.reset();
    _returnTween.reset();
    // Clearing the flag lets a later idle frame start a new return.
    _returnStarted = false;
}

void GlobalMapCameraController::StopZoom()
{
    _zoomTween.reset();
}

void GlobalMapCameraController::IncrementZoom(float increment)
{
    const glm::vec3 local = GetTransform().LocalPosition();
    // A positive increment lowers the camera: at height 10 with sensitivity 0.5, an increment of 4
    // aims for 8, if the limits allow it.
    const float height = std::clamp(local.y - _zoomSensitivity * increment, _minY, _maxY);
    // The speed setting serves as the duration of the move, so a larger value is slower.
    _zoomTween = Move{local, glm::vec3(local.x, height, local.z), _zoomSpeed, 0.0f, true};
}

void GlobalMapCameraController::Advance(std::optional<Move>& move, float delta)
{
    if (!move) {
        return;
    }
    move->Elapsed += delta;
    // A duration of zero or less finishes at once and avoids the division. Otherwise 0.1 seconds
    // into a 0.5-second move gives t = 0.2.
    const float t = move->Duration <= 0.0f ? 1.0f : std::min(1.0f, move->Elapsed / move->Duration);
    const glm::vec3 at = move->From + (move->To - move->From) * t;
    auto& transform = GetTransform();
    // A zoom writes the local height and other moves write world x and z, each keeping the current
    // remaining coordinates, so both kinds can run together.
    if (move->HeightOnly) {
        glm::vec3 local = transform.LocalPosition();
        local.y = at.y;
        transform.SetLocalPosition(local);
    } else {
        glm::vec3 position = transform.Position();
        transform.SetPosition(glm::vec3(at.x, position.y, at.z));
    }
    if (t >= 1.0f) {
        move.reset();
    }
}

void GlobalMapCameraController::Update()
{
    const float delta = Engine::Core::Time::DeltaTime();
    // Running moves advance before input is read, so a move created below takes its first step
    // next frame.
    Advance(_zoomTween, delta);
    Advance(_posTween, delta);
    Advance(_returnTween, delta);

    if (Input::TouchCount() == 2) {
        StopMovement();
        const auto a = Input::GetTouch(0);
        const auto b = Input::GetTouch(1);
        const float now = glm::distance(a.Position, b.Position);
        // Subtracting the deltas gives the fingers' previous positions. Spreading from 260 to 300
        // apart makes an increment of 4, which moves the camera down.
        const float before = glm::distance(a.Position - a.DeltaPosition, b.Position - b.DeltaPosition);
        IncrementZoom((now - before) * 0.1f);
        return;
    }
    const glm::vec3 position = GetTransform().Position();
    if (Input::GetPointerDown()) {
        _dragOrigin = Viewport();
        StopMovement();
        StopZoom();
        return;
    }
    if (Input::GetPointer()) {
        const glm::vec3 v = Viewport();
        StopMovement();
        StopZoom();
        // The camera moves against the pointer, with viewport y driving world z. From 0.5 to 0.6
        // at sensitivity 10, x drops by 1.
        glm::vec3 target(position.x + (_dragOrigin.x - v.x) * _moveSensitivity, position.y,
                         position.z + (_dragOrigin.y - v.y) * _moveSensitivity);
        target = _boxForMovement.Clamp(target);
        _posTween = Move{position, target, _moveSpeed, 0.0f, false};
        // Restarting the origin makes the next offset cover one frame's movement, not the whole
        // drag.
        _dragOrigin = Viewport();
        return;
    }
    // The flag keeps the return from being recreated each frame, which would reset its elapsed
    // time and stall it.
    if (!_boxForIdle.Contains(position) && !_returnStarted) {
        _posTween.reset();
        _returnTween = Move{position, _boxForIdle.Clamp(position), _moveSpeed, 0.0f, false};
        _returnStarted = true;
    }
}

} // namespace Orv::Core

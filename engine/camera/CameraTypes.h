#pragma once

namespace Engine::Camera {

// Registers the camera components (and their enums) with the type registry. Harmless to call again.
void RegisterCameraTypes();

} // namespace Engine::Camera

/*
 * Gives the camera components and the ClearMode enum the names under which the type registry knows
 * them.
 */
#include "engine/camera/CameraTypes.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ScreenFader.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/serialize/TypeRegistry.h"

namespace Engine::Camera {

void RegisterCameraTypes()
{
    using Engine::Serialize::TypeRegistry;
    // A value added to ClearMode needs its own pair here to have a name in the registry. The text
    // and the enumerator are listed separately, so renaming one does not change the other.
    TypeRegistry::RegisterEnum<ClearMode>("ClearMode", {{"Skybox", ClearMode::Skybox},
                                                        {"SolidColor", ClearMode::SolidColor},
                                                        {"DepthOnly", ClearMode::DepthOnly},
                                                        {"Nothing", ClearMode::Nothing}});
    TypeRegistry::RegisterComponent<Camera>("Camera");
    TypeRegistry::RegisterComponent<VirtualCamera>("VirtualCamera");
    TypeRegistry::RegisterComponent<CameraBrain>("CameraBrain");
    TypeRegistry::RegisterComponent<ScreenFader>("ScreenFader");
}

} // namespace Engine::Camera

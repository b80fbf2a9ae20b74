/*
 * Fills the engine's type registry with the string names that stand for C++ types in scene and
 * template data. The engine's own groups go in first, then the service types, then core's enum,
 * records and components. It has to run before data that uses these names is read, since a name
 * can be resolved only once it is registered.
 */
#include "core/CoreTypes.h"

#include "core/GameManager.h"
#include "core/GlobalMapCameraController.h"
#include "core/GlobalMapController.h"
#include "core/GlobalMapWorldStarter.h"
#include "core/LobbyWorldStarter.h"
#include "core/MapPoint.h"
#include "core/consent/GDPRWindowController.h"
#include "core/consent/HindiBlockController.h"
#include "core/consent/SettingsCMPMainThreadCallbackDispatcher.h"
#include "core/consent/TestUserConsent.h"
#include "core/services/ServiceTypes.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/camera/CameraTypes.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/spline/SplineTool.h"
#include "engine/ui/UiTypes.h"

namespace Orv::Core {

void RegisterCoreTypes()
{
    using Engine::Serialize::TypeRegistry;
    Engine::Ui::RegisterUiTypes();
    Engine::Physics::RegisterPhysicsTypes();
    Engine::Camera::RegisterCameraTypes();
    Engine::Anim::RegisterAnimationTypes();
    Engine::Nav::RegisterNavigationTypes();
    Engine::Render::MeshRenderer::Register();
    // SplineTool is registered here directly, while the engine types around it go through their
    // own registration functions.
    Engine::Serialize::TypeRegistry::RegisterComponent<Engine::Spline::SplineTool>("SplineTool");
    Engine::Audio::AudioSourceComponent::Register();
    RegisterServiceTypes();
    // Ties each stored name to its value, for example "Passed" to MapPointState::Passed. A new
    // state needs its own pair here.
    TypeRegistry::RegisterEnum<MapPointState>("MapPointState", {{"UnAvailable", MapPointState::UnAvailable},
                                                                {"Available", MapPointState::Available},
                                                                {"Passed", MapPointState::Passed}});
    TypeRegistry::RegisterRecord<MapPointStateMaterial>("MapPointStateMaterial");
    // Box is a record because it lives inside a component: GlobalMapCameraController holds two,
    // and Box::Fields lists their four limits.
    TypeRegistry::RegisterRecord<Box>("Box");
    TypeRegistry::RegisterComponent<GameManager>("GameManager");
    TypeRegistry::RegisterComponent<LobbyWorldStarter>("LobbyWorldStarter");
    TypeRegistry::RegisterComponent<GlobalMapWorldStarter>("GlobalMapWorldStarter");
    TypeRegistry::RegisterComponent<GlobalMapController>("GlobalMapController");
    TypeRegistry::RegisterComponent<MapPoint>("MapPoint");
    TypeRegistry::RegisterComponent<GlobalMapCameraController>("GlobalMapCameraController");
    // The registered name leaves out the Permisa namespace, so a class with the same short name
    // elsewhere would collide with it.
    TypeRegistry::RegisterComponent<Permisa::GDPRWindowController>("GDPRWindowController");
    TypeRegistry::RegisterComponent<Permisa::HindiBlockController>("HindiBlockController");
    TypeRegistry::RegisterComponent<Permisa::TestUserConsent>("TestUserConsent");
    TypeRegistry::RegisterComponent<Permisa::SettingsCMPMainThreadCallbackDispatcher>(
        "SettingsCMPMainThreadCallbackDispatcher");
}

} // namespace Orv::Core

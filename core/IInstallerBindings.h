#pragma once

#include "core/services/AssetsPrewarmService.h"

#include <functional>

namespace Engine::Prefs {
class Preferences;
}
namespace Engine::Scene {
class GameObject;
}

namespace Orv::Core {

class AudioManager;
class ConfigManager;
class ILoadingScreen;
class IResourceManager;
class ITutorialManager;

// The installer's steps that make the services of the folders above core: game/ implements them, binds
// each service for the objects that name it and keeps what it makes until the run ends. The installer calls
// them in its own order.
class IInstallerBindings {
public:
    // Instantiates an installer template that outlives scene changes.
    using TemplateFactory = std::function<Engine::Scene::GameObject&(const char* address)>;

    virtual ~IInstallerBindings() = default;
    // Step 7: the tutorial manager, whose table comes from the configuration once it is loaded.
    virtual ITutorialManager& InstallTutorials(Engine::Prefs::Preferences& preferences, ConfigManager& configs) = 0;
    // Steps 10 and 11: the screen controller and the loading screen, from their templates; the cover starts
    // hidden and the tutorial manager gets it.
    virtual ILoadingScreen& InstallScreens(const TemplateFactory& create) = 0;
    // Once the audio manager exists: the screen controller's resources and sounds.
    virtual void ConnectScreens(IResourceManager& resources, AudioManager& audio) = 0;
    // How the prewarm loads the battle screen, as the screen system would.
    virtual AssetsPrewarmService::ScreenLoader BattleScreenLoader() = 0;
    // Last: the scene worlds' system tables, for their starters.
    virtual void InstallSceneSystems() = 0;
};

} // namespace Orv::Core

/*
 * Declares the owner of the application's services. Construction does all the work, so a finished
 * object is ready to use and needs no further start call. Smart pointers hold what the installer
 * owns, while plain pointers refer to components of scene objects or to services kept by the
 * bindings. Members are destroyed in reverse order of declaration, which makes their order here
 * part of the behaviour.
 */
#pragma once

#include "core/config/CoreSettings.h"
#include "engine/assets/AssetHandle.h"
#include "engine/assets/Template.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine::App {
class Application;
}
namespace Engine::Audio {
class AudioEngine;
}
namespace Engine::Platform {
class IPlatformServices;
}
namespace Engine::Services {
class DesktopAnalyticsService;
class DesktopAttributionService;
class DesktopSocialService;
class LocalStorePurchaseService;
class ServiceLog;
}
namespace Engine::Ui {
class Localization;
}
namespace Engine::Scene {
class GameObject;
}
namespace Permisa {
class SimulatedCmpService;
}

namespace Orv::Core {

class AnalyticsManager;
class ApplicationActivityManager;
class ConditionChecker;
class MetaProfileManager;
class PlayerProfileManager;
class AssetResourceManager;
class AssetsPrewarmService;
class AudioManager;
class ConfigManager;
class EngineAudioAssets;
class GameAssetPlatform;
class GameManager;
class IAnalyticsSources;
class IInstallerBindings;
class ILoadingScreen;
class ITutorialManager;
class InternetConnectionManager;
class NullAdController;
class PurchaseManager;
class SettingsManager;
class SocialSdkManager;
class SpriteManager;
class VibrationManager;
class IBuiltInResources;

// The application-wide context: creates every application service once, eagerly and in order, binds
// each for the objects that name it, and keeps them until the run ends. The services of the folders above
// core (screens, tutorial, the scene worlds' system tables) come from `bindings` at their steps.
class ProjectInstaller {
public:
    static constexpr const char* LoadingScreenTemplate = "Templates/Installer/LoadingScreen";
    static constexpr const char* ScreenControllerTemplate = "Templates/Installer/ScreenController";
    // The object made from this template must carry a GameManager, or the constructor throws. The
    // audio and ad templates have the same rule for their components.
    static constexpr const char* GameManagerTemplate = "Templates/Installer/GameManager";
    static constexpr const char* AudioManagerTemplate = "Templates/Installer/AudioManager";
    static constexpr const char* AdControllerTemplate = "Templates/Installer/AdController";

    struct Options {
        // The folder that holds Resources and Localization; both are looked up directly below it.
        std::filesystem::path AssetsRoot;
        // Passed on to the consent manager and to nothing else here.
        bool DevelopmentBuild = false;
    };

    // The application, platform, audio engine and bindings are not owned and must outlive the
    // installer. Throws when the core settings or a required template cannot be used.
    ProjectInstaller(Engine::App::Application& app, Engine::Platform::IPlatformServices& platform,
                     Engine::Audio::AudioEngine& audio, IInstallerBindings& bindings, Options options);
    ~ProjectInstaller();
    // A copy would share the global registry and consent manager, and destroying either one would
    // empty them for both.
    ProjectInstaller(const ProjectInstaller&) = delete;
    ProjectInstaller& operator=(const ProjectInstaller&) = delete;

    // These four accessors dereference without a check: the constructor either fills the pointers
    // or throws.
    GameManager& Game() const { return *_gameManager; }
    AnalyticsManager& Analytics() const { return *_analyticsManager; }
    Permisa::SimulatedCmpService& Cmp() const { return *_cmp; }
    Engine::Ui::Localization& Languages() const { return *_localization; }

private:
    void InstallBindings(Engine::App::Application& app, Engine::Platform::IPlatformServices& platform,
                         Engine::Audio::AudioEngine& audio, IInstallerBindings& bindings);
    // Also serves the bindings, through the factory passed to InstallScreens.
    Engine::Scene::GameObject& Create(const char* address);

    Options _options;
    // Grows by one handle for each Create call and is not trimmed before the installer ends.
    std::vector<Engine::Assets::AssetHandle<Engine::Assets::Template>> _templates;
    // Shared with the asset platform, which keeps its own reference.
    std::shared_ptr<IBuiltInResources> _builtIn;
    CoreSettings _coreSettings;
    std::shared_ptr<GameAssetPlatform> _assetPlatform;
    // Declared ahead of the four services that write to it, so it is destroyed after them.
    std::unique_ptr<Engine::Services::ServiceLog> _serviceLog;
    std::unique_ptr<Engine::Services::DesktopAnalyticsService> _analyticsService;
    std::unique_ptr<Engine::Services::DesktopAttributionService> _attributionService;
    std::unique_ptr<Engine::Services::DesktopSocialService> _socialService;
    std::unique_ptr<Engine::Services::LocalStorePurchaseService> _purchaseService;
    std::unique_ptr<Engine::Ui::Localization> _localization;
    std::unique_ptr<EngineAudioAssets> _audioAssets;
    std::unique_ptr<Permisa::SimulatedCmpService> _cmp;

    // Stands before the configuration manager, which holds a reference to it and therefore goes
    // first.
    std::unique_ptr<AssetResourceManager> _resourceManager;
    std::unique_ptr<ConfigManager> _configManager;
    // Owned by its scene object. The application's listeners use a weak reference in place of this
    // pointer.
    GameManager* _gameManager = nullptr;
    std::unique_ptr<MetaProfileManager> _metaProfileManager;
    std::unique_ptr<PlayerProfileManager> _playerProfileManager;
    std::unique_ptr<ApplicationActivityManager> _applicationActivityManager;
    std::unique_ptr<ConditionChecker> _conditionChecker;
    // Returned by the bindings, which keep it until the run ends; it is not deleted here.
    ITutorialManager* _tutorialManager = nullptr;
    std::unique_ptr<IAnalyticsSources> _analyticsSources;
    std::unique_ptr<AnalyticsManager> _analyticsManager;
    std::unique_ptr<SocialSdkManager> _socialSdkManager;
    ILoadingScreen* _loadingScreen = nullptr;
    std::unique_ptr<InternetConnectionManager> _internetConnectionManager;
    std::unique_ptr<PurchaseManager> _purchaseManager;
    std::unique_ptr<VibrationManager> _vibrationManager;
    // Belongs to the object made from the audio template, and is therefore not released with the
    // members around it.
    AudioManager* _audioManager = nullptr;
    std::unique_ptr<SettingsManager> _settingsManager;
    std::unique_ptr<AssetsPrewarmService> _prewarmService;
    std::unique_ptr<SpriteManager> _spriteManager;
    NullAdController* _adController = nullptr;
};

} // namespace Orv::Core

/*
 * Builds the application's services in one pass from the constructor, later ones taking earlier
 * ones by reference, and puts what other objects look up into the service registry. The game,
 * audio and ad parts come from templates, and a failed load or an absent component throws and ends
 * the installation. Because of these dependencies, a step moved ahead of what it uses would
 * dereference an empty pointer. At the end the game manager receives its services and callbacks,
 * and the application's pause and focus events are routed to it.
 */
#include "core/ProjectInstaller.h"

#include "core/config/CoreSettings.h"
#include "core/GameAssetPlatform.h"
#include "core/GameManager.h"
#include "core/IInstallerBindings.h"
#include "core/config/ConfigManager.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelHolderConfig.h"
#include "core/consent/SimulatedCmpService.h"
#include "core/consent/UserConsentManager.h"
#include "core/profiles/ConditionChecker.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/ApplicationActivityManager.h"
#include "core/services/AssetResourceManager.h"
#include "core/services/AssetsPrewarmService.h"
#include "core/services/AudioConfig.h"
#include "core/services/AudioManager.h"
#include "core/services/EngineAudioAssets.h"
#include "core/services/IAnalyticsSources.h"
#include "core/services/InternetConnectionManager.h"
#include "core/services/NullAdController.h"
#include "core/services/PurchaseManager.h"
#include "core/services/SettingsManager.h"
#include "core/services/SocialSdkManager.h"
#include "core/services/SpriteManager.h"
#include "core/services/VibrationManager.h"
#include "engine/app/Application.h"
#include "engine/assets/AssetManager.h"
#include "engine/async/Task.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/IPlatformServices.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/Services.h"
#include "engine/services/DesktopAnalyticsService.h"
#include "engine/services/DesktopAttributionService.h"
#include "engine/services/DesktopSocialService.h"
#include "engine/services/LocalStorePurchaseService.h"
#include "engine/services/ServiceKeys.h"
#include "engine/services/ServiceLog.h"
#include "engine/ui/Localization.h"

#include <stdexcept>

namespace Orv::Core {

namespace {

// What analytics events read of the other services.
class InstallerAnalyticsSources final : public IAnalyticsSources {
public:
    // Keeps references, so the five managers must outlive this object. Figures are read when asked
    // for, which lets it be built before any configuration or profile has loaded.
    InstallerAnalyticsSources(const ConfigManager& configs, const InternetConnectionManager& connection,
                              const ApplicationActivityManager& activity, const MetaProfileManager& meta,
                              const PlayerProfileManager& player)
        : _configs(configs), _connection(connection), _activity(activity), _meta(meta), _player(player)
    {
    }
    std::int64_t FullActivityTime() const override { return _activity.FullActivityTime(); }
    // Outside a battle the player profile may not be loaded: its figures then read as none.
    int WavesPassed() const override { return _player.Data() != nullptr ? _player.Data()->WavesPassed : 0; }
    std::vector<std::pair<std::string, int>> Resources() const override
    {
        if (_player.Data() == nullptr) {
            return {};
        }
        // Copies the entries into pairs, so the caller holds nothing that belongs to the profile.
        return {_player.Data()->Resources.begin(), _player.Data()->Resources.end()};
    }
    std::string SoftCurrencyKey() const override { return Keys() != nullptr ? Keys()->SoftCurrencyKey : std::string(); }
    std::string HardCurrencyKey() const override { return Keys() != nullptr ? Keys()->HardCurrencyKey : std::string(); }
    std::string TowerCurrencyKeyMask() const override
    {
        return Keys() != nullptr ? Keys()->TowerCurrencyKeyMask : std::string();
    }
    std::string ActualLevelId() const override
    {
        // The meta profile is asked for a level once configurations exist. Before that, or when it
        // has no current level, the id is empty.
        if (!_configs.Configs()) {
            return {};
        }
        const auto* level = _meta.GetActualLevel({});
        return level != nullptr ? level->LevelId : std::string();
    }
    DeviceFacts Device() const override
    {
        const auto& facts = Engine::Platform::DeviceInfo::Facts();
        DeviceFacts device;
        device.RamMegabytes = static_cast<int>(facts.SystemMemoryMegabytes);
        device.GpuName = facts.GraphicsDeviceName;
        device.CpuName = facts.ProcessorType;
        device.CpuCores = facts.ProcessorCount;
        // Width comes first: 1920 by 1080 becomes "1920x1080".
        device.Resolution = std::to_string(facts.ScreenWidth) + "x" + std::to_string(facts.ScreenHeight);
        device.DensityDpi = facts.ScreenDpi;
        return device;
    }
    bool IsConnected() const override { return _connection.CheckForInternetConnection(); }

private:
    const ConfigManager& _configs;
    const InternetConnectionManager& _connection;
    const ApplicationActivityManager& _activity;
    const MetaProfileManager& _meta;
    const PlayerProfileManager& _player;

    // Null until the configurations are loaded, and also when they hold no resources section. The
    // three currency getters turn that into an empty string, so they can be called at any stage of
    // start-up.
    const ResourcesConfig* Keys() const
    {
        return _configs.Configs() != nullptr ? _configs.Configs()->ResourcesConfig.get() : nullptr;
    }
};

} // namespace

ProjectInstaller::ProjectInstaller(Engine::App::Application& app, Engine::Platform::IPlatformServices& platform,
                                   Engine::Audio::AudioEngine& audio, IInstallerBindings& bindings, Options options)
    : _options(std::move(options))
{
    // The options are already stored here, which matters because the steps read the asset root and
    // the build flag from them.
    InstallBindings(app, platform, audio, bindings);
}

// Runs before the members are destroyed. The consent manager holds plain pointers to some of them
// and the registry refers to many, so both are emptied while those objects still exist.
ProjectInstaller::~ProjectInstaller()
{
    Permisa::UserConsentManager::Reset();
    Engine::Serialize::Services::Clear();
}

// Loads a template synchronously and returns an instance that scene changes leave alone. A failed
// load throws with the address and the loader's message, so callers never get an empty object.
Engine::Scene::GameObject& ProjectInstaller::Create(const char* address)
{
    auto handle = Engine::Assets::AssetManager::LoadAsync<Engine::Assets::Template>(address);
    // Blocks until the load ends, because the next step of the installation needs the object at
    // once.
    handle.WaitForCompletion();
    if (!handle.Succeeded()) {
        throw std::runtime_error(std::string("[ProjectInstaller]: cannot load ") + address + ": " + handle.Error());
    }
    // The handle is kept for as long as the installer lives, so the template stays referenced
    // after its instance is made.
    _templates.push_back(handle);
    auto& object = handle.Result()->Instantiate();
    Engine::Scene::SceneManager::DontDestroyOnLoad(object);
    return object;
}

// Called once, by the constructor. An exception from a step leaves the later services unmade, so
// the order also decides what exists when one fails.
void ProjectInstaller::InstallBindings(Engine::App::Application& app, Engine::Platform::IPlatformServices& platform,
                                       Engine::Audio::AudioEngine& audio, IInstallerBindings& bindings)
{
    using Engine::Serialize::Services;
    auto& prefs = app.Prefs();
    // The asset platform and the consent manager use this same object later.
    _builtIn = std::make_shared<FileBuiltInResources>(_options.AssetsRoot / "Resources");
    // The addresses start-up needs before any configuration: a missing or broken file stops here.
    _coreSettings = CoreSettings::Load(*_builtIn);
    _assetPlatform = std::make_shared<GameAssetPlatform>(_builtIn);
    // Comes before the four desktop services, which all write through this one log.
    _serviceLog = std::make_unique<Engine::Services::ServiceLog>(Engine::Services::ServiceLog::PathIn(app.DataFolder()),
                                                                 Engine::Services::WallUtcClock());
    _analyticsService = std::make_unique<Engine::Services::DesktopAnalyticsService>(*_serviceLog);
    _attributionService = std::make_unique<Engine::Services::DesktopAttributionService>(*_serviceLog);
    _socialService = std::make_unique<Engine::Services::DesktopSocialService>(*_serviceLog);
    _purchaseService = std::make_unique<Engine::Services::LocalStorePurchaseService>(_serviceLog.get());
    _localization = std::make_unique<Engine::Ui::Localization>();
    _localization->LoadFromDirectory(_options.AssetsRoot / "Localization");
    // The texts are loaded and made current before the first template is instantiated, so objects
    // created from then on find a language table.
    Engine::Ui::Localization::SetCurrent(_localization.get());
    Services::Bind(platform);
    Services::Bind(*_localization);
    // The battle's advertising system keeps its stored ads-off setting here.
    Services::Bind(prefs);

    // 1. The asset manager.
    _resourceManager = std::make_unique<AssetResourceManager>(_assetPlatform);
    // Bound as the interface, not as the concrete class, so users ask for IResourceManager.
    Services::Bind<IResourceManager>(*_resourceManager);
    // 2.
    _configManager = std::make_unique<ConfigManager>(*_resourceManager);
    Services::Bind(*_configManager);
    // 3.
    _gameManager = Create(GameManagerTemplate).GetComponent<GameManager>();
    // A template can load correctly and still lack the component, so this is checked apart from
    // the load error in Create.
    if (_gameManager == nullptr) {
        throw std::runtime_error("[ProjectInstaller]: the game manager's template holds no GameManager");
    }
    // The built-in settings name the global configuration; a template that names it too must agree.
    if (!_gameManager->GlobalStorage().empty() && _gameManager->GlobalStorage() != _coreSettings.GlobalConfigAddress) {
        // An empty name in the template passes, and so does one equal to the settings' address.
        // Two different addresses stop here, before either configuration is used.
        throw std::runtime_error("[ProjectInstaller]: the game manager's template names the global configuration '" +
                                 _gameManager->GlobalStorage() + "', Resources/CoreSettings.json names '" +
                                 _coreSettings.GlobalConfigAddress + "'");
    }
    // After the check this changes just an empty name; an equal one is written again with the same
    // value.
    _gameManager->SetGlobalStorage(_coreSettings.GlobalConfigAddress);
    Services::Bind(*_gameManager);
    // 4 to 6.
    _metaProfileManager = std::make_unique<MetaProfileManager>(*_configManager, prefs);
    Services::Bind(*_metaProfileManager);
    _playerProfileManager = std::make_unique<PlayerProfileManager>(*_configManager, prefs);
    Services::Bind(*_playerProfileManager);
    _applicationActivityManager = std::make_unique<ApplicationActivityManager>(prefs);
    Services::Bind(*_applicationActivityManager);
    // 7.
    _tutorialManager = &bindings.InstallTutorials(prefs, *_configManager);
    // 12 comes before 8: the analytics figures read the connection.
    _internetConnectionManager = std::make_unique<InternetConnectionManager>(platform);
    // Needs the four managers above and the connection manager, and must exist before the
    // analytics manager that reads from it.
    _analyticsSources = std::make_unique<InstallerAnalyticsSources>(*_configManager, *_internetConnectionManager,
                                                                     *_applicationActivityManager, *_metaProfileManager,
                                                                     *_playerProfileManager);
    // 8, 9.
    const auto keys = Engine::Services::ServiceKeys::Load(_options.AssetsRoot / "Resources" / "BuildSettings.json");
    // The keys go in at construction, so BuildSettings.json is read before this line.
    _analyticsManager = std::make_unique<AnalyticsManager>(prefs, *_analyticsSources, *_analyticsService,
                                                           *_attributionService, keys);
    Services::Bind(*_analyticsManager);
    _socialSdkManager = std::make_unique<SocialSdkManager>(*_socialService);
    Services::Bind(*_socialSdkManager);
    // 10, 11.
    _loadingScreen = &bindings.InstallScreens([this](const char* address) -> Engine::Scene::GameObject& {
        return Create(address);
    });
    // Made earlier for the analytics figures but bound here, at its own step.
    Services::Bind(*_internetConnectionManager);
    // 13, 14.
    _purchaseManager = std::make_unique<PurchaseManager>(*_analyticsManager, *_resourceManager, *_purchaseService);
    Services::Bind(*_purchaseManager);
    _vibrationManager = std::make_unique<VibrationManager>(platform);
    Services::Bind(*_vibrationManager);
    // 15.
    _conditionChecker = std::make_unique<ConditionChecker>(*_metaProfileManager, *_playerProfileManager);
    Services::Bind(*_conditionChecker);
    // 16 to 18.
    EngineAudioAssets::RegisterLoaders(_assetPlatform->Assets(), audio);
    // The loaders are registered first, since sounds requested through the resource manager need
    // them.
    _audioAssets = std::make_unique<EngineAudioAssets>(audio, *_resourceManager);
    Services::Bind<IAudioAssets>(*_audioAssets);
    // A plain pointer: the component belongs to its scene object, which Create keeps across scene
    // changes.
    _audioManager = Create(AudioManagerTemplate).GetComponent<AudioManager>();
    if (_audioManager == nullptr) {
        throw std::runtime_error("[ProjectInstaller]: the audio manager's template holds no AudioManager");
    }
    Services::Bind(*_audioManager);
    // The two managers need each other. The settings take the audio manager in their constructor,
    // so the audio manager gets its settings afterwards through a setter; until that call it has
    // none from here.
    _settingsManager = std::make_unique<SettingsManager>(*_audioManager, *_vibrationManager, prefs, *_localization);
    _audioManager->SetSettingsManager(_settingsManager.get());
    Services::Bind(*_settingsManager);
    // Waits until the audio manager has its settings, so the screens are connected to one that is
    // fully set up.
    bindings.ConnectScreens(*_resourceManager, *_audioManager);
    // 19.
    _spriteManager = std::make_unique<SpriteManager>(*_resourceManager);
    Services::Bind<ISpriteManager>(*_spriteManager);
    // The prewarm loads the battle screen as the screen system would.
    _prewarmService = std::make_unique<AssetsPrewarmService>(
        *_spriteManager, *_resourceManager, *_configManager, _coreSettings.PrewarmScreenAddress,
        bindings.BattleScreenLoader());
    Services::Bind(*_prewarmService);
    // 21.
    _adController = Create(AdControllerTemplate).GetComponent<NullAdController>();
    if (_adController == nullptr) {
        throw std::runtime_error("[ProjectInstaller]: the ad controller's template holds no NullAdController");
    }
    // Users ask for IAdController, so another implementation can take this place without changes
    // on their side.
    Services::Bind<IAdController>(*_adController);

    _cmp = std::make_unique<Permisa::SimulatedCmpService>(prefs, Permisa::SimulatedCmpService::Settings{});
    // The consent manager is a global instance given plain pointers to members of this installer,
    // which is why the destructor resets it.
    Permisa::UserConsentManager::Install({&prefs, _builtIn.get(), &platform, _cmp.get(), _resourceManager.get(),
                                          platform.Locale(), _options.DevelopmentBuild});

    // Gathers what the game manager needs into one value, so it is handed over in a single call
    // once everything exists.
    GameManager::Services services;
    services.LoadingScreen = _loadingScreen;
    services.PurchaseManager = _purchaseManager.get();
    services.AnalyticsManager = _analyticsManager.get();
    services.ConfigManager = _configManager.get();
    services.PrewarmService = _prewarmService.get();
    services.AudioManager = _audioManager;
    services.TutorialManager = _tutorialManager;
    services.SocialSdkManager = _socialSdkManager.get();
    services.Platform = &platform;
    // The callbacks below copy this pointer and do not capture the installer. The activity manager
    // must outlive them.
    auto* activity = _applicationActivityManager.get();
    services.UpdateActivityTime = [activity](bool paused) { activity->UpdateActivityTime(paused); };
    services.SaveActivityData = [activity] { activity->SaveActivityData(); };
    services.StartConsentFlow = [](std::function<void()> finished, std::function<void(const std::string&)> failed) {
        // The instance is looked up when the flow starts, not when the callback is stored.
        Permisa::UserConsentManager::Instance().StartFlow(std::move(finished), std::move(failed));
    };
    // A start-up that cannot finish ends the run with a failure status: at once headless, where nobody
    // reads the cover, and when the player closes the window otherwise.
    services.StartUpFailed = [&app](const std::string&, const std::string&) {
        // The status is set before any quit, so a headless run ends with 1. With a window the run
        // goes on and the status waits for the close. The two message texts are not used here.
        app.SetExitCode(1);
        if (app.Backend().IsHeadless()) {
            app.Quit();
        }
    };
    // Everything in the structure was created above. A service added to it must be made before
    // this point.
    _gameManager->SetServices(std::move(services));
    // Comes last among the bindings' steps, when the services that scene systems may use are in
    // place.
    bindings.InstallSceneSystems();

    // The listeners stay with the application and could be called after the game manager's object
    // is gone. The weak reference then gives null and the event is dropped.
    Engine::Scene::WeakRef<GameManager> game(_gameManager);
    app.AddPauseListener([game](bool paused) {
        if (auto* manager = game.Get()) {
            manager->OnApplicationPause(paused);
        }
    });
    app.AddFocusListener([game](bool focused) {
        if (auto* manager = game.Get()) {
            manager->OnApplicationFocus(focused);
        }
    });
}

} // namespace Orv::Core

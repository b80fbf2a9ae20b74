#pragma once

#include "core/services/AnalyticsParams.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace Engine::Platform {
class IPlatformServices;
}

namespace Orv::Core {

class AnalyticsManager;
class ApplicationActivityManager;
class AssetsPrewarmService;
class AudioManager;
class ConfigManager;
class ILoadingScreen;
class ITutorialManager;
class PurchaseManager;
class SocialSdkManager;

// Runs the start-up sequence: analytics first, then the numbered technical steps shown as loading
// progress, and the hand-over to the consent flow and the start scene. Inited tells the scene starters
// that start-up is over.
class GameManager final : public Engine::Scene::Component {
public:
    // Every pointer and the consent flow are required: SetServices refuses a set that lacks one.
    struct Services {
        Orv::Core::ILoadingScreen* LoadingScreen = nullptr;
        Orv::Core::PurchaseManager* PurchaseManager = nullptr;
        Orv::Core::AnalyticsManager* AnalyticsManager = nullptr;
        Orv::Core::ConfigManager* ConfigManager = nullptr;
        Orv::Core::AssetsPrewarmService* PrewarmService = nullptr;
        Orv::Core::AudioManager* AudioManager = nullptr;
        Orv::Core::ITutorialManager* TutorialManager = nullptr;
        Orv::Core::SocialSdkManager* SocialSdkManager = nullptr;
        Engine::Platform::IPlatformServices* Platform = nullptr;
        // Optional: the activity record's two callbacks; empty while no activity tracking is installed.
        std::function<void(bool)> UpdateActivityTime;
        std::function<void()> SaveActivityData;
        // Starts the consent flow with its completion callback and the callback of a flow that failed
        // (with the reason).
        std::function<void(std::function<void()>, std::function<void(const std::string&)>)> StartConsentFlow;
        // Optional: told once when start-up failed, after the loading screen shows it: the step and the reason.
        std::function<void(const std::string& step, const std::string& reason)> StartUpFailed;
    };

    static constexpr double StepDelaySeconds = 0.01;

    // Raises std::invalid_argument naming the first required service the set lacks.
    void SetServices(Services services);
    bool Inited() const { return _inited; }
    // For worlds run without start-up (tests of the scene starters).
    void SetInitedForTests(bool inited) { _inited = inited; }
    // The step that raised, when one did.
    const std::string& FailedStep() const { return _failedStep; }
    // Start-up cannot go on: logs the step and the reason, shows both on the loading screen and tells
    // StartUpFailed. Only the first failure counts.
    void ReportFailure(const std::string& step, const std::string& reason);

    // The engine's application callbacks.
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);

    const std::string& GlobalStorage() const { return _globalStorage; }
    // The installer gives the address of the global configuration from the built-in settings.
    void SetGlobalStorage(std::string address) { _globalStorage = std::move(address); }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Start() override;

private:
    std::string _globalStorage;
    std::string _inappConfig;
    Services _services;
    bool _inited = false;
    std::string _failedStep;

    void StartGame();
    void TechStep(AnalyticsParams::TechStep step);
    static Engine::Async::Task<> StartUp(GameManager* self);
};

} // namespace Orv::Core

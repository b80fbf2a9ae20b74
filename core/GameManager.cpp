/*
 * Drives start-up as one coroutine that Start launches and nobody awaits. StartUp names the
 * current step before doing its work, so an exception caught at the end can be reported with the
 * step it came from. In the scene with build index 0 it hands over to the consent flow, whose
 * callbacks finish the job through StartGame or ReportFailure; in another scene it finishes by
 * itself. SetServices must come before Start, because the coroutine uses the service pointers
 * without checking them.
 */
#include "core/GameManager.h"

#include "common/identity/ApplicationIdentity.h"
#include "core/FrameRateChooser.h"
#include "core/config/ConfigManager.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/AssetsPrewarmService.h"
#include "core/services/AudioManager.h"
#include "core/services/ILoadingScreen.h"
#include "core/services/ITutorialManager.h"
#include "core/services/PurchaseManager.h"
#include "core/services/SocialSdkManager.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/platform/IPlatformServices.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/FieldVisitor.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace Orv::Core {

using Engine::Async::Delay;
using Engine::Async::Task;
using TechStepKind = AnalyticsParams::TechStep;

// These are the addresses StartUp passes to the configuration and purchase managers;
// SetGlobalStorage can also set the first.
void GameManager::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("GlobalStorage", _globalStorage);
    visitor("InappConfig", _inappConfig);
}

void GameManager::SetServices(Services services)
{
    // The set is stored after all checks pass, so a refused one leaves the earlier services in
    // place. The activity callbacks and StartUpFailed are not checked, and their callers test them
    // for being empty.
    const auto require = [](bool present, const char* name) {
        if (!present) {
            throw std::invalid_argument(std::string("[GameManager]: the required service ") + name + " is missing");
        }
    };
    require(services.LoadingScreen != nullptr, "LoadingScreen");
    require(services.PurchaseManager != nullptr, "PurchaseManager");
    require(services.AnalyticsManager != nullptr, "AnalyticsManager");
    require(services.ConfigManager != nullptr, "ConfigManager");
    require(services.PrewarmService != nullptr, "PrewarmService");
    require(services.AudioManager != nullptr, "AudioManager");
    require(services.TutorialManager != nullptr, "TutorialManager");
    require(services.SocialSdkManager != nullptr, "SocialSdkManager");
    require(services.Platform != nullptr, "Platform");
    require(static_cast<bool>(services.StartConsentFlow), "StartConsentFlow");
    _services = std::move(services);
}

void GameManager::Start()
{
    Engine::Async::FireAndForget(StartUp(this));
}

void GameManager::OnApplicationPause(bool paused)
{
    if (_services.UpdateActivityTime) {
        _services.UpdateActivityTime(paused);
    }
}

void GameManager::OnApplicationFocus(bool focused)
{
    // Saves when focus is lost; gaining it does nothing here.
    if (!focused && _services.SaveActivityData) {
        _services.SaveActivityData();
    }
}

void GameManager::TechStep(TechStepKind step)
{
    _services.AnalyticsManager->TechStep(step);
}

Task<> GameManager::StartUp(GameManager* self)
{
    Engine::Scene::WeakRef<GameManager> alive(self);
    auto& services = self->_services;
    auto* loading = services.LoadingScreen;
    const auto progress = [loading](float value) { loading->SetProgress(value); };
    // Covers everything up to the "start" step, including the wait for the identity.
    std::string step = "analytics";
    try {
        auto identity = co_await Quorin::Application::Identity::ApplicationIdentity::RequestAsync();
        // The component may have been destroyed during the wait, and services refers to its
        // member, so neither may be touched then.
        if (!alive) {
            co_return;
        }
        // A missing or failed identity becomes an empty string, so start-up goes on without an
        // identifier.
        services.AnalyticsManager->Init(identity && identity->IsSuccess() ? identity->Result() : std::string());
        services.AnalyticsManager->SendSessionStartEvent();
        loading->SetCoverActive(true);
        services.Platform->SetSleepTimeout(Engine::Platform::SleepTimeoutNeverSleep);
        services.AnalyticsManager->TrySendDeviceData();

        // The step changes before the pause, so a failure during the pause already carries the new
        // name. Eight such pauses of 0.01 seconds lead up to the scene check, 0.08 seconds in all.
        step = "start";
        co_await Delay(StepDelaySeconds);
        self->TechStep(TechStepKind::start);
        progress(0.1f);

        step = "init_fb";
        co_await Delay(StepDelaySeconds);
        self->TechStep(TechStepKind::init_fb);
        services.SocialSdkManager->Init();
        progress(0.15f);

        step = "load_configs";
        co_await Delay(StepDelaySeconds);
        self->TechStep(TechStepKind::load_configs);
        // Awaited before the later steps because StartGame reads the start scene from the loaded
        // configuration.
        co_await services.ConfigManager->Load(self->_globalStorage);
        progress(0.2f);

        step = "init_purchases";
        co_await Delay(StepDelaySeconds);
        self->TechStep(TechStepKind::init_purchases);
        co_await services.PurchaseManager->Init(self->_inappConfig);
        progress(0.25f);

        step = "audio_manager";
        co_await Delay(StepDelaySeconds);
        self->TechStep(TechStepKind::audio_manager);
        co_await services.AudioManager->Init();
        progress(0.3f);

        step = "set_frame_rate";
        co_await Delay(StepDelaySeconds);
        self->TechStep(TechStepKind::set_frame_rate);
        services.Platform->SetTargetFrameRate(FrameRateChooser::GetFrameRate());
        progress(0.35f);

        step = "prewarm_assets";
        co_await Delay(StepDelaySeconds);
        // Reported before the work, unlike the steps above, so the bar stands at 0.5 while
        // prewarming runs.
        progress(0.5f);
        self->TechStep(TechStepKind::prewarm_assets);
        co_await services.PrewarmService->Prewarm();

        step = "load_scene";
        co_await Delay(StepDelaySeconds);
        self->TechStep(TechStepKind::load_scene);
        if (!alive) {
            co_return;
        }
        // Build index 0 is the bootstrap scene, which still has to ask for consent and move on to
        // a start scene.
        if (Engine::Scene::SceneManager::ActiveScene().BuildIndex() == 0) {
            step = "consent";
            // Both callbacks can arrive after this coroutine has ended, so they capture the weak
            // reference instead of self and do nothing once the manager is gone.
            services.StartConsentFlow(
                [alive] {
                    if (auto* manager = alive.Get()) {
                        // Set before StartGame, so the scene it loads already finds start-up
                        // finished.
                        manager->_inited = true;
                        // The catch at the end of StartUp cannot cover a callback that runs later,
                        // so StartGame needs its own.
                        try {
                            manager->StartGame();
                        } catch (const std::exception& error) {
                            manager->ReportFailure("start_game", error.what());
                        }
                    }
                },
                [alive](const std::string& reason) {
                    if (auto* manager = alive.Get()) {
                        manager->ReportFailure("consent", reason);
                    }
                });
            // The loading cover stays active here; this branch leaves the rest to the callbacks.
            co_return;
        }
        // Started outside the bootstrap scene, the game stays where it is: no consent flow and no
        // scene change.
        self->_inited = true;
        progress(1.0f);
        co_await Delay(StepDelaySeconds);
        loading->SetCoverActive(false);
    } catch (const std::exception& error) {
        // The loading screen stays up with its last progress and Inited stays false: nothing retries.
        if (alive) {
            self->ReportFailure(step, error.what());
        } else {
            Engine::Core::Log::Error("[GameManager]: start-up step {} failed: {}", step, error.what());
        }
    }
}

void GameManager::ReportFailure(const std::string& step, const std::string& reason)
{
    // A non-empty _failedStep marks a failure already reported, so callers must pass a non-empty
    // step.
    if (!_failedStep.empty()) {
        return;
    }
    // Stored before the loading screen and StartUpFailed are told, so a failure reported from
    // inside either one returns at the check above.
    _failedStep = step;
    Engine::Core::Log::Error("[GameManager]: start-up step {} failed: {}", step, reason);
    _services.LoadingScreen->ShowFailure(step, reason);
    if (_services.StartUpFailed) {
        _services.StartUpFailed(step, reason);
    }
}

void GameManager::StartGame()
{
    // True means the tutorials have taken over, and the configured start scene is not loaded.
    if (_services.TutorialManager->TryToStartInitTutorials()) {
        return;
    }
    _services.LoadingScreen->LoadScene(_services.ConfigManager->Configs()->StartScene, true);
}

} // namespace Orv::Core

/*
 * Boots the whole game in a test process and lets the test drive it frame by frame. GameRun wires
 * the application, platform services, UI and a null audio device together, then builds the boot
 * object on top of them. From there a test alternates between touching the UI or the input and
 * stepping frames with Run or RunUntil, so game time passes only when the test asks for it. Some
 * of the state is process-wide (scene manager, identity bridge, asset root), and the destructor
 * resets part of it for the next run. AnalyticsEvents reads back what a run left in its data
 * folder.
 */
#pragma once

#include "core/GameManager.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/DesktopIdentityBridge.h"
#include "engine/platform/DesktopPlatformServices.h"
#include "engine/prefs/FilePreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "game/GameBoot.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Scenario {

// The real game, headless, on a data folder of its own: what `orv --headless` runs, with a finger.
class GameRun {
public:
    // The platform callbacks capture this, so a GameRun has to stay where it was built. openedUrls
    // is declared last and does not exist yet while platform is being built, so OpenInBrowser may
    // be called only once the constructor body has begun.
    GameRun(const std::filesystem::path& dataFolder, int sceneIndex,
            const std::filesystem::path& assetsRoot = ORV_ASSETS_DIR)
        : app(std::make_unique<Engine::App::HeadlessBackend>()),
          platform({.Quit = [this] { app.Quit(); },
                    .TargetFrameRateChanged = {},
                    .OpenInBrowser = [this](const std::string& url) {
                        openedUrls.push_back(url);
                        return true;
                    }})
    {
        // Data folder, identity and preferences all point to the test's own folder and are in
        // place before GameBoot is built, so the booting game already finds them.
        app.SetDataFolder(dataFolder);
        Engine::Platform::IApplicationIdentityBridge::Install(
            std::make_shared<Engine::Platform::DesktopIdentityBridge>(dataFolder));
        app.UsePreferences(std::make_unique<Engine::Prefs::Preferences>(
            std::make_unique<Engine::Prefs::FilePreferencesBackend>(dataFolder)));
        // Pointer positions in the tests are pixels of this 1920 x 1080 screen.
        ui.SetScreenSize({1920.0f, 1080.0f});
        ui.Attach(app.Loop());
        audio = std::make_unique<Engine::Audio::AudioEngine>(
            std::make_unique<Engine::Audio::NullAudioDevice>(),
            Engine::Audio::AudioMixer::FromFile((assetsRoot / "Audio/Mixer.json").string()), assetsRoot.string());
        // Built last, because it is handed references to the application, the platform and the
        // audio engine made above.
        boot = std::make_unique<Orv::Game::GameBoot>(app, platform, *audio, assetsRoot, sceneIndex);
    }
    ~GameRun()
    {
        // The game goes first, while the UI, audio and application it was built on still exist.
        // The asset root is put back at the end because a run may have been given another
        // assetsRoot, and the root outlives the run.
        boot.reset();
        ui.Detach();
        Engine::Scene::SceneManager::Reset();
        Engine::Assets::AssetPaths::SetRoot(ORV_ASSETS_DIR);
    }

    // Steps frames until the condition holds; false when it did not within the limit.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 2000)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            // Checked before stepping, so a condition that already holds costs no frame.
            if (condition()) {
                return true;
            }
            app.Step();
        }
        // Looks once more after the last step; with maxFrames 1 the order is check, step, check.
        return condition();
    }
    void Run(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            app.Step();
        }
    }

    Orv::Core::ProjectInstaller& Installer() const { return boot->Installer(); }
    Orv::Game::GameBindings& Bindings() const { return boot->Bindings(); }

    // Declared before platform, whose Quit callback uses it; members are destroyed in reverse
    // order, so platform is gone before app.
    Engine::App::Application app;
    Engine::Platform::DesktopPlatformServices platform;
    Engine::Ui::UiSystem ui;
    // Takes ui in its initializer and therefore has to stay declared after it.
    Engine::Ui::UiTestDriver driver{ui};
    std::unique_ptr<Engine::Audio::AudioEngine> audio;
    std::unique_ptr<Orv::Game::GameBoot> boot;
    // Links the game asked to open, in order; they are recorded here and reported as opened.
    std::vector<std::string> openedUrls;
};

// The analytics events the desktop service wrote to the data folder's journal, in order.
inline std::vector<nlohmann::json> AnalyticsEvents(const std::filesystem::path& dataFolder)
{
    std::vector<nlohmann::json> events;
    // If the journal does not exist, the first getline fails and the list comes back empty.
    std::ifstream in(dataFolder / "platform_services.jsonl");
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a line that is not valid JSON, such as a half-written one, comes
        // back discarded and is skipped below.
        auto entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_discarded() && entry.value("service", "") == "analytics" && entry.value("call", "") == "event") {
            events.push_back(entry);
        }
    }
    return events;
}

} // namespace Scenario

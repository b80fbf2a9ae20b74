/*
 * Starts the game: main reads the options, locks the data folder, finds the assets and hands over
 * to RunWindow or RunHeadless. Both build an Application on a backend, set up the UI, the audio
 * and, if there are steps, a ScriptPlayer, then create GameBoot and run the frame loop. The loop's
 * callbacks hold references to locals of these functions, so those locals have to live until Run
 * returns. The exit code combines the loop's status with pictures that could not be written and
 * waits that never came.
 */
#include "apps/orv/RunOptions.h"
#include "apps/orv/ScriptedInput.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/app/SdlBackend.h"
#include "engine/app/SdlOffscreen.h"
#include "engine/app/ShutdownSignals.h"
#include "engine/audio/AudioAssetLoaders.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputPointerSource.h"
#include "engine/platform/AssetFolder.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/DesktopIdentityBridge.h"
#include "engine/platform/DesktopPlatformServices.h"
#include "engine/prefs/FilePreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssetLoaders.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TtfTextMeasurer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiSystem.h"
#include "game/GameBoot.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

// The player's data folder, preferences and identity, the same for a window and a headless run.
void UseDataFolder(Engine::App::Application& app, const std::filesystem::path& dataFolder)
{
    // One folder goes to the application, the identity bridge and the preferences, so --data moves
    // them together.
    app.SetDataFolder(dataFolder);
    Engine::Platform::IApplicationIdentityBridge::Install(
        std::make_shared<Engine::Platform::DesktopIdentityBridge>(dataFolder));
    app.UsePreferences(std::make_unique<Engine::Prefs::Preferences>(
        std::make_unique<Engine::Prefs::FilePreferencesBackend>(dataFolder)));
}

std::unique_ptr<Engine::Audio::IAudioDevice> OpenAudio(bool quiet)
{
    if (!quiet) {
        // A machine without a working sound device still gets to play: the error becomes a warning
        // and the null device takes over. The result is therefore never null.
        try {
            return std::make_unique<Engine::Audio::SdlAudioDevice>();
        } catch (const std::exception& error) {
            Engine::Core::Log::Warning("orv: playing without sound: {}", error.what());
        }
    }
    return std::make_unique<Engine::Audio::NullAudioDevice>();
}

Engine::Audio::AudioMixer LoadMixer(const std::filesystem::path& assets)
{
    return Engine::Audio::AudioMixer::FromFile((assets / "Audio" / "Mixer.json").string());
}

// Plays the run's script: its fingers reach the UI as pointers beside the real ones, each frame's steps are
// taken before the UI's events, and its end (a quit step, or a wait that never came) decides the exit code.
class ScriptPlayer {
public:
    // The UI keeps the address of _input and the loop's callback keeps this, so the player must
    // stay where it was built until the run is over; the run functions build it in place with
    // emplace. It replaces the UI's pointer source, which is why the real one is passed in and
    // read through _input.
    ScriptPlayer(Engine::App::Application& app, const Orv::App::RunOptions& run, Engine::Ui::UiSystem& ui,
                 const Engine::Ui::IPointerSource* real)
        : _input(run.Script, ui, real)
    {
        ui.Events().SetPointerSource(&_input);
        // The counter is raised after use, so the first call plays frame 0, and no frame number is
        // skipped. Steps compare frames for equality, so a skipped number would lose the steps due
        // in it.
        app.Loop().Add(Engine::Core::FramePhase::Input, [this] { _input.Advance(_frame++); });
    }
    Orv::App::ScriptedInput& Input() { return _input; }
    // After the run: a wait the script never got past is a failed run.
    int Finish(int status) const
    {
        if (const auto unfinished = _input.Unfinished()) {
            Engine::Core::Log::Error("orv: {}", *unfinished);
            // A failure the loop already reported keeps its own code; only a 0 becomes 1. A quit
            // step that ends the run while a wait is still open leads here too.
            return status != 0 ? status : 1;
        }
        return status;
    }

private:
    Orv::App::ScriptedInput _input;
    std::int64_t _frame = 0;
};

// Serves both the player's window and the offscreen runs that write pictures. An offscreen run
// differs in its backend, its silent audio device and its frame count; loading, UI and drawing
// take the same path.
int RunWindow(const Orv::App::RunOptions& run, const std::filesystem::path& dataFolder,
              const std::filesystem::path& assetsDir)
{
    using namespace Engine;
    const bool capture = !run.Screenshot.empty() || run.Script.HasShots();
    App::SdlBackend::Options options;
    options.Width = run.Width;
    options.Height = run.Height;
    // Declared before app, which takes over the backend: locals are destroyed in reverse order, so
    // a display stored here outlives the backend that uses it.
    std::unique_ptr<App::XvfbDisplay> xvfb;
    std::unique_ptr<App::SdlBackend> backend;
    if (capture) {
        // A screenshot is the same picture on every machine: fixed frame time, no display needed.
        options.FixedFrameDelta = App::HeadlessBackend::DefaultFrameDelta;
        backend = App::CreateOffscreenBackend(options, xvfb);
    } else {
        // A script's frames are the same game time on every machine.
        if (!run.Script.Empty()) {
            options.FixedFrameDelta = App::HeadlessBackend::DefaultFrameDelta;
        }
        backend = std::make_unique<App::SdlBackend>(options);
    }
    // The reference is taken before the pointer moves into app. The backend object itself stays in
    // place, while the variable backend is null from the next line on.
    App::SdlBackend& window = *backend;
    App::Application app(std::move(backend));
    UseDataFolder(app, dataFolder);
    Platform::DesktopPlatformServices platform({.Quit = [&app] { app.Quit(); },
                                                .TargetFrameRateChanged = [&window](int fps) { window.SetTargetFrameRate(fps); },
                                                .OpenInBrowser = {}});

    Render::RegisterRenderAssetLoaders();
    Audio::RegisterAudioAssetLoaders();
    Render::MeshRenderer::Register();
    Audio::AudioSourceComponent::Register();
    Render::TextRenderer text;
    Render::TtfTextMeasurer measurer(text);
    // The measurer is a local handed over by address, so it is taken out again after the run,
    // before it is destroyed.
    Ui::TextMetrics::SetMeasurer(&measurer);
    Ui::UiSystem ui;
    Input::InputPointerSource pointers;
    ui.Events().SetPointerSource(&pointers);
    std::optional<ScriptPlayer> script;
    if (!run.Script.Empty()) {
        script.emplace(app, run, ui, &pointers);
    }
    ui.SetScreenSize(glm::vec2(window.DrawableSize()));
    ui.Attach(app.Loop());
    Render::GlRenderer renderer(&text);
    Render::RenderAssets assets(assetsDir.string());
    Render::SceneRenderer sceneRenderer(assets);
    Render::RenderFrame frame;

    Audio::AudioEngine audio(OpenAudio(capture), LoadMixer(assetsDir), assetsDir.string());
    app.AddQuitListener([] { Core::Log::Info("orv: window closed, shutting down"); });

    // 0 sets no limit in either case. A lone --screenshot gives 1 frame, a shot in frame 30
    // without --frames gives 31.
    const std::int64_t frames = capture ? run.CaptureFrames() : run.Frames;
    std::int64_t drawn = 0;
    int result = 0;
    const auto resize = [&](glm::ivec2 size) {
        ui.SetScreenSize(glm::vec2(size));
        Camera::Camera::SetScreenSize(glm::vec2(size));
    };
    // Called once by hand, so the UI and the camera have a size before GameBoot is built and
    // without waiting for a Resized event.
    resize(window.DrawableSize());
    window.Events().Resized = resize;
    // Keyboard text goes to the focused input field; the platform's text entry is on only while one is.
    window.Events().TextEntered = [&ui](const std::string& utf8) { ui.Events().SendText(utf8); };
    window.Events().KeyPressed = [&ui](App::EditKey key) {
        if (key == App::EditKey::Backspace) {
            ui.Events().SendKey(Ui::UiKey::Backspace);
        } else if (key == App::EditKey::Return) {
            ui.Events().SendKey(Ui::UiKey::Enter);
        } else if (key == App::EditKey::Escape) {
            ui.Events().SendKey(Ui::UiKey::Escape);
        }
    };
    bool typing = false;
    app.Loop().Add(Engine::Core::FramePhase::Update, [&] {
        const bool focused = ui.Events().Focused() != nullptr;
        // Focus is looked at in every frame, but text entry is switched only when it changes.
        if (focused != typing) {
            typing = focused;
            typing ? window.StartTextInput() : window.StopTextInput();
        }
    });
    app.Loop().Add(Engine::Core::FramePhase::Render, [&] {
        const glm::ivec2 size = window.DrawableSize();
        sceneRenderer.Collect(frame, size, &ui);
        renderer.Render(frame, size);
        // Without a main camera the listener is left where it was.
        if (const Camera::Camera* listener = Camera::Camera::Main()) {
            audio.SetListener(listener->GetTransform().Position(), listener->GetTransform().Right());
        }
        audio.Update(Core::Time::UnscaledDeltaTime());
        ++drawn;
        // A picture that cannot be written does not stop the run: the error is logged and result
        // makes the exit code 1 at the end. drawn has already been raised for this frame, so drawn
        // - 1 is its number counted from 0.
        const auto write = [&](const std::string& file) {
            try {
                renderer.ReadScreen(size).WritePng(file);
                Core::Log::Info("orv: wrote {} ({}x{}, frame {})", file, size.x, size.y, drawn - 1);
            } catch (const std::exception& error) {
                Core::Log::Error("orv: {}", error.what());
                result = 1;
            }
        };
        if (script) {
            for (const auto& file : script->Input().DueShots()) {
                write(file);
            }
        }
        // With a known length the picture is taken in the last frame: for 31 frames when drawn
        // reaches 31, which is frame 30. When frames is 0 the length is not known beforehand, and
        // the frame in which the script's quit is due stands in for it.
        if (!run.Screenshot.empty() && (drawn == frames || (frames == 0 && script && script->Input().QuitDue()))) {
            write(run.Screenshot);
        }
        // Asked for after the pictures, so those due in the quitting frame are written first.
        if (script && script->Input().QuitDue()) {
            app.Quit();
        }
    });
    // Built last, when the loaders, sizes and callbacks are in place, and so destroyed first,
    // while the app, platform and audio it was given still exist.
    Orv::Game::GameBoot game(app, platform, audio, assetsDir, run.Scene);
    int status = app.Run(frames);
    Ui::TextMetrics::SetMeasurer(nullptr);
    if (script) {
        status = script->Finish(status);
    }
    // A failed picture decides the exit code even when the loop and the script ended well.
    return result != 0 ? result : status;
}

int RunHeadless(const Orv::App::RunOptions& run, const std::filesystem::path& dataFolder,
                const std::filesystem::path& assetsDir)
{
    using namespace Engine;
    // Ctrl+C and SIGTERM end a headless run the way closing the window ends a windowed one.
    App::ShutdownSignals::Install();
    App::Application app(std::make_unique<App::HeadlessBackend>());
    UseDataFolder(app, dataFolder);
    Platform::DesktopPlatformServices platform({.Quit = [&app] { app.Quit(); },
                                                .TargetFrameRateChanged = {},
                                                .OpenInBrowser = {}});
    app.AddQuitListener([] { Core::Log::Info("orv: asked to stop, shutting down"); });
    Ui::UiSystem ui;
    ui.Attach(app.Loop());
    std::optional<ScriptPlayer> script;
    if (!run.Script.Empty()) {
        // There is no real pointer source here, so the script's fingers are the only ones the UI
        // sees.
        script.emplace(app, run, ui, nullptr);
        // Quit is the only result of the script to act on here: Conflict has refused shot steps
        // together with --headless.
        app.Loop().Add(Engine::Core::FramePhase::Render, [&] {
            if (script->Input().QuitDue()) {
                app.Quit();
            }
        });
    }
    // Game code gets a complete audio engine with the mixer loaded, as in a window; only the
    // device is silent.
    Audio::AudioEngine audio(std::make_unique<Audio::NullAudioDevice>(), LoadMixer(assetsDir), assetsDir.string());
    Orv::Game::GameBoot game(app, platform, audio, assetsDir, run.Scene);
    const int status = app.Run(run.Frames);
    return script ? script->Finish(status) : status;
}

} // namespace

int main(int argc, char** argv)
{
    Orv::App::RunOptions run;
    // Tests whether there is a code, not its value: --help gives 0, which still has to end the
    // program here.
    if (const auto exit = Orv::App::RunOptions::Parse(argc, argv, run, std::cout, std::cerr)) {
        return *exit;
    }
    if (run.Verbose) {
        Engine::Core::Log::SetMinimumLevel(Engine::Core::LogLevel::Debug);
    }
    try {
        // Taken before anything opens: a second copy on the folder stops here, naming it.
        const auto dataFolder = Engine::Platform::DataFolder::Resolve(
            run.DataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(run.DataDir));
        // A named local, so the lock object lives until the run function has returned; an unnamed
        // temporary would be destroyed at the end of this statement.
        const Engine::Platform::DataFolderLock dataFolderLock(dataFolder);
        const auto assetsDir = Engine::Platform::AssetFolder::Resolve(
            run.AssetsDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(run.AssetsDir));
        return run.Headless ? RunHeadless(run, dataFolder, assetsDir) : RunWindow(run, dataFolder, assetsDir);
    } catch (const std::exception& error) {
        // Exceptions from resolving the folders, from set-up and from the run itself end up here,
        // after the run's objects have been destroyed, and become a logged reason and exit code 1.
        Engine::Core::Log::Error("orv: {}", error.what());
        return 1;
    }
}

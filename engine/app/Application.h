#pragma once

#include "engine/app/IPlatformBackend.h"
#include "engine/core/FrameLoop.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace Engine::Async {
class MainThreadPump;
}
namespace Engine::Prefs {
class Preferences;
}
namespace Engine::Tween {
class TweenManager;
}

namespace Engine::App {

// Owns the frame loop, the backend and the main-thread pump. One application runs at a time; Current()
// reaches it from engine modules that register their per-frame work. Headless, the wall clock is manual:
// it starts at WallClock::DefaultHeadlessStart (a test may set another instant after construction) and
// moves on by each frame's delta.
class Application {
public:
    explicit Application(std::unique_ptr<IPlatformBackend> backend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current() { return _current; }

    Core::FrameLoop& Loop() { return _loop; }
    IPlatformBackend& Backend() { return *_backend; }
    Engine::Async::MainThreadPump& Pump() { return *_pump; }

    // The player's preferences: in memory until the game installs its file store; saved when the
    // application ends with unsaved changes.
    Engine::Prefs::Preferences& Prefs() { return *_prefs; }
    void UsePreferences(std::unique_ptr<Engine::Prefs::Preferences> prefs);
    // The tween manager of the game (TweenManager::Current() while the application runs).
    Engine::Tween::TweenManager& Tweens() { return *_tweens; }
    // The folder of the player's own data (empty: none, as in tests).
    const std::filesystem::path& DataFolder() const { return _dataFolder; }
    void SetDataFolder(std::filesystem::path folder) { _dataFolder = std::move(folder); }

    // Runs frames until quit is requested or `maxFrames` frames ran (0: no limit). Returns the exit code.
    int Run(std::int64_t maxFrames = 0);
    // The status the process ends with (0 unless something failed).
    void SetExitCode(int code) { _exitCode = code; }
    int ExitCode() const { return _exitCode; }
    // Runs exactly one frame; false once quit was requested.
    bool Step();
    // The game's own quit: the frame ends the run; the scene's components hear of it at once.
    void Quit();
    bool QuitRequested() const { return _quitRequested; }

    // The platform's lifecycle callbacks: focus gained or lost, paused (minimised) or resumed, and the
    // player closing the window, raised before anything is torn down. Backends call Notify*. A quit, by
    // the platform or by the game, reaches the scene's components (OnApplicationQuit) once, after the
    // listeners.
    void AddFocusListener(std::function<void(bool)> listener) { _focusListeners.push_back(std::move(listener)); }
    void AddPauseListener(std::function<void(bool)> listener) { _pauseListeners.push_back(std::move(listener)); }
    void AddQuitListener(std::function<void()> listener) { _quitListeners.push_back(std::move(listener)); }
    void NotifyFocus(bool focused);
    void NotifyPause(bool paused);
    void NotifyQuit();
    [[nodiscard]] bool HasFocus() const { return _focused; }
    [[nodiscard]] bool IsPaused() const { return _paused; }

private:
    static inline Application* _current = nullptr;

    void TellSceneOfQuit();

    std::unique_ptr<IPlatformBackend> _backend;
    Core::FrameLoop _loop;
    std::unique_ptr<Engine::Async::MainThreadPump> _pump;
    std::unique_ptr<Engine::Prefs::Preferences> _prefs;
    std::filesystem::path _dataFolder;
    std::unique_ptr<Engine::Tween::TweenManager> _tweens;
    bool _quitRequested = false;
    int _exitCode = 0;
    bool _quitNotified = false;
    bool _sceneToldOfQuit = false;
    bool _focused = true;
    bool _paused = false;
    std::vector<std::function<void(bool)>> _focusListeners;
    std::vector<std::function<void(bool)>> _pauseListeners;
    std::vector<std::function<void()>> _quitListeners;
};

} // namespace Engine::App

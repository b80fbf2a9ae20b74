/*
 * Runs one application from start to end: the constructor wires the engine's modules into a single
 * frame loop, Run repeats Step until a quit or the frame limit, and the destructor takes the
 * wiring apart in order. A Step polls the backend, moves the wall clock on by the frame's delta,
 * runs the loop and presents. Quit requests arrive from the platform through NotifyQuit or from
 * the game through Quit; both raise the flag that Step tests, and both go through one guard so
 * that the scene hears of the quit once.
 */
#include "engine/app/Application.h"

#include "engine/anim/AnimationModules.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/async/MainThreadPump.h"
#include "engine/async/WallClock.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"

#include <stdexcept>

namespace Engine::App {

Application::Application(std::unique_ptr<IPlatformBackend> backend) : _backend(std::move(backend))
{
    if (_current != nullptr) {
        throw std::logic_error("Application: only one application may run at a time");
    }
    if (!_backend) {
        throw std::invalid_argument("Application: a backend is required");
    }
    _current = this;
    Engine::Core::Time::Reset();
    if (_backend->IsHeadless()) {
        Engine::Async::WallClock::UseManualClock(Engine::Async::WallClock::DefaultHeadlessStart());
    } else {
        Engine::Async::WallClock::UseSystemClock();
    }
    _pump = std::make_unique<Engine::Async::MainThreadPump>();
    _pump->Install();
    // The callback holds a raw pointer to the pump, so the destructor has to clear the loop before
    // it destroys the pump.
    _loop.Add(Core::FramePhase::AsyncPump, [pump = _pump.get()] { pump->Pump(); });
    Engine::Scene::SceneManager::Install(_loop);
    Engine::Physics::RegisterPhysicsTypes();
    Engine::Camera::RegisterCameraTypes();
    Engine::Anim::RegisterAnimationTypes();
    Engine::Nav::RegisterNavigationTypes();
    // The engine modules, each in its slot of the frame: pointer state, the physics step, animators and
    // effects, navigation agents, tweens, particles, the camera brain.
    Engine::Input::Input::Reset();
    Engine::Input::Input::Install(_loop);
    Engine::Physics::Physics::Reset();
    Engine::Physics::Physics::Install(_loop);
    Engine::Anim::InstallAnimationModules(_loop);
    Engine::Nav::Navigation::Reset();
    Engine::Nav::Navigation::Install(_loop);
    _tweens = std::make_unique<Engine::Tween::TweenManager>();
    _tweens->Install(_loop);
    Engine::Camera::CameraBrain::Install(_loop);
    _prefs = std::make_unique<Engine::Prefs::Preferences>(std::make_unique<Engine::Prefs::MemoryPreferencesBackend>());
}

void Application::UsePreferences(std::unique_ptr<Engine::Prefs::Preferences> prefs)
{
    if (!prefs) {
        throw std::invalid_argument("Application: preferences are required");
    }
    _prefs = std::move(prefs);
}

Application::~Application()
{
    Engine::Scene::SceneManager::Reset();
    _loop.Clear();
    // Coroutines still suspended go with the pump, while the rest of the application is still here.
    _pump.reset();
    // _prefs cannot be null here: the constructor fills it and UsePreferences refuses null.
    if (_prefs->IsDirty()) {
        _prefs->Save();
    }
    Engine::Async::WallClock::UseSystemClock();
    _current = nullptr;
}

bool Application::Step()
{
    // Once a quit is known the backend is no longer polled. A quit found while polling skips the
    // frame altogether, whereas one raised inside RunFrame still lets that frame finish and be
    // presented.
    if (_quitRequested || !_backend->PumpEvents()) {
        _quitRequested = true;
        return false;
    }
    const double delta = _backend->NextFrameDelta();
    Engine::Async::WallClock::Advance(delta);
    _loop.RunFrame(delta);
    _backend->Present();
    return !_quitRequested;
}

void Application::NotifyFocus(bool focused)
{
    if (focused == _focused) {
        return;
    }
    _focused = focused;
    for (const auto& listener : _focusListeners) {
        listener(focused);
    }
}

void Application::NotifyPause(bool paused)
{
    if (paused == _paused) {
        return;
    }
    _paused = paused;
    for (const auto& listener : _pauseListeners) {
        listener(paused);
    }
}

void Application::NotifyQuit()
{
    _quitRequested = true;
    if (_quitNotified) {
        return;
    }
    // Set before the listeners run, so a listener that calls NotifyQuit again cannot start a
    // second round.
    _quitNotified = true;
    for (const auto& listener : _quitListeners) {
        listener();
    }
    TellSceneOfQuit();
}

void Application::Quit()
{
    _quitRequested = true;
    TellSceneOfQuit();
}

void Application::TellSceneOfQuit()
{
    if (!_sceneToldOfQuit) {
        // Set before the call, so a component that answers the quit by calling Quit does not come
        // back in here.
        _sceneToldOfQuit = true;
        Engine::Scene::SceneManager::RunApplicationQuit();
    }
}

int Application::Run(std::int64_t maxFrames)
{
    // With a limit of 3 the frames are 0, 1 and 2; a negative limit runs no frame at all.
    for (std::int64_t frame = 0; maxFrames == 0 || frame < maxFrames; ++frame) {
        if (!Step()) {
            break;
        }
    }
    return _exitCode;
}

} // namespace Engine::App

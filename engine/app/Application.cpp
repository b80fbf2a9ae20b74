#include "engine/app/Application.h"

#include "engine/core/Time.h"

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
}

Application::~Application()
{
    _loop.Clear();
    _current = nullptr;
}

bool Application::Step()
{
    if (_quitRequested || !_backend->PumpEvents()) {
        _quitRequested = true;
        return false;
    }
    _loop.RunFrame(_backend->NextFrameDelta());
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
    _quitNotified = true;
    for (const auto& listener : _quitListeners) {
        listener();
    }
}

int Application::Run(std::int64_t maxFrames)
{
    for (std::int64_t frame = 0; maxFrames == 0 || frame < maxFrames; ++frame) {
        if (!Step()) {
            break;
        }
    }
    return 0;
}

} // namespace Engine::App

#pragma once

#include "engine/app/Application.h"
#include "engine/app/IPlatformBackend.h"
#include "engine/app/ShutdownSignals.h"

namespace Engine::App {

// No window, no devices: every frame lasts exactly the configured delta, so runs repeat exactly. A
// SIGINT or SIGTERM caught by ShutdownSignals quits like a closed window: the application's quit
// listeners run before anything is torn down.
class HeadlessBackend final : public IPlatformBackend {
public:
    static constexpr double DefaultFrameDelta = 1.0 / 60.0;

    explicit HeadlessBackend(double frameDelta = DefaultFrameDelta) : _frameDelta(frameDelta) {}

    bool PumpEvents() override
    {
        if (!_quitRequested && ShutdownSignals::Requested()) {
            _quitRequested = true;
            if (Application* app = Application::Current()) {
                app->NotifyQuit();
            }
        }
        return !_quitRequested;
    }
    double NextFrameDelta() override { return _frameDelta; }
    [[nodiscard]] bool IsHeadless() const override { return true; }

    void SetFrameDelta(double delta) { _frameDelta = delta; }
    void RequestQuit() { _quitRequested = true; }

private:
    double _frameDelta;
    bool _quitRequested = false;
};

} // namespace Engine::App

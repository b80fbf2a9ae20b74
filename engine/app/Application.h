#pragma once

#include "engine/app/FrameLoop.h"
#include "engine/app/IPlatformBackend.h"

#include <cstdint>
#include <memory>

namespace Engine::App {

// Owns the frame loop and the backend. One application runs at a time; Current() reaches it from
// engine modules that register their per-frame work.
class Application {
public:
    explicit Application(std::unique_ptr<IPlatformBackend> backend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current() { return _current; }

    FrameLoop& Loop() { return _loop; }
    IPlatformBackend& Backend() { return *_backend; }

    // Runs frames until quit is requested or `maxFrames` frames ran (0: no limit). Returns the exit code.
    int Run(std::int64_t maxFrames = 0);
    // Runs exactly one frame; false once quit was requested.
    bool Step();
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

private:
    static inline Application* _current = nullptr;

    std::unique_ptr<IPlatformBackend> _backend;
    FrameLoop _loop;
    bool _quitRequested = false;
};

} // namespace Engine::App

#pragma once

namespace Engine::App {

// What the frame loop needs of the machine: events, the length of the last frame, presenting it.
// The SDL backend drives a real window; the headless one a fixed clock and nothing on screen.
class IPlatformBackend {
public:
    virtual ~IPlatformBackend() = default;
    // Polls the platform's events; false once the player or the system asked to quit.
    virtual bool PumpEvents() = 0;
    // Seconds since the previous frame began (uncapped; Time caps it).
    virtual double NextFrameDelta() = 0;
    // Shows the frame just drawn.
    virtual void Present() {}
    [[nodiscard]] virtual bool IsHeadless() const = 0;
};

} // namespace Engine::App

#pragma once

#include "engine/app/IPlatformBackend.h"
#include "engine/app/SdlTouchEmulator.h"

#include <glm/vec2.hpp>

#include <chrono>
#include <functional>
#include <string>

struct SDL_Window;

namespace Engine::App {

// Keys a focused text field edits with; printable text arrives as UTF-8 through TextEntered.
enum class EditKey { Backspace, Delete, Return, Escape, Tab, Left, Right, Home, End };

// The desktop window: SDL2 with an OpenGL 3.3 core context, the real clock paced to the target frame
// rate, the mouse as touches, keyboard text, and the window's focus, minimise and close mapped to the
// application's callbacks. Every size it reports is in drawable pixels, which differ from window
// coordinates on high-DPI screens.
class SdlBackend final : public IPlatformBackend {
public:
    struct Options {
        std::string Title = "orv";
        int Width = 1280;
        int Height = 720;
        bool VSync = true;
        bool Hidden = false;
        // "offscreen" renders with EGL and no display (screenshots, tests); empty lets SDL choose.
        std::string VideoDriver;
        // Above 0, every frame lasts exactly this long and nothing waits: repeatable offscreen runs.
        double FixedFrameDelta = 0.0;
    };

    struct Callbacks {
        std::function<void(const std::string&)> TextEntered;
        std::function<void(EditKey)> KeyPressed;
        std::function<void(glm::ivec2)> Resized;
    };

    explicit SdlBackend(const Options& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool PumpEvents() override;
    double NextFrameDelta() override;
    void Present() override;
    [[nodiscard]] bool IsHeadless() const override { return false; }

    // Frames per second; 0 or below is the platform default (the display's refresh rate). Vsync, when the
    // display has it, only ever lowers the rate.
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    int TargetFrameRate() const { return _targetFrameRate; }

    glm::ivec2 DrawableSize() const { return _drawableSize; }
    // Drawable pixels per window coordinate (2 on a typical high-DPI screen).
    float PixelScale() const { return _pixelScale; }
    void SetWindowSize(int width, int height);

    const SdlTouchEmulator& Touches() const { return _touches; }
    Callbacks& Events() { return _callbacks; }
    void StartTextInput();
    void StopTextInput();

    SDL_Window* Window() const { return _window; }
    const std::string& VideoDriver() const { return _videoDriver; }

private:
    using Clock = std::chrono::steady_clock;

    SDL_Window* _window = nullptr;
    void* _glContext = nullptr;
    Options _options;
    std::string _videoDriver;
    Callbacks _callbacks;
    SdlTouchEmulator _touches;
    glm::ivec2 _drawableSize{0};
    float _pixelScale = 1.0f;
    int _targetFrameRate = 0;
    int _displayRate = 60;
    bool _quit = false;
    bool _minimised = false;
    Clock::time_point _frameStart;
    bool _firstFrame = true;

    glm::vec2 _lastHover{-1.0f};

    void UpdateSizes();
    void ForwardTouches();
    glm::vec2 ToDrawable(int x, int y) const;
};

} // namespace Engine::App

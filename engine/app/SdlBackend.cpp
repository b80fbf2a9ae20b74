/*
 * Opens an SDL window with an OpenGL context and turns its events, clock and buffer swap into what
 * the application's frame needs. PumpEvents drains the SDL queue: window events go to the running
 * Application, text and editing keys to the callbacks, and mouse events to the touch emulator.
 * When the queue is empty the emulator closes its frame and ForwardTouches hands the result to the
 * engine's input. NextFrameDelta then waits until the next frame is due and measures it, and
 * Present shows what was drawn. Mouse positions are converted to drawable pixels on the way in,
 * and flipped to Y up only on the way out.
 */
#include "engine/app/SdlBackend.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <stdexcept>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <fstream>
#endif

namespace Engine::App {

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(fmt::format("[Window]: {}: {}", what, SDL_GetError()));
}

// The leak checker names a leak by the library it came from; SDL unloads the GL driver (and the libraries
// the driver pulled in) at shutdown, which would leave the driver's one-time allocations nameless and
// unsuppressable. Sanitizer builds keep every library loaded at this point mapped until exit.
void PinGlDriverForLeakReports()
{
#if defined(__SANITIZE_ADDRESS__)
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // A line of the maps file ends with the path of the mapped file, so the text from the
        // first slash on can be passed to dlopen as it stands.
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos) {
            // RTLD_NOLOAD loads nothing new and only finds a library that is already mapped;
            // RTLD_NODELETE then marks it to stay. The handle is not needed afterwards.
            dlopen(line.c_str() + path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
#endif
}

// The backend is built before the Application that takes it over, so there may be no current
// application to call; the event is then dropped.
void Notify(const std::function<void(Application&)>& call)
{
    if (Application* app = Application::Current()) {
        call(*app);
    }
}

} // namespace

SdlBackend::SdlBackend(const Options& options) : _options(options)
{
    // SDL reads the driver hint while the video subsystem starts, so it must be set before
    // SDL_InitSubSystem.
    if (!options.VideoDriver.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, options.VideoDriver.c_str());
    }
    // Touch screens already drive the mouse; the emulator then turns it into touches once.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Fail("cannot start the video subsystem");
    }
    _videoDriver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (options.VideoDriver.empty() && (_videoDriver == "offscreen" || _videoDriver == "dummy")) {
        Core::Log::Warning("[Window]: no display found; drawing offscreen, nothing will be shown");
    }

    // Context attributes count only for windows and contexts created after them, so they come
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.Width,
                               options.Height, flags);
    // The destructor does not run when a constructor throws, so each failure from here on releases
    // by hand what was acquired so far.
    if (_window == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("cannot open a window");
    }
    _glContext = SDL_GL_CreateContext(_window);
    // Called before the null check, because the failure path below also shuts SDL down and would
    // unload the driver.
    PinGlDriverForLeakReports();
    if (_glContext == nullptr) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("cannot create an OpenGL 3.3 core context");
    }
    SDL_GL_MakeCurrent(_window, _glContext);
    // The version is ten times the major number plus the minor: 3.3 gives 33, and a driver that
    // gives 31 is reported as 3.1.
    if (epoxy_gl_version() < 33) {
        SDL_GL_DeleteContext(_glContext);
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(fmt::format("[Window]: OpenGL 3.3 is required, the driver offers {}.{}",
                                             epoxy_gl_version() / 10, epoxy_gl_version() % 10));
    }
    // Where the driver refuses vsync, swaps go unsynchronised and NextFrameDelta alone sets the
    // pace.
    if (options.VSync && SDL_GL_SetSwapInterval(1) != 0) {
        SDL_GL_SetSwapInterval(0);
    } else if (!options.VSync) {
        SDL_GL_SetSwapInterval(0);
    }
    SDL_DisplayMode mode;
    // Only a positive rate replaces the default of 60, which keeps the division by the rate in
    // NextFrameDelta away from zero.
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
        _displayRate = mode.refresh_rate;
    }
    // SDL can start with text input switched on; turned off here, typed text arrives only after
    // StartTextInput.
    SDL_StopTextInput();
    UpdateSizes();
    Core::Log::Info("[Window]: {} ({}), drawable {}x{}, OpenGL {}", _videoDriver,
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)), _drawableSize.x, _drawableSize.y,
                    reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

SdlBackend::~SdlBackend()
{
    // The context goes before the window it was made for, and both go before the subsystem that
    // owns them.
    if (_glContext != nullptr) {
        SDL_GL_DeleteContext(_glContext);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::UpdateSizes()
{
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(_window, &_drawableSize.x, &_drawableSize.y);
    // A window 1280 wide with a drawable 2560 wide gives a scale of 2, so ToDrawable turns (100,
    // 50) into (200, 100). The width alone sets the scale for both axes, and a width of 0 falls
    // back to 1.
    _pixelScale = windowWidth > 0 ? static_cast<float>(_drawableSize.x) / static_cast<float>(windowWidth) : 1.0f;
    _touches.SetViewSize(glm::vec2(_drawableSize));
}

glm::vec2 SdlBackend::ToDrawable(int x, int y) const
{
    return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * _pixelScale;
}

void SdlBackend::SetWindowSize(int width, int height)
{
    SDL_SetWindowSize(_window, width, height);
    UpdateSizes();
    if (_callbacks.Resized) {
        _callbacks.Resized(_drawableSize);
    }
}

void SdlBackend::StartTextInput()
{
    SDL_StartTextInput();
}

void SdlBackend::StopTextInput()
{
    SDL_StopTextInput();
}

bool SdlBackend::PumpEvents()
{
    SDL_Event event;
    // The loop stops at the quit event and leaves later events in the queue, but the touches
    // gathered so far are still forwarded below.
    while (!_quit && SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            // The game saves and says goodbye while everything still exists.
            _quit = true;
            Notify([](Application& app) { app.NotifyQuit(); });
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Notify([](Application& app) { app.NotifyFocus(true); });
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // The button may be released while another window has the focus, and that release
                // might not arrive here; ending the touches now keeps a finger from staying down.
                _touches.Cancel();
                Notify([](Application& app) { app.NotifyFocus(false); });
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                // Minimising and hiding can both be reported for one change; the flag lets the
                // first through and makes one pause of them, matched by one resume below.
                if (!_minimised) {
                    _minimised = true;
                    _touches.Cancel();
                    Notify([](Application& app) { app.NotifyPause(true); });
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                if (_minimised) {
                    _minimised = false;
                    Notify([](Application& app) { app.NotifyPause(false); });
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                const glm::ivec2 before = _drawableSize;
                UpdateSizes();
                // SDL raises this event for SetWindowSize too, which has already updated the size
                // and called Resized; comparing the sizes avoids a second call when nothing
                // changed since.
                if (before != _drawableSize && _callbacks.Resized) {
                    _callbacks.Resized(_drawableSize);
                }
                break;
            }
            default:
                break;
            }
            break;
        case SDL_MOUSEMOTION:
            _touches.MouseMoved(ToDrawable(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const glm::vec2 at = ToDrawable(event.button.x, event.button.y);
            if (event.button.button == SDL_BUTTON_LEFT) {
                _touches.LeftButton(down, at);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                _touches.RightButton(down, at);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            // The pointer position is asked for separately, to centre the pinch under the mouse.
            SDL_GetMouseState(&x, &y);
            // Precise ticks keep fractions of a notch; whole ticks stand in when they are zero. A
            // flipped wheel reverses the sign, so 1.5 becomes -1.5.
            const float ticks = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
            _touches.Wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ticks : ticks, ToDrawable(x, y));
            break;
        }
        case SDL_TEXTINPUT:
            if (_callbacks.TextEntered) {
                _callbacks.TextEntered(event.text.text);
            }
            break;
        // SDL repeats this event while a key is held and repeats are not filtered out, so holding
        // Backspace goes on deleting.
        case SDL_KEYDOWN: {
            if (!_callbacks.KeyPressed) {
                break;
            }
            switch (event.key.keysym.sym) {
            case SDLK_BACKSPACE: _callbacks.KeyPressed(EditKey::Backspace); break;
            case SDLK_DELETE: _callbacks.KeyPressed(EditKey::Delete); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: _callbacks.KeyPressed(EditKey::Return); break;
            case SDLK_ESCAPE: _callbacks.KeyPressed(EditKey::Escape); break;
            case SDLK_TAB: _callbacks.KeyPressed(EditKey::Tab); break;
            case SDLK_LEFT: _callbacks.KeyPressed(EditKey::Left); break;
            case SDLK_RIGHT: _callbacks.KeyPressed(EditKey::Right); break;
            case SDLK_HOME: _callbacks.KeyPressed(EditKey::Home); break;
            case SDLK_END: _callbacks.KeyPressed(EditKey::End); break;
            default: break;
            }
            break;
        }
        default:
            break;
        }
    }
    // Must come after the last event and before ForwardTouches, which reads the touch list that
    // EndFrame builds.
    _touches.EndFrame();
    ForwardTouches();
    return !_quit;
}

void SdlBackend::ForwardTouches()
{
    // The engine's input counts pixels from the bottom-left, Y up.
    const float height = static_cast<float>(_drawableSize.y);
    // With a drawable 720 high, y = 700 near the bottom of the window becomes 20.
    const auto flip = [height](glm::vec2 p) { return glm::vec2(p.x, height - p.y); };
    for (int i = 0; i < _touches.TouchCount(); ++i) {
        const EmulatedTouch& touch = _touches.Touch(i);
        switch (touch.Phase) {
        case EmulatedTouchPhase::Began: Input::Input::PointerDown(touch.FingerId, flip(touch.Position)); break;
        case EmulatedTouchPhase::Moved: Input::Input::PointerMove(touch.FingerId, flip(touch.Position)); break;
        case EmulatedTouchPhase::Ended: Input::Input::PointerUp(touch.FingerId, flip(touch.Position)); break;
        case EmulatedTouchPhase::Stationary: break;
        }
    }
    // Hover is sent only while no touch is reported, and only when the pointer differs from the
    // last hover sent; movement made during a touch therefore shows up in the first frame without
    // one.
    if (_touches.TouchCount() == 0 && _touches.PointerPosition() != _lastHover) {
        _lastHover = _touches.PointerPosition();
        Input::Input::Hover(flip(_lastHover));
    }
}

double SdlBackend::NextFrameDelta()
{
    if (_options.FixedFrameDelta > 0.0) {
        return _options.FixedFrameDelta;
    }
    const int rate = _targetFrameRate > 0 ? _targetFrameRate : _displayRate;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    auto now = Clock::now();
    // There is no earlier frame to measure from, so the first one is given the nominal length,
    // 1/60 s at a rate of 60.
    if (_firstFrame) {
        _firstFrame = false;
        _frameStart = now;
        return 1.0 / rate;
    }
    // Sleep most of what is left, then yield the last millisecond away for a steady pace.
    const auto due = _frameStart + period;
    if (now < due) {
        const auto remaining = due - now;
        // At 60 frames per second the period is about 16.7 ms. If 6 ms are used up, 10.7 remain:
        // the thread sleeps 9.7 and yields through the rest, since a sleep may overrun. With 2 ms
        // or less left it only yields.
        if (remaining > std::chrono::milliseconds(2)) {
            std::this_thread::sleep_for(remaining - std::chrono::milliseconds(1));
        }
        while (Clock::now() < due) {
            std::this_thread::yield();
        }
        now = Clock::now();
    }
    // The measured time is returned, not the period, so a frame that took 40 ms reports 0.04.
    const double delta = std::chrono::duration<double>(now - _frameStart).count();
    // A frame much later than due (a stall, a breakpoint) restarts the pace instead of racing to catch up.
    _frameStart = now;
    return delta;
}

void SdlBackend::Present()
{
    SDL_GL_SwapWindow(_window);
    if (_options.FixedFrameDelta > 0.0) {
        // Nothing paces an unpaced run: without waiting here the driver queues frame after frame (and
        // the memory each one holds) faster than it draws them.
        glFinish();
    }
}

} // namespace Engine::App

/*
 * Runs the SDL backend on an offscreen display and checks how SDL events and frames pass through
 * it. Tests push hand-made events into SDL's queue, let Application::Step or PumpEvents drain it,
 * and read the result from listeners, the emulated touches or the engine's input. The last test
 * works on the GL side and uses a fence to see whether Present waited for the drawing. Engine
 * input is static, so the tests that feed it reset it at the end.
 */
#include "engine/app/Application.h"
#include "engine/app/SdlBackend.h"
#include "engine/app/SdlOffscreen.h"
#include "engine/input/Input.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Engine::App;
using namespace Engine::Core;

// The event carries the window's own id, by which SDL events name their window. SDL_PushEvent
// copies the event into the queue, so a local is enough.
void PushWindowEvent(SDL_Window* window, Uint8 kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = kind;
    SDL_PushEvent(&event);
}

TEST(SdlBackendTest, WindowEventsReachTheApplicationAndCloseQuitsBeforeTeardown)
{
    // Declared ahead of the backend so that it is destroyed after it: the window must go before
    // the display it lives on.
    std::unique_ptr<XvfbDisplay> xvfb;
    SdlBackend::Options options;
    options.Width = 320;
    options.Height = 200;
    options.FixedFrameDelta = 0.02;
    auto backend = CreateOffscreenBackend(options, xvfb);
    // The backend is moved into the application below, so this reference is the way to reach it
    // afterwards. It is valid until the application's block ends.
    SdlBackend& window = *backend;
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(320, 200));
    EXPECT_DOUBLE_EQ(window.NextFrameDelta(), 0.02);

    std::vector<std::string> events;
    std::string typed;
    window.Events().TextEntered = [&](const std::string& text) { typed += text; };
    window.Events().KeyPressed = [&](EditKey key) { events.push_back(key == EditKey::Backspace ? "backspace" : "key"); };
    {
        Application app(std::move(backend));
        app.AddFocusListener([&](bool focused) { events.push_back(focused ? "focus" : "unfocus"); });
        app.AddPauseListener([&](bool paused) { events.push_back(paused ? "pause" : "resume"); });
        app.AddQuitListener([&] { events.push_back("quit"); });
        app.Loop().Add(FramePhase::Update, [&] { events.push_back("frame"); });

        PushWindowEvent(window.Window(), SDL_WINDOWEVENT_FOCUS_LOST);
        PushWindowEvent(window.Window(), SDL_WINDOWEVENT_MINIMIZED);
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        SDL_strlcpy(text.text.text, "hé", sizeof(text.text.text));
        SDL_PushEvent(&text);
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_BACKSPACE;
        SDL_PushEvent(&key);
        // One Step delivers the queued events in the order they were pushed and then runs Update.
        // The frame runs although the application has just been paused.
        EXPECT_TRUE(app.Step());
        EXPECT_FALSE(app.HasFocus());
        EXPECT_TRUE(app.IsPaused());

        PushWindowEvent(window.Window(), SDL_WINDOWEVENT_RESTORED);
        PushWindowEvent(window.Window(), SDL_WINDOWEVENT_FOCUS_GAINED);
        EXPECT_TRUE(app.Step());

        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        // A quit event makes Step return false without running Update, which is why "quit" is not
        // followed by another "frame" in the expected list.
        EXPECT_FALSE(app.Step());
        EXPECT_TRUE(app.QuitRequested());
        // The window still exists while the quit listeners run and after; it goes with the application.
        EXPECT_NE(SDL_GetWindowFromID(SDL_GetWindowID(window.Window())), nullptr);
    }
    const std::vector<std::string> expected = {"unfocus", "pause", "backspace", "frame", "resume", "focus", "frame",
                                               "quit"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(typed, "hé");
    Engine::Input::Input::Reset();
}

TEST(SdlBackendTest, MouseIsReportedInDrawablePixels)
{
    std::unique_ptr<XvfbDisplay> xvfb;
    SdlBackend::Options options;
    options.Width = 320;
    options.Height = 200;
    options.FixedFrameDelta = 0.02;
    auto backend = CreateOffscreenBackend(options, xvfb);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 40;
    press.button.y = 50;
    SDL_PushEvent(&press);
    ASSERT_TRUE(backend->PumpEvents());
    ASSERT_EQ(backend->Touches().TouchCount(), 1);
    EXPECT_EQ(backend->Touches().Touch(0).Position, glm::vec2(40.0f, 50.0f) * backend->PixelScale());
    EXPECT_EQ(backend->Touches().Touch(0).Phase, EmulatedTouchPhase::Began);

    // The engine's input gets the same press, counted from the bottom-left.
    Engine::Input::Input::Update();
    ASSERT_EQ(Engine::Input::Input::TouchCount(), 1);
    EXPECT_TRUE(Engine::Input::Input::GetPointerDown());
    const float height = static_cast<float>(backend->DrawableSize().y);
    // Touches count y from the top, the engine's input from the bottom: with a height of 200 and a
    // pixel scale of 1, a press at y = 50 is reported at 200 - 50 = 150.
    EXPECT_EQ(Engine::Input::Input::PointerPosition(),
              glm::vec2(40.0f * backend->PixelScale(), height - 50.0f * backend->PixelScale()));
    Engine::Input::Input::Reset();
}

TEST(SdlBackendTest, UnpacedFramesWaitForTheDriverBeforeTheNextOneStarts)
{
    // An unpaced run (a screenshot) must not queue frames faster than the driver draws them: every
    // frame's commands are done when Present returns, so memory stays flat whatever the frame count.
    std::unique_ptr<XvfbDisplay> xvfb;
    SdlBackend::Options options;
    options.Width = 1280;
    options.Height = 720;
    options.FixedFrameDelta = 1.0 / 60.0;
    auto backend = CreateOffscreenBackend(options, xvfb);
    for (int frame = 0; frame < 3; ++frame) {
        // Many full-window clears give the driver enough work that a Present which did not wait
        // could return before it is done.
        for (int i = 0; i < 200; ++i) {
            glClearColor(static_cast<float>(i % 2), 0.5f, 0.25f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Placed after the clears and before Present, the fence signals once the frame's own
        // commands have completed.
        GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        backend->Present();
        // A timeout of 0 polls without waiting, so the result tells whether the work was finished
        // before this call. Unfinished work would give GL_TIMEOUT_EXPIRED.
        EXPECT_EQ(glClientWaitSync(fence, 0, 0), static_cast<GLenum>(GL_ALREADY_SIGNALED)) << "frame " << frame;
        glDeleteSync(fence);
    }
}

} // namespace

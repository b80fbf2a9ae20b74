/*
 * Provides a rendering backend where no display is at hand. CreateOffscreenBackend first tries
 * SDL's own offscreen driver; if that throws, it starts a private Xvfb server, points DISPLAY at
 * it and builds the backend again on x11. The caller holds the server through `fallback`, and
 * destroying that object stops the process.
 */
#include "engine/app/SdlOffscreen.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace Engine::App {

std::unique_ptr<XvfbDisplay> XvfbDisplay::Start(int width, int height)
{
    for (int number = 90; number < 110; ++number) {
        const std::string socket = fmt::format("/tmp/.X11-unix/X{}", number);
        const std::string lock = fmt::format("/tmp/.X{}-lock", number);
        // A socket or a lock file means the display number is taken, so the next one is tried,
        // from 90 up to 109.
        if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) {
            continue;
        }
        const std::string name = fmt::format(":{}", number);
        const std::string screen = fmt::format("{}x{}x24", width, height);
        std::vector<std::string> args = {"Xvfb", name, "-screen", "0", screen, "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            // argv points into the strings of args, which must stay alive and unchanged until the
            // spawn below.
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        // A failed spawn does not depend on the display number, so the search ends here.
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
            return nullptr;
        }
        // The server is ready once its socket exists; give it a few seconds.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (std::filesystem::exists(socket)) {
                return std::unique_ptr<XvfbDisplay>(new XvfbDisplay(pid, name));
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return nullptr;
}

XvfbDisplay::~XvfbDisplay()
{
    kill(_pid, SIGTERM);
    // Waiting after the signal reaps the child, which would otherwise remain as a zombie.
    waitpid(_pid, nullptr, 0);
}

std::unique_ptr<SdlBackend> CreateOffscreenBackend(SdlBackend::Options options, std::unique_ptr<XvfbDisplay>& fallback)
{
    options.Hidden = true;
    options.VSync = false;
    std::string offscreenError;
    try {
        options.VideoDriver = "offscreen";
        return std::make_unique<SdlBackend>(options);
    } catch (const std::runtime_error& error) {
        offscreenError = error.what();
    }
    Core::Log::Warning("[Window]: offscreen driver failed ({}); trying Xvfb", offscreenError);
    fallback = XvfbDisplay::Start();
    if (!fallback) {
        throw std::runtime_error(fmt::format("[Window]: no offscreen rendering: {}; and Xvfb could not start",
                                             offscreenError));
    }
    // The x11 driver reads DISPLAY when it connects, so this must precede the second backend; the
    // final 1 overwrites an existing value.
    setenv("DISPLAY", fallback->Name().c_str(), 1);
    options.VideoDriver = "x11";
    return std::make_unique<SdlBackend>(options);
}

} // namespace Engine::App

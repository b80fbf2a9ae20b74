#pragma once

#include "engine/app/SdlBackend.h"

#include <memory>
#include <string>

namespace Engine::App {

// A private X server (Xvfb) for machines whose GL cannot render without a display; stopped when destroyed.
class XvfbDisplay {
public:
    // nullptr when Xvfb is not installed or does not come up.
    static std::unique_ptr<XvfbDisplay> Start(int width = 1920, int height = 1080);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& Name() const { return _name; }

private:
    XvfbDisplay(int pid, std::string name) : _pid(pid), _name(std::move(name)) {}
    int _pid;
    std::string _name;
};

// A window nobody sees: SDL's offscreen driver (EGL, Mesa) first; when that cannot make a GL 3.3
// context, an Xvfb server started for the purpose, kept in `fallback` (which must outlive the backend).
// Throws std::runtime_error with both reasons when neither works.
std::unique_ptr<SdlBackend> CreateOffscreenBackend(SdlBackend::Options options,
                                                   std::unique_ptr<XvfbDisplay>& fallback);

} // namespace Engine::App

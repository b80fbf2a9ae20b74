#pragma once

#include <string>

namespace Orv::Core {

// The full-screen cover of start-up and of every scene change, as core/ drives it; the screens' folder
// implements it and the installer's bindings hand it over.
class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;
    virtual void SetProgress(float value) = 0;
    // Puts the cover up or takes it down without loading anything (start-up shows its progress on it).
    virtual void SetCoverActive(bool active) = 0;
    // Loads a scene behind the cover; `showStartScreen` opens the start screen once it is there.
    virtual void LoadScene(const std::string& sceneReference, bool showStartScreen) = 0;
    // Keeps the cover up with the failed start-up step and its reason.
    virtual void ShowFailure(const std::string& step, const std::string& reason) = 0;
};

} // namespace Orv::Core

#pragma once

#include "core/ProjectInstaller.h"

#include <filesystem>
#include <memory>

namespace Orv::Core {

// Boots the game the way a player starts it: builds the application-wide context, whose game manager runs
// start-up from the next frame on, and opens a scene of the build list (the bootstrap scene, index 0,
// unless told otherwise).
class GameBoot {
public:
    static constexpr int MaxFramesToOpenScene = 30;

    GameBoot(Engine::App::Application& app, Engine::Platform::IPlatformServices& platform,
             Engine::Audio::AudioEngine& audio, std::filesystem::path assetsRoot, int sceneIndex);

    ProjectInstaller& Installer() const { return *_installer; }

private:
    std::unique_ptr<ProjectInstaller> _installer;
};

} // namespace Orv::Core

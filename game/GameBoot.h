#pragma once

#include "core/ProjectInstaller.h"
#include "game/GameBindings.h"

#include <filesystem>
#include <memory>

namespace Orv::Game {

// Boots the game the way a player starts it: registers every folder's types, builds the application-wide
// context with the bindings of the folders above core (GameBindings), whose game manager runs start-up from
// the next frame on, and opens a scene of the build list. The bootstrap scene (index 0) opens
// at once and start-up goes on through the consent flow to the start scene. Any other scene opens only once
// start-up is over, so that its starter finds the configuration and the profiles as a boot from the
// bootstrap scene leaves them; a start-up that fails never opens it (the game manager reports the failure).
class GameBoot {
public:
    static constexpr int MaxFramesToOpenScene = 30;

    // Raises when the build list has no such scene, or when the bootstrap scene cannot be opened.
    GameBoot(Engine::App::Application& app, Engine::Platform::IPlatformServices& platform,
             Engine::Audio::AudioEngine& audio, std::filesystem::path assetsRoot, int sceneIndex);
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    Orv::Core::ProjectInstaller& Installer() const { return *_installer; }
    GameBindings& Bindings() const { return *_bindings; }

    // A scene that waits for start-up; shared with the routine that opens it.
    struct Pending;

private:
    // The bindings outlive the installer, which unbinds everything when it goes.
    std::unique_ptr<GameBindings> _bindings;
    std::unique_ptr<Orv::Core::ProjectInstaller> _installer;
    std::shared_ptr<Pending> _pending;
};

} // namespace Orv::Game

#pragma once

#include "core/config/ConfigManager.h"
#include "core/services/IResourceManager.h"
#include "core/services/ISpriteManager.h"

#include <functional>
#include <string>

namespace Orv::Core {

// Loads the battle screen template and every ability and resource icon into the cache during start-up.
class AssetsPrewarmService {
public:
    // Loads the screen at an address as the screen system's screen type (the interface supplies it).
    using ScreenLoader = std::function<Engine::Async::Task<void>(IResourceManager&, std::string address)>;

    AssetsPrewarmService(ISpriteManager& spriteManager, IResourceManager& resourceManager, ConfigManager& configManager,
                         std::string screenAddress, ScreenLoader screenLoader);

    // Each load waits for the one before; the first error ends it.
    Engine::Async::Task<void> Prewarm();

private:
    ISpriteManager& _spriteManager;
    IResourceManager& _resourceManager;
    ConfigManager& _configManager;
    std::string _screenAddress;
    ScreenLoader _screenLoader;
};

} // namespace Orv::Core

/*
 * Runs the start-up loads strictly in turn: the screen, then ability icons, then resource icons.
 * The service keeps only references to its managers, so they must outlive it and a running
 * Prewarm.
 */
#include "core/services/AssetsPrewarmService.h"

namespace Orv::Core {

AssetsPrewarmService::AssetsPrewarmService(ISpriteManager& spriteManager, IResourceManager& resourceManager,
                                           ConfigManager& configManager, std::string screenAddress,
                                           ScreenLoader screenLoader)
    : _spriteManager(spriteManager), _resourceManager(resourceManager), _configManager(configManager),
      _screenAddress(std::move(screenAddress)), _screenLoader(std::move(screenLoader))
{
}

Engine::Async::Task<void> AssetsPrewarmService::Prewarm()
{
    if (_screenLoader) {
        co_await _screenLoader(_resourceManager, _screenAddress);
    }
    auto configs = _configManager.Configs();
    // Only the load itself is wanted here, so the sprite handed over is dropped.
    auto ignore = [](std::shared_ptr<Sprite>) {};
    // A missing configuration skips its icons without an error.
    if (configs && configs->AbilitiesHolderConfig) {
        for (const auto& icon : configs->AbilitiesHolderConfig->GetSprites()) {
            co_await _spriteManager.LoadSprite(icon, ignore, {});
        }
    }
    if (configs && configs->ResourcesConfig) {
        for (const auto& resource : configs->ResourcesConfig->ResourceDatas) {
            co_await _spriteManager.LoadSprite(resource.Icon, ignore, {});
        }
    }
}

} // namespace Orv::Core

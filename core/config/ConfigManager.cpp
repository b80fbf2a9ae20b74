/*
 * Stores the loaded storage before decoding its tables, so a decoding error leaves Configs already
 * set.
 */
#include "core/config/ConfigManager.h"

namespace Orv::Core {

Engine::Async::Task<void> ConfigManager::Load(std::string pathToConfig)
{
    _configs = co_await _resourceManager.LoadResourceAsync<GlobalConfigStorage>(pathToConfig, {});
    _configs->LoadConfigs(&_resourceManager);
}

} // namespace Orv::Core

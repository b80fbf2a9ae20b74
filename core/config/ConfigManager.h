#pragma once

#include "core/config/GlobalConfigStorage.h"
#include "core/services/IResourceManager.h"

#include <memory>
#include <string>

namespace Orv::Core {

// Loads the global configuration storage by address at start-up, decodes its two tables and keeps it for
// the life of the process.
class ConfigManager {
public:
    explicit ConfigManager(IResourceManager& resourceManager) : _resourceManager(resourceManager) {}

    // Completes when both tables are in place; fails with the first error (Configs keeps what was stored).
    Engine::Async::Task<void> Load(std::string pathToConfig);

    // Null until Load has stored it.
    const std::shared_ptr<GlobalConfigStorage>& Configs() const { return _configs; }
    // Puts a storage in place without loading one: for tests and tools.
    void SetConfigs(std::shared_ptr<GlobalConfigStorage> configs) { _configs = std::move(configs); }

private:
    IResourceManager& _resourceManager;
    std::shared_ptr<GlobalConfigStorage> _configs;
};

} // namespace Orv::Core

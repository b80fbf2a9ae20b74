/*
 * Fills the storage's two binary tables, enemies first and perks second. Each goes through the
 * same path: bytes by configured path, decoding, then the matching member. Errors are raised again
 * with the table's path and stop the load, so a bad enemy table leaves the perk table unread. The
 * perk table is finally handed to PerksConfig, which has to be set beforehand to receive it.
 */
#include "core/config/GlobalConfigStorage.h"

#include "engine/core/Log.h"

#include <stdexcept>

namespace Orv::Core {

namespace {

std::vector<std::uint8_t> LoadTable(const IBuiltInResources* resources, const std::string& path)
{
    // Null resources count as a missing table; a file of zero bytes does not and goes on to the
    // decoder.
    auto bytes = resources != nullptr ? resources->LoadBytes(path) : std::nullopt;
    if (!bytes) {
        throw std::runtime_error("error finding config:" + path);
    }
    return std::move(*bytes);
}

// Decodes one table; a reader's error ("Insufficient buffer: ... at offset 2883") is raised again with the
// table's file in front, and a table that is only a null marker is logged as empty.
template <typename Decode>
auto DecodeTable(const std::string& path, const std::vector<std::uint8_t>& bytes, Decode decode)
{
    decltype(decode(bytes)) table;
    try {
        table = decode(bytes);
    } catch (const std::exception& error) {
        throw std::runtime_error("[Config]: the table Resources/" + path + " cannot be read: " + error.what());
    }
    // Null is returned as it is, so the storage can hold a null table after a successful load.
    if (!table) {
        Engine::Core::Log::Warning("[Config]: the table Resources/{} holds no record (a null marker): it is empty",
                                   path);
    }
    return table;
}

} // namespace

void GlobalConfigStorage::LoadConfigs(IResourceManager*)
{
    auto enemyBytes = LoadTable(BuiltInResources.get(), _enemyConfigPath);
    _enemyLevelsConfig = DecodeTable(_enemyConfigPath, enemyBytes, [](const std::vector<std::uint8_t>& bytes) {
        return Orv::Core::EnemyLevelsConfig::Decode(bytes);
    });
    if (_enemyLevelsConfig) {
        // Runs after decoding has succeeded, hence "cannot be used" instead of "cannot be read" in
        // the message.
        try {
            _enemyLevelsConfig->RequireAttackTypes();
        } catch (const std::exception& error) {
            throw std::runtime_error("[Config]: the table Resources/" + _enemyConfigPath + " cannot be used: " +
                                     error.what());
        }
    }

    auto perkBytes = LoadTable(BuiltInResources.get(), _perkLevelsConfigPath);
    _perkLevelsConfig = DecodeTable(_perkLevelsConfigPath, perkBytes, [](const std::vector<std::uint8_t>& bytes) {
        return Orv::Core::PerkLevelsConfig::Decode(bytes);
    });
    if (PerksConfig) {
        PerksConfig->InitPerkLevels(_perkLevelsConfig);
    }
}

} // namespace Orv::Core

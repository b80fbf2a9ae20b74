#include "core/config/GlobalConfigStorage.h"

#include "engine/core/Log.h"

#include <stdexcept>

namespace Orv::Core {

namespace {

std::vector<std::uint8_t> LoadTable(const IBuiltInResources* resources, const std::string& path)
{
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

    auto perkBytes = LoadTable(BuiltInResources.get(), _perkLevelsConfigPath);
    _perkLevelsConfig = DecodeTable(_perkLevelsConfigPath, perkBytes, [](const std::vector<std::uint8_t>& bytes) {
        return Orv::Core::PerkLevelsConfig::Decode(bytes);
    });
    if (PerksConfig) {
        PerksConfig->InitPerkLevels(_perkLevelsConfig);
    }
}

void GlobalConfigStorage::ReadJson(JsonObject& json)
{
    json.Field("StartScene", StartScene);
    json.Field("MapScene", MapScene);
    json.Field("CommonConfig", CommonConfig);
    json.Field("NavigationConfig", NavigationConfig);
    json.Field("TowerHolderConfig", TowerHolderConfig);
    json.Field("BuildingsViewConfig", BuildingsViewConfig);
    json.Field("EnemiesConfig", EnemiesConfig);
    json.Field("CharacterHolderConfig", CharacterHolderConfig);
    json.Field("AbilitiesHolderConfig", AbilitiesHolderConfig);
    json.Field("ProjectilesHolderConfig", ProjectilesHolderConfig);
    json.Field("ExplosionsHolderConfig", ExplosionsHolderConfig);
    json.Field("LevelHolderConfig", LevelHolderConfig);
    json.Field("MetaProfileConfig", MetaProfileConfig);
    json.Field("UiConfig", UiConfig);
    json.Field("ResourcesConfig", ResourcesConfig);
    json.Field("resourceDropConfig", resourceDropConfig);
    json.Field("NexusConfig", NexusConfig);
    json.Field("BuffsConfig", BuffsConfig);
    json.Field("EffectsConfig", EffectsConfig);
    json.Field("FloatingTextConfig", FloatingTextConfig);
    json.Field("QuestsConfig", QuestsConfig);
    json.Field("OutpostCommonConfig", OutpostCommonConfig);
    json.Field("LevelConfig", LevelConfig);
    json.Field("PerksConfig", PerksConfig);
    json.Field("MiniMapConfig", MiniMapConfig);
    json.Field("TutorialsConfig", TutorialsConfig);
    json.Field("DialogueConfig", DialogueConfig);
    json.Field("DialogueCharactersConfig", DialogueCharactersConfig);
    json.Field("_enemyConfigPath", _enemyConfigPath);
    json.Field("_perkLevelsConfigPath", _perkLevelsConfigPath);
}

} // namespace Orv::Core

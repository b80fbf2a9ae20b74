// A configuration file the game cannot read stops start-up at its step, and the error names the file and
// the member; members another reader owns (the build settings' keys) are not errors.
#include "GameRun.h"
#include "ScenarioTest.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

struct ConfigCase {
    const char* File;     // below the asset folder
    const char* Pointer;  // the member to set ("" for the whole document)
    const char* Value;    // JSON
    const char* Error;    // the error start-up logs, or null when start-up goes on
};

class ConfigErrors : public Scenario::ScenarioTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigErrors, NameTheFileAndTheMember)
{
    const ConfigCase& c = GetParam();
    const auto assets = dataFolder / "assets";
    std::filesystem::copy(ORV_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    {
        std::ifstream in(assets / c.File);
        auto document = nlohmann::ordered_json::parse(in);
        document[nlohmann::ordered_json::json_pointer(c.Pointer)] = nlohmann::ordered_json::parse(c.Value);
        std::ofstream(assets / c.File, std::ios::trunc) << document.dump(2);
    }
    Engine::Assets::AssetManager::Clear();
    {
        Engine::Core::LogCapture log;
        Scenario::GameRun game(dataFolder, 0, assets);
        const auto& manager = game.Installer().Game();
        game.RunUntil([&] { return manager.Inited() || !manager.FailedStep().empty(); }, 600);
        if (c.Error != nullptr) {
            EXPECT_EQ(manager.FailedStep(), "load_configs");
            EXPECT_FALSE(manager.Inited());
            EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, c.Error)) << c.Error;
        } else {
            // Start-up goes on past the configuration (on to the consent dialog of a first run).
            EXPECT_EQ(manager.FailedStep(), "");
            EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 0U);
        }
    }
    Engine::Assets::AssetManager::Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigErrors,
    ::testing::Values(
        ConfigCase{"Configs/GlobalConfigStorage.json", "/StartScen", R"("Scenes/Lobby")",
                   R"(Configs/GlobalConfigStorage: $: unknown member "StartScen")"},
        ConfigCase{"Configs/CommonConfig.json", "/LoseDelay", R"("2")",
                   "Configs/CommonConfig: $.LoseDelay: expected a number, got string"},
        ConfigCase{"Configs/Towers/Tesla.json", "/Offset/1", "true",
                   "Configs/Towers/Tesla: $.Offset[1]: expected a number, got boolean"},
        ConfigCase{"Configs/Towers/Tesla.json", "/AttackType/Radius", "1",
                   R"(Configs/Towers/Tesla: $.AttackType: unknown member "Radius")"},
        ConfigCase{"Configs/EnemiesConfig.json", "/EnemiesSettings/AgroLimit", "7.5",
                   "Configs/EnemiesConfig: $.EnemiesSettings.AgroLimit: expected an integer, got number"},
        ConfigCase{"Configs/QuestsConfig.json", "", "[]", "Configs/QuestsConfig: $: expected an object, got array"},
        ConfigCase{"Resources/BuildSettings.json", "/BuildMachine", R"("ci-7")", nullptr}));

} // namespace

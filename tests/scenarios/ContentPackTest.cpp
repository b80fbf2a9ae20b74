#include "ecs/EcsTypes.h"
#include "engine/assets/ContentCheck.h"
#include "engine/audio/AudioAssetLoaders.h"
#include "engine/render/RenderAssetLoaders.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The shipped content pack with every type the game registers: each file loads, each template builds and
// copies, each reference and address resolves, and no component or record names an unknown type. A typo in
// a content file fails here, not in front of a player.
TEST(ContentPackTest, EveryFileLoadsWithTheGamesTypes)
{
    Engine::Scene::SceneManager::Reset();
    Orv::Game::RegisterGameTypes();
    Orv::Ecs::RegisterEcsTypes();
    Engine::Render::RegisterRenderAssetLoaders();
    Engine::Audio::RegisterAudioAssetLoaders();

    Engine::Assets::ContentCheckOptions options;
    options.Root = ORV_ASSETS_DIR;
    options.TolerateUnknownTypes = false;
    const auto report = Engine::Assets::ContentCheck::Run(options);
    EXPECT_TRUE(report.Errors.empty()) << Joined(report.Errors);
    EXPECT_TRUE(report.UnknownTypes.empty()) << Joined(report.UnknownTypes);
    EXPECT_GT(report.Files, 0u);
    EXPECT_GE(report.Scenes, 1u);
    EXPECT_TRUE(Engine::Scene::SceneManager::AllObjects().empty()) << "the check leaves nothing in the world";
}

// Every battle scene has one starter with its scene links, and leaves the level to the meta profile: a
// scene-chosen level would load one level's configuration while the profiles follow another.
TEST(ContentPackTest, BattleScenesLeaveTheLevelToTheProfile)
{
    const auto list = nlohmann::json::parse(std::ifstream(std::string(ORV_ASSETS_DIR) + "/Scenes/BuildList.json"));
    int battles = 0;
    for (const auto& address : list.at("scenes")) {
        const auto scene = nlohmann::json::parse(std::ifstream(std::string(ORV_ASSETS_DIR) + "/" +
                                                               address.get<std::string>() + ".json"));
        int starters = 0;
        for (const auto& object : scene.value("objects", nlohmann::json::array())) {
            for (const auto& component : object.value("components", nlohmann::json::array())) {
                if (component.value("type", "") == "BattleWorldStarter") {
                    ++starters;
                    EXPECT_EQ(component.value("LevelId", ""), "") << address;
                    EXPECT_FALSE(component.value("SceneData", "").empty()) << address;
                }
            }
        }
        EXPECT_LE(starters, 1) << address;
        battles += starters;
    }
    EXPECT_GE(battles, 1);
}

} // namespace

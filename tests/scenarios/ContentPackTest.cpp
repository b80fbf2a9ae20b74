#include "ecs/EcsTypes.h"
#include "engine/assets/ContentCheck.h"
#include "engine/audio/AudioAssetLoaders.h"
#include "engine/render/RenderAssetLoaders.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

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
    std::map<std::string, int> startersOf;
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
        startersOf[address.get<std::string>()] = starters;
    }
    EXPECT_GE(battles, 1);
    // Every level's scene is a battle scene.
    const auto levels = nlohmann::json::parse(std::ifstream(std::string(ORV_ASSETS_DIR) + "/Configs/LevelHolderConfig.json"));
    for (const auto& level : levels.at("_datas")) {
        const auto scene = level.at("SceneReference").get<std::string>();
        EXPECT_EQ(startersOf[scene], 1) << scene;
    }
}

// Every portal a level's waves name is in that level's scene, its path is among the scene's paths, and each
// path's sections are road sections of the scene with a graph id and nodes: a wave would otherwise be
// rejected at its start, or its enemies would have no road to walk.
TEST(ContentPackTest, WavesFindTheirPortalsAndRoadsInTheirScenes)
{
    const auto read = [](const std::string& address) {
        return nlohmann::json::parse(std::ifstream(std::string(ORV_ASSETS_DIR) + "/" + address + ".json"));
    };
    for (int level = 1; level <= 3; ++level) {
        const std::string where = "Level" + std::to_string(level);
        const auto config = read("Levels/" + where);
        const auto scene = read("Scenes/" + where);
        nlohmann::json portals = nlohmann::json::array();
        nlohmann::json paths = nlohmann::json::array();
        std::map<std::string, nlohmann::json> sections;
        std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& object,
                                                                                  const std::string& path) {
            const std::string here = path.empty() ? object.value("name", "") : path + "/" + object.value("name", "");
            for (const auto& component : object.value("components", nlohmann::json::array())) {
                const auto type = component.value("type", "");
                if (type == "PortalsContainer") {
                    portals = component.value("Datas", nlohmann::json::array());
                } else if (type == "PathsContainer") {
                    paths = component.value("PathData", nlohmann::json::array());
                } else if (type == "PathSectionView") {
                    sections[here] = component;
                }
            }
            for (const auto& child : object.value("children", nlohmann::json::array())) {
                walk(child, here);
            }
        };
        for (const auto& object : scene.at("objects")) {
            walk(object, "");
        }
        for (const auto& wave : config.at("Waves")) {
            for (const auto& entry : wave.at("_datas")) {
                const auto id = entry.at("PortalId").get<std::string>();
                const auto portal = std::find_if(portals.begin(), portals.end(),
                                                 [&](const nlohmann::json& p) { return p.value("PortalId", "") == id; });
                ASSERT_NE(portal, portals.end()) << where << ": no portal " << id;
                const auto pathId = portal->value("PathId", "");
                const auto path = std::find_if(paths.begin(), paths.end(),
                                               [&](const nlohmann::json& p) { return p.value("PathId", "") == pathId; });
                ASSERT_NE(path, paths.end()) << where << ": portal " << id << " walks no path '" << pathId << "'";
                ASSERT_FALSE(path->value("PathSections", nlohmann::json::array()).empty()) << where << ": " << pathId;
                for (const auto& section : path->at("PathSections")) {
                    ASSERT_TRUE(sections.contains(section.get<std::string>())) << where << ": " << section;
                    EXPECT_FALSE(sections[section.get<std::string>()].value("_pathGraphId", "").empty()) << section;
                }
            }
        }
    }
}

} // namespace

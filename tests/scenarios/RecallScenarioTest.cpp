// The hero in level 1 of the running game: experience past its threshold raises it a level on the health
// bar's experience bar, and the battle screen's teleport button recalls it onto the Nexus's pivot; the
// analytics hear of both.
#include "LevelOneRoute.h"
#include "ScenarioTest.h"

#include "battle/BattleWorldStarter.h"
#include "battle/NexusComponent.h"
#include "battle/NexusView.h"
#include "battle/NexusViewComponent.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/ResourceComponent.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "hero/ExperienceComponent.h"
#include "hero/ExperienceView.h"
#include "hero/LevelComponent.h"
#include "hero/LevelViewComponent.h"
#include "hero/PlayerComponent.h"
#include "ui/ButtonView.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace {

using Engine::Ecs::Include;
using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;

class RecallScenario : public Scenario::ScenarioTest {};

TEST_F(RecallScenario, TheHeroLevelsUpAndIsRecalledToTheNexusInLevelOne)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = Scenario::EnterLevelOneBattle(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();

    const char* teleport = "ScreenController/UiRoot/BattleScreen/AbilityPanel/Teleport";
    auto& heroes = world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::RigidbodyComponent>>();
    auto& nexuses = world->GetFilter<Include<Orv::Battle::NexusComponent, Orv::Battle::NexusViewComponent>>();
    auto& bars = world->GetFilter<Include<Orv::Hero::LevelViewComponent>>();
    ASSERT_TRUE(game.RunUntil([&] {
        const auto* button = UiTestDriver::Find(teleport);
        return !heroes.IsEmpty() && !nexuses.IsEmpty() && !bars.IsEmpty() && button != nullptr &&
               button->ActiveInHierarchy();
    }, 900)) << "hero, Nexus, experience bar and teleport button";
    const std::int32_t hero = heroes.First();

    // Experience one past the next threshold: one level up, shown on the bar.
    const int level = world->GetStore<Orv::Hero::LevelComponent>().Get(hero).Value;
    const std::int32_t counter = bars.First();
    const int missing = world->GetStore<Orv::Hero::ExperienceComponent>().Get(hero).NextLevelExp + 1 -
                        world->GetStore<Orv::Core::ResourceComponent>().Get(counter).Value;
    ASSERT_GT(missing, 0);
    Orv::Core::MetaExtensions::SendResourceChangeEvent(world, "Experience", missing);
    ASSERT_TRUE(game.RunUntil([&] { return world->GetStore<Orv::Hero::LevelComponent>().Get(hero).Value == level + 1; }, 10));
    auto* bar = world->GetStore<Orv::Hero::LevelViewComponent>().Get(counter).View.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->_levelText->GetText(), std::to_string(level + 1));

    // The recall from the button: the hero stands away from the Nexus, then on its pivot.
    auto* body = world->GetStore<Orv::Ecs::RigidbodyComponent>().Get(hero).Rigidbody.Get();
    auto* nexus = world->GetStore<Orv::Battle::NexusViewComponent>().Get(nexuses.First()).View.Get();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(nexus, nullptr);
    const glm::vec3 pivot = nexus->TeleportationPivot()->Position();
    body->GetTransform().SetPosition(pivot + glm::vec3(6.0f, 0.0f, 0.0f));
    game.Run(2);
    ASSERT_GT(glm::distance(body->GetTransform().Position(), pivot), 3.0f);
    ASSERT_TRUE(game.driver.Click(teleport));
    auto* button = UiTestDriver::Find(teleport)->GetComponent<Orv::Ui::ButtonView>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return !button->Active(); }, 5)) << "the channel starts";
    ASSERT_TRUE(game.RunUntil([&] { return glm::distance(body->GetTransform().Position(), pivot) < 0.2f; }, 600));
    EXPECT_TRUE(game.RunUntil([&] { return button->Active(); }, 5));

    // The analytics hear of both, in order: the level-up, then the recall (written once the next event, a
    // second level-up here, follows it).
    const int again = world->GetStore<Orv::Hero::ExperienceComponent>().Get(hero).NextLevelExp + 1 -
                      world->GetStore<Orv::Core::ResourceComponent>().Get(counter).Value;
    ASSERT_GT(again, 0) << "level 1 allows a second level-up";
    Orv::Core::MetaExtensions::SendResourceChangeEvent(world, "Experience", again);
    ASSERT_TRUE(game.RunUntil([&] { return world->GetStore<Orv::Hero::LevelComponent>().Get(hero).Value == level + 2; }, 10));
    game.Run(2);
    std::vector<std::string> names;
    for (const auto& event : Scenario::AnalyticsEvents(dataFolder)) {
        const std::string name = event.value("name", "");
        if (name == "lvl_up" || name == "tp_nexus") {
            names.push_back(name);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"lvl_up", "tp_nexus"}));
}

} // namespace

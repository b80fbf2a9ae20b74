// Level 1's real hero collecting a reward: the piles dropped beside it fly into it and the battle's gold
// counter shows the amount collected.
#include "LevelOneRoute.h"
#include "ScenarioTest.h"

#include "battle/BattleWorldStarter.h"
#include "battle/DropComponent.h"
#include "core/profiles/MetaExtensions.h"
#include "ecs/links/TransformComponent.h"
#include "engine/camera/Camera.h"
#include "engine/ecs/World.h"
#include "hero/PlayerComponent.h"
#include "ui/ResourceView.h"

#include <gtest/gtest.h>

namespace {

using Engine::Ecs::Include;
using Engine::Scene::SceneManager;

// Follows one reward from a drop event through the pile entities to the text of the gold counter.
// The steps build on each other: the hero must exist to give a position, and the counter must show
// its starting amount before the drop, or the final sum would mean nothing.
class DropScenario : public Scenario::ScenarioTest {};

TEST_F(DropScenario, TheHeroCollectsPilesBesideItIntoTheGoldCounter)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = Scenario::EnterLevelOneBattle(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();
    auto& heroes = world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::TransformComponent>>();
    ASSERT_TRUE(game.RunUntil([&] { return !heroes.IsEmpty(); }, 600));
    // Exactly one counter must exist, which also guards front() against an empty list.
    const auto counterShows = [](const char* text) {
        const auto counters = SceneManager::FindObjectsOfType<Orv::Ui::ResourceView>();
        return counters.size() == 1 && counters.front()->Shown() == text;
    };
    ASSERT_TRUE(game.RunUntil([&] { return counterShows("150"); }));

    const auto* hero = world->GetStore<Orv::Ecs::TransformComponent>().Get(heroes.First()).Transform.Get();
    ASSERT_NE(hero, nullptr);
    const std::vector<Orv::Core::ResourceAmount> reward{{"Gold", 23}};
    // The offset puts the drop about 1.8 units from the hero, since the root of 1.5² + 1² is
    // roughly 1.80.
    Orv::Core::MetaExtensions::SendResourceDropEvent(world, reward, hero->Position() + glm::vec3{1.5f, 0.0f, 1.0f},
                                                     "enemies_drop");
    auto& piles = world->GetFilter<Include<Orv::Battle::DropComponent>>();
    // Piles must be seen first; otherwise the final check for none left would also pass if nothing
    // had dropped.
    ASSERT_TRUE(game.RunUntil([&] { return !piles.IsEmpty(); }, 10));
    // The starting 150 plus the 23 dropped makes 173.
    ASSERT_TRUE(game.RunUntil([&] { return counterShows("173"); }, 600)) << "the counter never showed the 23 gold";
    EXPECT_TRUE(piles.IsEmpty()) << "the emptied pile was released";
}

} // namespace

// The battle screen from its shipped template: the HUD entity, the start-wave button and the joystick input.
#include "FakeTemplates.h"

#include "battle/WaveStartEvent.h"
#include "core/services/Cheats.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/Instantiate.h"
#include "engine/ui/UiTypes.h"
#include "hero/BlockControlComponent.h"
#include "hero/HeroTypes.h"
#include "hero/InputComponent.h"
#include "hero/PlayerComponent.h"
#include "ui/BattleScreen.h"
#include "ui/CombatDebugContainerComponent.h"
#include "ui/HealthBarContainerComponent.h"
#include "ui/ScreenTypes.h"
#include "ui/WidgetContainerComponent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace Orv::Ui;
using Engine::Ecs::Include;
using Orv::Ecs::EcsExtensions;

// Binds one screen, instantiated from the shipped JSON, to a fresh world for each test, so that a
// test only has to call the screen's methods and read the component stores.
class BattleScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        // The types are registered before the template is built, because the JSON names its
        // components by type string.
        Engine::Ui::RegisterUiTypes();
        RegisterScreenTypes();
        Orv::Hero::RegisterHeroTypes();
        std::ifstream file(std::string(ORV_ASSETS_DIR) + "/UI/Screens/BattleScreen.json");
        std::stringstream text;
        text << file.rdbuf();
        templates.Add("UI/Screens/BattleScreen", text.str());
        Orv::Core::IResourceManager& resources = templates;
        auto loaded = resources.LoadResourceAsync<BattleScreen>("UI/Screens/BattleScreen");
        // The fake answers from its map, so the task must be complete without a single application
        // step; the result is read right below.
        ASSERT_TRUE(loaded.IsCompleted());
        screen = &Engine::Serialize::Instantiate(*loaded.Result());
        auto data = std::make_shared<BattleScreenData>();
        data->SharedData = &shared;
        screen->Init(world.get(), world->Pack(world->NewEntity()), data);
    }
    void TearDown() override
    {
        // The cheat flag is static and outlives the fixture. Clearing it here covers a test that
        // stops early on a failed ASSERT, which would otherwise block wave starts in later tests.
        Orv::Core::Cheats::BlockWaveStart = false;
        Engine::Scene::SceneManager::Reset();
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>()};
    UiTest::FakeTemplates templates;
    Orv::Core::SharedData shared;
    std::shared_ptr<Engine::Ecs::World> world = Engine::Ecs::World::Create();
    BattleScreen* screen = nullptr;
};

TEST_F(BattleScreenTest, InitMakesTheHudEntityWithTheTemplatesContainers)
{
    // The filter wants all three components on one entity, so spreading them over several entities
    // would fail the test.
    const auto hud = world->GetFilter<Include<HealthBarContainerComponent, WidgetContainerComponent,
                                              CombatDebugContainerComponent>>().First();
    ASSERT_NE(hud, Engine::Ecs::NoEntity);
    const auto* bars = world->GetStore<HealthBarContainerComponent>().Get(hud).HealthBarContainer.Get();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->GetGameObject().Name(), "HealthBars");
    EXPECT_NE(world->GetStore<WidgetContainerComponent>().Get(hud).Container.Get(), nullptr);
    EXPECT_FALSE(screen->StartWaveButtonShown()) << "shown only after its delay";
}

TEST_F(BattleScreenTest, StartWaveAsksForTheNextWaveUnlessWaveStartsAreBlocked)
{
    // The blocked call comes first: with the count still 0 after it, the single carrier found at
    // the end can only come from the second call.
    Orv::Core::Cheats::BlockWaveStart = true;
    screen->StartWave();
    EXPECT_EQ(world->GetStore<Orv::Ecs::PackedEventComponent>().Count(), 0);

    Orv::Core::Cheats::BlockWaveStart = false;
    screen->StartWave();
    ASSERT_EQ(world->GetStore<Orv::Ecs::PackedEventComponent>().Count(), 1);
}

TEST_F(BattleScreenTest, TheJoystickFeedsEveryInputEntityAndAZeroWhileAHeroIsBlocked)
{
    const auto input = world->NewEntity();
    world->GetStore<Orv::Hero::InputComponent>().Add(input);
    screen->OnInputUpdate({0.5f, -1.0f});
    EXPECT_EQ(world->GetStore<Orv::Hero::InputComponent>().Get(input).Input, glm::vec2(0.5f, -1.0f));

    // The blocked hero is a different entity from the one holding the input, yet its block reaches
    // that entity. The stored vector becomes (0, 0), neither the new (1, 1) nor the earlier (0.5,
    // -1).
    const auto hero = world->NewEntity();
    world->GetStore<Orv::Hero::PlayerComponent>().Add(hero);
    world->GetStore<Orv::Hero::BlockControlComponent>().Add(hero);
    screen->OnInputUpdate({1.0f, 1.0f});
    EXPECT_EQ(world->GetStore<Orv::Hero::InputComponent>().Get(input).Input, glm::vec2(0.0f));
}

} // namespace

// The joystick on the battle screen drives the hero through its input entity and the physics step.
#include "hero/HeroTypes.h"
#include "hero/InputComponent.h"
#include "hero/JoystickStick.h"
#include "hero/PlayerComponent.h"
#include "hero/PlayerMoveSystem.h"

#include "core/services/Cheats.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/Instantiate.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiTypes.h"
#include "ui/BattleScreen.h"
#include "ui/ScreenTypes.h"

#include "tests/ui/FakeTemplates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace Orv::Ui;
using Orv::Ecs::EcsExtensions;

// Puts the real battle screen, read from the JSON in the assets folder, on top of a headless
// application and an entity world of its own, so a test can use the joystick as the screen's
// layout sets it up.
class HeroControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        // The three registrations come before the load, because the screen's JSON can only be
        // turned into objects of types that are already known.
        Engine::Ui::RegisterUiTypes();
        RegisterScreenTypes();
        Orv::Hero::RegisterHeroTypes();
        std::ifstream file(std::string(ORV_ASSETS_DIR) + "/UI/Screens/BattleScreen.json");
        std::stringstream text;
        text << file.rdbuf();
        // Stored under the same key that the load below asks for; the two strings have to stay
        // equal.
        templates.Add("UI/Screens/BattleScreen", text.str());
        Orv::Core::IResourceManager& resources = templates;
        auto loaded = resources.LoadResourceAsync<BattleScreen>("UI/Screens/BattleScreen");
        // Nothing steps the application here, so the load has to be finished on return. If it is
        // not, this fatal failure also keeps the test body from running with a null screen.
        ASSERT_TRUE(loaded.IsCompleted());
        screen = &Engine::Serialize::Instantiate(*loaded.Result());
        auto data = std::make_shared<BattleScreenData>();
        data->SharedData = &shared;
        screen->Init(world.get(), world->Pack(world->NewEntity()), data);
    }
    void TearDown() override
    {
        // The flag is static and would otherwise carry its value into the next test of the same
        // process.
        Orv::Core::Cheats::BlockWaveStart = false;
        Engine::Scene::SceneManager::Reset();
    }

    // Declared first and so destroyed last, after the world and the templates.
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>()};
    UiTest::FakeTemplates templates;
    Orv::Core::SharedData shared;
    std::shared_ptr<Engine::Ecs::World> world = Engine::Ecs::World::Create();
    BattleScreen* screen = nullptr;
};

// The joystick on the screen drives the hero: a drag is the hero's input, and the next physics step moves it
// at that fraction of its speed; the release stops it.
TEST_F(HeroControlTest, AJoystickDragReachesTheHerosVelocityAtTheNextFixedStep)
{
    // The drag has to find an input entity to write to, so it exists before the stick is touched.
    const auto input = EcsExtensions::CreateEntityWith<Orv::Hero::InputComponent>(world.get());
    (void)input;
    auto& body = Engine::Scene::GameObject::Create("Hero").AddComponent<Engine::Physics::Rigidbody>();
    const auto hero = world->NewEntity();
    world->GetStore<Orv::Hero::PlayerComponent>().Add(hero);
    // With a speed of 4, half input has to give a velocity of 2.
    world->GetStore<Orv::Ecs::SpeedComponent>().Add(hero).Speed = 4.0f;
    world->GetStore<Orv::Ecs::RigidbodyComponent>().Add(hero).Rigidbody.Reset(&body);
    Engine::Ecs::SystemGroup fixed(world);
    fixed.Add<Orv::Hero::PlayerMoveSystem>();
    fixed.Init();

    auto* stick = screen->GetGameObject().GetComponentInChildren<Orv::Hero::JoystickStick>(true);
    ASSERT_NE(stick, nullptr);
    stick->BakeOffsets();
    stick->HandleDrag({0.0f, 0.0f});
    // Half the range up the screen (the knob moves twice the pointer): half speed along world z.
    stick->HandleDrag({0.0f, stick->MaxOffset() / 4.0f});
    fixed.Run();
    EXPECT_NEAR(body.Velocity().x, 0.0f, 1e-5f);
    // A quarter of the range, doubled by the knob, is half of it: input 0.5 times speed 4 gives 2.
    // The screen's y axis ends up on world z.
    EXPECT_NEAR(body.Velocity().z, 2.0f, 1e-4f);

    Engine::Ui::PointerEventData release;
    stick->OnEndDrag(release);
    // The release only changes the input; the body keeps its velocity until the move system runs
    // again.
    fixed.Run();
    EXPECT_EQ(body.Velocity(), glm::vec3(0.0f));
}

} // namespace

// The ability panel of the shipped battle screen: buttons bound one a frame by the abilities' indexes, a tap
// using the ability, a held button aiming it, and a release over the cancel zone cancelling.
#include "hero/AbilityComponent.h"
#include "hero/AbilityPanelView.h"
#include "hero/AbilityUIComponent.h"
#include "hero/AimingRequest.h"
#include "hero/AttackState.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/CanAimComponent.h"
#include "hero/CancelAimingRequest.h"
#include "hero/ChargesComponent.h"
#include "hero/HeroTypes.h"
#include "hero/LevelComponent.h"
#include "hero/PlayerAbilityFlag.h"
#include "hero/PlayerComponent.h"
#include "hero/UIAbilityView.h"
#include "hero/UseAbilityEvent.h"

#include "core/services/ISpriteManager.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/PackedEventComponent.h"
#include "ecs/shared/IconComponent.h"
#include "ecs/shared/IndexComponent.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/Instantiate.h"
#include "engine/ui/UiTypes.h"
#include "ui/BattleScreen.h"
#include "ui/ScreenTypes.h"

#include "tests/ui/FakeTemplates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace Orv::Hero;

// Holds every sprite request until the test hands the sprite over.
class HeldSprites final : public Orv::Core::ISpriteManager {
public:
    // One load the panel asked for, kept in call order so a test can pick by index which sprite
    // arrives, and when.
    struct Request {
        std::string Path;
        SpriteCallback Action;
    };
    std::vector<Request> Requests;

    Engine::Async::Task<void> LoadSprite(std::string path, SpriteCallback action, Engine::Async::CancellationToken) override
    {
        // The task is complete at once although no sprite has arrived, so the stored Action is the
        // only way the sprite reaches its button.
        Requests.push_back({std::move(path), std::move(action)});
        return Engine::Async::Task<void>::CompletedTask();
    }
    // Does nothing and records nothing, so Requests counts only the loads made with a callback.
    void LoadSprite(std::string, std::weak_ptr<Orv::Core::ILoadableUiIconView>, Engine::Async::CancellationToken) override {}

    // Plays the arrival of one sprite by running its callback on the calling thread. The request
    // stays in the list, so the other indexes keep their meaning. The index isn't checked and must
    // be below Requests.size().
    void Serve(std::size_t index)
    {
        auto sprite = std::make_shared<Orv::Core::Sprite>();
        sprite->Address = Requests[index].Path;
        Requests[index].Action(sprite);
    }
};

class AbilityPanelTest : public ::testing::Test {
protected:
    // Registers the types first, then loads and instantiates the screen that is built from them.
    // The abilities are made before Init, but no button is bound until a test calls OnRun.
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        Engine::Ui::RegisterUiTypes();
        Orv::Ui::RegisterScreenTypes();
        RegisterHeroTypes();
        std::ifstream file(std::string(ORV_ASSETS_DIR) + "/UI/Screens/BattleScreen.json");
        std::stringstream text;
        text << file.rdbuf();
        templates.Add("UI/Screens/BattleScreen", text.str());
        Orv::Core::IResourceManager& resources = templates;
        auto loaded = resources.LoadResourceAsync<Orv::Ui::BattleScreen>("UI/Screens/BattleScreen");
        // The result is dereferenced right below, so the load has to be finished here. A fatal
        // failure in SetUp makes gtest skip the test body, which therefore never sees a null
        // screen or panel.
        ASSERT_TRUE(loaded.IsCompleted());
        screen = &Engine::Serialize::Instantiate(*loaded.Result());
        panel = screen->GetGameObject().GetComponentInChildren<AbilityPanelView>(true);
        ASSERT_NE(panel, nullptr);

        hero = world->NewEntity();
        world->GetStore<PlayerComponent>().Add(hero);
        // The index -1 makes an ability without index, level or charges, so the 1 passed as its
        // level isn't stored. The panel has to find this one by its BasicAbilityComponent.
        basic = Ability(-1, 1);
        world->GetStore<BasicAbilityComponent>().Add(basic);
        world->GetStore<CanAimComponent>().Add(basic);
        first = Ability(0, 1);
        locked = Ability(1, 0);
        extra = Ability(7, 1);  // no button has this index

        auto data = std::make_shared<Orv::Ui::BattleScreenData>();
        data->SharedData = &shared;
        screen->Init(world.get(), world->Pack(world->NewEntity()), data);
    }
    void TearDown() override { Engine::Scene::SceneManager::Reset(); }

    // Makes an ability owned by the hero, which must exist already because its packed form is
    // stored as Owner. Only an index of 0 or more adds the index, level and charges.
    std::int32_t Ability(int index, int level)
    {
        const auto entity = world->NewEntity();
        world->GetStore<AbilityComponent>().Add(entity).Owner = world->Pack(hero);
        world->GetStore<PlayerAbilityFlag>().Add(entity);
        if (index >= 0) {
            world->GetStore<Orv::Ecs::IndexComponent>().Add(entity).Index = index;
            world->GetStore<LevelComponent>().Add(entity).Value = level;
            // The level doubles as both charge amounts: Ability(0, 1) starts with 1 of 1, and
            // Ability(1, 0) with 0 of 0.
            world->GetStore<ChargesComponent>().Add(entity) = {level, level};
        }
        return entity;
    }
    // Gives the button bound to the ability, or null while the entity has no AbilityUIComponent,
    // which is how the tests recognise an ability without a button.
    UIAbilityView* ViewOf(std::int32_t entity)
    {
        auto* ui = world->GetStore<AbilityUIComponent>().TryGet(entity);
        return ui != nullptr ? ui->View.Get() : nullptr;
    }
    // The events the panel sent that are of type T, aimed at the entity.
    template <typename T>
    int Sent(std::int32_t entity)
    {
        // The fixture runs no system that would consume the carriers, so this counts what was sent
        // since the test began, not in the last call.
        int count = 0;
        for (const auto carrier : world->GetFilter<Engine::Ecs::Include<Orv::Ecs::PackedEventComponent>>()) {
            const auto& packed = world->GetStore<Orv::Ecs::PackedEventComponent>().Get(carrier);
            // The conditional takes the whole && chain as its condition, so a carrier adds 1 only
            // if all three checks hold. AttachTo is tested before it is dereferenced, as an event
            // may have no entity attached.
            count += packed.AttachTo && *packed.AttachTo == world->Pack(entity) && packed.EventData.template As<T>() != nullptr ? 1 : 0;
        }
        return count;
    }

    // Declared first, so it is constructed before the world and the other members and destroyed
    // after them.
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>()};
    UiTest::FakeTemplates templates;
    Orv::Core::SharedData shared;
    HeldSprites sprites;
    std::shared_ptr<Engine::Ecs::World> world = Engine::Ecs::World::Create();
    Orv::Ui::BattleScreen* screen = nullptr;
    AbilityPanelView* panel = nullptr;
    std::int32_t hero = 0;
    std::int32_t basic = 0;
    std::int32_t first = 0;
    std::int32_t locked = 0;
    std::int32_t extra = 0;
};

TEST_F(AbilityPanelTest, ButtonsBindOneAFrameAndAnIndexPastThePanelIsIgnored)
{
    // One binding a frame and four abilities: four runs give each of them a turn, including the
    // one that no button matches.
    for (int frame = 0; frame < 4; ++frame) {
        panel->OnRun();
    }
    ASSERT_NE(ViewOf(basic), nullptr);
    ASSERT_NE(ViewOf(first), nullptr);
    ASSERT_NE(ViewOf(locked), nullptr);
    EXPECT_EQ(ViewOf(extra), nullptr) << "no button, no binding";
    EXPECT_NE(ViewOf(first), ViewOf(locked));
    EXPECT_TRUE(ViewOf(basic)->aimingButton->AimingAvailable());
    EXPECT_TRUE(ViewOf(first)->aimingButton->Enable());
    EXPECT_FALSE(ViewOf(locked)->aimingButton->Enable()) << "level 0 is locked";
    EXPECT_TRUE(ViewOf(locked)->lockedImage->GetGameObject().ActiveSelf());
}

TEST_F(AbilityPanelTest, ATapUsesTheAbilityUnlessTheHeroAttacksAndACancelUsesNothing)
{
    for (int frame = 0; frame < 4; ++frame) {
        panel->OnRun();
    }
    panel->OnButtonRelease(*ViewOf(basic));
    EXPECT_EQ(Sent<UseAbilityEvent>(basic), 1);

    // The state sits on the hero, not on the ability, so the panel has to look it up through the
    // ability's owner.
    world->GetStore<AttackState>().Add(hero);
    panel->OnButtonRelease(*ViewOf(first));
    EXPECT_EQ(Sent<UseAbilityEvent>(first), 0) << "no use while the hero attacks";
    // Must go before the cancel part: with the state left on, the release below would send no use
    // for this reason, and the 0 would prove nothing about cancelling.
    world->GetStore<AttackState>().Remove(hero);

    panel->OnAimingEnter(*ViewOf(first));
    EXPECT_TRUE(world->GetStore<AimingRequest>().Has(first));
    EXPECT_FALSE(ViewOf(basic)->Interactive());
    // Set before the release, because the release is where the panel chooses between using and
    // cancelling.
    panel->SetCancelPointing(true);
    panel->OnButtonRelease(*ViewOf(first));
    EXPECT_EQ(Sent<UseAbilityEvent>(first), 0);
    // Counts the requests in the whole world, so it also shows that a single release doesn't ask
    // for the cancel twice.
    EXPECT_EQ(world->GetStore<CancelAimingRequest>().Count(), 1);
    EXPECT_TRUE(ViewOf(basic)->Interactive()) << "the release resets the views";
}

TEST_F(AbilityPanelTest, IconsComeThroughTheSpriteManagerAndOnlyToTheButtonStillBoundToTheirAbility)
{
    // The manager and both icons are in place before the first OnRun, since the loads are expected
    // while the buttons bind.
    shared.SpriteManager = &sprites;
    world->GetStore<Orv::Ecs::IconComponent>().Add(first).Icon = "Sprites/Abilities/Flare";
    world->GetStore<Orv::Ecs::IconComponent>().Add(locked).Icon = "Sprites/Abilities/Tracker";
    for (int frame = 0; frame < 4; ++frame) {
        panel->OnRun();
    }
    ASSERT_EQ(sprites.Requests.size(), 2u) << "one load per bound ability with an icon";
    auto* flare = ViewOf(first);
    auto* tracker = ViewOf(locked);
    ASSERT_NE(flare, nullptr);
    ASSERT_NE(tracker, nullptr);
    // The order in which the two buttons ask isn't assumed. The flare is request 0 or 1, and 1 -
    // flareRequest below gives the other one.
    const std::size_t flareRequest = sprites.Requests[0].Path == "Sprites/Abilities/Flare" ? 0 : 1;
    EXPECT_NE(flare->icon->Sprite.Address, "Sprites/Abilities/Flare") << "not shown before the sprite arrives";

    sprites.Serve(flareRequest);
    EXPECT_EQ(flare->icon->Sprite.Address, "Sprites/Abilities/Flare");

    // The tracker's button is bound to another ability before its sprite arrives: the late sprite is dropped.
    tracker->abilityEntity = world->Pack(extra);
    sprites.Serve(1 - flareRequest);
    EXPECT_NE(tracker->icon->Sprite.Address, "Sprites/Abilities/Tracker");
}

} // namespace

/*
 * Checks health bars and their buff icons from the first health change to the bar's return to its
 * pool. Requests and buff casts enter as entities, the systems turn them into a bar under the
 * "Bars" canvas, and the tests read the resulting view. A container has to exist and one frame has
 * to pass to build the pools before a request can be served, which is why most tests start with
 * Container and Frame. A second fixture repeats the setup with templates whose loading is held
 * back until the test releases them.
 */
#include "CombatFixture.h"

#include "battle/CommonEnemyComponent.h"
#include "combat/BuffSystem.h"
#include "combat/BuffTypes.h"
#include "combat/CastBuffEvent.h"
#include "combat/HealthBarCleanUpSystem.h"
#include "combat/HealthBarSystem.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/HealthViewLinkComponent.h"
#include "combat/OnHealthChangedEvent.h"
#include "core/config/BuffsConfig.h"
#include "core/config/UiConfig.h"
#include "ecs/EcsTypes.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/pools/ReleaseToPoolSystem.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/EntityTypeComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/DelaySystem.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "tests/combat/BuffFixture.h"
#include "tests/combat/HeldTemplates.h"
#include "tests/ui/FakeTemplates.h"
#include "ui/BuffStatusView.h"
#include "ui/HealthBarContainerComponent.h"
#include "ui/HealthBarView.h"

#include <vector>

namespace Orv::Combat {
namespace {

using Engine::Scene::GameObject;

// The slider, text and storage fields name child objects of this same template, so renaming a
// child means changing its field too. The icon field is a resource path and must match the key
// under which SetUp adds the icon.
constexpr const char* BarTemplate = R"({"name": "EnemyBar", "rect": true,
    "components": [{"type": "HealthBarView", "_mainTraceSlider": "Main", "_backTraceSlider": "Back",
                    "_numberText": "Label", "_buffsStorage": "Buffs", "_buffStatusViewTemplate": "UI/BuffIcon"}],
    "children": [{"name": "Main", "rect": true, "components": [{"type": "Slider"}]},
                 {"name": "Back", "rect": true, "components": [{"type": "Slider"}]},
                 {"name": "Label", "rect": true, "components": [{"type": "Text"}]},
                 {"name": "Buffs", "rect": true}]})";
constexpr const char* IconTemplate = R"({"name": "BuffIcon", "rect": true,
    "components": [{"type": "BuffStatusView", "_bar": "Bar"}],
    "children": [{"name": "Bar", "rect": true, "components": [{"type": "Image"}]}]})";

class HealthBarSystemTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        // The templates and the buff configs refer to types by name, so all three registrations
        // come before anything is built from them.
        Orv::Ecs::RegisterEcsTypes();
        Engine::Ui::RegisterUiTypes();
        RegisterBuffTypes();
        Templates.Add("UI/EnemyBar", BarTemplate);
        Templates.Add("UI/BuffIcon", IconTemplate);
        _configs.UiConfig = std::make_shared<Orv::Core::UiConfig>();
        _configs.UiConfig->HealthBarConfig = std::make_shared<Orv::Core::HealthBarConfig>();
        Orv::Core::HealthBarConfigData enemyBar;
        // The bar is chosen by entity kind. This name has to stand for the same type that the
        // units get through EntityTypeComponent::Of, or they would have no bar template.
        enemyBar.EntityTypeComponent = Orv::Core::EntityKindMarker::Of("CommonEnemyComponent");
        enemyBar.HealthBarTemplate = "UI/EnemyBar";
        _configs.UiConfig->HealthBarConfig->_data.push_back(enemyBar);
        _configs.BuffsConfig = std::make_shared<Orv::Core::BuffsConfig>();
        // Four kinds, one more than the three icons a bar shows at once, so that the last can push
        // out the first.
        for (const char* kind : {"SpeedBuffComponent", "SpeedDebuffComponent", "FreezeBuffComponent", "EnemySpeedDebuff"}) {
            auto buff = Testing::ValueBuff(kind, kind, "SpeedComponent", "Speed", 1.0f, Orv::Core::BuffType::Multiply, 2.0f);
            buff->BuffIcon = std::string("Sprites/") + kind;
            _configs.BuffsConfig->_buffsData.push_back(buff);
        }
        _shared.ResourceManager = &Templates;
        Build([](Engine::Ecs::SystemGroup& group) {
            group.Add<BuffSystem>();
            group.Add<HealthBarSystem>();
            group.Add<HealthBarCleanUpSystem>();
            group.Add<Orv::Ecs::ReleaseToPoolSystem>();
            group.Add<Orv::Ecs::DelaySystem>();
        });
        Enemy = Unit({0.0f, 0.0f, 0.0f}, "Enemy");
        Add<HealthComponent>(Enemy) = {100.0f, 100.0f};
        // The test buffs all act on the Speed field, so the enemy needs this component to receive
        // them.
        Add<Orv::Ecs::SpeedComponent>(Enemy).Speed = 1.0f;
        Add<Orv::Ecs::AnchorComponent>(Enemy).WorldAnchor.Reset(&GameObject::Find("Enemy")->GetTransform());
        Add<Orv::Ecs::EntityTypeComponent>(Enemy) = Orv::Ecs::EntityTypeComponent::Of<Orv::Battle::CommonEnemyComponent>();
        // Events are added up over the frames, so a test can check them at its end without knowing
        // which frame held them.
        Late = [this] { HealthEvents += Count<OnHealthChangedEvent>(); };
    }

    // Each request is an entity of its own that points at the enemy, so several can wait for the
    // same enemy at once.
    void Request() { Add<HealthChangedRequest>(_world->NewEntity()).Target = Pack(Enemy); }
    // Called by the tests rather than by SetUp, because having no container yet is one of the
    // cases checked.
    void Container()
    {
        auto& canvas = GameObject::Create("Bars", nullptr, GameObject::TransformKind::Rect);
        Add<Orv::Ui::HealthBarContainerComponent>(_world->NewEntity()).HealthBarContainer.Reset(canvas.GetRectTransform());
    }
    // Gives null until the enemy is linked to a bar. After that it takes the first bar found under
    // the canvas without checking whose it is, so it suits tests with a single bar in use.
    Orv::Ui::HealthBarView* Bar()
    {
        if (!Has<HealthViewLinkComponent>(Enemy)) {
            return nullptr;
        }
        auto* object = GameObject::Find("Bars");
        return object != nullptr ? object->GetComponentInChildren<Orv::Ui::HealthBarView>() : nullptr;
    }
    void Cast(const std::string& id)
    {
        // The enemy is both target and caster, so no second unit is needed.
        Orv::Ecs::EcsExtensions::SendEvent<CastBuffEvent>(_world, CastBuffEvent{Pack(Enemy), Pack(Enemy), Orv::Ecs::Owner::Tower, {id}});
    }

    UiTest::FakeTemplates Templates;
    std::int32_t Enemy = 0;
    int HealthEvents = 0;
};

TEST_F(HealthBarSystemTest, ABarComesWithTheFirstHealthChangeAndShowsSeventyOfAHundred)
{
    Request();
    Frame();
    EXPECT_EQ(Count<HealthChangedRequest>(), 1);  // no container yet: the request waits
    // The waiting request takes two more frames: one in which the pools are built and one in which
    // it is served.
    Container();
    Frame();  // the pools are built
    EXPECT_EQ(Count<HealthChangedRequest>(), 1);
    Frame();
    EXPECT_EQ(Count<HealthChangedRequest>(), 0);
    auto* bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->NumberText()->GetText(), "100/100");

    Get<HealthComponent>(Enemy).Value = 70.0f;
    Request();
    Request();  // two in one frame: one bar
    Frame();
    EXPECT_EQ(bar->NumberText()->GetText(), "70/100");
    // 70 of 100 gives 0.7 at once on the main slider, while the back slider still stands at the
    // old full value.
    EXPECT_FLOAT_EQ(bar->MainTrace()->Value(), 0.7f);
    EXPECT_FLOAT_EQ(bar->BackTrace()->Value(), 1.0f);  // the trailing bar follows over half a second
    EXPECT_EQ(GameObject::Find("Bars")->GetComponentsInChildren<Orv::Ui::HealthBarView>().size(), 1u);
    Get<HealthComponent>(Enemy).Value = 12.7f;
    Request();
    Frame();
    // The label drops the fraction: 12.7 shows as 12, where rounding would give 13.
    EXPECT_EQ(bar->NumberText()->GetText(), "12/100");
    Frame();
    EXPECT_GT(HealthEvents, 0);  // analytics hears of the changes (one event at a time per entity)

    // A death sends the bar back to its pool.
    Add<Orv::Ecs::DeadComponent>(Enemy);
    Frame();
    Frame();
    EXPECT_FALSE(Has<HealthViewLinkComponent>(Enemy));
}

TEST_F(HealthBarSystemTest, BarsOfAWaveThatDiedAreAllKeptForTheNextWave)
{
    Container();
    Frame();  // the pools are built
    // Inside this test the constant hides the fixture's Count template, so Count<T>() can't be
    // called here without qualifying it.
    constexpr int Count = 25;  // more than the twenty a pool used to keep
    // One wave creates its enemies with a request each, gives them a frame to get their bars, then
    // marks them dead and allows two frames for the bars to go back.
    const auto wave = [&] {
        std::vector<std::int32_t> enemies;
        for (int i = 0; i < Count; ++i) {
            const std::int32_t enemy = Unit({static_cast<float>(i), 0.0f, 0.0f}, "Enemy");
            Add<HealthComponent>(enemy) = {100.0f, 100.0f};
            // Every unit here is called "Enemy", as is the fixture's own, so a search by name
            // could return the wrong one. The anchor is taken from the unit's own transform
            // instead.
            Add<Orv::Ecs::AnchorComponent>(enemy).WorldAnchor.Reset(Get<Orv::Ecs::TransformComponent>(enemy).Transform.Get());
            Add<Orv::Ecs::EntityTypeComponent>(enemy) = Orv::Ecs::EntityTypeComponent::Of<Orv::Battle::CommonEnemyComponent>();
            Add<HealthChangedRequest>(_world->NewEntity()).Target = Pack(enemy);
            enemies.push_back(enemy);
        }
        Frame();
        for (const auto enemy : enemies) {
            EXPECT_TRUE(Has<HealthViewLinkComponent>(enemy));
            Add<Orv::Ecs::DeadComponent>(enemy);
        }
        Frame();
        Frame();
    };
    // Passing true counts inactive objects as well; bars resting in the pool would be missed
    // without it.
    const auto bars = [] { return GameObject::Find("Bars")->GetComponentsInChildren<Orv::Ui::HealthBarView>(true).size(); };
    wave();
    const std::size_t made = bars();
    // If returning bars beyond twenty were destroyed, 20 would be left of the 25 and this would
    // fail. More than 25 is allowed, since a pool may hold spares.
    EXPECT_GE(made, static_cast<std::size_t>(Count));
    // The next wave takes the same bars: none is made, none was left behind.
    wave();
    EXPECT_EQ(bars(), made);
}

// Showing a bar sets its own and its icons' flags even while the container above it is hidden (a shown bar
// is found without looking at its object only when it is active in the hierarchy).
TEST_F(HealthBarSystemTest, ABarShownUnderAHiddenContainerComesBackWithIt)
{
    Container();
    Frame();
    // The request brings the bar out; full health is enough for that.
    Request();
    Frame();
    auto* bar = Bar();
    ASSERT_NE(bar, nullptr);
    auto& bars = *GameObject::Find("Bars");
    auto& buffs = *bar->GetTransform().Find("Buffs");
    ASSERT_TRUE(bar->GetGameObject().ActiveInHierarchy());

    bar->SetActive(true);  // shown already: nothing changes
    EXPECT_TRUE(bar->GetGameObject().ActiveSelf());
    EXPECT_TRUE(buffs.GetGameObject().ActiveSelf());
    // From here the bar is inactive in the hierarchy whatever its own flag says, so the next
    // checks read ActiveSelf.
    bars.SetActive(false);
    bar->SetActive(false);
    EXPECT_FALSE(bar->GetGameObject().ActiveSelf());
    EXPECT_FALSE(buffs.GetGameObject().ActiveSelf());
    // The case at stake: a shortcut that judged by the hierarchy, or put off the change until the
    // container is visible, would leave these flags off.
    bar->SetActive(true);
    EXPECT_TRUE(bar->GetGameObject().ActiveSelf()) << "shown while the container is hidden";
    EXPECT_TRUE(buffs.GetGameObject().ActiveSelf());
    // Nothing calls SetActive on the bar again, so it can reappear just because its own flag was
    // set while hidden.
    bars.SetActive(true);
    EXPECT_TRUE(bar->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(buffs.GetGameObject().ActiveInHierarchy());
}

TEST_F(HealthBarSystemTest, IconsShowInTheOrderTheirBuffsStartedAndTheFourthEndsTheFirst)
{
    Container();
    Frame();
    Cast("SpeedBuffComponent");
    Frame();  // the buff asks for its icon and a bar refresh: the bar comes, the icon request waits for it
    Frame();
    auto* bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->ShownBuffs(), std::vector<std::string>{"SpeedBuffComponent"});
    // Two buffs cast in the same frame must still show in the order of the casts, after the one
    // already running.
    Cast("SpeedDebuffComponent");
    Cast("FreezeBuffComponent");
    Frame();
    Frame();
    EXPECT_EQ(bar->ShownBuffs(), (std::vector<std::string>{"SpeedBuffComponent", "SpeedDebuffComponent", "FreezeBuffComponent"}));
    Cast("EnemySpeedDebuff");
    Frame();
    Frame();
    // The first icon is gone and the others have moved up, keeping their order, with the newest
    // last.
    EXPECT_EQ(bar->ShownBuffs(), (std::vector<std::string>{"SpeedDebuffComponent", "FreezeBuffComponent", "EnemySpeedDebuff"}));
    // The icons run down with their buffs' timers.
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    // The icons are refreshed by hand before their progress is read. It must lie strictly between
    // 0 and 1, showing that the buff has run for a while and hasn't ended.
    bar->Update();
    EXPECT_LT(bar->Icon("SpeedDebuffComponent")->Progress(), 1.0f);
    EXPECT_GT(bar->Icon("SpeedDebuffComponent")->Progress(), 0.0f);
}

// A bar comes with two icons made: the first buffs it shows take them instead of making icons then.
TEST_F(HealthBarSystemTest, ABarComesWithTwoIconsThatItsFirstBuffsTake)
{
    Container();
    Frame();
    Request();
    Frame();
    Frame();
    auto* bar = Bar();
    ASSERT_NE(bar, nullptr);
    // Looks the icons up afresh on every call and includes inactive ones, so that icons made in
    // advance are counted before a buff uses them.
    const auto icons = [&] { return bar->GetGameObject().GetComponentsInChildren<Orv::Ui::BuffStatusView>(true); };
    ASSERT_EQ(icons().size(), 2u);
    for (auto* icon : icons()) {
        // Spare icons stay hidden, otherwise a bar without buffs would show two empty icons.
        EXPECT_FALSE(icon->GetGameObject().ActiveSelf());
    }
    Cast("SpeedBuffComponent");
    Cast("SpeedDebuffComponent");
    Frame();
    Frame();
    EXPECT_EQ(bar->ShownBuffs(), (std::vector<std::string>{"SpeedBuffComponent", "SpeedDebuffComponent"}));
    // Still two after two buffs: the spares were used. A count of four would mean that new icons
    // were made beside them.
    EXPECT_EQ(icons().size(), 2u) << "no icon made for the first two buffs";
    EXPECT_EQ(bar->Icon("SpeedBuffComponent")->GetTransform().GetSiblingIndex(), 0)
        << "handed out in the order they were made, as icons made one by one are";
    Cast("FreezeBuffComponent");
    Frame();
    Frame();
    // With both spares taken, the third buff adds exactly one icon.
    EXPECT_EQ(icons().size(), 3u) << "a third is made on demand";
}

// The same bar and icon, but loading over several frames.
class SlowHealthBarTest : public HealthBarSystemTest {
protected:
    void SetUp() override
    {
        Orv::Ecs::RegisterEcsTypes();
        Engine::Ui::RegisterUiTypes();
        RegisterBuffTypes();
        // The last argument holds a template back, so its load stays open until Release is called
        // with its path.
        Slow.Add("UI/EnemyBar", BarTemplate, true);
        Slow.Add("UI/BuffIcon", IconTemplate, true);
        HealthBarSystemTest::SetUp();
        // The base SetUp installs the templates that load at once, so the slow ones have to be put
        // in after it. That is early enough, as the pools are built in a later frame, once there
        // is a container.
        _shared.ResourceManager = &Slow;
    }
    // Hides the fixture's Frame by name, so the plain calls in the tests of this class also drive
    // the loading. The pump goes first, so a load that finishes is available to the systems in the
    // same frame.
    void Frame()
    {
        _app.Step();  // the async pump: loads finish and waiting pool gets resume
        CombatFixture::Frame();
    }
    Testing::HeldTemplates Slow;
};

TEST_F(SlowHealthBarTest, RequestsWhileTheBarLoadsMakeOneBarAndALateIconIsDropped)
{
    _shared.ResourceManager = &Slow;
    Container();
    Frame();
    Request();
    Frame();
    // A second request arrives while the first still waits for the template. Both must end in one
    // bar, or a spare one would be left over the enemy.
    Request();
    Frame();
    EXPECT_FALSE(Has<HealthViewLinkComponent>(Enemy));
    Slow.Release("UI/EnemyBar");
    Frame();
    Frame();
    ASSERT_NE(Bar(), nullptr);
    // Inactive bars are counted too, so a second bar made and then hidden would also be noticed.
    EXPECT_EQ(GameObject::Find("Bars")->GetComponentsInChildren<Orv::Ui::HealthBarView>(true).size(), 1u);

    // An icon still loading when its bar goes back to the pool is not shown on the bar's next use.
    auto* bar = Bar();
    // The icon template is still held, so the buff starts while its icon can't be made yet.
    Cast("SpeedBuffComponent");
    Frame();
    Frame();
    Add<Orv::Ecs::DeadComponent>(Enemy);
    Frame();
    Frame();
    EXPECT_FALSE(Has<HealthViewLinkComponent>(Enemy));
    // The icon arrives after the bar has lost its enemy. Shown now, it would appear on whichever
    // enemy gets this bar next.
    Slow.Release("UI/BuffIcon");
    Frame();
    Frame();
    // The bar was pooled and not destroyed, so the earlier pointer still serves to check that it
    // lists no buffs.
    EXPECT_TRUE(bar->ShownBuffs().empty());
}

} // namespace
} // namespace Orv::Combat

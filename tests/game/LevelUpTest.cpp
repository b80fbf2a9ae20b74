// The hero's level follows its experience counter through the battle's resource changes: the bar binds
// once the hero's health bar exists, the level rises once the experience exceeds the threshold, and a value
// buff running at a level-up ends on the new level's value.
#include "combat/BuffComponent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageDealerComponent.h"
#include "combat/DamageMultiplierComponent.h"
#include "combat/HealthBarViewComponent.h"
#include "combat/HealthComponent.h"
#include "combat/HealthViewLinkComponent.h"
#include "core/config/ConfigJson.h"
#include "core/config/ConfigManager.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/profiles/ResourceComponent.h"
#include "core/profiles/ResourceSystem.h"
#include "core/profiles/ResourceViewComponent.h"
#include "core/profiles/ResourceViewUpdateSystem.h"
#include "core/world/EffectRequest.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "hero/AbilityComponent.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/ExperienceComponent.h"
#include "hero/ExperienceView.h"
#include "hero/LevelComponent.h"
#include "hero/LevelUpSystem.h"
#include "hero/LevelViewComponent.h"
#include "hero/PlayerAbilityFlag.h"
#include "hero/PlayerComponent.h"
#include "hero/WorldExtension.h"
#include "ui/HealthBarView.h"

#include "tests/combat/BuffFixture.h"
#include "tests/core/profiles/ProfilesFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv::Core;
using namespace Orv::Hero;
using Engine::Ecs::Include;
using nlohmann::json;
using Orv::Ecs::EcsExtensions;

// A character "hero" with levels at 0, 100 and 250 experience; level 2 rewards 10 gold, level 3 25 gold.
std::shared_ptr<CharacterHolderConfig> ThreeLevels()
{
    // Health follows from the level number: 110, 120 and 130 for levels 1 to 3. The first test
    // derives its expected maximum from the same formula.
    auto level = [](int number, int exp, float speed, int damage, json reward) {
        return json{{"_level", number},       {"_expForLevel", exp}, {"_health", 100 + 10 * number},
                    {"_movementSpeed", speed}, {"_criticalChance", 0.1}, {"_critDamage", 1.5},
                    {"_damage", damage},       {"_maxDistance", 5.0},   {"_abilitiesDamageMultiplier", 1.0},
                    {"_reward", reward}};
    };
    // Level 1 has a null reward. Speed and damage differ at every level, so a test can tell from
    // either value which level was applied.
    const json levels = json::array({level(1, 0, 2.0f, 10, nullptr),
                                     level(2, 100, 2.5f, 14, json::array({{{"ResourceId", "gold"}, {"Amount", 10}}})),
                                     level(3, 250, 3.0f, 20, json::array({{{"ResourceId", "gold"}, {"Amount", 25}}}))});
    // The document is complete in itself. Should reading it ask for another asset, the callback
    // throws and the test fails instead of going on with a gap.
    ConfigJsonContext context([](const std::string& address) -> json { throw ConfigError("no asset " + address); });
    return context.ReadDocument<CharacterHolderConfig>(
        json{{"_resourceForLevel", "exp"}, {"_datas", json::array({{{"Id", "hero"}, {"_levels", levels}}})}},
        "Test/Characters");
}

// Runs the resource and level-up systems on one hero built by hand at level 1, with both profile
// managers on in-memory preferences. The hero starts without a health bar; a test that needs one
// calls GiveHealthBar and runs a frame so that the experience bar can bind. Gain then sends a
// counter change and steps far enough for its effects to be read.
class LevelUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto configs = std::make_shared<GlobalConfigStorage>();
        configs->ResourcesConfig = std::make_shared<ResourcesConfig>();
        // The two counters the tests use: exp drives the level, gold receives the rewards.
        for (const char* id : {"exp", "gold"}) {
            ResourceData data;
            data.ResourceId = id;
            configs->ResourcesConfig->ResourceDatas.push_back(data);
        }
        configs->LevelConfig = std::make_shared<LevelConfig>();
        configs->LevelConfig->PlayerProfileConfig = std::make_shared<PlayerProfileConfig>();
        configs->MetaProfileConfig = std::make_shared<MetaProfileConfig>();
        // Has to match the character's Id in ThreeLevels, as that is the entry whose levels the
        // hero follows.
        configs->MetaProfileConfig->StartCharacterId = "hero";
        configs->CharacterHolderConfig = ThreeLevels();
        _configs.SetConfigs(configs);
        _storage = configs;
        // The managers were constructed on _configs while it was still empty, so they load after
        // SetConfigs has supplied the configuration.
        _meta.LoadData();
        _player.LoadData();
        _shared.GlobalConfigStorage = configs.get();
        _shared.MetaProfileManager = &_meta;
        _shared.PlayerProfileManager = &_player;

        _heroView = &Engine::Scene::GameObject::Create("Hero");
        _hero = _world->NewEntity();
        _world->GetStore<PlayerComponent>().Add(_hero);
        _world->GetStore<LevelComponent>().Add(_hero).Value = 1;
        // Level 1's bounds, 0 and 100. Together with 110 health and a speed of 2 the hero matches
        // the first row of ThreeLevels, as if it had been spawned at that level.
        _world->GetStore<ExperienceComponent>().Add(_hero) = ExperienceComponent{0, 100};
        // Left without a UI entity on purpose: this is the state before the health bar exists, and
        // GiveHealthBar fills the link in.
        _world->GetStore<Orv::Combat::HealthViewLinkComponent>().Add(_hero);
        _world->GetStore<Orv::Ecs::TransformComponent>().Add(_hero).Transform.Reset(&_heroView->GetTransform());
        _world->GetStore<Orv::Combat::HealthComponent>().Add(_hero) = Orv::Combat::HealthComponent{110.0f, 110.0f};
        _world->GetStore<Orv::Ecs::SpeedComponent>().Add(_hero).Speed = 2.0f;

        // Unpacking is registered first and clean-up last, so that the systems between them see a
        // change event before it is removed. The level test follows the resource system because it
        // needs the counter's new value.
        _group.Add<Orv::Ecs::EventUnpackSystem>();
        _group.Add<ResourceSystem>();
        _group.Add<LevelUpSystem>();
        _group.Add<ResourceViewUpdateSystem>();
        _group.Add<Orv::Ecs::EventCleanUpSystem>();
        _group.Init();
    }
    void TearDown() override
    {
        _group.Destroy();
        // Scene objects live outside the fixture's members, so they are cleared here or they would
        // still be there for the next test.
        Engine::Scene::SceneManager::Reset();
    }

    // The hero's health bar with its experience bar, as the health bars make it.
    void GiveHealthBar()
    {
        auto& bar = Engine::Scene::GameObject::Create("HealthBar_Hero");
        auto& healthBar = bar.AddComponent<Orv::Ui::HealthBarView>();
        auto& experience = Engine::Scene::GameObject::Create("Experience");
        experience.GetTransform().SetParent(&bar.GetTransform());
        _expView = &experience.AddComponent<ExperienceView>();
        // No template is loaded here, so the view's slider and text references are filled by hand.
        _expView->_levelProgress.Reset(&experience.AddComponent<Engine::Ui::Slider>());
        auto& label = Engine::Scene::GameObject::Create("Level");
        label.GetTransform().SetParent(&experience.GetTransform());
        _expView->_levelText.Reset(&label.AddComponent<Engine::Ui::Text>());
        const std::int32_t ui = _world->NewEntity();
        _world->GetStore<Orv::Combat::HealthBarViewComponent>().Add(ui).HealthBarView.Reset(&healthBar);
        // The link is what connects the hero to the bar: from the hero to the UI entity, and from
        // there to the view whose child holds the experience bar. The entity is packed, so a stale
        // link can be recognised.
        _world->GetStore<Orv::Combat::HealthViewLinkComponent>().Get(_hero).UiEntity = _world->Pack(ui);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            _app.Step();
            _group.Run();
        }
    }
    // Three frames cover the whole chain: the counter's change, the level-up it causes, and the
    // reward, which changes the gold counter in turn. Callers can read the results as soon as this
    // returns.
    void Gain(const char* id, int amount)
    {
        MetaExtensions::SendResourceChangeEvent(_world, id, amount);
        Frames(3);
    }
    int Level() { return _world->GetStore<LevelComponent>().Get(_hero).Value; }
    // Reads the counter's component in the battle world, not the value in the saved profile.
    int Counter(const char* id)
    {
        return _world->GetStore<ResourceComponent>().Get(MetaExtensions::GetResourceEntity(_world, id)).Value;
    }
    // Requests from earlier level-ups are still in the world, since no system of this group
    // consumes them. Callers therefore compare the count before and after a step.
    int LevelUpEffects()
    {
        int count = 0;
        for (const std::int32_t e : _world->GetFilter<Include<EffectRequest>>()) {
            count += _world->GetStore<EffectRequest>().Get(e).Type == EffectType::PlayerLevelUp ? 1 : 0;
        }
        return count;
    }

    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    // Members are built in this order and destroyed in reverse: the world comes before the group
    // that runs on it, and _configs and _prefs before the managers that hold on to them.
    std::shared_ptr<Engine::Ecs::World> _owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* _world = _owner.get();
    Testing::NoResources _resources;
    ConfigManager _configs{_resources};
    std::shared_ptr<GlobalConfigStorage> _storage;
    Engine::Prefs::Preferences _prefs{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    MetaProfileManager _meta{_configs, _prefs};
    PlayerProfileManager _player{_configs, _prefs};
    SharedData _shared;
    Engine::Ecs::SystemGroup _group{_owner, &_shared};
    Engine::Scene::GameObject* _heroView = nullptr;
    // Null until GiveHealthBar has run, so tests may look through it only after that call.
    ExperienceView* _expView = nullptr;
    std::int32_t _hero = 0;
};

// Thresholds 0, 100, 250: reaching a threshold exactly is not enough, passing it is; a jump over two
// thresholds goes straight to the last level reached and grants only that level's reward.
TEST_F(LevelUpTest, TheLevelRisesOnceTheExperienceExceedsTheThreshold)
{
    struct Case {
        const char* Name;
        int Start;
        int Gain;
        int Level;
        int Gold;
        int NextLevelExp;
    };
    // In the first row 0 + 100 = 100, which does not exceed 100. In the second 101 does, and the
    // next bound becomes 250. In the third 50 + 250 = 300 passes both 100 and 250, and as level 3
    // is the last, its next bound stays at 250.
    const Case cases[] = {
        {"100 stays at level 1", 0, 100, 1, 0, 100},
        {"101 reaches level 2", 0, 101, 2, 10, 250},
        {"50 to 300 reaches level 3", 50, 250, 3, 25, 250},
    };
    GiveHealthBar();
    // One frame lets the bar bind; without it the experience counter is not watched and no row
    // could raise the level.
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same hero serves every row, so its level, bounds and counters are put back first.
        // They are written straight into the components, which sends no change event and so starts
        // no level-up by itself.
        _world->GetStore<LevelComponent>().Get(_hero).Value = 1;
        _world->GetStore<ExperienceComponent>().Get(_hero) = ExperienceComponent{0, 100};
        _world->GetStore<ResourceComponent>().Get(MetaExtensions::GetResourceEntity(_world, "exp")).Value = c.Start;
        _world->GetStore<ResourceComponent>().Get(MetaExtensions::GetResourceEntity(_world, "gold")).Value = 0;
        const int effects = LevelUpEffects();

        Gain("exp", c.Gain);
        EXPECT_EQ(Level(), c.Level);
        EXPECT_EQ(_world->GetStore<ExperienceComponent>().Get(_hero).NextLevelExp, c.NextLevelExp);
        EXPECT_EQ(Counter("gold"), c.Gold) << "only the reached level's reward";
        // A jump from level 1 to 3 shows a single effect, like its single reward.
        EXPECT_EQ(LevelUpEffects() - effects, c.Level > 1 ? 1 : 0);
        EXPECT_EQ(_expView->_levelText->GetText(), std::to_string(c.Level));
        EXPECT_EQ(_world->GetStore<Orv::Combat::HealthComponent>().Get(_hero).MaxValue, 100.0f + 10.0f * c.Level);
    }
    // At the last level the bounds meet: more experience tries no further level-up.
    const int effects = LevelUpEffects();
    Gain("exp", 1000);
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(LevelUpEffects(), effects);
    EXPECT_EQ(Counter("gold"), 25);
}

// The bar binds only once the hero's health bar exists; experience gained before counts at the next change
// of the counter; changes of other counters never lead to the level test.
TEST_F(LevelUpTest, TheBarBindsOnceTheHealthBarExistsAndOnlyExperienceChangesCount)
{
    // 150 is already past level 2's threshold of 100, so what holds the level back is the missing
    // bar and nothing else.
    Gain("exp", 150);
    EXPECT_EQ(Level(), 1) << "no bar yet, so no experience counter is watched";
    EXPECT_TRUE(_world->GetFilter<Include<LevelViewComponent>>().IsEmpty());

    GiveHealthBar();
    Frames(1);
    // The counter's own entity receives the level view, which is how a later change of that
    // counter is known to concern the level.
    const std::int32_t exp = MetaExtensions::GetResourceEntity(_world, "exp");
    ASSERT_TRUE(_world->GetStore<LevelViewComponent>().Has(exp));
    EXPECT_EQ(_world->GetStore<ResourceViewComponent>().Get(exp).View.Get(), _expView);
    EXPECT_EQ(_expView->_levelText->GetText(), "1");
    EXPECT_EQ(Level(), 1) << "binding is not a change";

    // With 150 experience waiting above the threshold, a level test started by the gold change
    // would raise the level here.
    Gain("gold", 5);
    EXPECT_EQ(Level(), 1) << "another counter's change";
    // A single point is enough: the counter is now 151, and the test looks at the total, not at
    // the amount gained.
    Gain("exp", 1);
    EXPECT_EQ(Level(), 2);
    // 5 gained directly plus level 2's reward of 10.
    EXPECT_EQ(Counter("gold"), 15);

    // The bar's fill follows the counter within the level's bounds (151 of 100..250), through the views' update.
    Frames(20);
    // The bounds are now level 2's: (151 - 100) / (250 - 100) = 0.34. The 20 frames before give
    // the slider time to arrive there.
    EXPECT_NEAR(_expView->_levelProgress->Value(), 51.0f / 150.0f, 1e-4f);
}

// A value buff running at a level-up: the buffed stat moves by the level's change, and the buff's end
// leaves the new level's value instead of the old one it saved.
class LevelUpBuffTest : public Orv::Combat::Testing::BuffFixture {};

// Puts one multiplying and one adding buff on the hero's stats, levels the hero up while both run,
// and then lets them end.
TEST_F(LevelUpBuffTest, AnEndingBuffDoesNotUndoALevelUp)
{
    using namespace Orv::Combat;
    Add(Orv::Combat::Testing::ValueBuff("haste", "SpeedBuffComponent", "SpeedComponent", "Speed", 1.5f, BuffType::Multiply, 0.5f));
    Add(Orv::Combat::Testing::ValueBuff("sharp", "DamageBuffComponent", "DamageDealerComponent", "Damage", 5.0f, BuffType::Add, 0.5f));
    Start();
    const std::int32_t hero = NewEntity();
    World->GetStore<PlayerComponent>().Add(hero);
    World->GetStore<HealthComponent>().Add(hero) = HealthComponent{110.0f, 110.0f};
    World->GetStore<Orv::Ecs::SpeedComponent>().Add(hero).Speed = 2.0f;
    // Damage belongs to the basic attack's own entity. Its owner link and player flag tie it to
    // the hero, so that an update given just the hero can reach it.
    const std::int32_t basic = NewEntity();
    World->GetStore<BasicAbilityComponent>().Add(basic);
    World->GetStore<AbilityComponent>().Add(basic).Owner = World->Pack(hero);
    World->GetStore<PlayerAbilityFlag>().Add(basic);
    World->GetStore<DamageDealerComponent>().Add(basic).Damage = 10.0f;
    // Held for the whole test, because character refers to data that this holder owns.
    const auto holder = ThreeLevels();
    const auto& character = *holder->GetData("hero");

    Cast(hero, hero, {"haste"});
    Cast(hero, basic, {"sharp"});
    Frame();
    // 2 * 1.5 = 3 for the speed and 10 + 5 = 15 for the damage. These are asserted because every
    // later number builds on them.
    ASSERT_FLOAT_EQ(World->GetStore<Orv::Ecs::SpeedComponent>().Get(hero).Speed, 3.0f);
    ASSERT_FLOAT_EQ(World->GetStore<DamageDealerComponent>().Get(basic).Damage, 15.0f);

    // The level's change is added to the buffed value and is not itself multiplied: 3 + (2.5 - 2)
    // = 3.5, where applying the buff to the new speed would give 2.5 * 1.5 = 3.75. For the adding
    // buff both ways give 15 + (14 - 10) = 19, so the speed is the telling case.
    Orv::Hero::WorldExtension::UpdateCharacterParams(World, hero, *character.GetLevel(2), 0.0f);
    EXPECT_FLOAT_EQ(World->GetStore<Orv::Ecs::SpeedComponent>().Get(hero).Speed, 3.5f) << "2 -> 2.5 under the buff";
    EXPECT_FLOAT_EQ(World->GetStore<DamageDealerComponent>().Get(basic).Damage, 19.0f) << "10 -> 14 under the buff";

    // Enough frames to outlast both buffs.
    Frames(6);
    EXPECT_FALSE(World->GetStore<BuffComponent>().Has(hero));
    // The value saved when the buff began was 2; restoring that would lose the level-up.
    EXPECT_FLOAT_EQ(World->GetStore<Orv::Ecs::SpeedComponent>().Get(hero).Speed, 2.5f);
    EXPECT_FLOAT_EQ(World->GetStore<DamageDealerComponent>().Get(basic).Damage, 14.0f);

    // Without a buff the level's values are simply set.
    Orv::Hero::WorldExtension::UpdateCharacterParams(World, hero, *character.GetLevel(3), 0.0f);
    EXPECT_FLOAT_EQ(World->GetStore<Orv::Ecs::SpeedComponent>().Get(hero).Speed, 3.0f);
    EXPECT_FLOAT_EQ(World->GetStore<DamageDealerComponent>().Get(basic).Damage, 20.0f);
}

} // namespace

/*
 * Checks what a character level-up does to the entity world, the saved profile and the experience
 * view. The fixture builds a three-level character config, loads both profiles from it and creates
 * the hero, its abilities and an experience counter as entities. Each test then calls
 * CharacterLevelUp, which finds these entities by their components, and reads the results back
 * from the stores. Events stay packed until a test runs the unpack system, and requests pile up
 * because no system here consumes them.
 */
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageDealerComponent.h"
#include "combat/DamageMultiplierComponent.h"
#include "combat/DistanceComponent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/HealthViewLinkComponent.h"
#include "core/config/ConfigJson.h"
#include "core/config/ConfigManager.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/profiles/ReasonComponent.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/profiles/ResourceComponent.h"
#include "core/world/EffectRequest.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/events/PackedEventComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "hero/AbilityComponent.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/ExperienceComponent.h"
#include "hero/LevelComponent.h"
#include "hero/LevelViewComponent.h"
#include "hero/PlayerAbilityFlag.h"
#include "hero/PlayerComponent.h"
#include "hero/WorldExtension.h"

#include "tests/core/profiles/ProfilesFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv::Combat;
using namespace Orv::Core;
using namespace Orv::Ecs;
using namespace Orv::Hero;
using Engine::Ecs::Include;
using nlohmann::json;
using Orv::Hero::WorldExtension;

// Stands in for the experience bar and keeps the bounds it is given, so a test can compare the
// whole sequence of calls.
class RecordingExperienceView final : public ExperienceView {
public:
    void SetupLevel(int level, int minExp, int nextLevelExp) override
    {
        Calls.push_back({level, minExp, nextLevelExp});
    }
    // Changes of the amount are not recorded; the tests read that from the counter entity instead.
    void SetValue(std::int32_t) override {}
    std::vector<std::vector<int>> Calls;
};

// A hero on level 1 with everything a level-up reads or writes.
// MissingSourcesAreNamedAndChangeNothing calls SetUp again for each of its cases, so SetUp has to
// work on whichever world _world points to at that moment.
class CharacterLevelUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Experience thresholds are 0, 10 and 30. Every stat differs from row to row, so a value
        // taken from the wrong level shows up in the checks.
        json levels = json::array();
        levels.push_back({{"_level", 1}, {"_expForLevel", 0}, {"_health", 100}, {"_movementSpeed", 2.0},
                          {"_criticalChance", 0.1}, {"_critDamage", 1.5}, {"_damage", 10}, {"_maxDistance", 5.0},
                          {"_abilitiesDamageMultiplier", 1.0}});
        levels.push_back({{"_level", 2}, {"_expForLevel", 10}, {"_health", 120}, {"_movementSpeed", 2.5},
                          {"_criticalChance", 0.2}, {"_critDamage", 1.75}, {"_damage", 14}, {"_maxDistance", 6.0},
                          {"_abilitiesDamageMultiplier", 1.25}});
        levels.push_back({{"_level", 3}, {"_expForLevel", 30}, {"_health", 150}, {"_movementSpeed", 3.0},
                          {"_criticalChance", 0.25}, {"_critDamage", 2.0}, {"_damage", 20}, {"_maxDistance", 7.0},
                          {"_abilitiesDamageMultiplier", 1.5}});
        auto configs = std::make_shared<GlobalConfigStorage>();
        configs->ResourcesConfig = std::make_shared<ResourcesConfig>();
        ResourceData exp;
        // The same id links this entry, the character's _resourceForLevel, the counter entity and
        // the saved profile value; a change has to be made in all of them.
        exp.ResourceId = "exp";
        configs->ResourcesConfig->ResourceDatas.push_back(exp);
        configs->LevelConfig = std::make_shared<LevelConfig>();
        configs->LevelConfig->PlayerProfileConfig = std::make_shared<PlayerProfileConfig>();
        configs->MetaProfileConfig = std::make_shared<MetaProfileConfig>();
        // Has to match the Id of the character read below, since the level-up looks up the current
        // character's levels by it.
        configs->MetaProfileConfig->StartCharacterId = "hero";
        // The document below refers to no other asset, so a request for one is an error and not an
        // empty result.
        ConfigJsonContext context([](const std::string& address) -> json { throw ConfigError("no asset " + address); });
        configs->CharacterHolderConfig = context.ReadDocument<CharacterHolderConfig>(
            json{{"_resourceForLevel", "exp"},
                 {"_datas", json::array({{{"Id", "hero"}, {"CritForLevelContant", 0.5}, {"_levels", levels}}})}},
            "Test/Characters");
        _character = configs->CharacterHolderConfig->GetData("hero");
        // The configs go in before the two LoadData calls, as both managers work from them.
        _configs.SetConfigs(configs);
        _meta.LoadData();
        _player.LoadData();
        // A raw pointer: the local shared pointer ends with SetUp, so the storage has to be kept
        // alive by the one handed to _configs.
        _shared.GlobalConfigStorage = configs.get();
        _shared.MetaProfileManager = &_meta;
        _shared.PlayerProfileManager = &_player;

        _heroView = &Engine::Scene::GameObject::Create("Hero");
        _heroView->GetTransform().SetPosition({4, 0, 2});
        _hero = _world->NewEntity();
        EcsExtensions::AddComponent<PlayerComponent>(_hero, _world);
        EcsExtensions::AddComponent<LevelComponent>(_hero, _world).Value = 1;
        EcsExtensions::AddComponent<ExperienceComponent>(_hero, _world);
        EcsExtensions::AddComponent<HealthViewLinkComponent>(_hero, _world);
        EcsExtensions::AddComponent<TransformComponent>(_hero, _world).Transform.Reset(&_heroView->GetTransform());
        // The maximum comes first, then the current value: 70 of 100, so 30 are missing.
        EcsExtensions::AddComponent<HealthComponent>(_hero, _world) = HealthComponent{100.0f, 70.0f};
        EcsExtensions::AddComponent<SpeedComponent>(_hero, _world);
        EcsExtensions::AddComponent<DistanceComponent>(_hero, _world).Distance = 5.0f;

        // The basic attack takes the damage, reach and critical values of the level, while the
        // second ability takes only the damage multiplier.
        _basic = _world->NewEntity();
        EcsExtensions::AddComponent<BasicAbilityComponent>(_basic, _world);
        EcsExtensions::AddComponent<AbilityComponent>(_basic, _world);
        EcsExtensions::AddComponent<PlayerAbilityFlag>(_basic, _world);
        EcsExtensions::AddComponent<DamageDealerComponent>(_basic, _world);
        EcsExtensions::AddComponent<CriticalStrikeDealer>(_basic, _world);
        _ability = _world->NewEntity();
        EcsExtensions::AddComponent<AbilityComponent>(_ability, _world);
        EcsExtensions::AddComponent<PlayerAbilityFlag>(_ability, _world);
        EcsExtensions::AddComponent<DamageMultiplierComponent>(_ability, _world);

        _experience = _world->NewEntity();
        // 5 lies between the thresholds of level 1 and level 2, so a level-up has to set the
        // amount and does not just find it there.
        EcsExtensions::AddComponent<ResourceComponent>(_experience, _world) = ResourceComponent{"exp", 5};
        // The component only points at the view, which belongs to the fixture.
        EcsExtensions::AddComponent<LevelViewComponent>(_experience, _world).View = &_view;
    }

    int Level() { return EcsExtensions::GetComponent<LevelComponent>(_hero, _world).Value; }
    const ExperienceComponent& Bounds() { return EcsExtensions::GetComponent<ExperienceComponent>(_hero, _world); }
    int Exp() { return EcsExtensions::GetComponent<ResourceComponent>(_experience, _world).Value; }
    int Effects() { return _world->GetStore<EffectRequest>().Count(); }
    // What a later run of the game reads back.
    int SavedExp()
    {
        // A second manager on the same preferences sees only what was really saved, not what
        // _player holds in memory.
        PlayerProfileManager again(_configs, _prefs);
        again.LoadData();
        return again.GetResourceValue("exp");
    }

    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    // Declaration order matters from here on: _world is taken from _owner, _configs is built on
    // _resources, and both profile managers on _configs and _prefs.
    std::shared_ptr<Engine::Ecs::World> _owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* _world = _owner.get();
    Testing::NoResources _resources;
    ConfigManager _configs{_resources};
    Engine::Prefs::Preferences _prefs{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    MetaProfileManager _meta{_configs, _prefs};
    PlayerProfileManager _player{_configs, _prefs};
    SharedData _shared;
    std::shared_ptr<CharacterConfig> _character;
    Engine::Scene::GameObject* _heroView = nullptr;
    RecordingExperienceView _view;
    std::int32_t _hero = 0;
    std::int32_t _basic = 0;
    std::int32_t _ability = 0;
    std::int32_t _experience = 0;
};

// Three calls from level 1: two real rises, then one more at the top, which has to repeat the
// effect, the save and the view's setup without changing the level.
TEST_F(CharacterLevelUpTest, RisesToTheTopLevelAndStaysThere)
{
    // The last argument chooses between a rise (false) and a reset to level 1 (true).
    WorldExtension::CharacterLevelUp(_world, _shared, false);
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(Bounds().MinExp, 10);
    EXPECT_EQ(Bounds().NextLevelExp, 30);
    // One more than the new level's threshold of 10, whatever the counter held before; at the top
    // it is 30 + 1 = 31 in the same way.
    EXPECT_EQ(Exp(), 11);
    const auto& health = EcsExtensions::GetComponent<HealthComponent>(_hero, _world);
    EXPECT_EQ(health.MaxValue, 120.0f);
    // The gain in maximum health is added to the current value: 70 + (120 - 100) = 90.
    EXPECT_EQ(health.Value, 90.0f) << "30 missing of 100 stays 30 missing of 120";
    EXPECT_EQ(EcsExtensions::GetComponent<SpeedComponent>(_hero, _world).Speed, 2.5f);
    EXPECT_EQ(EcsExtensions::GetComponent<DamageDealerComponent>(_basic, _world).Damage, 14.0f);
    EXPECT_EQ(EcsExtensions::GetComponent<BasicAbilityComponent>(_basic, _world).MaxDistance, 6.0f);
    EXPECT_EQ(EcsExtensions::GetComponent<DistanceComponent>(_hero, _world).Distance, 6.0f)
        << "the hero's target search reaches as far as its attack";
    // The character's constant of 0.5 is added once per level on top of the row's value: 0.2 + 2 *
    // 0.5 = 1.2, and likewise 2.75 for the critical damage below.
    EXPECT_FLOAT_EQ(EcsExtensions::GetComponent<CriticalStrikeDealer>(_basic, _world).CritChance, 0.2f + 2 * 0.5f);
    EXPECT_FLOAT_EQ(EcsExtensions::GetComponent<CriticalStrikeDealer>(_basic, _world).CritDamage, 1.75f + 2 * 0.5f);
    EXPECT_EQ(EcsExtensions::GetComponent<DamageMultiplierComponent>(_ability, _world).Multiplier, 1.25f);
    EXPECT_EQ(_world->GetStore<HealthChangedRequest>().Count(), 1);
    // No unpack system runs in this test, so both events are still waiting in their packed form.
    EXPECT_EQ(_world->GetStore<PackedEventComponent>().Count(), 2)
        << "OnLevelUpEvent on its way to the hero, the change on its way to the counter's views";
    EXPECT_EQ(_player.GetResourceValue("exp"), 11);
    EXPECT_EQ(SavedExp(), 11);
    ASSERT_EQ(Effects(), 1);
    const auto& effect = EcsExtensions::GetComponent<EffectRequest>(
        _world->GetFilter<Include<EffectRequest>>().First(), _world);
    EXPECT_EQ(effect.Type, EffectType::PlayerLevelUp);
    EXPECT_EQ(effect.Position, glm::vec3(4, 0, 2));
    EXPECT_EQ(effect.Parent.Get(), &_heroView->GetTransform());

    WorldExtension::CharacterLevelUp(_world, _shared, false);
    EXPECT_EQ(Level(), 3);
    // Level 3 has no row after it, so both of its bounds are 30.
    EXPECT_EQ(Bounds().NextLevelExp, 30) << "at the top the last threshold again";

    WorldExtension::CharacterLevelUp(_world, _shared, false);
    EXPECT_EQ(Exp(), 31);
    EXPECT_EQ(SavedExp(), 31) << "saved at the top too";
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(Bounds().MinExp, 30);
    EXPECT_EQ(Effects(), 3) << "the effect plays at the top too";
    // Each entry is the level, its threshold and the next one. The third call sends the same
    // bounds again even though the level stayed.
    EXPECT_EQ(_view.Calls, (std::vector<std::vector<int>>{{2, 10, 30}, {3, 30, 30}, {3, 30, 30}}));
}

TEST_F(CharacterLevelUpTest, TheCounterHearsOfTheChangeWithItsReason)
{
    WorldExtension::CharacterLevelUp(_world, _shared, false);
    Engine::Ecs::SystemGroup group{_owner, &_shared};
    // Unpacking moves the change event onto its entity, where a filter can find it. The other
    // systems are left out, so nothing removes it before the checks.
    group.Add<EventUnpackSystem>();
    group.Init();
    group.Run();
    auto& changes = _world->GetFilter<Include<ResourceChangeEvent>>();
    ASSERT_EQ(changes.GetEntitiesCount(), 1);
    const std::int32_t carrier = changes.First();
    EXPECT_EQ(EcsExtensions::GetComponent<ResourceChangeEvent>(carrier, _world).ResourceId, "exp");
    // The amount went from 5 to 11, yet the difference is 0: the event tells views to refresh and
    // must not be added to the counter again.
    EXPECT_EQ(EcsExtensions::GetComponent<ResourceChangeEvent>(carrier, _world).Diff, 0)
        << "the counter already holds the new amount";
    // The reason sits on the same entity as the change, so a listener can read both together.
    EXPECT_EQ(EcsExtensions::GetComponent<ReasonComponent>(carrier, _world).Value, "character_level_up");
    group.Destroy();
}

TEST_F(CharacterLevelUpTest, ResetPutsTheHeroOnLevelOneWithNoExperience)
{
    // Rises to level 2 with 11 experience first, so that the reset has something to undo.
    WorldExtension::CharacterLevelUp(_world, _shared, false);
    WorldExtension::CharacterLevelUp(_world, _shared, true);
    EXPECT_EQ(SavedExp(), 0);
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Bounds().MinExp, 0);
    // Level 1 runs from 0 to the threshold of level 2, which is 10.
    EXPECT_EQ(Bounds().NextLevelExp, 10);
    EXPECT_EQ(Exp(), 0);
    EXPECT_EQ(EcsExtensions::GetComponent<HealthComponent>(_hero, _world).MaxValue, 100.0f);

    _world->DeleteEntity(_hero);
    // The calls above already left reasons behind, so the check compares with this count and not
    // with zero.
    const int reasons = _world->GetStore<ReasonComponent>().Count();
    // A missing hero is no error: the call returns without throwing, saving experience or sending
    // a change. The sources in the next test throw instead.
    WorldExtension::CharacterLevelUp(_world, _shared, false);
    EXPECT_EQ(Exp(), 0) << "no hero, no level-up";
    EXPECT_EQ(_world->GetStore<ReasonComponent>().Count(), reasons);
}

// Each missing source has to end in an invalid_argument whose text names it, raised before the
// hero's level is touched.
TEST_F(CharacterLevelUpTest, MissingSourcesAreNamedAndChangeNothing)
{
    struct Case {
        const char* Name;
        std::function<void()> Break;
        const char* Named;
    };
    // The lambdas read _world and _experience when they are called, so they act on the world built
    // for their own turn.
    const std::vector<Case> cases{
        {"unknown current character", [&] { _meta.Data()->CurrentCharacterId = "ghost"; }, "'ghost'"},
        {"no experience counter", [&] { _world->DeleteEntity(_experience); }, "'exp'"},
        {"profiles cleaned", [&] { _meta.Clean(); }, "profiles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a new world, so an entity deleted by one is there for the next.
        // _world has to follow _owner before SetUp fills it, or it would point into the world just
        // released.
        _owner = Engine::Ecs::World::Create();
        _world = _owner.get();
        SetUp();
        c.Break();
        try {
            WorldExtension::CharacterLevelUp(_world, _shared, false);
            // Reached only if nothing was thrown. It does not stop the loop, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.Named), std::string::npos) << error.what();
        }
        // The hero exists in all three cases, so its level can still be read after the error.
        EXPECT_EQ(Level(), 1);
    }
}

} // namespace

// The hero's spawn from the shipped template: stats of the level its saved experience reaches, its basic
// attack and abilities, the guide arrow and the camera's targets.
#include "hero/AbilityComponent.h"
#include "hero/AimingViewComponent.h"
#include "hero/AnimationHandlerComponent.h"
#include "hero/ArrowComponents.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/CanAimComponent.h"
#include "hero/ComboComponent.h"
#include "hero/ExperienceComponent.h"
#include "hero/LevelComponent.h"
#include "hero/PlayerAbilityFlag.h"
#include "hero/PlayerComponent.h"
#include "hero/PlayerSpawnRequest.h"
#include "hero/PlayerSpawnSystem.h"
#include "hero/ShotHandlerComponent.h"

#include "battle/VirtualCameraSetFollowRequest.h"
#include "battle/VirtualCameraSetLookAtRequest.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageDealerComponent.h"
#include "combat/DamageMultiplierComponent.h"
#include "combat/DirectionLookComponent.h"
#include "combat/DistanceComponent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/RadiusAttackTypeComponent.h"
#include "core/config/ConfigJson.h"
#include "core/config/NeighbourConfigs.h"
#include "battle/DebugAreaComponent.h"
#include "buildings/VisualAttackDebugSystem.h"
#include "core/profiles/AbilityState.h"
#include "core/services/Cheats.h"
#include "core/services/SharedData.h"
#include "ecs/EcsTypes.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/IdComponent.h"
#include "ecs/shared/IndexComponent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/assets/AssetPaths.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/render/RenderAssetLoaders.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"

#include "tests/core/profiles/ProfilesFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using namespace Orv::Hero;
using namespace Orv::Core;
using Engine::Ecs::Include;
using nlohmann::json;

// Spawns a hero from a request entity and checks what the spawn system builds around it. SetUp
// combines a small level table written here with the shipped template and abilities file, then
// initialises the system on the fixture's world. A test adds a request, gives it a position or
// delay if it needs one, and runs the system; the hero is then found by its player component, and
// its basic attack through the link the hero carries. The first test replaces the world for every
// row and therefore runs a system group of its own.
class PlayerSpawnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Scene objects are static state, so the scene is cleared before the test as well as after
        // it.
        Engine::Scene::SceneManager::Reset();
        // The root has to be set before the first spawn, which loads the hero's template from the
        // shipped assets.
        Engine::Assets::AssetPaths::SetRoot(ORV_ASSETS_DIR);
        Orv::Game::RegisterGameTypes();
        Orv::Ecs::RegisterEcsTypes();
        Engine::Render::RegisterRenderAssetLoaders();

        json levels = json::array();
        levels.push_back({{"_level", 1}, {"_expForLevel", 0}, {"_health", 150}, {"_movementSpeed", 3.5},
                          {"_criticalChance", 0.1}, {"_critDamage", 40.0}, {"_damage", 12}, {"_maxDistance", 7.0},
                          {"_abilitiesDamageMultiplier", 1.0}});
        levels.push_back({{"_level", 2}, {"_expForLevel", 100}, {"_health", 170}, {"_movementSpeed", 3.6},
                          {"_criticalChance", 0.1}, {"_critDamage", 40.0}, {"_damage", 15}, {"_maxDistance", 7.2},
                          {"_abilitiesDamageMultiplier", 1.1}});
        // The third entry is level 5, not 3. Taking a level's place in the list for its number
        // would show up here.
        levels.push_back({{"_level", 5}, {"_expForLevel", 200}, {"_health", 230}, {"_movementSpeed", 3.8},
                          {"_criticalChance", 0.1}, {"_critDamage", 40.0}, {"_damage", 24}, {"_maxDistance", 7.8},
                          {"_abilitiesDamageMultiplier", 1.3}});
        auto configs = std::make_shared<GlobalConfigStorage>();
        // Any address the document asked for would end in an exception, so the character data has
        // to be complete as written below.
        ConfigJsonContext context([](const std::string& address) -> json { throw ConfigError("no asset " + address); });
        // The second combo name matches no clip, to show what an unknown name does. The ability
        // order matters too: flare gets index 0 and tracker index 1. The per-level constant of
        // 0.01 goes into both critical values.
        configs->CharacterHolderConfig = context.ReadDocument<CharacterHolderConfig>(
            json{{"_resourceForLevel", "exp"},
                 {"_datas", json::array({{{"Id", "ranger"},
                                          {"CharacterTemplate", "Templates/Hero/Ranger"},
                                          {"MaxTimeBetweenAttacks", 0.9},
                                          {"BasicCombo", json::array({{{"AnimationName", "Shot_Left"}},
                                                                      {{"AnimationName", "No_Such_Clip"}}})},
                                          {"_abilities", json::array({"flare", "tracker"})},
                                          {"CritForLevelContant", 0.01},
                                          {"_levels", levels}}})}},
            "Test/Characters");
        configs->AbilitiesHolderConfig = std::make_shared<AbilitiesHolderConfig>();
        // The shipped abilities are used so that the spawned ones are real entries. Parsing a file
        // that could not be opened throws, which fails the test here and not later in the spawn.
        configs->AbilitiesHolderConfig->Json =
            json::parse(std::ifstream(std::string(ORV_ASSETS_DIR) + "/Configs/AbilitiesHolderConfig.json"));
        configs->LevelConfig = std::make_shared<LevelConfig>();
        configs->LevelConfig->PlayerProfileConfig = std::make_shared<PlayerProfileConfig>();
        // Configuration first, then the profile: the player manager reads through _configs when it
        // loads.
        _configs.SetConfigs(configs);
        _storage = configs;
        _player.LoadData();
        _shared.GlobalConfigStorage = configs.get();
        _shared.PlayerProfileManager = &_player;
        _systems.Add<PlayerSpawnSystem>();
        _systems.Init();
    }
    void TearDown() override
    {
        // The world goes first, while the scene objects its components refer to still exist.
        _world->Destroy();
        Engine::Scene::SceneManager::Reset();
    }

    // Runs one update and returns the first hero found. It returns a value, so it can use just the
    // non-fatal check; after a failure the caller receives NoEntity.
    std::int32_t SpawnOne()
    {
        _systems.Run();
        const auto hero = _world->GetFilter<Include<PlayerComponent>>().First();
        EXPECT_NE(hero, Engine::Ecs::NoEntity);
        return hero;
    }
    // A bare request: no position and no delay. A test adds those components to the returned
    // entity before the system runs.
    std::int32_t Request()
    {
        const auto request = _world->NewEntity();
        _world->GetStore<PlayerSpawnRequest>().Add(request);
        return request;
    }
    // The hero must already have its attack link. The link is a packed entity, so unpacking also
    // checks that the attack entity is still alive.
    std::int32_t BasicOf(std::int32_t hero)
    {
        std::int32_t basic = Engine::Ecs::NoEntity;
        EXPECT_TRUE(_world->GetStore<Orv::Combat::BasicAbilityLinkComponent>().Get(hero).AbilityEntity.Unpack(_world.get(), basic));
        return basic;
    }

    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>()};
    Testing::NoResources _resources;
    ConfigManager _configs{_resources};
    Engine::Prefs::Preferences _prefs{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    PlayerProfileManager _player{_configs, _prefs};
    std::shared_ptr<GlobalConfigStorage> _storage;
    SharedData _shared;
    std::shared_ptr<Engine::Ecs::World> _world = Engine::Ecs::World::Create();
    // Tied to the world that exists when the fixture is built; it does not follow a later change
    // of _world.
    Engine::Ecs::SystemGroup _systems{_world, &_shared};
};

TEST_F(PlayerSpawnTest, TheSavedExperienceChoosesTheLevelsStats)
{
    const struct {
        int Experience;
        int Level;
        float Health;
        float Speed;
        float Damage;
        float Reach;
        int MinExp;
        int NextExp;
        float Multiplier;
    } cases[] = {
        {100, 1, 150, 3.5f, 12, 7.0f, 0, 100, 1.0f},    // exactly a threshold: still the level below
        {101, 2, 170, 3.6f, 15, 7.2f, 100, 200, 1.1f},  // one more point: that level
        {999, 5, 230, 3.8f, 24, 7.8f, 200, 200, 1.3f},  // past the last: the last, its band closed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Experience);
        // A fresh world for each row, so that First() cannot return the hero of the row before.
        // The fixture's _systems still belongs to the old world, hence the local group.
        _world->Destroy();
        _world = Engine::Ecs::World::Create();
        Engine::Ecs::SystemGroup systems(_world, &_shared);
        systems.Add<PlayerSpawnSystem>();
        systems.Init();
        // AddResource takes a difference, so the saved value is topped up to the row's total: the
        // second row adds 1 and the third 898.
        _player.AddResource("exp", c.Experience - _player.GetResourceValue("exp"));
        Request();
        systems.Run();
        const auto hero = _world->GetFilter<Include<PlayerComponent>>().First();
        ASSERT_NE(hero, Engine::Ecs::NoEntity);
        EXPECT_EQ(_world->GetStore<LevelComponent>().Get(hero).Value, c.Level);
        EXPECT_EQ(_world->GetStore<Orv::Combat::HealthComponent>().Get(hero).MaxValue, c.Health);
        // The hero starts with full health, its value equal to the maximum.
        EXPECT_EQ(_world->GetStore<Orv::Combat::HealthComponent>().Get(hero).Value, c.Health);
        EXPECT_EQ(_world->GetStore<Orv::Ecs::SpeedComponent>().Get(hero).Speed, c.Speed);
        EXPECT_EQ(_world->GetStore<ExperienceComponent>().Get(hero).MinExp, c.MinExp);
        // At the last level both bounds are 200, which leaves no further threshold to pass.
        EXPECT_EQ(_world->GetStore<ExperienceComponent>().Get(hero).NextLevelExp, c.NextExp);
        const auto basic = BasicOf(hero);
        // Damage and reach are stored on the basic attack's entity, while health and speed belong
        // to the hero.
        EXPECT_EQ(_world->GetStore<Orv::Combat::DamageDealerComponent>().Get(basic).Damage, c.Damage);
        EXPECT_EQ(_world->GetStore<BasicAbilityComponent>().Get(basic).MaxDistance, c.Reach);
        const auto& critical = _world->GetStore<Orv::Combat::CriticalStrikeDealer>().Get(basic);
        // Level 2 gives 0.1 + 2 * 0.01 = 0.12 chance and 40 + 0.02 = 40.02 damage. The factor is
        // the level's number, so the third row adds 0.05 and not 0.03.
        EXPECT_NEAR(critical.CritChance, 0.1f + c.Level * 0.01f, 1e-5f);
        EXPECT_NEAR(critical.CritDamage, 40.0f + c.Level * 0.01f, 1e-4f);
        // Asking for an index narrows the filter to the abilities from the character's list.
        for (const auto ability : _world->GetFilter<Include<AbilityComponent, Orv::Ecs::IndexComponent>>()) {
            EXPECT_FLOAT_EQ(_world->GetStore<Orv::Combat::DamageMultiplierComponent>().Get(ability).Multiplier, c.Multiplier);
        }
    }
}

TEST_F(PlayerSpawnTest, TheHeroStandsAtTheRequestedPlaceWithItsAttackAbilitiesArrowAndCameraTargets)
{
    // Saves a state for tracker alone, before the spawn reads the profile, so that flare can show
    // the level of an ability without one.
    auto state = std::make_shared<AbilityState>();
    state->Id = "tracker";
    state->Level = 2;
    _player.Data()->States().push_back(state);
    const auto request = Request();
    _world->GetStore<Orv::Ecs::PositionComponent>().Add(request).Position = {3.0f, 0.0f, -2.0f};
    // With its delay still running, this second request must not spawn anything, so the hero found
    // below can only come from the first.
    const auto waiting = Request();
    _world->GetStore<Orv::Ecs::DelayComponent>().Add(waiting).TimeLeft = 1.0f;

    const auto hero = SpawnOne();
    EXPECT_FALSE(_world->IsEntityAlive(request));
    EXPECT_TRUE(_world->IsEntityAlive(waiting)) << "a delayed request waits";
    EXPECT_EQ(_world->GetStore<Orv::Ecs::TransformComponent>().Get(hero).Transform->Position(), glm::vec3(3.0f, 0.0f, -2.0f));
    EXPECT_TRUE(_world->GetStore<Orv::Combat::RadiusAttackTypeComponent>().Has(hero)) << "from the view's providers";
    EXPECT_TRUE(_world->GetStore<ShotHandlerComponent>().Has(hero));
    EXPECT_TRUE(_world->GetStore<AnimationHandlerComponent>().Has(hero));
    EXPECT_NE(_world->GetStore<Orv::Combat::DirectionLookComponent>().Get(hero).RotationPivot.Get(), nullptr);
    // Exactly one of each: a second hero spawned from the waiting request would show in these
    // counts.
    EXPECT_EQ(_world->GetStore<Orv::Combat::HealthChangedRequest>().Count(), 1);
    EXPECT_EQ(_world->GetStore<Orv::Battle::VirtualCameraSetFollowRequest>().Count(), 1);
    EXPECT_EQ(_world->GetStore<Orv::Battle::VirtualCameraSetLookAtRequest>().Count(), 1);
    EXPECT_EQ(_world->GetStore<ArrowComponent>().Count(), 1);

    const auto basic = BasicOf(hero);
    EXPECT_EQ(_world->GetStore<Orv::Ecs::IdComponent>().Get(basic).Id, "basic_ability");
    EXPECT_TRUE(_world->GetStore<CanAimComponent>().Has(basic));
    // The aiming view is created with the attack but stays hidden at the spawn.
    ASSERT_TRUE(_world->GetStore<AimingViewComponent>().Get(basic).View);
    EXPECT_FALSE(_world->GetStore<AimingViewComponent>().Get(basic).View->Shown());
    const auto& combo = _world->GetStore<ComboComponent>().Get(basic);
    // Both slots exist although just one clip was found, so a step's position in the combo does
    // not shift when a name is unknown. The size is asserted before the slots are read.
    ASSERT_EQ(combo.BasicCombo.size(), 2u);
    ASSERT_NE(combo.BasicCombo[0], nullptr);
    EXPECT_EQ(combo.BasicCombo[0]->Name, "Shot_Left");
    EXPECT_EQ(combo.BasicCombo[1], nullptr) << "a name no clip has leaves its slot empty";

    // One entity per ability, in list order, at its saved level (0 without a saved state).
    int seen = 0;
    for (const auto ability : _world->GetFilter<Include<AbilityComponent, PlayerAbilityFlag, Orv::Ecs::IndexComponent>>()) {
        // The index tells which ability this is, so the check does not rely on the order in which
        // the filter yields them.
        const int index = _world->GetStore<Orv::Ecs::IndexComponent>().Get(ability).Index;
        EXPECT_EQ(_world->GetStore<Orv::Ecs::IdComponent>().Get(ability).Id, index == 0 ? "flare" : "tracker");
        EXPECT_EQ(_world->GetStore<LevelComponent>().Get(ability).Value, index == 0 ? 0 : 2);
        ++seen;
    }
    // Without this count the loop would also pass if it had found no ability.
    EXPECT_EQ(seen, 2);
}

// Spawns a hero and then works the debug switch through a group of its own, to see when the ring
// appears and when it takes over a new range.
TEST_F(PlayerSpawnTest, TheHerosRangeRingFollowsTheAttackDebugSwitchAtItsSearchRange)
{
    Request();
    const auto hero = SpawnOne();
    // A reference into the component store, so the checks below read the ring's current state and
    // not a copy from the spawn.
    const auto& area = _world->GetStore<Orv::Battle::DebugAreaComponent>().Get(hero);
    ASSERT_TRUE(area.AreaRoot);
    ASSERT_TRUE(area.AreaView);
    auto& ring = area.AreaRoot->GetGameObject();
    EXPECT_FALSE(ring.ActiveSelf()) << "hidden until the switch is turned on";

    Engine::Ecs::SystemGroup debug{_world, &_shared};
    // The switch's event is unpacked before the debug system and cleaned up after it, so one Run
    // per change is enough.
    debug.Add<Orv::Ecs::EventUnpackSystem>();
    debug.Add<Orv::Buildings::VisualAttackDebugSystem>();
    debug.Add<Orv::Ecs::EventCleanUpSystem>();
    debug.Init();
    Orv::Buildings::VisualAttackDebugSystem::SetShowAttackDebug(_world.get(), true);
    debug.Run();
    EXPECT_TRUE(Orv::Core::Cheats::ShowAttackDebug);
    EXPECT_TRUE(ring.ActiveSelf());
    // 7 * (2, 0.01, 2) = (14, 0.07, 14): the width is twice the range.
    EXPECT_EQ(area.AreaView->LocalScale(), 7.0f * glm::vec3(2.0f, 0.01f, 2.0f)) << "level 1's reach of 7";

    // The ring keeps what it shows until the switch changes again.
    _world->GetStore<Orv::Combat::DistanceComponent>().Get(hero).Distance = 9.0f;
    // No switch event is pending in this run, so the ring stays 14 wide although the range is now
    // 9.
    debug.Run();
    EXPECT_EQ(area.AreaView->LocalScale(), 7.0f * glm::vec3(2.0f, 0.01f, 2.0f));
    Orv::Buildings::VisualAttackDebugSystem::SetShowAttackDebug(_world.get(), false);
    debug.Run();
    EXPECT_FALSE(ring.ActiveSelf());
    // Switching off hides the ring and still refits it: 9 * 2 = 18 wide. It is the change that
    // triggers the resize, whichever way the switch goes.
    EXPECT_EQ(area.AreaView->LocalScale(), 9.0f * glm::vec3(2.0f, 0.01f, 2.0f));
}

} // namespace

// Enemies fighting: the chase to a target the search found, the attack cycle striking at the attack clip's
// events through the damage pipeline, the agro limit, a target dying mid-swing, an enemy without an attack
// clip, the give-up distance from the road, and the attack animation the strikes keep time with.
#include "battle/AggressiveAiAttackSystem.h"
#include "battle/AggressiveBehaviourComponent.h"
#include "battle/AggressiveBehaviourSystem.h"
#include "battle/AggressiveDataComponent.h"
#include "battle/AiBehaviourAttachRequest.h"
#include "battle/AiBehaviourPrioritySystem.h"
#include "battle/AiBehaviourSystem.h"
#include "battle/AiDestinationSystem.h"
#include "battle/AiInitializedRequest.h"
#include "battle/AlwaysAggressiveComponent.h"
#include "battle/AnimationClipComponent.h"
#include "battle/CachePathComponent.h"
#include "battle/DestinationTransformComponent.h"
#include "battle/EnemyComponent.h"
#include "battle/ExternalGraphComponent.h"
#include "battle/FollowPathBehaviourComponent.h"
#include "battle/FollowPathBehaviourSystem.h"
#include "battle/NavigationComponent.h"
#include "battle/PathDestinationComponent.h"
#include "battle/UseAgroLimitFlag.h"
#include "combat/AbilityHelper.h"
#include "combat/AnimationAttackSystem.h"
#include "combat/ApplyDamageSystem.h"
#include "combat/AttackCooldownComponent.h"
#include "combat/AttackSystem.h"
#include "combat/AttackTypes.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BlockTargetComponent.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/ConeAttackTypeComponent.h"
#include "combat/CriticalStrikeSystem.h"
#include "combat/DamageMultiplierSystem.h"
#include "combat/DeadRequest.h"
#include "combat/DeadRequestSystem.h"
#include "combat/DistanceComponent.h"
#include "combat/HealthComponent.h"
#include "combat/MeleeAttackSystem.h"
#include "combat/OnAttackInitEvent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/RadiusTargetSystem.h"
#include "combat/TargetComponent.h"
#include "combat/TargetHelper.h"
#include "combat/TimeRangeComponent.h"
#include "core/config/AttackType.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"
#include "ecs/time/DelaySystem.h"
#include "ecs/time/PauseComponent.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGraphBuilder.h"
#include "engine/nav/NavGraphs.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/PathSearcher.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "hero/AttackState.h"
#include "hero/EndAttackEvent.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv::Battle;
using Engine::Core::Time;
using Engine::Nav::GraphMask;
using Engine::Nav::NavGraphs;
using Orv::Combat::HealthComponent;
using Orv::Combat::TargetComponent;
using Orv::Hero::AttackState;

// The one graph the enemies may use. It serves both as their navigation mask and as their external
// graph's mask.
constexpr GraphMask Grid = GraphMask::Of(NavGraphs::GridGraph);

// An open grid of 40 x 40 unit cells from the origin.
NavGraphs OpenGrid()
{
    Engine::Nav::NavGraphBuilder builder("EnemyFight");
    // With its centre at 19.5 and a size of 40, the grid runs from -0.5 to 39.5 on x and z, which
    // puts the cell centres on the whole numbers 0 to 39.
    builder.SetGrid(Engine::Nav::GridGraphSettings{{19.5f, 1.0f, 19.5f}, {40.0f, 2.0f, 40.0f}, 1.0f}, {});
    return builder.Build();
}

// A grunt's attack: strikes at 0.3 s and 0.8 s of a 1.2 s clip.
std::shared_ptr<const Engine::Anim::AnimationClip> TwoHitClip()
{
    auto clip = std::make_shared<Engine::Anim::AnimationClip>();
    clip->Name = "Attack";
    clip->Length = 1.2f;
    // The first two events share a function name and differ only in their string, while the last
    // has another function and the first one's string. A strike is thus told by the string
    // "Attack", and the footstep is there to prove that other events do no damage.
    clip->Events = {{0.3f, "AttackLeft", "Attack"}, {0.5f, "AttackLeft", "Footstep"}, {0.8f, "AttackRight", "Attack"}};
    return clip;
}

// The defaults describe an ordinary enemy that hunts, hits twice per swing and may turn while
// attacking. Tests override fields by name, and such initialisers have to follow the order of
// declaration, so moving a field can break them.
struct EnemyTuning {
    glm::vec3 Position{2, 0, 2};
    bool Limited = false;
    float SearchDistance = 6.0f;
    // Seconds between two looks for a target. A long interval lets a target that has died stay
    // selected for a while.
    float SearchRecheck = 0.2f;
    float Reach = 1.2f;
    int Damage = 6;
    float Cooldown = 1.2f;
    // Wide enough to keep the road out of play. Only the test of the give-up distance lowers it.
    float AllowableDistanceFromPath = 30.0f;
    float Speed = 3.0f;
    // When false, the ability gets no clip component at all, rather than an empty clip.
    bool Clip = true;
    bool AllowRotationWhenAttacked = true;
};

// The battle's enemy, attack and health systems in their frame order, run in the update phase of a
// headless application whose navigation walks the agents (frames of 1/60 s).
class EnemyFight : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Scene, physics and time are static and shared by the tests of a process, so they are
        // reset before the application is made on top of them.
        Engine::Scene::SceneManager::Reset();
        Engine::Physics::Physics::Reset();
        Time::Reset();
        app = std::make_unique<Engine::App::Application>(std::make_unique<Engine::App::HeadlessBackend>());
        Engine::Nav::Navigation::SetGraphs(OpenGrid());
        storage.EnemiesConfig = std::make_shared<Orv::Core::EnemiesConfig>();
        // One limited enemy may chase at a time, the smallest limit that still lets a chase
        // happen.
        storage.EnemiesConfig->EnemiesSettings.AgroLimit = 1;
        storage.NavigationConfig = std::make_shared<Orv::Core::NavigationConfig>();
        nexus = &Engine::Scene::GameObject::Create("Nexus").GetTransform();
        // The goal lies in the far corner. From (2, 2) the way is about 51 units, or 17 s at a
        // speed of 3, longer than any test here runs, so no enemy arrives.
        nexus->SetPosition({38, 0, 38});
    }
    // Each test calls this once before it makes its entities, so the systems are in place when the
    // first components appear.
    void Build()
    {
        // The order of these calls is the order within a frame. What a later system writes is seen
        // by an earlier one only in the next frame, so moving a line can shift the frame counts
        // the tests rely on. Events are unpacked first and cleaned up last, which lets the systems
        // between them read an event in the same frame.
        group.Add<Orv::Ecs::EventUnpackSystem>();
        group.Add<AiBehaviourPrioritySystem>();
        group.Add<AiBehaviourSystem>();
        group.Add<FollowPathBehaviourSystem>();
        group.Add<AggressiveBehaviourSystem>();
        group.Add<AggressiveAiAttackSystem>();
        group.Add<Orv::Combat::MeleeAttackSystem>();
        group.Add<AiDestinationSystem>();
        group.Add<Orv::Combat::AnimationAttackSystem>();
        group.Add<Orv::Combat::AttackSystem>();
        group.Add<Orv::Combat::RadiusTargetSystem>();
        group.Add<Orv::Combat::CriticalStrikeSystem>();
        group.Add<Orv::Combat::DamageMultiplierSystem>();
        group.Add<Orv::Combat::ApplyDamageSystem>();
        group.Add<Orv::Combat::DeadRequestSystem>();
        group.Add<Orv::Ecs::DelaySystem>();
        group.Add<Orv::Ecs::EventCleanUpSystem>();
        group.Init();
        // The loop keeps a pointer to the fixture. TearDown drops the application before the
        // fixture itself goes, so the callback cannot outlive it.
        app->Loop().Add(Engine::Core::FramePhase::Update, [this] { group.Run(); });
    }
    void TearDown() override
    {
        // The systems go first, while the scene objects and the application they worked with still
        // exist. The static services are reset once nothing runs on them any more.
        group.Destroy();
        Engine::Scene::SceneManager::Reset();
        app.reset();
        Engine::Nav::Navigation::Reset();
        Engine::Physics::Physics::Reset();
        Time::Reset();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            app->Step();
        }
    }
    // Adding a half rounds to the nearest frame, so a product that falls just short of a whole
    // number does not lose a frame to the cast. One second gives 60 frames.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Makes an entity and a scene object and links the two. The link is what gives the entity its
    // view, which Animate reads later. The object is handed back through the last parameter, whose
    // old value is overwritten.
    std::int32_t Linked(const char* name, const glm::vec3& position, Engine::Scene::GameObject*& object)
    {
        const std::int32_t entity = world->NewEntity();
        object = &Engine::Scene::GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        Orv::Ecs::LinkExtension::LinkEntityAndProvider(world, entity, object->AddComponent<Orv::Ecs::EntityReference>());
        return entity;
    }

    // Makes something the enemies can hunt: it may be targeted and belongs to the player. With
    // several heroes, heroView points at the one made last, so a test that moves or compares the
    // hero should make just one.
    std::int32_t Hero(const glm::vec3& position, float health = 150.0f)
    {
        Engine::Scene::GameObject* object = nullptr;
        const std::int32_t hero = Linked("Hero", position, object);
        world->GetStore<Orv::Combat::CanBeTargetComponent>().Add(hero);
        world->GetStore<Orv::Combat::OwnerTagComponent>().Add(hero).Owner = Orv::Ecs::Owner::Player;
        world->GetStore<HealthComponent>().Add(hero) = HealthComponent{health, health};
        heroView = &object->GetTransform();
        return hero;
    }

    // A melee wave enemy as the spawn makes one, walking the open ground to the Nexus.
    std::int32_t Enemy(const EnemyTuning& tuning)
    {
        Engine::Scene::GameObject* object = nullptr;
        const std::int32_t enemy = Linked("Enemy", tuning.Position, object);
        // The searcher and the agent sit on the enemy's own object, and the navigation component
        // below refers to them there.
        auto& searcher = object->AddComponent<Engine::Nav::PathSearcher>();
        auto& agent = object->AddComponent<Engine::Nav::NavAgent>();
        agent.MaxSpeed = tuning.Speed;
        world->GetStore<EnemyComponent>().Add(enemy);
        world->GetStore<Orv::Combat::CanBeTargetComponent>().Add(enemy);
        world->GetStore<Orv::Combat::OwnerTagComponent>().Add(enemy).Owner = Orv::Ecs::Owner::Enemy;
        world->GetStore<HealthComponent>().Add(enemy) = HealthComponent{40.0f, 40.0f};
        // How far the search looks, and below it how long it waits before it looks again.
        world->GetStore<Orv::Combat::DistanceComponent>().Add(enemy).Distance = tuning.SearchDistance;
        world->GetStore<Orv::Combat::TimeRangeComponent>().Add(enemy).TimeRange = tuning.SearchRecheck;
        auto& data = world->GetStore<AggressiveDataComponent>().Add(enemy);
        data.AllowableDistanceFromPath = tuning.AllowableDistanceFromPath;
        data.Cooldown = tuning.Cooldown;
        data.CheckDistanceWhenAttacked = true;
        data.AllowRotationWhenAttacked = tuning.AllowRotationWhenAttacked;
        data.AttackRotationSpeed = 0.4f;
        data.AttackMinRotationAngle = 10.0f;
        if (tuning.Limited) {
            world->GetStore<UseAgroLimitFlag>().Add(enemy);
        }
        // The filter's address is kept, not a copy, so the filter has to outlive the enemy. It is
        // asked for only after the enemy's owner has been set above.
        world->GetStore<Orv::Combat::CanHasTargetComponent>().Add(enemy).TargetFilter =
            &Orv::Combat::TargetHelper::GetTargetFilter(world, enemy);
        // The ability is an entity of its own that carries damage and reach. The attack clip goes
        // on that entity and not on the enemy, so a test that swaps the clip has to follow the
        // enemy's ability link first.
        const std::int32_t ability = Orv::Combat::AbilityHelper::InitBasicAbility(world, enemy, tuning.Damage, tuning.Reach);
        if (tuning.Clip) {
            world->GetStore<AnimationClipComponent>().Add(ability).Clip = TwoHitClip();
        }
        auto& navigation = world->GetStore<NavigationComponent>().Add(enemy);
        navigation.GridGraphMask = Grid;
        navigation.PathSearcher.Reset(&searcher);
        navigation.Agent.Reset(&agent);
        world->GetStore<ExternalGraphComponent>().Add(enemy).GraphMask = Grid;
        world->GetStore<PathDestinationComponent>().Add(enemy).DestinationTransform.Reset(nexus);
        Orv::Combat::AttackTypes::AddTypeComponent(Orv::Core::MeleeAttackType{}, world, enemy);
        auto& ai = world->GetStore<Orv::Ecs::AiBehaviourComponent>().Add(enemy);
        // The same object serves as the default behaviour and as the first one requested below.
        // The enemy therefore starts on its road, and has that behaviour to fall back on when a
        // chase ends.
        ai.DefaultBehaviourComponent = std::make_shared<FollowPathBehaviourComponent>();
        world->GetStore<AiBehaviourAttachRequest>().Add(enemy).BehaviourComponent = ai.DefaultBehaviourComponent;
        world->GetStore<AiInitializedRequest>().Add(enemy);
        return enemy;
    }

    // An animator on a child of the entity's view, playing `controller`, linked as the spawn links it.
    Engine::Anim::Animator& Animate(std::int32_t entity, std::shared_ptr<const Engine::Anim::AnimatorController> controller)
    {
        // The entity has to come from Linked, since the view read here is supplied by its link.
        auto* view = world->GetStore<Orv::Ecs::ViewComponent>().Get(entity).View.Get();
        auto& body = Engine::Scene::GameObject::Create("Body", &view->GetTransform());
        auto& animator = body.AddComponent<Engine::Anim::Animator>();
        animator.SetController(std::move(controller));
        world->GetStore<Orv::Ecs::AnimatorComponent>().Add(entity).Animator.Reset(&animator);
        return animator;
    }

    template <typename T>
    bool Has(std::int32_t entity)
    {
        return world->GetStore<T>().Has(entity);
    }
    float Health(std::int32_t entity) { return world->GetStore<HealthComponent>().Get(entity).Value; }
    // Null means either that the enemy has no destination or that the destination's object is
    // gone, so a test can compare the result without checking first.
    const Engine::Scene::Transform* Goal(std::int32_t enemy)
    {
        const auto* goal = world->GetStore<DestinationTransformComponent>().TryGet(enemy);
        return goal != nullptr ? goal->Value.Get() : nullptr;
    }
    // Reads the agent's own position, so it works only for an entity made by Enemy.
    glm::vec3 Position(std::int32_t enemy)
    {
        return world->GetStore<NavigationComponent>().Get(enemy).Agent.Get()->Position();
    }
    // Runs frames until `done` holds; false after `limit` frames.
    template <typename F>
    bool RunUntil(F done, int limit = 600)
    {
        // The condition is tested before each frame, so one that already holds costs no time.
        // After the last frame it is tested once more, which makes a limit of 60 mean 60 frames
        // and 61 tests.
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }

    std::unique_ptr<Engine::App::Application> app;
    // The order of these members matters. The shared data points at the storage, the plain world
    // pointer comes from its owner, and the group takes both, so each has to be declared after
    // what it uses. Destruction then runs the other way and ends the group before its world.
    Orv::Core::GlobalConfigStorage storage;
    Orv::Core::SharedData shared{&storage};
    std::shared_ptr<Engine::Ecs::World> owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* world = owner.get();
    Engine::Ecs::SystemGroup group{owner, &shared};
    Engine::Scene::Transform* nexus = nullptr;
    Engine::Scene::Transform* heroView = nullptr;
};

TEST_F(EnemyFight, AnEnemyThatFindsTheHeroChasesItAndStrikesAtItsClipEventsThenCoolsDown)
{
    Build();
    // The hero stands 5.7 units from the enemy's default place at (2, 2), just inside its search
    // distance of 6.
    const auto hero = Hero({6, 0, 6});
    const auto enemy = Enemy({});
    ASSERT_TRUE(RunUntil([&] { return Has<AggressiveBehaviourComponent>(enemy); }, 60)) << "the search finds the hero";
    // The behaviour is attached before it sets a goal, so the destination is looked at a frame
    // later.
    Frames(1);
    EXPECT_EQ(Goal(enemy), heroView) << "the chase goes for the hero";
    EXPECT_FALSE(Has<FollowPathBehaviourComponent>(enemy));

    ASSERT_TRUE(RunUntil([&] { return Has<AttackState>(enemy); }, 300)) << "it reaches the hero and attacks";
    const double started = Time::TimeSinceStart();
    // Only the distance on the ground counts. The height is left out.
    const glm::vec3 d = Position(enemy) - heroView->Position();
    EXPECT_LE(glm::length(glm::vec2{d.x, d.z}), 1.2f + 0.05f) << "it stops within reach";

    // Health drops two frames after each hit (the resolver's frame, then the health section's).
    std::vector<double> hits;
    float last = Health(hero);
    double secondStart = 0.0;
    bool left = false;
    // The 180 frames make 3 s, enough for the second attack expected after about 2.4 s. The loop
    // stops as soon as that attack starts, before it can land a hit and spoil the health checked
    // below.
    for (int i = 0; i < 180 && secondStart == 0.0; ++i) {
        Frames(1);
        if (Health(hero) < last) {
            hits.push_back(Time::TimeSinceStart() - started);
            last = Health(hero);
        }
        // Remembers that the first attack has ended. Without it, the attack state still held from
        // the first swing would be taken for the second attack.
        left = left || !Has<AttackState>(enemy);
        if (left && Has<AttackState>(enemy)) {
            secondStart = Time::TimeSinceStart() - started;
        }
    }
    const double frame = 1.0 / 60.0;
    // Both hits have to be there before they are indexed below.
    ASSERT_GE(hits.size(), 2u);
    // The first hit is due at 0.3 s plus two frames, about 0.333 s, give or take 0.025 s. The
    // second is due at about 0.833 s.
    EXPECT_NEAR(hits[0], 0.3 + 2 * frame, 1.5 * frame);
    EXPECT_NEAR(hits[1], 0.8 + 2 * frame, 1.5 * frame);
    EXPECT_FLOAT_EQ(Health(hero), 150.0f - 12.0f) << "two hits of 6; the footstep event strikes nothing";
    // The next attack waits for the clip's length and the cooldown, then for the chase to report arrival.
    EXPECT_GE(secondStart, 1.2 + 1.2);
    // The upper bound leaves six frames, 0.1 s, so the second attack has to start between 2.4 s
    // and 2.5 s after the first.
    EXPECT_LE(secondStart, 1.2 + 1.2 + 6 * frame);
}

TEST_F(EnemyFight, TheAgroLimitKeepsTheExtraEnemyOnItsRoad)
{
    Build();
    Hero({6, 0, 6});
    // All four enemies of this test start 4.2 units from the hero, inside the search distance of
    // 6, so only the limit can make them behave differently.
    const auto first = Enemy({.Position = {3, 0, 3}, .Limited = true});
    const auto second = Enemy({.Position = {3, 0, 9}, .Limited = true});
    const auto unlimited = Enemy({.Position = {9, 0, 3}, .Limited = false});
    // Half a second spans more than two looks at the default interval of 0.2 s.
    Frames(30);
    ASSERT_TRUE(Has<AggressiveBehaviourComponent>(first) && Has<AggressiveBehaviourComponent>(second));
    // Both limited enemies were given the hero in the same frame, so both passed the count of zero: the
    // limit holds from then on. A later one is kept on its road.
    const auto late = Enemy({.Position = {9, 0, 9}, .Limited = true});
    // Two limited enemies are chasing by now against a limit of 1, so the late one is over it
    // whenever its search finds the hero.
    Frames(30);
    EXPECT_TRUE(Has<AggressiveBehaviourComponent>(unlimited)) << "an enemy outside the limit always chases";
    EXPECT_TRUE(Has<TargetComponent>(late)) << "it keeps the target it was refused";
    EXPECT_TRUE(Has<FollowPathBehaviourComponent>(late));
    EXPECT_FALSE(Has<AggressiveBehaviourComponent>(late));
    EXPECT_EQ(Goal(late), nexus) << "it walks on to the Nexus";
}

TEST_F(EnemyFight, ATargetThatDiesMidSwingTakesNoHitAndTheEnemyReturnsToItsRoad)
{
    Build();
    // At 1.4 units the hero is just beyond the reach of 1.2, so the enemy attacks after a short
    // step.
    const auto hero = Hero({3, 0, 3});
    // The search looks again only every second, so the dead hero is still the target when the hit comes.
    const auto enemy = Enemy({.Position = {2, 0, 2}, .SearchRecheck = 1.0f});
    ASSERT_TRUE(RunUntil([&] { return Has<AttackState>(enemy); }, 120));
    // The hero dies to something else between the wind-up and the hit at 0.3 s.
    Frames(12);
    // The death is asked for through a request on an entity of its own that names the hero, as
    // damage from elsewhere would not involve this enemy. It comes about 0.2 s into the swing.
    world->GetStore<Orv::Combat::DeadRequest>().Add(world->NewEntity()).Target = world->Pack(hero);
    Frames(1);
    ASSERT_TRUE(Has<Orv::Ecs::DeadComponent>(hero));
    ASSERT_TRUE(Has<TargetComponent>(enemy)) << "the search has not looked again yet";
    // By now 25 frames, about 0.42 s, have passed since the attack began. A hit from the event at
    // 0.3 s would have shown at about 0.33 s.
    Frames(12);
    EXPECT_FLOAT_EQ(Health(hero), 150.0f) << "no hit lands on the dead";
    EXPECT_FALSE(Has<AttackState>(enemy)) << "the attack is cut short";
    EXPECT_TRUE(Has<Orv::Combat::AttackCooldownComponent>(enemy));
    // The 90 frames make 1.5 s, longer than the search's interval of one second, so the next look,
    // which drops the dead target, falls within them.
    ASSERT_TRUE(RunUntil([&] { return Has<FollowPathBehaviourComponent>(enemy); }, 90)) << "the enemy moves on";
    EXPECT_FALSE(Has<TargetComponent>(enemy));
    EXPECT_TRUE(RunUntil([&] { return Goal(enemy) == nexus; }, 300)) << "back on its road to the Nexus";
    EXPECT_FLOAT_EQ(Health(hero), 150.0f);
}

TEST_F(EnemyFight, AnEnemyWithoutAnAttackClipEndsItsAttackAndCoolsDown)
{
    Build();
    const auto hero = Hero({3, 0, 3});
    const auto enemy = Enemy({.Position = {2, 0, 2}, .Clip = false});
    ASSERT_TRUE(RunUntil([&] { return Has<AttackState>(enemy); }, 120));
    // Two frames are far less than the 1.2 s of the usual clip, so the attack has to end for want
    // of a clip and not by running its length.
    Frames(2);
    EXPECT_FALSE(Has<AttackState>(enemy)) << "the attack does not hold for ever";
    EXPECT_TRUE(Has<Orv::Combat::AttackCooldownComponent>(enemy));
    // The limit of 2 s leaves room for the cooldown of 1.2 s.
    ASSERT_TRUE(RunUntil([&] { return Has<AttackState>(enemy); }, 120)) << "it tries again after its cooldown";
    EXPECT_FLOAT_EQ(Health(hero), 150.0f) << "a clip without events strikes nothing";
    EXPECT_TRUE(Has<AggressiveBehaviourComponent>(enemy));
}

TEST_F(EnemyFight, NoAttackStartsWhilePausedAndAnEnemyThatMayNotTurnWhileAttackingTurnsInItsCooldown)
{
    Build();
    Hero({3, 0, 3});
    // A reach of 2 covers the hero, 1.4 units away, from the start. The enemy need not walk, so
    // the pause alone can hold the attack back.
    const auto enemy = Enemy({.Position = {2, 0, 2}, .Reach = 2.0f, .AllowRotationWhenAttacked = false});
    ASSERT_TRUE(RunUntil([&] { return Has<AggressiveBehaviourComponent>(enemy); }, 60));
    ASSERT_FALSE(Has<AttackState>(enemy));
    const auto pause = world->NewEntity();
    // Any entity carrying this component pauses the fight. Deleting that entity further down lifts
    // the pause again.
    world->GetStore<Orv::Ecs::PauseComponent>().Add(pause);
    Frames(10);
    // Arrival is reported even while paused. This shows that the enemy was ready to strike and
    // that distance was not the reason it did not.
    ASSERT_TRUE(Has<Orv::Ecs::DestinationReachedComponent>(enemy));
    EXPECT_FALSE(Has<AttackState>(enemy)) << "in reach, but paused";
    world->DeleteEntity(pause);
    ASSERT_TRUE(RunUntil([&] { return Has<AttackState>(enemy); }, 5));

    // The hero steps round to the enemy's side, still in reach.
    auto* agent = world->GetStore<NavigationComponent>().Get(enemy).Agent.Get();
    const glm::quat facing = agent->Rotation();
    // The new place is 1.7 units off, still within the reach of 2, and lies at a right angle to
    // the direction the enemy faced. There is thus a clear turn to make.
    heroView->SetPosition(Position(enemy) + glm::vec3{1.2f, 0.0f, -1.2f});
    Frames(30);
    // Half a second into a clip of 1.2 s the swing is still going on, so the angle below is
    // measured during the attack.
    ASSERT_TRUE(Has<AttackState>(enemy));
    EXPECT_LT(Engine::Core::MathUtil::AngleBetween(agent->Rotation(), facing), 0.5f) << "no turn while attacking";
    ASSERT_TRUE(RunUntil([&] { return Has<Orv::Combat::AttackCooldownComponent>(enemy); }, 120));
    Frames(30);
    // Twenty degrees is well above the minimum turn of 10 set in Enemy, and well below the 90
    // degrees the hero moved round.
    EXPECT_GT(Engine::Core::MathUtil::AngleBetween(agent->Rotation(), facing), 20.0f) << "it turns while cooling down";
}

// One standing enemy and the behaviour it should end up with. The cases at 2.9 and 3.1 sit on
// either side of the allowed distance of 3.
struct DistanceCase {
    const char* Name;
    float FromRoad;  // distance of the standing enemy from a straight road along x
    bool Always;
    bool Aggressive;  // the behaviour it runs after a second
};

TEST_F(EnemyFight, AChaseIsGivenUpOnlyBeyondTheAllowedDistanceFromTheRoad)
{
    const std::vector<DistanceCase> cases = {
        {"on the road", 0.0f, false, true},
        {"just inside", 2.9f, false, true},
        {"just outside", 3.1f, false, false},
        {"far off", 8.0f, false, false},
        {"far off, always aggressive", 8.0f, true, true},
    };
    Build();
    std::vector<std::int32_t> enemies;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The pairs stand 6 units apart on x, at 4, 10, 16, 22 and 28, so that each enemy's
        // nearest hero is its own.
        const float x = 4.0f + 6.0f * static_cast<float>(i);
        Hero({x, 0, 20});  // each enemy's own target, out of reach
        // The hero is 10 units from an enemy on the road and 2 from the farthest one, always
        // inside the search distance of 12 and beyond the reach of 1.2. A speed of 0 keeps the
        // enemy at its distance from the road.
        const auto enemy = Enemy({.Position = {x, 0, 10 + cases[i].FromRoad}, .SearchDistance = 12.0f,
                                  .AllowableDistanceFromPath = 3.0f, .Speed = 0.0f});
        if (cases[i].Always) {
            world->GetStore<AlwaysAggressiveComponent>().Add(enemy);
        }
        enemies.push_back(enemy);
    }
    // Every enemy has to be chasing before the road is put in. A follow-path behaviour seen
    // afterwards then means a chase given up, not one that never began.
    ASSERT_TRUE(RunUntil([&] {
        for (const auto enemy : enemies) {
            if (!Has<AggressiveBehaviourComponent>(enemy)) {
                return false;
            }
        }
        return true;
    }, 60));
    for (const auto enemy : enemies) {
        // The road it left, as the follow-path behaviour cached it.
        auto& caches = world->GetStore<CachePathComponent>();
        // The follow-path behaviour may already have left a cache, which is then reused and its
        // nodes replaced.
        auto& cache = caches.Has(enemy) ? caches.Get(enemy) : caches.Add(enemy);
        // The road runs along z = 10 from x = 0 to 40 and so passes all five enemies. Each one's
        // distance from it is exactly the FromRoad of its case.
        cache.OrderedNodes = {{0, 0, 10}, {20, 0, 10}, {40, 0, 10}};
    }
    Seconds(1.0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(Has<AggressiveBehaviourComponent>(enemies[i]), cases[i].Aggressive) << cases[i].Name;
        EXPECT_EQ(Has<FollowPathBehaviourComponent>(enemies[i]), !cases[i].Aggressive) << cases[i].Name;
        EXPECT_EQ(Has<Orv::Combat::BlockTargetComponent>(enemies[i]), !cases[i].Aggressive)
            << cases[i].Name << ": a given-up target is blocked until the enemy is back on its road";
    }
}

// The shipped enemy controller, as every enemy template plays it.
std::shared_ptr<const Engine::Anim::AnimatorController> ShippedEnemyController()
{
    std::ifstream in(std::string(ORV_ASSETS_DIR) + "/Animations/Enemy.json");
    return Engine::Anim::AnimatorController::FromJson(std::string(std::istreambuf_iterator<char>(in), {}),
                                                      "Animations/Enemy");
}

TEST_F(EnemyFight, TheAttackTriggerPlaysTheShippedAttackClipWhoseEventIsTheHit)
{
    Build();
    // Out of the search's reach until the enemy has appeared and stands idle.
    const auto hero = Hero({15, 0, 15});
    // No clip is given here, because this test puts the controller's own attack clip on the
    // ability below.
    const auto enemy = Enemy({.Position = {2, 0, 2}, .Clip = false});
    auto& animator = Animate(enemy, ShippedEnemyController());
    // The attack clip the spawn hands the attack cycle: the controller's own.
    const Engine::Anim::AnimationClip* attack = nullptr;
    // Keeps the last clip of that name, as a pointer to the clip itself and not a copy.
    for (const auto& clip : animator.Clips()) {
        attack = clip.Name == "Attack" ? &clip : attack;
    }
    ASSERT_NE(attack, nullptr);
    // A single event is what allows the final check to expect exactly one hit of 6.
    ASSERT_EQ(attack->Events.size(), 1u);
    const float eventTime = attack->Events.front().Time;
    const auto ability = world->GetStore<Orv::Combat::BasicAbilityLinkComponent>().Get(enemy).AbilityEntity;
    std::int32_t abilityEntity = 0;
    // The link holds a packed entity, which has to be unpacked first. That fails if the ability no
    // longer exists.
    ASSERT_TRUE(ability.Unpack(world, abilityEntity));
    // This shared pointer points at the clip but shares ownership of the controller. The
    // controller therefore stays alive as long as the ability holds the clip, and the clip is not
    // freed on its own.
    world->GetStore<AnimationClipComponent>().Add(abilityEntity).Clip =
        std::shared_ptr<const Engine::Anim::AnimationClip>(animator.Controller(), attack);
    // The enemy walks at most 3 units in these 60 frames, so the hero, 18.4 units away at first,
    // stays far outside the search distance of 6.
    ASSERT_TRUE(RunUntil([&] { return animator.IsInState("Idle"); }, 60));

    // Bringing the hero close only now means that the attack trigger meets an animator that
    // already stands in Idle.
    heroView->SetPosition({3, 0, 3});
    ASSERT_TRUE(RunUntil([&] { return Has<AttackState>(enemy); }, 120));
    const double started = Time::TimeSinceStart();
    const double frame = 1.0 / 60.0;
    ASSERT_TRUE(RunUntil([&] { return animator.IsInState("Attack"); }, 3)) << "the trigger starts the attack clip";
    ASSERT_TRUE(RunUntil([&] { return Health(hero) < 150.0f; }, 120));
    // The hit lands two frames after the clip's event (resolver, then health), the clip a frame behind
    // the attack's start: the swing shows where the damage comes.
    EXPECT_NEAR(Time::TimeSinceStart() - started, eventTime + 2 * frame, 1.5 * frame);
    EXPECT_TRUE(animator.IsInState("Attack"));
    // The hit shows two frames after the event counted from the attack's start, and the clip began
    // one frame late, so the clip itself stands one frame past its event.
    EXPECT_NEAR(animator.StateTime(), eventTime + frame, 2 * frame);
    ASSERT_TRUE(RunUntil([&] { return animator.IsInState("Idle"); }, 60)) << "the clip ends by itself";
    // Checked after the clip has ended, so a second hit from the same swing would show here.
    EXPECT_FLOAT_EQ(Health(hero), 150.0f - 6.0f) << "one Attack event, one hit";
}

TEST_F(EnemyFight, OnlyAConeFightersLoopedAttackIsStoppedWhenItsAttackEnds)
{
    Build();
    // Both states loop and the only way out of Flame is the StopAttack trigger, so an animator
    // seen back in Idle proves that the trigger was sent to it.
    const auto controller = Engine::Anim::AnimatorController::FromJson(R"({
        "Parameters": [{"Name": "Attack", "Type": "Trigger"}, {"Name": "StopAttack", "Type": "Trigger"}],
        "Clips": [{"Name": "Idle", "Length": 1.0, "Loop": true},
                  {"Name": "Flame", "Length": 0.5, "Loop": true,
                   "Events": [{"Time": 0.1, "Function": "AttackLeft", "String": "AttackWithLoop"}]}],
        "States": [{"Name": "Idle", "Clip": "Idle"}, {"Name": "Flame", "Clip": "Flame"}],
        "DefaultState": "Idle",
        "Transitions": [{"From": "Idle", "To": "Flame", "Conditions": [{"Parameter": "Attack", "Mode": "If"}]},
                        {"From": "Flame", "To": "Idle", "Conditions": [{"Parameter": "StopAttack", "Mode": "If"}]}]
    })", "Flamer");
    Engine::Scene::GameObject* object = nullptr;
    const auto cone = Linked("Flamer", {2, 0, 2}, object);
    // This component is what sets the two fighters apart. They play the same controller and are
    // sent the same events.
    world->GetStore<Orv::Combat::ConeAttackTypeComponent>().Add(cone);
    const auto other = Linked("Looper", {4, 0, 4}, object);
    auto& coneAnimator = Animate(cone, controller);
    auto& otherAnimator = Animate(other, controller);
    // The fighters have no target, ability or behaviour. The events are sent by hand, so the
    // animation is tested apart from the attack cycle.
    for (const auto fighter : {cone, other}) {
        Orv::Ecs::EcsExtensions::SendEvent<Orv::Combat::OnAttackInitEvent>(world, fighter);
    }
    Frames(2);
    ASSERT_TRUE(coneAnimator.IsInState("Flame"));
    ASSERT_TRUE(otherAnimator.IsInState("Flame"));
    // One second is two rounds of the clip of 0.5 s, so a Flame state that ended with its clip
    // would be gone by now.
    Frames(60);
    EXPECT_TRUE(coneAnimator.IsInState("Flame")) << "a looped attack runs until stopped";
    // Both fighters are told that their attack has ended, and the cone fighter alone should answer
    // with the stop trigger.
    for (const auto fighter : {cone, other}) {
        Orv::Ecs::EcsExtensions::SendEvent<Orv::Hero::EndAttackEvent>(world, fighter);
    }
    Frames(2);
    EXPECT_TRUE(coneAnimator.IsInState("Idle")) << "StopAttack ends the cone fighter's loop";
    EXPECT_TRUE(otherAnimator.IsInState("Flame")) << "other attacks end by their own clip";
}

} // namespace

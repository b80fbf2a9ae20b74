// Combat figures: one update of the combat systems in a battle world with 100 and 1,000 enemies, 50 towers
// searching them by radius every frame (with walls in the way of some sight lines) and 300 attack events a
// frame through the damage pipeline, with its heap allocations counted. Between timed updates the requests
// nothing serves yet are deleted and the enemies' health restored, so every frame is alike. Budgets on the
// medians (CPU time) of five repetitions; exits non-zero over budget: the update at 1,000 enemies at most
// 0.5 ms, at most 10 times the update at 100, and no allocation in a steady frame.

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "battle/EnemyComponent.h"
#include "combat/AngleCheckSystem.h"
#include "combat/ApplyDamageSystem.h"
#include "combat/AttackEvent.h"
#include "combat/AttackSystem.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/CapturingTargetSystem.h"
#include "combat/CriticalDamageMarker.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/CriticalStrikeSystem.h"
#include "combat/DamageDealerComponent.h"
#include "combat/DamageMultiplierComponent.h"
#include "combat/DamageMultiplierSystem.h"
#include "combat/DeadRequestSystem.h"
#include "combat/DirectionLookComponent.h"
#include "combat/DirectionLookSystem.h"
#include "combat/DistanceComponent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/RadiusAttackTypeComponent.h"
#include "combat/RadiusTargetSystem.h"
#include "combat/SquareTargetSystem.h"
#include "combat/TargetHelper.h"
#include "combat/TargetLookSystem.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/AnchorComponent.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ecs/DeleteAllSystem.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/WorldRandom.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "ui/FloatingTextRequest.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Orv::Combat;
using Engine::Ecs::Include;

namespace {

// The fixed load of every battle. Only the enemy count varies, through the benchmark argument, so
// the ratio checked in main shows what ten times the enemies cost.
constexpr int Towers = 50;
constexpr int AttacksPerFrame = 300;
constexpr int Walls = 20;
constexpr int WallLayer = 9;
constexpr float FieldSize = 100.0f;
// A circle of radius 15 covers about 707 of the field's 10,000 square units, roughly 7%. A tower
// away from the edges therefore has about 7 enemies in range at 100 and about 71 at 1,000.
constexpr float TowerRange = 15.0f;

// A complete battle for one benchmark run. The member order matters: World is taken from Owner,
// Shared holds the address of Configs, and Group is built from Owner and the address of Shared, so
// each has to be declared after what it uses.
struct Battle {
    std::shared_ptr<Engine::Ecs::World> Owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* World = Owner.get();
    Orv::Core::GlobalConfigStorage Configs;
    Orv::Core::SharedData Shared{&Configs};
    Engine::Ecs::SystemGroup Group{Owner, &Shared};
    std::vector<std::int32_t> Enemies;
    std::vector<std::int32_t> Attackers;
    // The fixed seed gives every battle of the same size the same layout and the same victims, so
    // repetitions do equal work.
    Engine::Core::Random Random{11};

    // Walls, enemies, towers and victims all draw from one generator, so a change in the order or
    // number of draws moves everything placed later. The towers of the 1,000-enemy battle thus
    // stand elsewhere than those of the 100-enemy one.
    explicit Battle(int enemies)
    {
        // Scene and physics are reached through static calls and are not members of the battle, so
        // whatever an earlier run left there has to go before the walls are placed.
        Engine::Scene::SceneManager::Reset();
        Engine::Physics::Physics::Reset();
        Configs.FloatingTextConfig = std::make_shared<Orv::Core::FloatingTextConfig>();
        // A mask with one bit per layer: 1u << 9 is 512, which matches the walls' layer alone. The
        // walls below must stay on WallLayer to be matched by it.
        TargetHelper::EnvironmentMask = 1u << WallLayer;
        for (int i = 0; i < Walls; ++i) {
            auto& wall = Engine::Scene::GameObject::Create("Wall");
            wall.SetLayer(WallLayer);
            // Braced initialisers are evaluated from left to right, so x is drawn before z with
            // every compiler and the seed keeps its layout.
            wall.GetTransform().SetPosition({Random.Range(0.0f, FieldSize), 1.0f, Random.Range(0.0f, FieldSize)});
            // No rotation is set, so the walls all run 6 units along x and are half a unit thin
            // along z.
            wall.AddComponent<Engine::Physics::BoxCollider>().Size = {6.0f, 2.0f, 0.5f};
        }
        for (int i = 0; i < enemies; ++i) {
            const auto enemy = Unit({Random.Range(0.0f, FieldSize), 0.0f, Random.Range(0.0f, FieldSize)});
            World->GetStore<Orv::Battle::EnemyComponent>().Add(enemy);
            World->GetStore<CanBeTargetComponent>().Add(enemy);
            World->GetStore<HealthComponent>().Add(enemy) = HealthComponent{1000.0f, 1000.0f};
            // Nothing in this constructor adds the TransformComponent read here. It has to be
            // present once Unit has linked the entity, so Unit must come first.
            World->GetStore<Orv::Ecs::AnchorComponent>().Add(enemy).WorldAnchor =
                World->GetStore<Orv::Ecs::TransformComponent>().Get(enemy).Transform;
            Enemies.push_back(enemy);
        }
        for (int i = 0; i < Towers; ++i) {
            const auto tower = Unit({Random.Range(0.0f, FieldSize), 0.0f, Random.Range(0.0f, FieldSize)});
            // The component keeps only the address of the filter, so the filter has to stay in
            // place for as long as the tower uses it.
            World->GetStore<CanHasTargetComponent>().Add(tower).TargetFilter = &TargetHelper::GetTargetFilter(World, tower);
            World->GetStore<DistanceComponent>().Add(tower).Distance = TowerRange;
            World->GetStore<RadiusAttackTypeComponent>().Add(tower);
            auto& look = World->GetStore<DirectionLookComponent>().Add(tower);
            look.RotationPivot = World->GetStore<Orv::Ecs::TransformComponent>().Get(tower).Transform;
            look.RotationSpeed = 180.0f;
        }
        // Attackers are bare entities without a scene object or a position. They exist to be named
        // in the attack events that Prepare sends, one each per frame.
        for (int i = 0; i < AttacksPerFrame; ++i) {
            const auto attacker = World->NewEntity();
            World->GetStore<DamageDealerComponent>().Add(attacker).Damage = 1.0f;
            World->GetStore<CriticalStrikeDealer>().Add(attacker) = CriticalStrikeDealer{0.2f, 3.0f};
            // Attackers 0, 3, 6 and so on up to 297 get a multiplier, 100 of the 300, so a frame
            // covers damage both with and without one.
            if (i % 3 == 0) {
                World->GetStore<DamageMultiplierComponent>().Add(attacker).Multiplier = 1.5f;
            }
            Attackers.push_back(attacker);
        }
        // Unpacking is registered ahead of the systems that read events and the clean-up behind
        // them. Critical strikes and multipliers come before ApplyDamageSystem, and the critical
        // markers are deleted at the very end, when no other system still needs them.
        Group.Add<Orv::Ecs::EventUnpackSystem>();
        Group.Add<AttackSystem>();
        Group.Add<RadiusTargetSystem>();
        Group.Add<CapturingTargetSystem>();
        Group.Add<SquareTargetSystem>();
        Group.Add<TargetLookSystem>();
        Group.Add<DirectionLookSystem>();
        Group.Add<AngleCheckSystem>();
        Group.Add<CriticalStrikeSystem>();
        Group.Add<DamageMultiplierSystem>();
        Group.Add<ApplyDamageSystem>();
        Group.Add<DeadRequestSystem>();
        Group.Add<Orv::Ecs::EventCleanUpSystem>();
        Group.Add<Engine::Ecs::DeleteAllSystem<CriticalDamageMarker>>();
        Group.Init();
    }
    // The group is shut down first, while the world, the shared data and the scene still exist;
    // members are destroyed only after this body ends.
    ~Battle()
    {
        Group.Destroy();
        Engine::Scene::SceneManager::Reset();
        Engine::Physics::Physics::Reset();
    }

    // Makes an entity with a scene object at the given position and links the two, for enemies and
    // towers alike. The caller adds the components that tell them apart.
    std::int32_t Unit(const glm::vec3& position)
    {
        const std::int32_t entity = World->NewEntity();
        auto& view = Engine::Scene::GameObject::Create("Unit").AddComponent<Orv::Ecs::EntityReference>();
        view.GetTransform().SetPosition(position);
        Orv::Ecs::LinkExtension::LinkEntityAndProvider(World, entity, view);
        return entity;
    }

    // What the attack systems would do this frame, and the clean-up of what nothing serves yet.
    void Prepare()
    {
        // Entities are deleted during the walk over the filter that lists them, so this relies on
        // filters that allow removal while iterating. Left alone, the requests would pile up over
        // the 320 frames of a run.
        for (const auto request : World->GetFilter<Include<HealthChangedRequest>>()) {
            World->DeleteEntity(request);
        }
        for (const auto request : World->GetFilter<Include<Orv::Ui::FloatingTextRequest>>()) {
            World->DeleteEntity(request);
        }
        for (const auto enemy : Enemies) {
            World->GetStore<HealthComponent>().Get(enemy).Value = 1000.0f;
        }
        // Victims are drawn with repetition, and Enemies must not be empty. An enemy is attacked 3
        // times a frame on average at 100 enemies, but only 0.3 times at 1,000, where most are
        // left alone.
        for (const auto attacker : Attackers) {
            const auto victim = Enemies[static_cast<std::size_t>(Random.Below(static_cast<int>(Enemies.size())))];
            Orv::Ecs::EcsExtensions::SendEvent(
                World, AttackEvent{World->Pack(attacker), World->Pack(victim), Orv::Ecs::Owner::Tower});
        }
    }

    void Update()
    {
        // A fixed step instead of real time, so a slow machine simulates the same frames as a fast
        // one; 320 of them cover about 5.3 seconds of battle.
        Engine::Core::Time::Advance(1.0 / 60.0);
        Group.Run();
    }
};

void BM_CombatUpdate(benchmark::State& state)
{
    Engine::Core::Time::Reset();
    Battle battle(static_cast<int>(state.range(0)));
    // The first frames fill every store, pool and buffer; what follows is the steady battle.
    for (int i = 0; i < 20; ++i) {
        battle.Prepare();
        battle.Update();
    }
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.Prepare();
        // Read after Prepare, so sending events and deleting requests do not count. The window
        // also spans the ResumeTiming and PauseTiming calls.
        const long long before = AllocationCount();
        state.ResumeTiming();
        battle.Update();
        state.PauseTiming();
        allocations += AllocationCount() - before;
        // The library stops the clock itself after the last iteration and expects to find it
        // running, so the body must not end paused.
        state.ResumeTiming();
    }
    // Shows that the searches find something; a count near zero would mean the timing covered idle
    // towers.
    int targeted = 0;
    for (const auto tower : battle.World->GetFilter<Include<CanHasTargetComponent, TargetComponent>>()) {
        targeted += tower >= 0 ? 1 : 0;
    }
    // A mean over 300 updates: a single allocation in a run gives 0.0033, which is already over a
    // budget of zero.
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["towers_with_target"] = targeted;
}
BENCHMARK(BM_CombatUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    Bench::Reporter reporter;
    if (!Bench::RunSelected(argc, argv, reporter)) {
        return 1;
    }
    // CPU time: the figures are about this code, and the machine may be shared with other work.
    Bench::Budgets budgets;
    const Bench::Figures* small = reporter.Median("BM_CombatUpdate/100");
    const Bench::Figures* large = reporter.Median("BM_CombatUpdate/1000");
    // The growth figure needs both sizes, so if either run is absent, no budget is checked.
    if (small != nullptr && large != nullptr) {
        std::printf("\nCombat update, %d towers searching, %d attacks a frame: %.3f ms at 100 enemies, %.3f ms at 1000\n",
                    Towers, AttacksPerFrame, small->CpuSeconds * 1e3, large->CpuSeconds * 1e3);
        budgets.AtMost("update at 1000 enemies", large->CpuSeconds * 1e3, 0.5, "ms");
        // Ten times the enemies may cost at most ten times the time: 0.04 ms and 0.38 ms give 9.5
        // and pass. A zero reading yields 0 instead of a division by zero.
        budgets.AtMost("growth from 100 to 1000 enemies", small->CpuSeconds > 0.0 ? large->CpuSeconds / small->CpuSeconds : 0.0,
                       10.0, "x");
        budgets.AtMost("heap allocations per update at 100", small->Counter("allocs_per_update"), 0.0, "");
        budgets.AtMost("heap allocations per update at 1000", large->Counter("allocs_per_update"), 0.0, "");
    }
    return budgets.ExitCode();
}

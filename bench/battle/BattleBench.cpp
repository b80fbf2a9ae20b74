// Battle figures: the real game, headless, in level 1's scene (its colliders and navigation graphs), with its first
// wave started from the HUD (and all of it out of the portal) and the battle filled up by the spawn system to 100
// and then to 1,000 enemies alive, cycling through the kinds and levels the level's waves list; every enemy shows
// its health bar before the frames are measured, as its first hit would make it do. The enemies walk their road with
// their agents, fight the hero standing beside it, and carry their health bars and the damage texts their hits ask
// for; 50 stand-in towers (a damage dealer with a slowing buff and a radius target search that re-checks a held
// target every 0.2 s, as the towers' configurations ask) strike what they find through the damage pipeline and keep
// 300 projectiles in flight; the hero uses its basic attack whenever it may, as a player holding the button would.
//
// Between frames, outside the timing: what the missing parts of the battle would do (the towers' firing, at most
// 12 shots a frame, and the button) and what keeps every frame alike: health topped up, and enemies put back at the
// start of their road, as fresh enemies would come from the portal, when they are about to collapse into the Nexus
// or have been walking back to their road for three seconds (nobody dies, so the ones that fought the hero crowd
// the node where they left their road ever thicker). The measured frames come after a warm-up of at least 240
// frames that lasts until a whole measurement's worth of frames in a row allocated nothing (at most 12,000): the
// battle has by then been as busy as it gets, its pools and lists grown to what it keeps alive. Frames are timed
// whole (fixed, update and late groups and the engine's steps, as Application::Step runs them) in thread CPU time;
// each repetition gives the median and 99th percentile of its frames, and the budgets hold on the medians of five
// repetitions. A last pass times the update group's sections, the fixed and late groups and the engine's share,
// and counts hits (damage applications) per frame.
//
// Exits non-zero over budget: the median frame at 1,000 enemies over 2 ms or its 99th percentile over 4 ms, the
// median at 100 over 0.3 ms, more than 10 times from 100 to 1,000, or a steady frame that allocates.

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "GameRun.h"
#include "LevelOneRoute.h"

#include "battle/BattleWorldStarter.h"
#include "battle/EnemyComponent.h"
#include "battle/EnemySpawnRequest.h"
#include "battle/ExternalGraphComponent.h"
#include "battle/FollowPathBehaviourComponent.h"
#include "battle/NavigationHelper.h"
#include "battle/NexusComponent.h"
#include "battle/PathDestinationComponent.h"
#include "battle/PathSectionView.h"
#include "battle/PortalComponent.h"
#include "battle/RewardsComponent.h"
#include "battle/WaveEnemyComponent.h"
#include "battle/WaveInProgressComponent.h"
#include "combat/ApplyDamageEvent.h"
#include "combat/AttackEvent.h"
#include "combat/BuffCasterComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/DamageDealerComponent.h"
#include "combat/DistanceComponent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/HealthViewLinkComponent.h"
#include "combat/ProjectileComponent.h"
#include "combat/ProjectileSpawnRequest.h"
#include "combat/RadiusAttackTypeComponent.h"
#include "combat/TargetComponent.h"
#include "combat/TargetHelper.h"
#include "combat/TimeRangeComponent.h"
#include "combat/TutorialUndeadState.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/ResourceAmount.h"
#include "core/config/TowerConfig.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/PackedEventComponent.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/spline/SplineTool.h"
#include "hero/AbilityComponent.h"
#include "hero/AttackState.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/LevelComponent.h"
#include "hero/PlayerAbilityFlag.h"
#include "hero/PlayerComponent.h"
#include "hero/UseAbilityEvent.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using Engine::Ecs::Exclude;
using Engine::Ecs::Include;
using Engine::Scene::SceneManager;

constexpr int Towers = 50;
constexpr int ProjectilesInFlight = 300;
// At most this many shots leave the towers in a frame, as their cooldowns spread a real battery's shots: topping
// the sky up to 300 at once would fire volleys that land together, and the next volley with them.
constexpr int LaunchesPerFrame = 12;
constexpr float TowerRange = 6.0f;
constexpr int TowerFirePeriod = 10;  // frames between a tower's strikes
constexpr float TowerTargetCheck = 0.2f;  // seconds between re-checks of a held target, as the towers' configurations say
constexpr int WarmUpFrames = 240;        // at least, and then until the frames of all repetitions allocate nothing,
constexpr int MostWarmUpFrames = 12000;  // in a row, or this many at most
constexpr long long StuckReturnFrames = 180;  // three seconds
constexpr int FramesPerRepetition = 300;
constexpr int Repetitions = 5;
constexpr int SectionFrames = 300;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The update group's sections, each named by the system that opens it in the battle's table; a system
// the table adds later counts in the section it was added to.
struct Section {
    const char* Name;
    const char* FirstSystem;
};
constexpr Section UpdateSections[] = {
    {"start", "EventUnpackSystem"},
    {"level", "LevelInitSystem"},
    {"waves", "WaveProgressSystem"},
    {"enemies and navigation", "PathInitSystem"},
    {"meta", "ApplyContentToProfileSystem"},
    {"nexus and towers", "NexusSystem"},
    {"buffs", "BuffSystem"},
    {"abilities", "UpgradeAbilitySystem"},
    {"hero", "PlayerSpawnSystem"},
    {"guide arrow", "ArrowSystem"},
    {"target search and turning", "RadiusTargetSystem"},
    {"health", "ProjectileSystem"},
    {"utility", "SimpleMoveToPositionSystem"},
    {"camera", "CameraSystem"},
    {"quests", "QuestSystem"},
    {"services", "AdSystem"},
    {"ui", "FloatingTextSystem"},
    {"end", "DeadRequestSystem"},
};
constexpr std::size_t SectionCount = std::size(UpdateSections);

// Adds each run step's thread time to its system's total; counts the damage applications that reach
// ApplyDamageSystem.
class SystemTimer final : public Engine::Ecs::IRunObserver {
public:
    SystemTimer(Engine::Ecs::SystemGroup& group, Engine::Ecs::World* world, bool countHits)
        : _world(world), _seconds(group.GetAllSystems().size(), 0.0)
    {
        const auto& names = group.GetSystemNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (countHits && names[i] == "ApplyDamageSystem") {
                _applyDamage = i;
            }
        }
        _carriers = &world->GetFilter<Include<Orv::Ecs::PackedEventComponent>>();
    }
    void BeforeRun(std::size_t index) override
    {
        if (index == _applyDamage) {
            auto& events = _world->GetStore<Orv::Ecs::PackedEventComponent>();
            for (const auto carrier : *_carriers) {
                _hits += events.Get(carrier).EventData.As<Orv::Combat::ApplyDamageEvent>() != nullptr ? 1 : 0;
            }
        }
        _started = ThreadSeconds();
    }
    void AfterRun(std::size_t index) override { _seconds[index] += ThreadSeconds() - _started; }

    const std::vector<double>& Seconds() const { return _seconds; }
    double Total() const
    {
        double sum = 0.0;
        for (const double s : _seconds) {
            sum += s;
        }
        return sum;
    }
    long long Hits() const { return _hits; }

private:
    Engine::Ecs::World* _world;
    Engine::Ecs::Filter* _carriers = nullptr;
    std::size_t _applyDamage = static_cast<std::size_t>(-1);
    std::vector<double> _seconds;
    double _started = 0.0;
    long long _hits = 0;
};

struct Repetition {
    double Median = 0.0;
    double P99 = 0.0;
    double AllocationsPerFrame = 0.0;
};

struct SizeFigures {
    int Enemies = 0;
    std::vector<Repetition> Runs;
    double Median() const
    {
        std::vector<double> values;
        for (const auto& run : Runs) {
            values.push_back(run.Median);
        }
        return Percentile(values, 0.5);
    }
    double P99() const
    {
        std::vector<double> values;
        for (const auto& run : Runs) {
            values.push_back(run.P99);
        }
        return Percentile(values, 0.5);
    }
    double Allocations() const
    {
        std::vector<double> values;
        for (const auto& run : Runs) {
            values.push_back(run.AllocationsPerFrame);
        }
        return Percentile(values, 0.5);
    }
};

class BattleBench {
public:
    explicit BattleBench(const std::filesystem::path& dataFolder) : _game(dataFolder, 0) {}

    // Into level 1 with its first wave started, the hero beside the road and the towers along it.
    bool Enter()
    {
        Engine::Camera::Camera::SetScreenSize({1920.0f, 1080.0f});
        if (!Scenario::EnterLevelOne(_game)) {
            return Fail("level 1 did not open");
        }
        _starter = SceneManager::FindObjectOfType<Orv::Battle::BattleWorldStarter>();
        if (_starter == nullptr || !_game.RunUntil([&] { return _starter->Inited(); })) {
            return Fail("the battle did not start");
        }
        _world = _starter->World();
        const char* button = "ScreenController/UiRoot/BattleScreen/Hud/StartWave";
        if (!_game.RunUntil([&] {
                const auto* found = Engine::Ui::UiTestDriver::Find(button);
                return found != nullptr && found->ActiveInHierarchy();
            }, 900) ||
            !_game.driver.Click(button)) {
            return Fail("no start-wave button");
        }
        const auto level = _world->GetFilter<Include<Orv::Core::LevelDataComponent>>().First();
        if (!_game.RunUntil([&] { return _world->GetStore<Orv::Battle::WaveInProgressComponent>().Has(level); }, 10)) {
            return Fail("the wave did not start");
        }
        auto* road = SceneManager::FindObjectOfType<Orv::Battle::PathSectionView>();
        const auto* spline = road != nullptr ? road->GetComponent<Engine::Spline::SplineTool>() : nullptr;
        if (spline == nullptr) {
            return Fail("no road");
        }
        _road = &spline->Vertices();
        const auto nexus = _world->GetFilter<Include<Orv::Battle::NexusComponent, Orv::Ecs::TransformComponent>>().First();
        const auto portal = _world->GetFilter<Include<Orv::Battle::PortalComponent>>().First();
        const auto hero = _world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::TransformComponent>>().First();
        if (nexus < 0 || portal < 0 || hero < 0) {
            return Fail("no Nexus, portal or hero");
        }
        _nexus = nexus;
        _hero = hero;
        _nexusTransform = _world->GetStore<Orv::Ecs::TransformComponent>().Get(nexus).Transform.Get();
        _graphMask = Orv::Battle::NavigationHelper::GetFromNames(_world->GetStore<Orv::Battle::PortalComponent>().Get(portal).PathGraphIds);
        const auto* storage = _starter->SharedData()->GlobalConfigStorage;
        _collapseRadius = storage->NexusConfig != nullptr ? storage->NexusConfig->EnemyCollapseRadius : 0.0f;
        for (const auto& wave : storage->LevelConfig->Waves) {
            for (const auto& data : wave->Datas()) {
                for (const auto& entry : data.PortalData) {
                    for (int i = 0; i < entry.Count; ++i) {
                        _kinds.push_back(Kind{entry.EnemyId, entry.EnemyLevel > 0 ? entry.EnemyLevel : 1,
                                              entry.Reward ? *entry.Reward : wave->DefaultEnemyReward});
                    }
                }
            }
        }
        if (_kinds.empty() || _nexusTransform == nullptr) {
            return Fail("the level has no waves");
        }
        int firstWave = 0;
        for (const auto& data : storage->LevelConfig->Waves.front()->Datas()) {
            for (const auto& entry : data.PortalData) {
                firstWave += entry.Count;
            }
        }
        for (const auto undying : {_nexus, _hero}) {
            _world->GetStore<Orv::Combat::TutorialUndeadState>().Add(undying);
        }
        PlaceHero();
        PlaceTowers();
        BindFilters();
        // The first wave comes out of its portal over several seconds: all of it is out before the fill, so
        // that no measured frame makes an enemy.
        for (int frame = 0; Alive() < firstWave; ++frame) {
            if (frame == 3000) {
                return Fail("the first wave did not come out");
            }
            Prepare();
            _game.app.Step();
        }
        return true;
    }

    // Spawns enemies until `count` are alive with their views.
    bool FillTo(int count)
    {
        int requested = Alive();
        for (int frame = 0; frame < 3000; ++frame) {
            for (int i = 0; i < 50 && requested < count; ++i, ++requested) {
                RequestEnemy();
            }
            Prepare();
            _game.app.Step();
            if (Alive() >= count && requested >= count) {
                return true;
            }
        }
        return Fail("the enemies did not all arrive");
    }

    // Every enemy shows its health bar, as a hit makes it do: a bar is made once, at an enemy's first hit, and
    // the measured frames are those of a battle whose bars are all up.
    bool ShowEveryBar()
    {
        auto& links = _world->GetStore<Orv::Combat::HealthViewLinkComponent>();
        for (const auto enemy : *_enemies) {
            if (!links.Has(enemy)) {
                _world->GetStore<Orv::Combat::HealthChangedRequest>().Add(_world->NewEntity()).Target = _world->Pack(enemy);
            }
        }
        for (int frame = 0; frame < 600; ++frame) {
            bool all = true;
            for (const auto enemy : *_enemies) {
                all = all && links.Has(enemy);
            }
            if (all) {
                return true;
            }
            Prepare();
            _game.app.Step();
        }
        return Fail("the enemies' health bars did not all show");
    }

    // One repetition of frames: their median and 99th percentile, and the allocations a frame. Kept out of line,
    // so that a profiler can collect the measured frames alone (valgrind's --toggle-collect on this function).
    [[gnu::noinline]] Repetition Measure(int frames)
    {
        std::vector<double> times;
        times.reserve(static_cast<std::size_t>(frames));
        long long allocations = 0;
        for (int i = 0; i < frames; ++i) {
            Prepare();
            const long long before = AllocationCount();
            const double start = ThreadSeconds();
            _game.app.Step();
            times.push_back(ThreadSeconds() - start);
            allocations += AllocationCount() - before;
        }
        return Repetition{Percentile(times, 0.5), Percentile(times, 0.99),
                          static_cast<double>(allocations) / static_cast<double>(frames)};
    }

    // Frames until the battle is steady: at least `least`, then until `quiet` frames in a row have allocated
    // nothing (the pools and lists have grown to what the battle keeps alive at its busiest), at most `most`.
    // Returns the frames run.
    int Warm(int least, int quiet, int most)
    {
        int calm = 0;
        int frame = 0;
        while (frame < most && (frame < least || calm < quiet)) {
            Prepare();
            const long long before = AllocationCount();
            _game.app.Step();
            calm = AllocationCount() == before ? calm + 1 : 0;
            ++frame;
        }
        return frame;
    }

    // The sections pass: mean times per frame.
    void PrintSections(int frames)
    {
        auto* update = _starter->UpdateSystems();
        auto* fixed = _starter->FixedStepSystems();
        auto* late = _starter->LateFrameSystems();
        SystemTimer updateTimer(*update, _world, true);
        SystemTimer fixedTimer(*fixed, _world, false);
        SystemTimer lateTimer(*late, _world, false);
        update->SetRunObserver(&updateTimer);
        fixed->SetRunObserver(&fixedTimer);
        late->SetRunObserver(&lateTimer);
        double total = 0.0;
        for (int i = 0; i < frames; ++i) {
            Prepare();
            const double start = ThreadSeconds();
            _game.app.Step();
            total += ThreadSeconds() - start;
        }
        update->SetRunObserver(nullptr);
        fixed->SetRunObserver(nullptr);
        late->SetRunObserver(nullptr);

        const double perFrame = 1e6 / static_cast<double>(frames);
        std::printf("  sections, us a frame (mean of %d frames, timers on):\n", frames);
        std::printf("    frame %.1f = fixed %.1f + update %.1f + late %.1f + engine steps %.1f\n", total * perFrame,
                    fixedTimer.Total() * perFrame, updateTimer.Total() * perFrame, lateTimer.Total() * perFrame,
                    (total - fixedTimer.Total() - updateTimer.Total() - lateTimer.Total()) * perFrame);
        std::vector<double> sections(SectionCount, 0.0);
        std::size_t current = 0;
        const auto& names = update->GetSystemNames();
        std::vector<std::pair<double, std::string>> systems;
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (std::size_t s = current; s < SectionCount; ++s) {
                if (names[i] == UpdateSections[s].FirstSystem) {
                    current = s;
                    break;
                }
            }
            sections[current] += updateTimer.Seconds()[i];
            systems.emplace_back(updateTimer.Seconds()[i], names[i]);
        }
        for (std::size_t s = 0; s < SectionCount; ++s) {
            std::printf("    %-26s %8.1f\n", UpdateSections[s].Name, sections[s] * perFrame);
        }
        std::sort(systems.rbegin(), systems.rend());
        std::printf("    slowest systems:");
        for (std::size_t i = 0; i < 6 && i < systems.size(); ++i) {
            std::printf(" %s %.1f;", systems[i].second.c_str(), systems[i].first * perFrame);
        }
        std::printf("\n  hits a frame: %.1f\n", static_cast<double>(updateTimer.Hits()) / static_cast<double>(frames));
    }

    int Alive() const
    {
        int alive = 0;
        for (const auto enemy : *_enemies) {
            alive += enemy >= 0 ? 1 : 0;
        }
        return alive;
    }
    int InFlight() const
    {
        int flying = 0;
        for (const auto projectile : *_flying) {
            flying += projectile >= 0 ? 1 : 0;
        }
        return flying;
    }

private:
    struct Kind {
        std::string Id;
        int Level = 1;
        std::vector<Orv::Core::ResourceAmount> Reward;
    };

    bool Fail(const char* why)
    {
        std::fprintf(stderr, "battle benchmark: %s\n", why);
        return false;
    }

    glm::vec3 OnRoad(float fraction, float side) const
    {
        const float length = _road->Length();
        const glm::vec3 point = _road->GetPointAtDistance(length * fraction, Engine::Spline::EndOfPath::Stop);
        const glm::vec3 ahead = _road->GetPointAtDistance(std::min(length, length * fraction + 0.1f), Engine::Spline::EndOfPath::Stop);
        glm::vec3 across = glm::cross(ahead - point, glm::vec3{0.0f, 1.0f, 0.0f});
        across = glm::dot(across, across) > 1e-8f ? glm::normalize(across) : glm::vec3{1.0f, 0.0f, 0.0f};
        return point + across * side;
    }

    // A spot near the start of the road, where fresh enemies would come from the portal.
    glm::vec3 RoadStart() { return OnRoad(_random.Range(0.0f, 0.15f), _random.Range(-0.3f, 0.3f)); }

    void PlaceHero()
    {
        const glm::vec3 spot = OnRoad(0.5f, 1.5f);
        auto* transform = _world->GetStore<Orv::Ecs::TransformComponent>().Get(_hero).Transform.Get();
        transform->SetPosition(spot);
        if (auto* body = transform->GetGameObject().GetComponent<Engine::Physics::Rigidbody>()) {
            body->MovePosition(spot);
        }
    }

    void PlaceTowers()
    {
        for (int i = 0; i < Towers; ++i) {
            const std::int32_t tower = _world->NewEntity();
            auto& view = Engine::Scene::GameObject::Create("StandInTower").AddComponent<Orv::Ecs::EntityReference>();
            view.GetTransform().SetPosition(OnRoad(static_cast<float>(i) / Towers, (i % 2 == 0 ? 1.0f : -1.0f) * (2.0f + static_cast<float>(i % 3))));
            Orv::Ecs::LinkExtension::LinkEntityAndProvider(_world, tower, view);
            _world->GetStore<Orv::Combat::CanHasTargetComponent>().Add(tower).TargetFilter =
                &Orv::Combat::TargetHelper::GetTargetFilter(_world, tower);
            _world->GetStore<Orv::Combat::DistanceComponent>().Add(tower).Distance = TowerRange;
            _world->GetStore<Orv::Combat::RadiusAttackTypeComponent>().Add(tower);
            _world->GetStore<Orv::Combat::TimeRangeComponent>().Add(tower).TimeRange = TowerTargetCheck;
            _world->GetStore<Orv::Combat::DamageDealerComponent>().Add(tower).Damage = 1.0f;
            _world->GetStore<Orv::Combat::BuffCasterComponent>().Add(tower).BuffTypes = {"slow"};
            _towers.push_back(tower);
        }
    }

    void RequestEnemy()
    {
        const Kind& kind = _kinds[_nextKind++ % _kinds.size()];
        const std::int32_t request = _world->NewEntity();
        auto& spawn = _world->GetStore<Orv::Battle::EnemySpawnRequest>().Add(request);
        spawn.Id = kind.Id;
        spawn.Position = OnRoad(_random.Range(0.0f, 0.7f), _random.Range(-0.3f, 0.3f));
        spawn.DefaultBehaviour = std::make_shared<Orv::Battle::FollowPathBehaviourComponent>();
        _world->GetStore<Orv::Battle::ExternalGraphComponent>().Add(request).GraphMask = _graphMask;
        _world->GetStore<Orv::Battle::WaveEnemyComponent>().Add(request);
        _world->GetStore<Orv::Battle::PathDestinationComponent>().Add(request).DestinationTransform.Reset(_nexusTransform);
        _world->GetStore<Orv::Battle::RewardsComponent>().Add(request).Resources = kind.Reward;
        _world->GetStore<Orv::Hero::LevelComponent>().Add(request).Value = kind.Level;
        _world->GetStore<Orv::Combat::TutorialUndeadState>().Add(request);
    }

    // What the rest of the battle would do before this frame, and what keeps the frames alike.
    void Prepare()
    {
        ++_frame;
        auto& health = _world->GetStore<Orv::Combat::HealthComponent>();
        auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
        for (const auto undying : {_nexus, _hero}) {
            if (auto* h = health.TryGet(undying)) {
                h->Value = h->MaxValue;
            }
        }
        const glm::vec3 nexus = _nexusTransform->Position();
        const float putBack = _collapseRadius + 1.5f;
        for (const auto enemy : *_enemies) {
            if (auto* h = health.TryGet(enemy)) {
                h->Value = h->MaxValue;
            }
            auto* transform = transforms.Get(enemy).Transform.Get();
            if (transform == nullptr) {
                continue;
            }
            glm::vec3 offset = transform->Position() - nexus;
            offset.y = 0.0f;
            if (glm::dot(offset, offset) < putBack * putBack) {
                transform->SetPosition(RoadStart());
            }
            PutBackIfStuck(enemy, *transform);
        }
        // The towers strike what they hold in turn, and shoot to keep the projectiles in the air.
        auto& targets = _world->GetStore<Orv::Combat::TargetComponent>();
        int toLaunch = std::min(ProjectilesInFlight - InFlight(), LaunchesPerFrame);
        for (std::size_t i = 0; i < _towers.size(); ++i) {
            const auto tower = _towers[i];
            const auto* target = targets.TryGet(tower);
            std::int32_t victim = -1;
            if (target == nullptr || !target->Target.Unpack(_world, victim)) {
                continue;
            }
            if ((_frame + static_cast<long long>(i)) % TowerFirePeriod == 0) {
                Orv::Ecs::EcsExtensions::SendEvent(
                    _world, Orv::Combat::AttackEvent{_world->Pack(tower), target->Target, Orv::Ecs::Owner::Tower});
            }
            if (toLaunch > 0 && transforms.Has(victim)) {
                --toLaunch;
                const std::int32_t projectile = _world->NewEntity();
                auto& launch = _world->GetStore<Orv::Combat::ProjectileSpawnRequest>().Add(projectile);
                launch.Id = "crystal_projectile";
                launch.Position = transforms.Get(tower).Transform->Position() + glm::vec3{0.0f, 1.5f, 0.0f};
                // Level with the launch point, as the game's projectile attacks aim: a shot's height comes
                // from its arc, so one aimed lower would end below its own path and never arrive.
                const glm::vec3 victimAt = transforms.Get(victim).Transform->Position();
                launch.TargetPosition = {victimAt.x, launch.Position.y, victimAt.z};
                launch.Source = _world->Pack(tower);
                launch.Owner = Orv::Ecs::Owner::Tower;
            }
        }
        // The hero's basic-attack button, held.
        for (const auto ability : *_basicAttack) {
            const bool busy = _world->GetStore<Orv::Ecs::DelayComponent>().Has(ability) ||
                              _world->GetStore<Orv::Hero::AttackState>().Has(_hero) ||
                              _world->GetStore<Orv::Ecs::DeadComponent>().Has(_hero);
            if (!busy) {
                Orv::Ecs::EcsExtensions::SendEvent<Orv::Hero::UseAbilityEvent>(_world, ability);
            }
        }
    }

    // An enemy that left its road to fight the hero walks back to the road's node where it left it, next to
    // the hero; with nobody dying, the ones walking back crowd that node ever thicker and most never reach it.
    // One that has tried for StuckReturnFrames is put back at the start of its road, on it, as the hero would
    // have killed it and a fresh enemy would come from the portal.
    void PutBackIfStuck(std::int32_t enemy, Engine::Scene::Transform& transform)
    {
        const auto slot = static_cast<std::size_t>(enemy);
        if (_returningSince.size() <= slot) {
            _returningSince.resize(slot + 1, 0);
        }
        const auto* behaviour = _world->GetStore<Orv::Battle::FollowPathBehaviourComponent>().TryGet(enemy);
        auto* returnPoint = _world->GetStore<Orv::Ecs::DestinationPositionComponent>().TryGet(enemy);
        if (behaviour == nullptr || behaviour->State != Orv::Battle::EFollowPathState::ReturningToPath ||
            returnPoint == nullptr) {
            _returningSince[slot] = 0;
        } else if (_returningSince[slot] == 0) {
            _returningSince[slot] = _frame;
        } else if (_frame - _returningSince[slot] > StuckReturnFrames) {
            const glm::vec3 start = RoadStart();
            transform.SetPosition(start);
            returnPoint->Value = start;  // it is on its road again at once
            _returningSince[slot] = 0;
        }
    }

    void BindFilters()
    {
        _enemies = &_world->GetFilter<Include<Orv::Battle::EnemyComponent, Orv::Ecs::TransformComponent>,
                                      Exclude<Orv::Ecs::DeadComponent>>();
        _flying = &_world->GetFilter<Include<Orv::Combat::ProjectileComponent>, Exclude<Orv::Ecs::DestinationReachedComponent>>();
        _basicAttack = &_world->GetFilter<Include<Orv::Hero::BasicAbilityComponent, Orv::Hero::PlayerAbilityFlag>>();
    }

    Scenario::GameRun _game;
    Orv::Battle::BattleWorldStarter* _starter = nullptr;
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _enemies = nullptr;
    Engine::Ecs::Filter* _flying = nullptr;
    Engine::Ecs::Filter* _basicAttack = nullptr;
    const Engine::Spline::VertexPath* _road = nullptr;
    Engine::Scene::Transform* _nexusTransform = nullptr;
    std::int32_t _nexus = -1;
    std::int32_t _hero = -1;
    Engine::Nav::GraphMask _graphMask{};
    float _collapseRadius = 0.0f;
    std::vector<Kind> _kinds;
    std::size_t _nextKind = 0;
    std::vector<std::int32_t> _towers;
    std::vector<long long> _returningSince;  // by entity id: the frame its walk back to its road began, or 0
    Engine::Core::Random _random{7};
    long long _frame = 0;
};

} // namespace

int main(int argc, char** argv)
{
    int frames = FramesPerRepetition;
    int warmUp = WarmUpFrames;
    std::vector<int> sizeList{100, 1000};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--frames=")) {
            frames = std::max(10, std::atoi(argv[i] + 9));
        } else if (arg.starts_with("--warm-up=")) {
            warmUp = std::max(0, std::atoi(argv[i] + 10));
        } else if (arg.starts_with("--enemies=")) {
            // One size alone, for a profiler's run; the budgets need both.
            sizeList = {std::max(1, std::atoi(argv[i] + 10))};
        } else {
            std::fprintf(stderr, "usage: %s [--frames=N] [--enemies=N] [--warm-up=N]  (frames per repetition, %d by "
                                 "default; one size alone instead of 100 and 1000; the fewest warm-up frames, %d by default)\n",
                         argv[0], FramesPerRepetition, WarmUpFrames);
            return 1;
        }
    }
    char pattern[] = "/tmp/orv-bench-battle-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("battle benchmark: no data folder");
        return 1;
    }
    const std::filesystem::path dataFolder = pattern;
    // Each new enemy view says once that its attack clip's events have no receiver yet; the figures matter here.
    Engine::Core::Log::SetMinimumLevel(Engine::Core::LogLevel::Error);
    std::vector<SizeFigures> sizes;
    bool entered = false;
    {
        BattleBench bench(dataFolder);
        entered = bench.Enter();
        if (entered) {
            for (const int enemies : sizeList) {
                if (!bench.FillTo(enemies) || !bench.ShowEveryBar()) {
                    entered = false;
                    break;
                }
                const int warmed = bench.Warm(warmUp, Repetitions * frames, MostWarmUpFrames);
                SizeFigures figures;
                figures.Enemies = enemies;
                for (int r = 0; r < Repetitions; ++r) {
                    figures.Runs.push_back(bench.Measure(frames));
                }
                std::printf("%d enemies alive (%d at the end), %d projectiles in flight, %d towers, after %d warm-up "
                            "frames:\n",
                            enemies, bench.Alive(), bench.InFlight(), Towers, warmed);
                for (const auto& run : figures.Runs) {
                    std::printf("  repetition: median %.3f ms, p99 %.3f ms, %.2f allocations a frame\n", run.Median * 1e3,
                                run.P99 * 1e3, run.AllocationsPerFrame);
                }
                bench.PrintSections(SectionFrames);
                sizes.push_back(figures);
            }
        }
    }
    std::filesystem::remove_all(dataFolder);
    if (!entered || sizes.size() != sizeList.size()) {
        return 2;
    }
    if (sizes.size() != 2) {
        return 0;
    }
    const SizeFigures& small = sizes[0];
    const SizeFigures& large = sizes[1];
    std::printf("\nBattle frame (thread CPU time, medians of %d repetitions of %d frames): %.3f ms at 100 enemies, "
                "%.3f ms at 1000 (p99 %.3f ms)\n",
                Repetitions, frames, small.Median() * 1e3, large.Median() * 1e3, large.P99() * 1e3);
    Bench::Budgets budgets;
    budgets.AtMost("median frame at 1000 enemies", large.Median() * 1e3, 2.0, "ms");
    budgets.AtMost("p99 frame at 1000 enemies", large.P99() * 1e3, 4.0, "ms");
    budgets.AtMost("median frame at 100 enemies", small.Median() * 1e3, 0.3, "ms");
    budgets.AtMost("growth from 100 to 1000 enemies", small.Median() > 0.0 ? large.Median() / small.Median() : 0.0, 10.0, "x");
    budgets.AtMost("heap allocations per frame at 100", small.Allocations(), 0.0, "");
    budgets.AtMost("heap allocations per frame at 1000", large.Allocations(), 0.0, "");
    return budgets.ExitCode();
}

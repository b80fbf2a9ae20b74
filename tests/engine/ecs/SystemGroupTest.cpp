/*
 * Tests how a SystemGroup carries its systems through init, run and teardown. Small probe systems
 * write a line into a shared Services log as they are called, and the order tests compare that log
 * with a full expected sequence. Systems fetch the shared holder or their stores in Init and reuse
 * the raw pointers later, so a group has to be initialised before it runs. The remaining tests
 * cover refused calls, destroyed worlds, throwing systems, run observers, type names and the
 * random generator of each world.
 */
#include "engine/core/Log.h"
#include "engine/ecs/DeleteAllSystem.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/WorldRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::Ecs {
namespace {

// The holder handed to groups by address; its lines stand in call order, which is what the order
// tests compare.
struct Services {
    std::vector<std::string> Log;
};

// Implements all four phases, so a single instance shows where each phase falls relative to the
// other systems.
class Recorder final : public IInitSystem, public IRunSystem, public IDestroySystem, public IPostDestroySystem {
public:
    explicit Recorder(std::string name) : _name(std::move(name)) {}
    void Init(SystemGroup& systems) override
    {
        // The later phases dereference this pointer unchecked, so a group holding a Recorder needs
        // a Services holder and must run Init first.
        _services = systems.GetShared<Services>();
        _services->Log.push_back("init " + _name + (systems.GetWorld() != nullptr ? " world" : ""));
    }
    void Run(SystemGroup&) override { _services->Log.push_back("run " + _name); }
    void Destroy(SystemGroup&) override { _services->Log.push_back("destroy " + _name); }
    void PostDestroy(SystemGroup&) override { _services->Log.push_back("post " + _name); }

private:
    std::string _name;
    Services* _services = nullptr;
};

// Has no run or teardown phase, so it should leave exactly one line in the log however often the
// group runs.
class InitOnly final : public IInitSystem {
public:
    void Init(SystemGroup& systems) override { systems.GetShared<Services>()->Log.push_back("init only"); }
};

struct Marker {};

TEST(SystemGroupTest, RunsSystemsInTheirFixedOrderAndTearsDownInReverse)
{
    // Declared before the group so that it outlives it: the group and its recorders keep only
    // pointers to it.
    Services services;
    SystemGroup group(World::Create(), &services);
    group.Add<Recorder>("first");
    group.Add<InitOnly>();
    group.Add<Recorder>("second");
    group.Init();
    group.Run();
    // The list of systems is closed once Init has run.
    EXPECT_THROW(group.Add<InitOnly>(), std::logic_error);
    group.Destroy();

    // Init and Run follow the order of adding, Destroy and PostDestroy the reverse. Every Destroy
    // comes before the first PostDestroy, so "destroy first" precedes "post second".
    const std::vector<std::string> expected = {
        "init first world", "init only", "init second world", "run first",  "run second",
        "destroy second",   "destroy first", "post second",   "post first",
    };
    EXPECT_EQ(services.Log, expected);
    // Destroy empties the group, and a later Run is refused instead of passing as a run over no
    // systems.
    EXPECT_TRUE(group.GetAllSystems().empty());
    EXPECT_THROW(group.Run(), std::logic_error);
}

TEST(SystemGroupTest, SharedHolderIsCheckedByType)
{
    Services services;
    SystemGroup group(World::Create(), &services);
    EXPECT_EQ(group.GetShared<Services>(), &services);
    EXPECT_THROW(static_cast<void>(group.GetShared<int>()), std::logic_error);

    // A missing holder gives null, while a holder of another type throws, as with int above.
    SystemGroup bare(World::Create());
    EXPECT_EQ(bare.GetShared<Services>(), nullptr);
    EXPECT_THROW(bare.Run(), std::logic_error);
    // The constructor accepts a null world; the refusal comes only at Init.
    SystemGroup noWorld(nullptr);
    EXPECT_THROW(noWorld.Init(), NullReferenceException);
}

// A system that keeps its store from Init, as the fast systems do.
class CachedStore final : public IInitSystem, public IRunSystem {
public:
    void Init(SystemGroup& systems) override
    {
        _store = &systems.GetWorld()->GetStore<Marker>();
        _filter = &systems.GetWorld()->GetFilter<Include<Marker>>();
    }
    void Run(SystemGroup&) override
    {
        // Counted before the cached pointers are touched, so a count of zero proves that Run was
        // never entered.
        ++Runs;
        for (const int e : *_filter) {
            // Removing while walking the filter is allowed: membership changes wait until the walk
            // ends.
            _store->Remove(e);
        }
    }
    int Runs = 0;

private:
    ComponentStore<Marker>* _store = nullptr;
    Filter* _filter = nullptr;
};

TEST(SystemGroupTest, RunOnADestroyedWorldRaisesBeforeAnySystemRuns)
{
    auto world = World::Create();
    world->GetStore<Marker>().Add(world->NewEntity());
    SystemGroup group(world);
    auto& system = group.Add<CachedStore>();
    group.Init();
    // Destroyed after Init, when the system already holds pointers into this world, so the group
    // has to check before calling it.
    world->Destroy();
    EXPECT_THROW(group.Run(), WorldDestroyedException);
    EXPECT_EQ(system.Runs, 0);

    // A named world that went is refused the same way.
    auto other = World::Create();
    SystemGroup reaching(World::Create());
    reaching.AddWorld("other", other);
    reaching.Init();
    // The group's own world is still alive here, so the exception can only come from the named
    // one.
    other->Destroy();
    EXPECT_THROW(reaching.Run(), WorldDestroyedException);
}

TEST(SystemGroupTest, DeleteAllStepRemovesAMarkerFromEveryHolder)
{
    auto world = World::Create();
    SystemGroup group(world);
    group.Add<DeleteAllSystem<Marker>>();
    group.Init();
    // Marker is this entity's only component, so removing it deletes the entity; the other one
    // survives through its int.
    const int alone = world->NewEntity();
    world->GetStore<Marker>().Add(alone);
    const int withMore = world->NewEntity();
    world->GetStore<Marker>().Add(withMore);
    world->GetStore<int>().Add(withMore);

    group.Run();
    EXPECT_FALSE(world->IsEntityAlive(alone));
    EXPECT_TRUE(world->IsEntityAlive(withMore));
    EXPECT_EQ(world->GetStore<Marker>().Count(), 0);
}

// Fails on the runs it is told to, with the text it is given.
class Failing final : public IInitSystem, public IRunSystem {
public:
    void Init(SystemGroup& systems) override { _services = systems.GetShared<Services>(); }
    void Run(SystemGroup&) override
    {
        // Counted before the throw, so failed runs are included.
        ++Runs;
        // An empty message means a clean run.
        if (!Message.empty()) {
            throw std::runtime_error(Message);
        }
        _services->Log.push_back("failing ran clean");
    }
    std::string Message;
    int Runs = 0;

private:
    Services* _services = nullptr;
};

class Named final : public IRunSystem {
public:
    std::string Name() const override { return "CustomName"; }
    void Run(SystemGroup&) override {}
};

TEST(SystemGroupTest, AThrowingSystemIsLoggedOncePerMessageAndTheOthersRun)
{
    Engine::Core::LogCapture log;
    Services services;
    SystemGroup group(World::Create(), &services);
    group.Add<Recorder>("before");
    auto& failing = group.Add<Failing>();
    group.Add<Recorder>("after");
    group.Init();

    failing.Message = "no wave config";
    group.Run();
    group.Run();
    failing.Message = "no portal";
    group.Run();
    failing.Message.clear();
    group.Run();
    failing.Message = "no wave config";
    group.Run();

    EXPECT_EQ(failing.Runs, 5);
    EXPECT_EQ(std::count(services.Log.begin(), services.Log.end(), "run after"), 5);
    // Four of the five runs throw, but with only two distinct texts. The repeat in run two is not
    // logged, nor is the one in run five, so neither another message nor a clean run in between
    // makes the group forget a text.
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "'Failing'"));
    EXPECT_TRUE(log.Contains("no wave config"));
    EXPECT_TRUE(log.Contains("no portal"));
}

// Writes the observer's calls into the same log as the systems, to show what each call surrounds.
class LogObserver final : public IRunObserver {
public:
    explicit LogObserver(Services& services) : _services(services) {}
    void BeforeRun(std::size_t index) override { _services.Log.push_back("before " + std::to_string(index)); }
    void AfterRun(std::size_t index) override { _services.Log.push_back("after " + std::to_string(index)); }

private:
    Services& _services;
};

TEST(SystemGroupTest, AnObserverSurroundsEveryRunStepWithTheSystemsIndexAThrowingOneToo)
{
    Engine::Core::LogCapture log;
    Services services;
    LogObserver observer(services);
    SystemGroup group(World::Create(), &services);
    group.Add<Recorder>("first");
    group.Add<InitOnly>();
    group.Add<Failing>().Message = "broken";
    group.Add<Recorder>("last");
    group.Init();
    group.SetRunObserver(&observer);
    group.Run();
    group.SetRunObserver(nullptr);
    group.Run();

    // Indexes count all added systems: InitOnly holds 1 but has no run step, so the calls go from
    // 0 to 2. Failing throws before it can log, yet "after 2" still follows "before 2". The last
    // two lines come from the second run, with the observer taken off.
    const std::vector<std::string> expected = {
        "init first world", "init only", "init last world", "before 0", "run first", "after 0", "before 2",
        "after 2",          "before 3",  "run last",        "after 3",  "run first", "run last",
    };
    EXPECT_EQ(services.Log, expected);
}

TEST(SystemGroupTest, SystemsAreListedByNameWithoutNamespaces)
{
    SystemGroup group(World::Create());
    group.Add<Recorder>("x");
    group.Add<Named>();
    group.Add<DeleteAllSystem<Marker>>();
    const std::vector<std::string> expected = {"Recorder", "CustomName", "DeleteAllSystem<Marker>"};
    EXPECT_EQ(group.GetSystemNames(), expected);

    // Qualifiers go at every nesting level, while commas, spaces and brackets stay: in the fourth
    // case C::D becomes D and E::F<G::H> becomes F<H>.
    const std::pair<const char*, const char*> cases[] = {
        {"Orv::Battle::WaveSystem", "WaveSystem"},
        {"Orv::Battle::TowerAttackSystem<Orv::Combat::RadiusAttackTypeComponent>",
         "TowerAttackSystem<RadiusAttackTypeComponent>"},
        {"(anonymous namespace)::Local", "Local"},
        {"A::B<C::D, E::F<G::H> >", "B<D, F<H> >"},
        {"Plain", "Plain"},
    };
    for (const auto& [qualified, shortName] : cases) {
        EXPECT_EQ(SystemGroup::ShortTypeName(qualified), shortName) << qualified;
    }
}

TEST(SystemGroupTest, EachWorldHasItsOwnSeedableGenerator)
{
    auto a = World::Create();
    auto b = World::Create();
    a->GetResource<WorldRandom>().Seed(5);
    b->GetResource<WorldRandom>().Seed(5);
    const float first = a->GetResource<WorldRandom>().Fraction();
    EXPECT_EQ(first, b->GetResource<WorldRandom>().Fraction());
    // Draws from one world leave the other's sequence alone.
    a->GetResource<WorldRandom>().Fraction();
    // A fresh reference: after one discarded draw its next is the second for seed 5, as is b's,
    // although a has already drawn twice.
    auto c = World::Create();
    c->GetResource<WorldRandom>().Seed(5);
    c->GetResource<WorldRandom>().Fraction();
    EXPECT_EQ(b->GetResource<WorldRandom>().Fraction(), c->GetResource<WorldRandom>().Fraction());
}

} // namespace
} // namespace Engine::Ecs

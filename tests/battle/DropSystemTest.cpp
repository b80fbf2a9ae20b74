// Resource drops: a killed enemy's reward falls as piles where it died, the hero's magnet draws the piles'
// particles in, and what is collected reaches the economy as one change per resource and reason a frame;
// a completed wave widens the magnet for a while.
#include "battle/AttractAllDropComponent.h"
#include "battle/AttractAllDropEvent.h"
#include "battle/BattleTypes.h"
#include "battle/DropComponent.h"
#include "battle/DropSystem.h"
#include "battle/DropViewComponent.h"
#include "battle/EnemyComponent.h"
#include "battle/MagnetCurve.h"
#include "battle/OnEnemyDeathRewardSystem.h"
#include "battle/ParticleMagnetComponent.h"
#include "battle/RewardsComponent.h"
#include "core/config/ConfigJson.h"
#include "core/config/EffectsConfig.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/ResourcesConfig.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/ReasonComponent.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/services/PlayAudioRequest.h"
#include "core/services/SharedData.h"
#include "core/world/WaveCompleteEvent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/pools/ReleaseToPoolSystem.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/time/DelaySystem.h"
#include "engine/anim/ParticleForceField.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/async/MainThreadPump.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "hero/PlayerComponent.h"
#include "tests/combat/HeldTemplates.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Orv::Battle;
using Engine::Ecs::Include;
using Engine::Scene::GameObject;
using Orv::Ecs::EcsExtensions;

constexpr float FrameTime = 1.0f / 60.0f;

// The resource changes of each frame, read right after their unpacking: (resource, reason) -> diffs.
struct ChangeRecorder final : public Engine::Ecs::IRunSystem {
    using Frame = std::vector<std::pair<std::string, int>>;
    // Keeps a reference to the fixture's vector, so that vector must outlive the system; TearDown
    // drops the group first.
    explicit ChangeRecorder(std::vector<Frame>& out) : Out(out) {}
    void Run(Engine::Ecs::SystemGroup& systems) override
    {
        auto* world = systems.GetWorld();
        Frame frame;
        for (const auto e : world->GetFilter<Include<Orv::Core::ResourceChangeEvent>>()) {
            const auto& change = world->GetStore<Orv::Core::ResourceChangeEvent>().Get(e);
            const auto* reason = world->GetStore<Orv::Core::ReasonComponent>().TryGet(e);
            frame.emplace_back(change.ResourceId + "|" + (reason != nullptr ? reason->Value : "<none>"), change.Diff);
        }
        // An empty frame is pushed as well, so Changes gets one entry per group run and a key that
        // appears twice in an entry really came twice in one frame.
        Out.push_back(std::move(frame));
    }
    std::vector<Frame>& Out;
};

// An amount takes the divider of the pile entry it fits: 7 is within 10 and uses 1, while 20 and
// 23 are above 10 and use 5. The tests derive their particle counts from these two entries and
// their waiting times from the 0.3 second delay and the 2 second widening.
constexpr const char* DropsJson = R"({
  "_magnetRange": 3, "_magnetGravityCurve": {"Keys": [[0, 14], [3, 4]]},
  "_magnetAllRange": 60, "_magnetAllGravityCurve": {"Keys": [[0, 24], [60, 12]]},
  "_magnetAllDuration": 2, "_readyToCollectDelay": 0.3,
  "_resourcePiles": [{"MaxAmount": 10, "Divider": 1}, {"MaxAmount": 100, "Divider": 5}]})";

// Both resources share one view address, and Gems alone has a collect sound, so the count of
// "gem_collect" leaves out every collected Gold particle.
constexpr const char* ResourcesJson = R"({"ResourceDatas": [
  {"ResourceId": "Gold", "DropView": "Drops/Coin"},
  {"ResourceId": "Gems", "DropView": "Drops/Coin", "ResourceCollectAudioKey": "gem_collect"}]})";

// MaxParticles is 2 on purpose for the tests: bursts of 4 and 5 must still appear whole. The rate
// is 0 and the lifetime far exceeds the longest run here, so particles don't appear from steady
// emission or vanish by age, and a pile shrinks through collection.
constexpr const char* PileJson = R"({"name": "Coin", "components": [
  {"type": "ParticleSystem", "Duration": 0.1, "Looping": false, "PlayOnAwake": false,
   "StartLifetimeMin": 100000, "StartLifetimeMax": 100000, "StartSpeedMin": 1, "StartSpeedMax": 2, "Drag": 1.5,
   "MaxParticles": 2, "RateOverTime": 0, "ShapeRadius": 0.3, "TriggerEnabled": true},
  {"type": "DropView", "_particleSystem": "."}]})";

template <typename T>
std::shared_ptr<T> Read(const char* json)
{
    // The resolver throws for every address, so a test document has to be complete in itself; a
    // reference to another asset fails the test instead of giving a half-filled config.
    Orv::Core::ConfigJsonContext context([](const std::string& address) -> nlohmann::json {
        throw Orv::Core::ConfigError("no asset at " + address);
    });
    return context.ReadDocument<T>(nlohmann::json::parse(json), "Test/Doc");
}

// Runs the drop systems against real physics, particles and a pumped loader. A test places a hero,
// sends drops or events, advances frames, then reads the pile entities, the recorded changes and
// the pending sound requests.
class Drops : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        Engine::Physics::Physics::Reset();
        Engine::Core::Time::Reset();
        Engine::Anim::RegisterAnimationTypes();
        RegisterBattleTypes();
        Loads.Install();
        // Configs, templates and the shared pointers are filled in before Init, so systems find
        // them complete from their first call.
        Storage.resourceDropConfig = Read<Orv::Core::ResourceDropConfig>(DropsJson);
        Storage.ResourcesConfig = Read<Orv::Core::ResourcesConfig>(ResourcesJson);
        Templates.Add("Drops/Coin", PileJson);
        Shared.GlobalConfigStorage = &Storage;
        Shared.ResourceManager = &Templates;
        Group = std::make_unique<Engine::Ecs::SystemGroup>(W, &Shared);
        // The order matters. Unpacking comes first so that events sent earlier are visible to the
        // recorder and the systems after it; the clean-up comes last so that they have all run
        // before it. An event sent by a system during a run is therefore seen in the next one,
        // which is why the tests wait extra frames.
        Group->Add<Orv::Ecs::EventUnpackSystem>();
        Group->Add<ChangeRecorder>(Changes);
        Group->Add<OnEnemyDeathRewardSystem>();
        Group->Add<DropSystem>();
        Group->Add<Orv::Ecs::ReleaseToPoolSystem>();
        Group->Add<Orv::Ecs::DelaySystem>();
        Group->Add<Orv::Ecs::EventCleanUpSystem>();
        Group->Init();
    }
    void TearDown() override
    {
        // The group goes first, while the scene, the physics world and the loader its systems work
        // with still exist.
        Group->Destroy();
        Group.reset();
        Engine::Scene::SceneManager::Reset();
        Engine::Physics::Physics::Reset();
        Loads.Uninstall();
    }

    // The hero as its template makes it: a body collider on the root, the magnet's field at its centre.
    std::int32_t Hero(const glm::vec3& position, bool withMagnet = true)
    {
        auto& view = GameObject::Create("Hero");
        view.GetTransform().SetPosition(position);
        view.AddComponent<Engine::Physics::Rigidbody>();
        auto& body = view.AddComponent<Engine::Physics::CapsuleCollider>();
        body.Center = {0, 1, 0};
        body.Radius = 0.4f;
        auto& magnet = GameObject::Create("Magnet", &view.GetTransform());
        magnet.GetTransform().SetLocalPosition({0, 1, 0});
        // Field is set even when withMagnet is false: the force field then exists in the scene,
        // but the entity has no ParticleMagnetComponent pointing to it.
        Field = &magnet.AddComponent<Engine::Anim::ParticleForceField>();
        const auto hero = W->NewEntity();
        W->GetStore<Orv::Hero::PlayerComponent>().Add(hero);
        W->GetStore<Orv::Ecs::TransformComponent>().Add(hero).Transform.Reset(&view.GetTransform());
        if (withMagnet) {
            W->GetStore<ParticleMagnetComponent>().Add(hero).ForceField.Reset(Field);
        }
        HeroView = &view;
        return hero;
    }

    void Drop(std::vector<Orv::Core::ResourceAmount> rewards, const glm::vec3& at,
              Orv::Core::MetaExtensions::Reason reason = std::nullopt)
    {
        Orv::Core::MetaExtensions::SendResourceDropEvent(W.get(), rewards, at, reason);
    }

    // One frame as the game runs it: physics, the update group, the pump, then the particles.
    void Frame()
    {
        // Time moves first so that every later step works with the new frame's clock. Loads are
        // pumped after the group, so a view requested in this run is delivered after it, and
        // particles move last, under the field settings the systems have just written.
        Engine::Core::Time::Advance(FrameTime);
        Engine::Physics::Physics::Step(FrameTime);
        Group->Run();
        Loads.Pump();
        Engine::Anim::ParticleSystem::UpdateAll();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    // Returns a copy of the ids, so a caller may run frames or change the stores while walking
    // through them.
    std::vector<std::int32_t> Piles()
    {
        std::vector<std::int32_t> piles;
        for (const auto e : W->GetFilter<Include<DropComponent>>()) {
            piles.push_back(e);
        }
        return piles;
    }
    // Every change seen so far, summed by "resource|reason".
    std::map<std::string, int> Totals() const
    {
        std::map<std::string, int> totals;
        for (const auto& frame : Changes) {
            for (const auto& [key, diff] : frame) {
                totals[key] += diff;
            }
        }
        return totals;
    }
    // Counts the requests present in the world now. The totals the tests expect after many frames
    // rely on the requests staying there, as no system in this group takes them away.
    int Sounds(const std::string& key)
    {
        int count = 0;
        for (const auto e : W->GetFilter<Include<Orv::Core::PlayAudioRequest>>()) {
            count += W->GetStore<Orv::Core::PlayAudioRequest>().Get(e).ClipKey == key ? 1 : 0;
        }
        return count;
    }

    // Shared points to Storage and Templates, and the group points to Shared, so all of them are
    // declared before Group and outlive it.
    Engine::Async::MainThreadPump Loads;
    Orv::Core::GlobalConfigStorage Storage;
    Orv::Combat::Testing::HeldTemplates Templates;
    Orv::Core::SharedData Shared;
    std::shared_ptr<Engine::Ecs::World> W = Engine::Ecs::World::Create();
    std::unique_ptr<Engine::Ecs::SystemGroup> Group;
    std::vector<ChangeRecorder::Frame> Changes;
    Engine::Anim::ParticleForceField* Field = nullptr;
    GameObject* HeroView = nullptr;
};

TEST_F(Drops, AKilledEnemysRewardFallsAsPilesWhereItDied)
{
    // The hero stands about 23 units from the enemy, well outside the magnet's range of 3, so the
    // piles stay whole while they are examined.
    Hero({30, 0, 0});
    const auto enemy = W->NewEntity();
    auto& body = GameObject::Create("Grunt");
    body.GetTransform().SetPosition({7, 0, 3});
    W->GetStore<EnemyComponent>().Add(enemy);
    W->GetStore<Orv::Ecs::TransformComponent>().Add(enemy).Transform.Reset(&body.GetTransform());
    W->GetStore<RewardsComponent>().Add(enemy).Resources = {{"Gold", 23}, {"Gems", 4}, {"Gems", 0}};
    W->GetStore<Orv::Ecs::DeadComponent>().Add(enemy);
    EcsExtensions::SendEvent(W.get(), Orv::Ecs::OnDeathEvent{}, W->Pack(enemy));
    // The death is unpacked in the first frame and answered with a drop event; that event is
    // unpacked in the second. Tests that send the drop themselves need one frame less.
    Frames(3);

    const auto piles = Piles();
    ASSERT_EQ(piles.size(), 2u) << "an amount of 0 makes no pile";
    std::map<std::string, std::pair<int, int>> particles;  // resource -> (particles, divider)
    for (const auto pile : piles) {
        const auto& drop = W->GetStore<DropComponent>().Get(pile);
        const auto& reward = W->GetStore<RewardsComponent>().Get(pile).Resources;
        ASSERT_EQ(reward.size(), 1u);
        particles[reward.front().ResourceId] = {drop.CurrentPileNumber, drop.Divider};
        EXPECT_EQ(W->GetStore<Orv::Core::ReasonComponent>().Get(pile).Value, "enemies_drop");
        auto* view = W->GetStore<DropViewComponent>().Get(pile).View.Get();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetTransform().Position(), glm::vec3(7, 0, 3));
        EXPECT_EQ(view->ParticleSystem()->ParticleCount(), drop.CurrentPileNumber) << "the whole burst, over the "
                                                                                       "template's particle limit";
        EXPECT_FALSE(view->ParticleSystem()->ExternalForcesEnabled) << "out of the magnet's range, still resting";
    }
    // 23 Gold uses divider 5: four particles of 5 and one for the remaining 3 make 5 particles. 4
    // Gems uses divider 1, hence 4 particles.
    EXPECT_EQ(particles["Gold"], std::make_pair(5, 5));
    EXPECT_EQ(particles["Gems"], std::make_pair(4, 1));
    // Two piles fell but one sound is expected: it belongs to the drop as a whole, not to each
    // pile.
    EXPECT_EQ(Sounds("resource_drop"), 1);
}

TEST_F(Drops, EachParticleCarriesTheDividerAndTheLastOneTheRemainder)
{
    struct Case {
        int Amount;
        std::vector<int> Shares;
    };
    // 23 leaves a remainder of 3 for the last particle, 20 divides evenly and so ends on a full 5,
    // and 7 falls under the first pile entry with shares of 1.
    for (const Case& c : {Case{23, {5, 5, 5, 5, 3}}, Case{20, {5, 5, 5, 5}}, Case{7, {1, 1, 1, 1, 1, 1, 1}}}) {
        SCOPED_TRACE(c.Amount);
        // Each case needs a fresh world, so the fixture is taken down and set up by hand. W has to
        // be replaced between the two calls, because SetUp builds the group on it; the last case
        // is taken down by the test framework.
        TearDown();
        Changes.clear();
        W = Engine::Ecs::World::Create();
        SetUp();
        Hero({30, 0, 0});
        Drop({{"Gold", c.Amount}}, {0, 0, 0});
        Frames(2);
        const auto piles = Piles();
        ASSERT_EQ(piles.size(), 1u);
        auto* view = W->GetStore<DropViewComponent>().Get(piles.front()).View.Get();
        ASSERT_NE(view, nullptr);
        std::vector<int> shares;
        for (std::size_t i = 0; i < c.Shares.size(); ++i) {
            // Clearing before each call makes Totals report this one particle's share instead of
            // the running sum.
            Changes.clear();
            // Calls the view's collect callback directly, once per particle. The hero is 30 units
            // away, so the magnet doesn't collect any on its own and the order of the shares stays
            // exact.
            view->CollectAction();
            // The recorder runs before DropSystem, so a change sent in one frame can be recorded
            // in the next at the earliest.
            Frames(2);
            shares.push_back(Totals()["Gold|<none>"]);
        }
        EXPECT_EQ(shares, c.Shares);
        EXPECT_TRUE(Piles().empty()) << "the emptied pile is released";
        EXPECT_FALSE(view->GetGameObject().ActiveSelf()) << "its view is back in the pool";
    }
}

TEST_F(Drops, TheMagnetCollectsIntoOneChangePerResourceAndReasonAFrame)
{
    const auto hero = Hero({0, 0, 0});
    // Two Gold amounts with the same reason become two piles, yet they must merge into one sum of
    // 23 + 20 = 43.
    Drop({{"Gold", 23}, {"Gold", 20}}, {1.5f, 0, 0}, "enemies_drop");
    // The reason arrives as "chest": the part before the slash is dropped on the way to the
    // change.
    Drop({{"Gold", 3}}, {-1.5f, 0, 0}, "a/chest");
    Drop({{"Gems", 2}}, {0, 0, 1.5f});
    Frames(2);
    ASSERT_EQ(Piles().size(), 4u);
    // With the two frames before, this makes 12 frames or 0.2 seconds, still short of the 0.3
    // second collect delay, though every pile lies within the magnet's range.
    Frames(10);
    EXPECT_EQ(Sounds("gem_collect"), 0) << "resting for the collect delay";
    // Ten more seconds, enough for the delay to pass and for all the particles to reach the hero.
    Frames(600);

    EXPECT_TRUE(Piles().empty()) << "every pile was emptied and released";
    const std::map<std::string, int> expected{{"Gold|enemies_drop", 43}, {"Gold|chest", 3}, {"Gems|<none>", 2}};
    EXPECT_EQ(Totals(), expected);
    // The total alone would also be right if each particle sent its own change, so every frame is
    // checked for repeated keys.
    for (const auto& frame : Changes) {
        std::map<std::string, int> seen;
        for (const auto& [key, diff] : frame) {
            EXPECT_EQ(++seen[key], 1) << key << " changed twice in one frame";
        }
    }
    EXPECT_EQ(Sounds("gem_collect"), 2) << "one sound per collected particle";
    EXPECT_FALSE(W->GetStore<AttractAllDropComponent>().Has(hero));
    EXPECT_FLOAT_EQ(Field->EndRange, 3.0f) << "the hero's field takes the configured normal magnet";
}

TEST_F(Drops, WithoutALivingHeroDropsAreLostAndSumsWait)
{
    const auto hero = Hero({0, 0, 0});
    Drop({{"Gold", 2}}, {0.5f, 0, 0});
    Frames(2);
    const auto pile = Piles().front();
    auto* view = W->GetStore<DropViewComponent>().Get(pile).View.Get();
    W->GetStore<Orv::Ecs::DeadComponent>().Add(hero);
    // Collects one of the two particles, worth 1, while the hero is dead. The sum must be kept
    // rather than sent or thrown away.
    view->CollectAction();
    Drop({{"Gold", 9}}, {0.5f, 0, 0});
    Frames(3);
    // The one pile is the old one with its second particle; the 9 Gold dropped meanwhile made
    // none.
    EXPECT_EQ(Piles().size(), 1u) << "no pile without a living hero";
    EXPECT_TRUE(Totals().empty());
    W->GetStore<Orv::Ecs::DeadComponent>().Remove(hero);
    // Seven frames in all are about 0.12 seconds, below the collect delay, so the remaining
    // particle can't add to the expected 1.
    Frames(2);
    EXPECT_EQ(Totals()["Gold|<none>"], 1) << "the kept sum is sent once the hero lives";
}

TEST_F(Drops, ACompletedWaveWidensTheMagnetForItsDurationAndASecondWideningRestartsIt)
{
    const auto hero = Hero({0, 0, 0});
    Drop({{"Gold", 5}}, {20, 0, 0});
    // Half a second is past the 0.3 second collect delay, so the pile is still there because of
    // its distance of 20 and not because it is resting.
    Frames(30);
    ASSERT_EQ(Piles().size(), 1u) << "far beyond the normal magnet";

    EcsExtensions::SendEvent<Orv::Core::WaveCompleteEvent>(W.get());
    Frame();
    EXPECT_FALSE(W->GetStore<AttractAllDropComponent>().Has(hero)) << "the widening comes a frame later";
    Frame();
    ASSERT_TRUE(W->GetStore<AttractAllDropComponent>().Has(hero));
    EXPECT_FLOAT_EQ(Field->EndRange, 60.0f);
    // The field reads its curve over 0 to 1 of the range, so 0.5 stands for 30 of 60 units.
    // Halfway between the keys 24 and 12 that gives 18.
    const auto widened = ToForceFieldCurve(Storage.resourceDropConfig->MagnetAllGravityCurve(), 60.0f);
    EXPECT_FLOAT_EQ(Field->GravityCurve.Evaluate(0.5f), widened.Evaluate(0.5f));
    EXPECT_FLOAT_EQ(Field->GravityCurve.Evaluate(0.5f), 18.0f) << "the pull configured at 30 units";

    // A second widening a second later restarts the two seconds.
    Frames(60);
    EcsExtensions::SendEvent<AttractAllDropEvent>(W.get());
    // 90 frames bring the time since the first widening to about 2.5 seconds, beyond its 2, while
    // the second has run about 1.5. A magnet that is still wide proves the restart.
    Frames(90);
    EXPECT_TRUE(W->GetStore<AttractAllDropComponent>().Has(hero));
    EXPECT_FLOAT_EQ(Field->EndRange, 60.0f);
    // Now about 2.17 seconds have passed since the second event, so the widening has ended and the
    // normal range of 3 and pull of 14 at distance 0 must be back.
    Frames(40);
    EXPECT_FALSE(W->GetStore<AttractAllDropComponent>().Has(hero));
    EXPECT_FLOAT_EQ(Field->EndRange, 3.0f);
    EXPECT_FLOAT_EQ(Field->GravityCurve.Evaluate(0.0f), 14.0f);
    EXPECT_TRUE(Piles().empty()) << "the far pile came to the hero while the magnet was widened";
    EXPECT_EQ(Totals()["Gold|<none>"], 5);
}

TEST_F(Drops, AHeroWithoutAMagnetIsNotWidened)
{
    // The force field object exists but the hero lacks the magnet component, which is the case
    // that must be reported once and leave the hero without AttractAllDropComponent.
    const auto hero = Hero({0, 0, 0}, false);
    Engine::Core::LogCapture log;
    EcsExtensions::SendEvent<AttractAllDropEvent>(W.get());
    Frames(2);
    EXPECT_FALSE(W->GetStore<AttractAllDropComponent>().Has(hero));
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Player ParticleMagnet doesn't initialized!"));
}

// The curves are configured over world distance; the field reads them over distance / range.
TEST(MagnetCurve, TheFieldPullsAtEachDistanceWhatTheConfigurationSays)
{
    struct Case {
        std::vector<glm::vec2> Keys;
        float Range;
    };
    // The first two cases match the curves in DropsJson. The third has inner keys where the slope
    // changes, and the fourth starts after 0 and ends before its range, so the field must also
    // agree outside the keyed span.
    for (const Case& c : {Case{{{0, 14}, {3, 4}}, 3.0f}, Case{{{0, 24}, {60, 12}}, 60.0f},
                          Case{{{0, 10}, {1, 10}, {2, 2}, {4, 0}}, 4.0f}, Case{{{0.5f, 8}, {2, 1}}, 3.0f}}) {
        const Orv::Core::Curve configured{c.Keys};
        const auto field = ToForceFieldCurve(configured, c.Range);
        // With 37 steps the samples fall between the inner keys, so the slopes between keys are
        // compared and not just the key values.
        for (float d = 0.0f; d <= c.Range; d += c.Range / 37.0f) {
            EXPECT_NEAR(field.Evaluate(d / c.Range), configured.Evaluate(d), 1e-4f) << "range " << c.Range << " at " << d;
        }
    }
    EXPECT_TRUE(ToForceFieldCurve(Orv::Core::Curve{}, 3.0f).Keys().empty());
    // A range of 0 can't be divided by; the result is then the configured value at distance 0,
    // here 5, at any position.
    EXPECT_FLOAT_EQ(ToForceFieldCurve(Orv::Core::Curve{{{0, 5}, {1, 2}}}, 0.0f).Evaluate(0.5f), 5.0f);
}

} // namespace

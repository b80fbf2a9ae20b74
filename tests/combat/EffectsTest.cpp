/*
 * Checks particle effects from a single pool up to the entities that ask for them. A pool hands
 * out copies of a template and takes them back when their particles stop, which the tests bring
 * about with Simulate; a spawner makes pools once templates are loaded; a system turns request
 * entities into played effects. Loads stay open in a map shared by Loader and Finish, so a test
 * can act between request and pool. The helper tests stop one step earlier and read the requests
 * themselves.
 */
#include "combat/EffectSystem.h"
#include "combat/EffectsHelper.h"
#include "combat/EffectsHolderComponent.h"
#include "combat/EffectsSpawner.h"
#include "combat/HitEffectComponent.h"
#include "combat/ParticlesPool.h"
#include "combat/PrewarmEffectRequest.h"
#include "core/services/PlayAudioRequest.h"
#include "core/world/EffectRequest.h"
#include "core/world/WorldExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/combat/CombatFixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv::Combat;
using Engine::Anim::ParticleSystem;
using Engine::Async::TaskCompletionSource;
using Engine::Scene::GameObject;
using Orv::Core::EffectType;

// glm::quat takes w first, so this is the identity rotation.
const glm::quat NoRotation{1.0f, 0.0f, 0.0f, 0.0f};

class EffectsTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        Engine::Anim::RegisterAnimationTypes();
    }

    // A one-shot template: a single burst of particles living 0.3 s, so an instance stops after a few frames.
    std::shared_ptr<ParticleSystem> Template(const std::string& name)
    {
        auto& object = GameObject::Create(name);
        auto& system = object.AddComponent<ParticleSystem>();
        system.Looping = false;
        system.Duration = 0.1f;
        system.PlayOnAwake = false;
        system.RateOverTime = 0.0f;
        system.StartLifetimeMin = system.StartLifetimeMax = 0.3f;
        system.SetBursts({Engine::Anim::ParticleBurst{0.0f, 3, 1, 0.01f}});
        object.SetActive(false);
        // The scene owns the component, so the deleter does nothing; an ordinary one would free an
        // object the scene still holds.
        return std::shared_ptr<ParticleSystem>(&system, [](ParticleSystem*) {});
    }

    // Runs the particle simulation of the scene for `seconds`.
    static void Simulate(float seconds)
    {
        // UpdateAll takes no time step, so the clock is moved first. A run of 1 s is about twenty
        // steps, well past the particles' 0.3 s.
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            Engine::Core::Time::Advance(0.05);
            ParticleSystem::UpdateAll();
        }
    }

    // Loads that finish when the test says so.
    EffectsSpawner::TemplateLoader Loader()
    {
        // The first request for an address creates its pending source; a repeat before Finish gets
        // the task of the same source and raises the count, which is how a second load would show
        // up.
        return [this](const std::string& address) {
            ++requests[address];
            return loads[address].Task();
        };
    }
    void Finish(const std::string& address, const std::shared_ptr<ParticleSystem>& particleTemplate)
    {
        // The code waiting for the load continues inside TrySetResult and may ask for the next
        // address there; std::map keeps references to existing entries valid when another is
        // added. The erase gives a later request for this address a new pending source.
        ASSERT_TRUE(loads[address].TrySetResult(particleTemplate));
        loads.erase(address);
    }

    static Orv::Core::EffectsConfig Config(std::vector<Orv::Core::EffectData> effects, int defaultMax = 5)
    {
        Orv::Core::EffectsConfig config;
        config._defaultMaxAmount = defaultMax;
        config._effects = std::move(effects);
        return config;
    }

    std::map<std::string, TaskCompletionSource<std::shared_ptr<ParticleSystem>>> loads;
    std::map<std::string, int> requests;
};

TEST_F(EffectsTest, APoolPrewarmsHalfPlaysUpToItsMaximumAndDestroysTheSurplusThatComesBack)
{
    // Two are made ahead and three more on demand, which fills the maximum of 5. The overload
    // without a parent ignores the maximum, so six are out at once; when they come back, five are
    // kept and one is destroyed.
    ParticlesPool pool(Template("Spark"), 2, 5);
    EXPECT_EQ(pool.CountIdle(), 2);
    EXPECT_EQ(pool.CountOut(), 0);
    EXPECT_EQ(pool.PoolTransform()->GetGameObject().Name(), "ParticlesPool_Spark");

    std::vector<ParticleSystem*> playing;
    for (int i = 0; i < 5; ++i) {
        playing.push_back(pool.Spawn(nullptr, {float(i), 0, 0}, NoRotation));
        ASSERT_NE(playing.back(), nullptr) << i;
        EXPECT_TRUE(playing.back()->IsPlaying());
    }
    EXPECT_EQ(pool.CountOut(), 5);
    EXPECT_EQ(pool.Spawn(nullptr, {9, 0, 0}, NoRotation), nullptr) << "the sixth while five play is skipped";
    ParticleSystem* beyond = pool.Spawn({9, 0, 0}, NoRotation);
    ASSERT_NE(beyond, nullptr) << "the unlimited form still plays";

    Simulate(1.0f);
    EXPECT_EQ(pool.CountOut(), 0) << "every instance came back when it stopped";
    EXPECT_EQ(pool.CountIdle(), 5) << "the sixth was past the maximum kept";
    EXPECT_FALSE(playing[0]->GetGameObject().ActiveSelf());

    // The pool takes a count of 0 as given; the minimum of one instance checked for typed pools
    // comes from the spawner.
    ParticlesPool none(Template("Smoke"), 0, 3);
    EXPECT_EQ(none.CountIdle(), 0);
}

TEST_F(EffectsTest, AParentedEffectFollowsItsParentAndComesBackUnderThePool)
{
    ParticlesPool pool(Template("Spark"), 1, 2);
    auto& parent = GameObject::Create("Hero");
    ParticleSystem* effect = pool.Spawn(&parent.GetTransform(), {1, 2, 3}, NoRotation);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTransform().Position(), glm::vec3(1, 2, 3)) << "the world placement is kept";
    parent.GetTransform().SetPosition({10, 0, 0});
    EXPECT_EQ(effect->GetTransform().Position(), glm::vec3(11, 2, 3));
    // Once back under the pool, an idle instance no longer depends on the parent, whose
    // destruction would take its children along.
    Simulate(1.0f);
    EXPECT_EQ(effect->GetTransform().Parent(), pool.PoolTransform());
}

TEST_F(EffectsTest, DestroyedInstancesAreReplacedOrForgottenAndDeactivatingOneIsNoReturn)
{
    Engine::Core::LogCapture log;
    ParticlesPool pool(Template("Spark"), 2, 2);
    // Both idle instances destroyed behind the pool's back (with the scene part they sat in).
    const std::vector<Engine::Scene::Transform*> idle = pool.PoolTransform()->Children();
    // Walks a copy of the child list, since destroying a child changes the pool's own list. The
    // pool notices the loss at the next Spawn.
    for (auto* child : idle) {
        GameObject::DestroyImmediate(&child->GetGameObject());
    }
    ParticleSystem* fresh = pool.Spawn(nullptr, {0, 0, 0}, NoRotation);
    ASSERT_NE(fresh, nullptr) << "a destroyed idle instance is discarded and a new one plays";
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "OnTakeFromPool/system null for pool:Spark"));

    auto& parent = GameObject::Create("Doomed");
    // Brings the pool to its maximum of 2. Destroying the parent takes this instance with it, and
    // the pool has to lower its count, or the place would stay taken.
    ASSERT_NE(pool.Spawn(&parent.GetTransform(), {0, 0, 0}, NoRotation), nullptr);
    EXPECT_EQ(pool.CountOut(), 2);
    GameObject::DestroyImmediate(&parent);
    EXPECT_EQ(pool.CountOut(), 1) << "an instance destroyed while out no longer counts";

    // An instance comes back when the simulation stops it; a switched-off object is passed over,
    // so it goes on taking up one of the two places.
    fresh->GetGameObject().SetActive(false);
    Simulate(1.0f);
    EXPECT_EQ(pool.CountOut(), 1) << "a deactivated instance is not simulated and so not given back";
}

TEST_F(EffectsTest, TypedPoolsLoadInListOrderAndAddressPoolsStartOnTheirFirstRequest)
{
    // The constructor asks for the first entry at once and for the next when that one is done. An
    // entry's number is its maximum; half of it, but at least one, is made ahead: 4 gives 2, and 1
    // gives 0 raised to 1.
    EffectsSpawner spawner(Config({{EffectType::BasicHit, std::string("Effects/Hit"), 4},
                                   {EffectType::TowerUpgrade, std::string("Effects/Upgrade"), 1}}),
                           Loader());
    EXPECT_EQ(requests["Effects/Upgrade"], 0) << "one entry after another";
    Finish("Effects/Hit", Template("Hit"));
    ASSERT_NE(spawner.FindPool(EffectType::BasicHit), nullptr);
    EXPECT_EQ(spawner.FindPool(EffectType::BasicHit)->CountIdle(), 2);
    Finish("Effects/Upgrade", Template("Upgrade"));
    ASSERT_NE(spawner.FindPool(EffectType::TowerUpgrade), nullptr);
    EXPECT_EQ(spawner.FindPool(EffectType::TowerUpgrade)->CountIdle(), 1) << "max(1 / 2, 1)";

    spawner.SpawnEffect(EffectType::None, nullptr, {}, NoRotation);
    spawner.SpawnEffect(EffectType::TowerUpgrade, nullptr, {}, NoRotation);
    spawner.SpawnEffect(EffectType::TowerUpgrade, nullptr, {}, NoRotation);
    EXPECT_EQ(spawner.FindPool(EffectType::TowerUpgrade)->CountOut(), 1) << "a pool of one plays one at a time";

    // Both requests come before the template is there, so they start one load between them and are
    // lost, not queued.
    spawner.SpawnEffect("Effects/Blast", nullptr, {}, NoRotation);
    spawner.SpawnEffect("Effects/Blast", nullptr, {}, NoRotation);
    EXPECT_EQ(requests["Effects/Blast"], 1) << "one load for a burst of first requests";
    Finish("Effects/Blast", Template("Blast"));
    ASSERT_NE(spawner.FindPool("Effects/Blast"), nullptr);
    EXPECT_EQ(spawner.FindPool("Effects/Blast")->CountOut(), 0) << "the first requests played nothing";
    EXPECT_EQ(spawner.FindPool("Effects/Blast")->CountIdle(), 2) << "default maximum 5: two made at once";
    spawner.SpawnEffect("Effects/Blast", nullptr, {}, NoRotation);
    EXPECT_EQ(spawner.FindPool("Effects/Blast")->CountOut(), 1);

    // The maximum given here replaces the default: 9 / 2 = 4 made ahead. The later call with 2
    // asks for no second load.
    spawner.InitPool("Effects/Trail", 9);
    Finish("Effects/Trail", Template("Trail"));
    EXPECT_EQ(spawner.FindPool("Effects/Trail")->CountIdle(), 4);
    EXPECT_EQ(spawner.FindPool("Effects/Trail")->MaxAmount(), 9);
    spawner.InitPool("Effects/Trail", 2);
    EXPECT_EQ(requests["Effects/Trail"], 1) << "an address with a pool is left alone";
}

TEST_F(EffectsTest, ATypeListedTwiceEndsTheTypedLoadingThere)
{
    Engine::Core::LogCapture log;
    EffectsSpawner spawner(Config({{EffectType::BasicHit, std::string("Effects/Hit"), 2},
                                   {EffectType::BasicHit, std::string("Effects/Hit2"), 2},
                                   {EffectType::TowerRemove, std::string("Effects/Remove"), 2}}),
                           Loader());
    // An entry behind a repeated type is not even requested, so its type has no pool; the logged
    // error is the sign of it.
    Finish("Effects/Hit", Template("Hit"));
    Finish("Effects/Hit2", Template("Hit2"));
    EXPECT_EQ(requests["Effects/Remove"], 0);
    EXPECT_EQ(spawner.FindPool(EffectType::TowerRemove), nullptr);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "listed twice"));
}

TEST_F(EffectsTest, LoadsInFlightAreCancelledWithTheSpawner)
{
    auto spawner = std::make_unique<EffectsSpawner>(
        Config({{EffectType::BasicHit, std::string("Effects/Hit"), 2}}), Loader());
    spawner->SpawnEffect("Effects/Blast", nullptr, {}, NoRotation);
    spawner.reset();
    // Counted before the templates are made, so exactly two new root objects are expected. Finish
    // still succeeds on both sources: the spawner's end cancels what would follow a load, not the
    // source.
    const int objects = static_cast<int>(Engine::Scene::SceneManager::ActiveScene().GetRootGameObjects().size());
    Finish("Effects/Hit", Template("Hit"));
    Finish("Effects/Blast", Template("Blast"));
    EXPECT_EQ(static_cast<int>(Engine::Scene::SceneManager::ActiveScene().GetRootGameObjects().size()), objects + 2)
        << "only the two templates were made: no pool object, no instance";
}

TEST_F(EffectsTest, TheEffectSystemPlaysRequestsAndSkipsThoseBeyondAPoolsMaximum)
{
    auto owned = std::make_unique<EffectsSpawner>(Config({{EffectType::BasicHit, std::string("Effects/Hit"), 2}}),
                                                  Loader());
    // Taken before ownership moves into the system, so the pools can be inspected later; it must
    // not be used after _group.Destroy() below.
    EffectsSpawner& spawner = *owned;
    Finish("Effects/Hit", Template("Hit"));
    Build([&](Engine::Ecs::SystemGroup& group) { group.Add<EffectSystem>(std::move(owned)); });
    auto& parent = GameObject::Create("Hero");
    // Three requests meet a maximum of 2. The skipped one is consumed like the others, which
    // leaves just the delayed request in the count below.
    for (int i = 0; i < 3; ++i) {
        Orv::Core::WorldExtension::PlayParticleEffect(_world, EffectType::BasicHit, {0, 1, 0}, NoRotation,
                                                      &parent.GetTransform());
    }
    const auto waiting = _world->NewEntity();
    Add<Orv::Core::EffectRequest>(waiting).Type = EffectType::BasicHit;
    // No system added to this group counts the delay down, so the request is still waiting after
    // the frame.
    Add<Orv::Ecs::DelayComponent>(waiting).TimeLeft = 1.0f;
    Orv::Ecs::EcsExtensions::CreateEntityWith(_world, PrewarmEffectRequest{"Effects/Trail", 9});
    Frame();
    ParticlesPool* hits = spawner.FindPool(EffectType::BasicHit);
    EXPECT_EQ(hits->CountOut(), 2) << "the third request found the pool at its maximum and was skipped";
    // One instance was made ahead (2 / 2 = 1) and one on demand, and both now hang under the hero.
    EXPECT_EQ(hits->PoolTransform()->ChildCount(), 0u);
    EXPECT_EQ(parent.GetTransform().ChildCount(), 2u) << "played under the request's parent";
    EXPECT_EQ(Count<Orv::Core::EffectRequest>(), 1) << "the delayed request waits";
    EXPECT_EQ(Count<PrewarmEffectRequest>(), 0);
    EXPECT_EQ(requests["Effects/Trail"], 1);

    _group.Destroy();
    // Made before the count, so that a new root object could come only from Finish.
    auto trail = Template("Trail");
    const auto objects = Engine::Scene::SceneManager::ActiveScene().GetRootGameObjects().size();
    Finish("Effects/Trail", trail);
    EXPECT_EQ(Engine::Scene::SceneManager::ActiveScene().GetRootGameObjects().size(), objects)
        << "a load that ends after the world's systems are gone makes no pool";
}

} // namespace

namespace {

// Needs no Build or frame: the helper creates its request entities directly in the world, where
// Requests finds them at once.
class EffectsHelperTest : public Testing::CombatFixture {
protected:
    // Deletes the effect requests while copying them, so a second call returns just what was made
    // since. Audio requests are left in place and keep adding up.
    std::vector<Orv::Core::EffectRequest> Requests()
    {
        std::vector<Orv::Core::EffectRequest> found;
        for (const auto entity : _world->GetFilter<Engine::Ecs::Include<Orv::Core::EffectRequest>>()) {
            found.push_back(Get<Orv::Core::EffectRequest>(entity));
            _world->DeleteEntity(entity);
        }
        return found;
    }
};

TEST_F(EffectsHelperTest, HitEffectsUseTheAttackersOwnEffectOrTheDefaultAtTheTargetsAnchor)
{
    const auto target = Unit({0, 0, 5}, "Target");  // no anchors: the view's origin
    const auto plain = _world->NewEntity();
    const auto styled = _world->NewEntity();
    Add<HitEffectComponent>(styled) = HitEffectComponent{"Effects/Slash", "slash"};
    const auto silent = _world->NewEntity();
    // Empty strings are not the same as no component: plain has none and gets the default, while
    // silent gets a request of type None and no sound.
    Add<HitEffectComponent>(silent) = HitEffectComponent{"", ""};

    EffectsHelper::PlayHitEffect(_world, plain, target, EffectPositionType::Middle, EffectType::BasicHit);
    EffectsHelper::PlayHitEffect(_world, styled, target, EffectPositionType::Middle, EffectType::BasicHit);
    EffectsHelper::PlayHitEffect(_world, silent, target, EffectPositionType::Middle, EffectType::BasicHit);
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Type, EffectType::BasicHit);
    EXPECT_EQ(requests[0].Position, glm::vec3(0, 0, 5));
    EXPECT_EQ(requests[1].EffectPath, "Effects/Slash");
    EXPECT_TRUE(requests[2].EffectPath.empty());
    EXPECT_EQ(requests[2].Type, EffectType::None) << "an empty effect shows nothing, not the default";
    EXPECT_EQ(Count<Orv::Core::PlayAudioRequest>(), 1) << "only the set sound is asked for";

    // A projectile takes its shooter's effect but not its sound, and faces back against its flight.
    const auto projectile = _world->NewEntity();
    // The audio count stays at 1 to the end of the test because the component copied to the
    // projectile has an empty SoundId.
    EffectsHelper::TryCopyHitEffect(_world, styled, projectile);
    EXPECT_EQ(Get<HitEffectComponent>(projectile).Effect, "Effects/Slash");
    EXPECT_TRUE(Get<HitEffectComponent>(projectile).SoundId.empty());
    auto& flight = GameObject::Create("Flight").GetTransform();
    EffectsHelper::PlayHitEffect(_world, projectile, target, flight, false, true, EffectType::BasicHit);
    requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The flight object keeps its initial rotation and so points along +z; the effect's forward
    // axis comes out as -z, a half turn, within rounding.
    const glm::vec3 facing = requests[0].Rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(facing.z, -1.0f, 1e-5f);
    EXPECT_EQ(Count<Orv::Core::PlayAudioRequest>(), 1);
}

} // namespace

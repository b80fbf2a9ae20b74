/*
 * Steps particle systems by hand and checks what they report: burst counts, stop callbacks, seeded
 * repeatability, trigger collection, stopping with children, and drag. Tests build a one-shot
 * effect with MakeBurst, adjust its fields, then advance it with Simulate, or with UpdateAll where
 * the walk over several systems matters. Pile and Sweeper sit beside a system on the same object
 * and turn its callbacks into counters or a destroyed object that the test can look at. Scene and
 * physics state is static, so the fixture resets it before and after a test.
 */
#include "engine/anim/ParticleForceField.h"
#include "engine/anim/ParticleSystem.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace Engine::Anim;
using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

namespace {

// A resource pile: counts the particles that reach the trigger and takes them away.
class Pile : public Engine::Scene::Component, public IParticleTriggerHandler, public IParticleSystemStoppedHandler {
public:
    int Collected = 0;
    int Stops = 0;
    std::vector<Particle> Entered;
    // Entered receives copies, so marking them changes nothing in the system until
    // SetTriggerParticles writes them back. The negative lifetime is what makes the system drop a
    // particle; without it the particle would stay alive after being counted.
    void OnParticleTrigger() override
    {
        auto* system = GetComponent<ParticleSystem>();
        system->GetTriggerParticles(ParticleTriggerEventType::Enter, Entered);
        for (Particle& particle : Entered) {
            particle.RemainingLifetime = -1.0f;
            ++Collected;
        }
        system->SetTriggerParticles(ParticleTriggerEventType::Enter, Entered);
    }
    void OnParticleSystemStopped() override { ++Stops; }
};

// Takes another effect away at once when its own stops, in the middle of the frame's update.
class Sweeper : public Engine::Scene::Component, public IParticleSystemStoppedHandler {
public:
    GameObject* Victim = nullptr;
    // The exchange clears Victim before the destroy begins, so no dangling pointer is left behind
    // and the test can read null as the sign that the stop has happened.
    void OnParticleSystemStopped() override { GameObject::DestroyImmediate(std::exchange(Victim, nullptr)); }
};

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Reset();
        Engine::Physics::Physics::Reset();
    }
    void TearDown() override
    {
        SceneManager::Reset();
        Engine::Physics::Physics::Reset();
    }

    // Emission comes from the burst at time 0 alone, since the rate is zero and looping is off.
    // Equal minimum and maximum fix the lifetime at 0.5 s, half the duration, so the particles die
    // well before the system ends. The Callback action is needed for Pile and Sweeper to hear of
    // the stop.
    static ParticleSystem& MakeBurst(GameObject& object, int count)
    {
        auto& system = object.AddComponent<ParticleSystem>();
        system.Looping = false;
        system.Duration = 1.0f;
        system.RateOverTime = 0.0f;
        system.StartLifetimeMin = system.StartLifetimeMax = 0.5f;
        system.SetBursts({ParticleBurst{0.0f, count}});
        system.StopAction = ParticleStopAction::Callback;
        return system;
    }
};

} // namespace

TEST_F(ParticleSystemTest, BurstThenStopCallbackOnce)
{
    GameObject& object = GameObject::Create("Hit");
    auto& pile = object.AddComponent<Pile>();
    ParticleSystem& system = MakeBurst(object, 5);
    EXPECT_TRUE(system.IsPlaying());  // played on awake
    system.Simulate(0.1f);
    EXPECT_EQ(system.ParticleCount(), 5);
    // 0.6 s have now passed: beyond the 0.5 s lifetime, but short of the 1 s duration.
    system.Simulate(0.5f);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_TRUE(system.IsAlive());  // still within its duration
    EXPECT_EQ(pile.Stops, 0);
    // At 1.1 s the duration is over and no particle is left, so the stop callback is due.
    system.Simulate(0.5f);
    EXPECT_FALSE(system.IsAlive());
    EXPECT_EQ(pile.Stops, 1);
    system.Simulate(0.5f);
    EXPECT_EQ(pile.Stops, 1);

    // Played again with a burst set at run time.
    system.SetBursts({ParticleBurst{0.0f, 3}});
    system.Play();
    system.Simulate(0.02f);
    EXPECT_EQ(system.ParticleCount(), 3);
}

TEST_F(ParticleSystemTest, AnEffectDestroyedByAnotherInTheSameUpdateIsPassedOver)
{
    // The frame's update walks every playing system in the order they were enabled. The first one's stop
    // takes the second away before the walk reaches it; the third is still simulated.
    GameObject& first = GameObject::Create("First");
    auto& sweeper = first.AddComponent<Sweeper>();
    ParticleSystem& stopping = MakeBurst(first, 1);
    // With no duration and no lifetime this system finishes within the first updates, while the
    // ones behind it are still playing.
    stopping.Duration = 0.0f;
    stopping.StartLifetimeMin = stopping.StartLifetimeMax = 0.0f;
    GameObject& second = GameObject::Create("Second");
    MakeBurst(second, 4);
    GameObject& third = GameObject::Create("Third");
    ParticleSystem& last = MakeBurst(third, 4);
    sweeper.Victim = &second;

    // A cleared Victim ends the loop; the limit of three frames keeps a missing stop from hanging
    // the test.
    for (int frame = 0; frame < 3 && sweeper.Victim != nullptr; ++frame) {
        ParticleSystem::UpdateAll();
    }
    EXPECT_EQ(sweeper.Victim, nullptr);  // the second effect is gone
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    ParticleSystem::UpdateAll();
    EXPECT_EQ(last.ParticleCount(), 4);  // the walk went on past it, and goes on in later frames
}

TEST_F(ParticleSystemTest, SeededSystemsRepeatExactly)
{
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    ParticleSystem& first = MakeBurst(a, 8);
    ParticleSystem& second = MakeBurst(b, 8);
    // The seed has to be in place before the first Simulate, where the burst is emitted.
    first.Seed = second.Seed = 77;
    first.Simulate(0.1f);
    second.Simulate(0.1f);
    std::vector<Particle> pa;
    std::vector<Particle> pb;
    first.GetParticles(pa);
    second.GetParticles(pb);
    ASSERT_EQ(pa.size(), 8u);
    for (std::size_t i = 0; i < pa.size(); ++i) {
        EXPECT_EQ(pa[i].Position, pb[i].Position);
        EXPECT_EQ(pa[i].Velocity, pb[i].Velocity);
    }
    // Without this, eight identical particles would satisfy the comparisons above as well.
    EXPECT_NE(pa[0].Position, pa[1].Position);
}

TEST_F(ParticleSystemTest, MagnetPullsParticlesIntoTheTriggerAndTheCallbackTakesThem)
{
    GameObject& hero = GameObject::Create("Hero");
    hero.GetTransform().SetPosition({4, 0, 0});
    auto& body = hero.AddComponent<Engine::Physics::SphereCollider>();
    body.Radius = 0.5f;
    body.SetTrigger(true);
    auto& magnet = hero.AddComponent<ParticleForceField>();
    magnet.EndRange = 10.0f;
    magnet.SetGravity(AnimationCurve::Constant(0.0f, 1.0f, 30.0f));

    GameObject& drop = GameObject::Create("Drop");
    auto& pile = drop.AddComponent<Pile>();
    ParticleSystem& system = MakeBurst(drop, 4);
    // Twenty seconds outlast the whole test, at most 0.02 + 20 * 0.02 + 200 / 60, or about 3.75 s,
    // so no particle can die of age and be mistaken for a collected one.
    system.StartLifetimeMin = system.StartLifetimeMax = 20.0f;
    system.StartSpeedMin = system.StartSpeedMax = 0.0f;
    system.ShapeRadius = 0.2f;
    // The duration runs out during the resting steps, which leaves the stop callback waiting for
    // the last particle to be taken.
    system.Duration = 0.1f;
    system.TriggerEnabled = true;
    system.Simulate(0.02f);
    ASSERT_EQ(system.ParticleCount(), 4);

    // Resting: forces off, nothing moves.
    for (int i = 0; i < 20; ++i) {
        system.Simulate(0.02f);
    }
    EXPECT_EQ(pile.Collected, 0);
    system.SetTriggerCollider(0, &hero.GetTransform());
    EXPECT_EQ(system.GetTriggerCollider(0), &body);
    system.ExternalForcesEnabled = true;
    int frames = 0;
    while (pile.Collected < 4 && frames < 200) {
        system.Simulate(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(pile.Collected, 4);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_EQ(pile.Stops, 1);
    // The loop ended in the step that took the last particle, so Entered still holds that batch.
    EXPECT_FLOAT_EQ(pile.Entered.back().RemainingLifetime, -1.0f);
}

TEST_F(ParticleSystemTest, StopWithChildrenAndClear)
{
    GameObject& root = GameObject::Create("Effect");
    ParticleSystem& parent = MakeBurst(root, 3);
    GameObject& sparks = GameObject::Create("Sparks", &root.GetTransform());
    ParticleSystem& child = MakeBurst(sparks, 2);
    // A looping child would go on emitting by itself, so the checks below depend on the parent's
    // Stop reaching it.
    child.Looping = true;
    parent.Simulate(0.02f);
    child.Simulate(0.02f);
    EXPECT_TRUE(parent.IsAlive(true));
    parent.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(child.ParticleCount(), 0);
    EXPECT_FALSE(child.IsEmitting());
    parent.Simulate(0.02f);
    child.Simulate(0.02f);
    EXPECT_FALSE(parent.IsAlive(true));

    // Stop (emitting only) lets live particles finish.
    parent.Play();
    parent.Simulate(0.02f);
    parent.Stop();
    EXPECT_EQ(parent.ParticleCount(), 3);
    EXPECT_TRUE(parent.IsAlive(false));
    parent.Simulate(1.0f);
    EXPECT_FALSE(parent.IsAlive(false));
}

TEST_F(ParticleSystemTest, DragSettlesABurstWhereItLanded)
{
    GameObject& object = GameObject::Create("Pile");
    ParticleSystem& system = MakeBurst(object, 6);
    system.StartLifetimeMin = system.StartLifetimeMax = 100.0f;
    system.StartSpeedMin = system.StartSpeedMax = 2.0f;
    system.Drag = 2.0f;
    system.Simulate(0.02f);
    std::vector<Particle> first;
    // The reference speeds are taken after the first step, so the decay checked below covers just
    // the later steps, 50 * 0.02 = 1 s.
    system.GetParticles(first);
    for (int i = 0; i < 50; ++i) {
        system.Simulate(0.02f);
    }
    std::vector<Particle> later;
    system.GetParticles(later);
    // Particles are compared by index, which works because the 100 s lifetime lets none of them
    // die and shift the others.
    ASSERT_EQ(later.size(), first.size());
    for (std::size_t i = 0; i < later.size(); ++i) {
        // One second at a drag of 2 keeps e^-2 of the speed; the way flown stays under speed / drag (1), past
        // the launch sphere's radius (1).
        EXPECT_NEAR(glm::length(later[i].Velocity), glm::length(first[i].Velocity) * std::exp(-2.0f), 1e-3f);
        EXPECT_LT(glm::length(later[i].Position - object.GetTransform().Position()), 2.0f);
    }
}

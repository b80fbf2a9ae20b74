/*
 * Checks the effect components by setting them up in code, stepping them by hand and reading back
 * what they changed. Lines, feedback and timelines are tested one by one; the last test gathers
 * lines and particles into a render frame. Feedback and timelines follow the same path: configure,
 * Play, Advance in chosen steps, then look at the state and at callbacks recorded in local
 * vectors. The scene is reset around each test.
 */
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TimelinePlayer.h"
#include "engine/render/EffectDraws.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine::Anim;
using Engine::Core::MathUtil::Approximately;
using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

namespace {

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override { SceneManager::Reset(); }
    void TearDown() override
    {
        // HapticSink is static and outlives the test, while the lambda stored in it refers to a
        // local vector. Leaving it set would let a later pulse write to a vector that is gone.
        FeedbackPlayer::HapticSink = nullptr;
        SceneManager::Reset();
    }
};

} // namespace

TEST_F(EffectsTest, LineRendererPoints)
{
    GameObject& object = GameObject::Create("Beam");
    object.GetTransform().SetPosition({0, 1, 0});
    auto& line = object.AddComponent<LineRenderer>();
    line.SetPositionCount(2);
    line.SetPosition(0, {0, 0, 0});
    line.SetPosition(1, {0, 0, 5});
    EXPECT_EQ(line.GetPosition(1), glm::vec3(0, 0, 5));
    // The points now count as relative to the object: (0, 0, 5) moved by its position (0, 1, 0)
    // gives (0, 1, 5).
    line.UseWorldSpace = false;
    EXPECT_EQ(line.WorldPositions()[1], glm::vec3(0, 1, 5));
    Engine::Core::LogCapture log;
    // With two positions, index 2 is one past the end. The write is refused with a logged error
    // and does not grow the line.
    line.SetPosition(2, {1, 1, 1});
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 1u);
    line.SetPositionCount(0);
    EXPECT_EQ(line.PositionCount(), 0);
}

TEST_F(EffectsTest, FeedbackShakesFlashesPulsesAndPutsThingsBack)
{
    std::vector<float> pulses;
    FeedbackPlayer::HapticSink = [&](float intensity, float) { pulses.push_back(intensity); };
    GameObject& object = GameObject::Create("Hit");
    object.GetTransform().SetLocalPosition({1, 2, 3});
    auto& player = object.AddComponent<FeedbackPlayer>();
    player.Items = FeedbackPlayer::ParseItems(R"({"Items": [
        {"Kind": "Shake", "Duration": 0.5, "Amplitude": 0.2, "Frequency": 10},
        {"Kind": "Flash", "Duration": 0.2, "Colour": [1, 0, 0, 1]},
        {"Kind": "Haptic", "Delay": 0.1, "Intensity": 0.5}]})", "Hit.feedback");
    // Items run side by side, so the total is the latest end, 0.5 from the shake, and not the sum
    // of the durations.
    EXPECT_FLOAT_EQ(player.TotalDuration(), 0.5f);
    player.Play();
    // At 0.05 s the shake has moved the object, the flash has faded to 1 - 0.05 / 0.2 = 0.75, and
    // the haptic is still waiting for its delay of 0.1.
    player.Advance(0.05f);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FALSE(Approximately(object.GetTransform().LocalPosition(), {1, 2, 3}, 1e-4f));
    EXPECT_NEAR(player.FlashColour().a, 0.75f, 1e-5f);
    EXPECT_TRUE(pulses.empty());
    player.Advance(0.1f);
    EXPECT_EQ(pulses, std::vector<float>{0.5f});
    // Stopped at 0.15 s, in the middle of the shake, so the offset has to be taken back and the
    // flash cleared at once.
    player.Stop();
    EXPECT_TRUE(Approximately(object.GetTransform().LocalPosition(), {1, 2, 3}, 1e-5f));
    EXPECT_FLOAT_EQ(player.FlashColour().a, 0.0f);

    player.Play();
    // 40 steps of 0.02 s make 0.8 s, well past the 0.5 s total, so this run ends by itself and
    // must restore the position without Stop. It adds a second pulse.
    for (int i = 0; i < 40; ++i) {
        player.Advance(0.02f);
    }
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(Approximately(object.GetTransform().LocalPosition(), {1, 2, 3}, 1e-5f));
    EXPECT_EQ(pulses.size(), 2u);
    EXPECT_THROW(FeedbackPlayer::ParseItems(R"({"Items": [{"Kind": "Boom"}]})", "x"), std::runtime_error);
}

TEST_F(EffectsTest, TimelinePlaysForItsDuration)
{
    GameObject& director = GameObject::Create("Director");
    GameObject& banner = GameObject::Create("Banner");
    // Starts hidden, so that becoming active can be put down to the timeline's window from 0.5 to
    // 1.5.
    banner.SetActive(false);
    auto& timeline = director.AddComponent<TimelinePlayer>();
    timeline.Duration = 2.0f;
    timeline.Activations.push_back({&banner, 0.5f, 1.5f});
    std::vector<std::string> log;
    timeline.Signals.push_back({0.0f, [&] { log.push_back("start"); }});
    timeline.Signals.push_back({1.0f, [&] { log.push_back("middle"); }});
    timeline.Stopped = [&] { log.push_back("stopped"); };

    timeline.Play();
    EXPECT_EQ(timeline.State(), TimelineState::Playing);
    timeline.Advance(0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_FALSE(banner.ActiveSelf());
    timeline.Advance(0.5f);
    EXPECT_TRUE(banner.ActiveSelf());
    timeline.Pause();
    // Time passed while paused is dropped, not caught up later: the clock stays at 0.25 + 0.5 =
    // 0.75.
    timeline.Advance(5.0f);
    EXPECT_FLOAT_EQ(timeline.Time(), 0.75f);
    timeline.Resume();
    // Reaches 1.25 and crosses the signal at 1.0. "start" must not be sent again after the pause.
    timeline.Advance(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "middle"}));
    // Runs to 2.25, past both the window's end and the duration, so the banner is hidden and
    // Stopped is called.
    timeline.Advance(1.0f);
    EXPECT_EQ(timeline.State(), TimelineState::Stopped);
    EXPECT_FALSE(banner.ActiveSelf());
    EXPECT_EQ(log.back(), "stopped");

    timeline.Wrap = TimelineWrap::Hold;
    timeline.Play();
    // Hold clamps the overshoot to the duration and leaves the timeline paused at 2.0 instead of
    // stopped.
    timeline.Advance(3.0f);
    EXPECT_EQ(timeline.State(), TimelineState::Paused);
    EXPECT_FLOAT_EQ(timeline.Time(), 2.0f);
}

TEST_F(EffectsTest, EffectDrawsAddLinesAndParticles)
{
    GameObject& beam = GameObject::Create("Beam");
    beam.SetLayer(9);
    auto& line = beam.AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {0, 0, 4}});
    GameObject& idle = GameObject::Create("Idle");
    // A single point makes no segment, so this renderer must add neither a line nor a point to the
    // frame.
    idle.AddComponent<LineRenderer>().SetPositionCount(1);
    GameObject& sparks = GameObject::Create("Sparks");
    auto& system = sparks.AddComponent<ParticleSystem>();
    // With no steady emission, the burst of 3 at time 0 is the sole source of particles and the
    // count is exact.
    system.RateOverTime = 0.0f;
    system.SetBursts({{0.0f, 3}});
    // The burst needs a simulation step before there are particles to collect.
    system.Simulate(0.01f);

    Engine::Render::RenderFrame frame;
    CollectEffectDraws(frame);
    ASSERT_EQ(frame.Lines.size(), 1u);
    EXPECT_EQ(frame.Lines[0].Layer, 9);
    EXPECT_EQ(frame.LinePoints.size(), 2u);
    EXPECT_EQ(frame.Particles.size(), 3u);
}

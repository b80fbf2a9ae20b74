/*
 * Drives tweens by hand with chosen time steps and compares the values they write with results
 * worked out from the easing curves. A TweenManager makes tweens from a getter, a setter, an end
 * value and a duration; each Update passes a scaled and an unscaled step, moves the active tweens
 * and drops the finished ones. Sequences, jumps, loops, delayed calls and the transform and UI
 * helpers all run through that same update. The replay tests cover reusing a stopped tweener,
 * which must leave no trace of its earlier use. Tests that create game objects reset the shared
 * scene at both ends.
 */
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"

#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Engine::Tween;

namespace {

// A value to tween. The closures capture this, so a box must stay in place and outlive every
// update that can still reach it.
struct FloatBox {
    float Value = 0.0f;
    std::function<float()> Get() { return [this] { return Value; }; }
    std::function<void(const float&)> Set() { return [this](const float& v) { Value = v; }; }
};

} // namespace

TEST(EaseTest, ValuesAtChosenTimes)
{
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Values follow from the curves: OutQuad at 0.5 is 1 - 0.5 x 0.5 = 0.75, and InOutQuad at 0.25
    // is 2 x 0.25 x 0.25 = 0.125. InBack goes below 0 and OutBack above 1, so results must not be
    // clamped to that range.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 0.29289322f},   {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},   {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << ToString(c.ease);
    }
    // Walks the enum by number up to InOutBounce; an ease added after that one would not be
    // covered here.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(Evaluate(ease, 0.0f), 0.0f) << ToString(ease);
        EXPECT_FLOAT_EQ(Evaluate(ease, 1.0f), 1.0f) << ToString(ease);
        EXPECT_EQ(ParseEase(ToString(ease)), ease);
    }
    // Parsing ignores case, but a name that matches no ease gives nullopt rather than a default.
    EXPECT_EQ(ParseEase("outback"), Ease::OutBack);
    EXPECT_EQ(ParseEase("OutBackk"), std::nullopt);
}

TEST(TweenTest, FollowsItsEaseFromTheValueAtItsStart)
{
    TweenManager tweens;
    FloatBox box{2.0f};
    auto tween = tweens.To(box.Get(), box.Set(), 10.0f, 2.0f);
    tween->SetEase(Ease::OutQuad).SetDelay(0.5f);
    int updates = 0;
    int completions = 0;
    tween->OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });

    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(box.Value, 2.0f);
    box.Value = 6.0f;  // read when the delay is over, not when the tween was made
    tweens.Update(0.5f, 0.5f);  // 0.25 s past the delay
    // 0.75 s in all, less the 0.5 s delay, is 0.25 s of 2 s, so progress is 0.125. The distance is
    // 10 - 6 = 4, counted from the value read at the start.
    EXPECT_NEAR(box.Value, 6.0f + 4.0f * Evaluate(Ease::OutQuad, 0.125f), 1e-5f);
    tweens.Update(0.75f, 0.75f);
    // Now 1 s of 2 s: OutQuad at 0.5 is 0.75, which gives 9.
    EXPECT_NEAR(box.Value, 6.0f + 4.0f * 0.75f, 1e-5f);
    tweens.Update(5.0f, 5.0f);
    EXPECT_FLOAT_EQ(box.Value, 10.0f);
    EXPECT_EQ(completions, 1);
    // Four updates ran, but the first fell wholly inside the delay and does not count.
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenTest, KillLeavesTheValueOrCompletesIt)
{
    TweenManager tweens;
    FloatBox a;
    FloatBox b;
    int completed = 0;
    int killed = 0;
    auto ta = tweens.To(a.Get(), a.Set(), 1.0f, 1.0f);
    ta->SetEase(Ease::Linear).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    auto tb = tweens.To(b.Get(), b.Set(), 1.0f, 1.0f);
    tb->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    tweens.Update(0.4f, 0.4f);
    ta->Kill();
    // Kill(true) first jumps to the end value and runs OnComplete, while the plain Kill above
    // leaves its value at 0.4 and runs only OnKill. Hence one completion, from tb, and one kill,
    // from ta.
    tb->Kill(true);
    EXPECT_FLOAT_EQ(a.Value, 0.4f);
    EXPECT_FLOAT_EQ(b.Value, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    tweens.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(a.Value, 0.4f);
    ta->Kill(true);  // a dead tween stays dead
    EXPECT_FLOAT_EQ(a.Value, 0.4f);
    EXPECT_EQ(killed, 1);
}

TEST(TweenTest, ScaledAndUnscaledTime)
{
    TweenManager tweens;
    FloatBox scaled;
    FloatBox unscaled;
    tweens.To(scaled.Get(), scaled.Set(), 1.0f, 1.0f)->SetEase(Ease::Linear);
    tweens.To(unscaled.Get(), unscaled.Set(), 1.0f, 1.0f)->SetEase(Ease::Linear).SetUpdate(true);
    // The first argument is scaled time and the second unscaled; SetUpdate(true) makes a tween
    // follow the second.
    tweens.Update(0.0f, 0.5f);  // the game is paused
    EXPECT_FLOAT_EQ(scaled.Value, 0.0f);
    EXPECT_FLOAT_EQ(unscaled.Value, 0.5f);
}

TEST(TweenTest, KillAllOnTargetAndDeadLinks)
{
    TweenManager tweens;
    FloatBox a;
    FloatBox b;
    FloatBox c;
    int target = 0;
    bool alive = true;
    // The target serves only as an identity for finding tweens, so the address of any object will
    // do.
    tweens.To(a.Get(), a.Set(), 1.0f, 1.0f)->SetTarget(&target);
    tweens.To(b.Get(), b.Set(), 1.0f, 1.0f)->SetTarget(&target);
    tweens.To(c.Get(), c.Set(), 1.0f, 1.0f)->SetLink([&] { return alive; });
    EXPECT_TRUE(tweens.IsTweening(&target));
    EXPECT_EQ(tweens.KillAll(&target), 2);
    EXPECT_FALSE(tweens.IsTweening(&target));
    tweens.Update(0.5f, 0.5f);
    const float reached = c.Value;
    EXPECT_GT(reached, 0.0f);
    // The link is asked during the update, before anything is written, so c keeps the value it had
    // reached.
    alive = false;
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(c.Value, reached);
    EXPECT_FLOAT_EQ(a.Value, 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenTest, SequenceWithIntervalsJoinsAndCallbacks)
{
    TweenManager tweens;
    FloatBox a;
    FloatBox b;
    FloatBox c;
    std::vector<std::string> log;
    auto sequence = tweens.CreateSequence();
    auto ta = tweens.To(a.Get(), a.Set(), 1.0f, 1.0f);
    ta->SetEase(Ease::Linear);
    auto tb = tweens.To(b.Get(), b.Set(), 1.0f, 1.0f);
    tb->SetEase(Ease::Linear);
    auto tc = tweens.To(c.Get(), c.Set(), 1.0f, 0.5f);
    tc->SetEase(Ease::Linear);
    // Timeline: ta from 0 to 1, a pause to 1.5, the callback at 1.5, then tb from 1.5 to 2.5. Join
    // starts tc together with tb, so it runs from 1.5 to 2 and does not lengthen the whole.
    sequence->Append(ta).AppendInterval(0.5f).AppendCallback([&] { log.push_back("middle"); }).Append(tb).Join(tc);
    sequence->OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(sequence->Duration(), 2.5f);
    // The sequence takes over its tweens, so the manager counts it alone; otherwise they would be
    // advanced twice.
    EXPECT_EQ(tweens.ActiveCount(), 1u);

    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(a.Value, 0.5f);
    tweens.Update(1.0f, 1.0f);  // t = 1.5: the interval is over
    EXPECT_FLOAT_EQ(a.Value, 1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"middle"});
    // At exactly 1.5 the callback has fired, but tb has only just reached its start.
    EXPECT_FLOAT_EQ(b.Value, 0.0f);
    // At t = 1.75, tb is 0.25 s into 1 s and tc is 0.25 s into 0.5 s.
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(b.Value, 0.25f);
    EXPECT_FLOAT_EQ(c.Value, 0.5f);
    // Overshoots the end at 2.5: both tweens stop at their end values, and the callback in the
    // middle does not fire again.
    tweens.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(b.Value, 1.0f);
    EXPECT_FLOAT_EQ(c.Value, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"middle", "done"}));
    EXPECT_FALSE(sequence->IsActive());
}

TEST(TweenTest, JumpAndYoyoLoops)
{
    TweenManager tweens;
    glm::vec3 position{0.0f};
    // Two jumps of height 2 share the 1 s, so each takes 0.5 s and peaks 0.25 s after its
    // take-off, while x moves evenly to 4.
    auto jump = tweens.Jump([&] { return position; }, [&](const glm::vec3& p) { position = p; }, {4, 0, 0}, 2.0f, 2, 1.0f);
    jump->SetEase(Ease::Linear);
    tweens.Update(0.25f, 0.25f);
    EXPECT_NEAR(position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(position.y, 2.0f, 1e-5f);  // top of the first jump
    tweens.Update(0.25f, 0.25f);
    EXPECT_NEAR(position.y, 0.0f, 1e-5f);  // landed between the jumps
    tweens.Update(1.0f, 1.0f);
    EXPECT_NEAR(position.x, 4.0f, 1e-5f);
    EXPECT_NEAR(position.y, 0.0f, 1e-5f);

    FloatBox box;
    auto yoyo = tweens.To(box.Get(), box.Set(), 1.0f, 1.0f);
    yoyo->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    // The first loop ends at 1 s; 0.5 s into the second, the value is half way back from 1.
    tweens.Update(1.5f, 1.5f);
    EXPECT_NEAR(box.Value, 0.5f, 1e-5f);
    tweens.Update(1.0f, 1.0f);
    // An even number of yoyo loops ends on the start value, not on the end value.
    EXPECT_NEAR(box.Value, 0.0f, 1e-5f);
    EXPECT_FALSE(yoyo->IsActive());
}

TEST(TweenTest, RunsInTheTweensPhaseAndDelayedCallsFire)
{
    // The headless backend gives each Step a fixed 0.25 s, so the 0.5 s call below is due on the
    // second step.
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>(0.25));
    TweenManager& tweens = app.Tweens();
    FloatBox box;
    tweens.To(box.Get(), box.Set(), 1.0f, 1.0f)->SetEase(Ease::Linear);
    int calls = 0;
    tweens.DelayedCall(0.5f, [&] { ++calls; });
    app.Step();
    EXPECT_FLOAT_EQ(box.Value, 0.25f);
    EXPECT_EQ(calls, 0);
    app.Step();
    EXPECT_EQ(calls, 1);
    // Tweens made inside a callback wait for the next frame.
    tweens.DelayedCall(0.0f, [&] { tweens.DelayedCall(0.0f, [&] { ++calls; }); });
    app.Step();
    EXPECT_EQ(calls, 1);
    app.Step();
    EXPECT_EQ(calls, 2);
}

TEST(TransformTweenTest, MovesAndDiesWithItsObject)
{
    Engine::Scene::SceneManager::Reset();
    TweenManager tweens;
    auto& object = Engine::Scene::GameObject::Create("Enemy");
    auto& transform = object.GetTransform();
    // Move is given no manager; the tween it makes is played by the one created above. The
    // transform's address becomes the target, which is how KillTweens finds it below.
    Move(transform, {10, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    tweens.Update(0.5f, 0.5f);
    EXPECT_NEAR(transform.Position().x, 5.0f, 1e-5f);
    EXPECT_EQ(KillTweens(&transform), 1);
    tweens.Update(0.25f, 0.25f);
    EXPECT_NEAR(transform.Position().x, 5.0f, 1e-5f);

    Jump(transform, {5, 0, 4}, 1.0f, 1, 1.0f);
    Engine::Scene::GameObject::Destroy(object);
    // The end-of-frame pass carries out the destruction, so it has to run before the update that
    // checks the dead link.
    Engine::Scene::SceneManager::RunEndOfFrame();
    tweens.Update(0.5f, 0.5f);  // the object is gone: the tween dies instead of writing to it
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    Engine::Scene::SceneManager::Reset();
}

TEST(UiTweenTest, FadesGroupsAndFillsImages)
{
    Engine::Scene::SceneManager::Reset();
    TweenManager tweens;
    auto& panel = Engine::Scene::GameObject::Create("Panel");
    auto& group = panel.AddComponent<Engine::Ui::CanvasGroup>();
    auto& bar = panel.AddComponent<Engine::Ui::Image>();
    Fade(group, 0.0f, 1.0f)->SetEase(Ease::Linear);
    Fill(bar, 0.0f, 2.0f)->SetEase(Ease::Linear);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(group.Alpha, 0.5f);
    // The fill goes from 1 to 0 over 2 s, so 0.5 s takes off a quarter.
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.75f);
    // Each component is its own target: stopping the bar's tween leaves the group on the same
    // object fading.
    EXPECT_EQ(tweens.KillAll(&bar), 1);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(group.Alpha, 0.0f);
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.75f);
    Engine::Scene::SceneManager::Reset();
}

// A replayed tweener must play exactly as one just made: the old use's settings, start value and
// callbacks gone, whether it finished long ago (swept out of the manager's list) or was killed a moment
// ago (still in it).
TEST(TweenReplayTest, PlaysAsANewTweenWould)
{
    for (const bool sweptFirst : {true, false}) {
        SCOPED_TRACE(sweptFirst ? "finished and swept" : "killed and still listed");
        TweenManager tweens;
        FloatBox replayed;
        FloatBox fresh;
        int oldCallbacks = 0;
        auto tween = tweens.To(replayed.Get(), replayed.Set(), 10.0f, 1.0f);
        // Sets as many options as it can, so that a setting surviving the replay makes the two
        // boxes drift apart.
        tween->From(4.0f).SetDelay(0.5f).SetLoops(3, LoopType::Yoyo).SetUpdate(true).SetEase(Ease::InCubic);
        tween->OnComplete([&] { ++oldCallbacks; }).OnKill([&] { ++oldCallbacks; }).OnUpdate([&] { ++oldCallbacks; });
        if (sweptFirst) {
            tween->Complete();
            tweens.Update(0.1f, 0.1f);
        } else {
            // 0.2 s past the delay, so the tween has started and called back before it is killed.
            // No update follows, which keeps it in the list.
            tweens.Update(0.7f, 0.7f);
            tween->Kill();
        }
        // Completing or killing may itself run old callbacks; only calls made after this point
        // would be wrong.
        const int callbacksSoFar = oldCallbacks;
        replayed.Value = fresh.Value = 2.0f;

        ASSERT_TRUE(tweens.Replay(*tween, -6.0f, 2.0f));
        auto reference = tweens.To(fresh.Get(), fresh.Set(), -6.0f, 2.0f);
        EXPECT_TRUE(tween->IsActive());
        EXPECT_EQ(tween->GetEase(), tweens.DefaultEase);
        // The replayed tween must be listed once, even when its old entry was still there; twice
        // would play it at double speed.
        EXPECT_EQ(tweens.ActiveCount(), 2u);
        // The steps add up to 2.5 s against a duration of 2 s, so the last one finishes both
        // tweens.
        for (const float step : {0.25f, 0.5f, 0.75f, 1.0f}) {
            tweens.Update(step, 0.0f);  // scaled time only: the replay is no longer unscaled
            EXPECT_FLOAT_EQ(replayed.Value, fresh.Value) << "after " << step;
        }
        EXPECT_FLOAT_EQ(replayed.Value, -6.0f);
        EXPECT_TRUE(tween->IsComplete());
        EXPECT_EQ(oldCallbacks, callbacksSoFar);
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

TEST(TweenReplayTest, RefusedWhilePlayingInASequenceOrUnderAnotherManager)
{
    FloatBox box;
    // Held by pointer so that it can be destroyed in the middle of the test.
    auto other = std::make_unique<TweenManager>();
    TweenManager tweens;
    auto playing = tweens.To(box.Get(), box.Set(), 1.0f, 1.0f);
    EXPECT_FALSE(tweens.Replay(*playing, 5.0f, 1.0f));
    // A refused replay must leave the tween as it was, with its old end value.
    EXPECT_FLOAT_EQ(playing->EndValue(), 1.0f);

    auto sequenced = tweens.To(box.Get(), box.Set(), 1.0f, 1.0f);
    tweens.CreateSequence()->Append(sequenced);
    sequenced->Kill();
    // Killing a tween does not release it from its sequence, so it is still refused.
    EXPECT_FALSE(tweens.Replay(*sequenced, 5.0f, 1.0f));

    auto elsewhere = other->To(box.Get(), box.Set(), 1.0f, 1.0f);
    elsewhere->Kill();
    EXPECT_FALSE(tweens.Replay(*elsewhere, 5.0f, 1.0f));
    other.reset();  // its manager gone, the tween is free to play under this one
    EXPECT_TRUE(tweens.Replay(*elsewhere, 5.0f, 1.0f));
    EXPECT_TRUE(tweens.IsTweening(nullptr));
}

// A tween made by a callback during the manager's update first moves in the next update; one replayed
// then must wait as well, even though it is still in the list being run.
TEST(TweenReplayTest, ReplayedDuringAnUpdateWaitsForTheNext)
{
    TweenManager tweens;
    FloatBox box;
    std::shared_ptr<Tweener<float>> late;
    // Captures late by reference because it is still null here; it is assigned before the update
    // that runs the call. Making the call first puts it ahead of late in the list, so the replay
    // happens before the manager reaches that entry.
    tweens.DelayedCall(0.1f, [&] { ASSERT_TRUE(tweens.Replay(*late, 10.0f, 1.0f)); });
    late = tweens.To(box.Get(), box.Set(), 100.0f, 1.0f);  // after the call in the list
    late->Kill();
    tweens.Update(0.5f, 0.5f);
    EXPECT_TRUE(late->IsActive());
    EXPECT_FALSE(late->IsStarted());
    EXPECT_FLOAT_EQ(box.Value, 0.0f);
    tweens.Update(0.25f, 0.25f);
    // 0.25 s of 1 s towards the new end value 10; the old 100 plays no part.
    EXPECT_NEAR(box.Value, 10.0f * Evaluate(tweens.DefaultEase, 0.25f), 1e-5f);
}

TEST(UiTweenTest, ASliderTweenIsReplayedOnlyForItsOwnSliderOnceStopped)
{
    Engine::Scene::SceneManager::Reset();
    TweenManager tweens;
    auto& panel = Engine::Scene::GameObject::Create("Panel");
    auto& slider = panel.AddComponent<Engine::Ui::Slider>();
    auto& other = Engine::Scene::GameObject::Create("Other").AddComponent<Engine::Ui::Slider>();
    auto first = SliderValue(slider, 0.5f, 1.0f);
    // The last argument offers an earlier tween for reuse. Getting the same pointer back means it
    // was replayed, a different one means a new tween was made.
    EXPECT_NE(SliderValue(slider, 0.2f, 1.0f, first), first) << "still playing";
    tweens.KillAll();
    // The tween is stopped by now, so only its belonging to the first slider rules it out.
    EXPECT_NE(SliderValue(other, 0.2f, 1.0f, first), first) << "another slider's";
    const auto replayed = SliderValue(slider, 0.25f, 1.0f, first);
    EXPECT_EQ(replayed, first);
    tweens.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
    Engine::Scene::GameObject::Destroy(panel);
    Engine::Scene::SceneManager::RunEndOfFrame();
    // Offering a tween whose slider is destroyed must still give one that targets the slider asked
    // for.
    EXPECT_EQ(SliderValue(other, 0.5f, 1.0f, first)->Target(), &other);
    Engine::Scene::SceneManager::Reset();
}

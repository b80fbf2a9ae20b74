/*
 * Steps an Animator by hand-picked amounts of time and checks which state it is in and which clip
 * events reached the components beside it. The fixture rebuilds the scene for each test: it resets
 * the scene manager, registers the receiver's methods, puts Receiver and Animator on one object
 * and loads the shared controller. A test then sets parameters, calls Advance and reads the names
 * gathered in Receiver::Calls, whose order is the order of the events. Controller parsing errors
 * and curve evaluation are checked at the end without a scene.
 */
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/anim/MethodRegistry.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/NamedMethods.h"
#include "engine/serialize/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine::Anim;
using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

namespace {

// The tests depend on the order and times in here: Attack is clip 1 and its "Attack1" event is
// event 2. The transition with an empty "From" is taken out of Idle without naming it. Attack does
// not loop and leaves by exit time, while Run has no clip at all.
constexpr const char* ControllerJson = R"({
  "Parameters": [{"Name": "Attack", "Type": "Trigger"}, {"Name": "Moving", "Type": "Bool"},
                 {"Name": "Ability_Options", "Type": "Int"}, {"Name": "Blend", "Type": "Float", "Default": 0.5}],
  "Clips": [
    {"Name": "Idle", "Length": 1.0, "Loop": true, "Events": [{"Time": 0.5, "Function": "Blink"}]},
    {"Name": "Attack", "Length": 1.0, "Events": [
      {"Time": 0.0, "Function": "AttackStart"},
      {"Time": 0.25, "Function": "AttackLeft"},
      {"Time": 0.5, "Function": "AnimationEvent", "String": "Attack1"},
      {"Time": 0.75, "Function": "AnimationEvent", "String": "Attack2"}]}],
  "States": [{"Name": "Idle", "Clip": "Idle"}, {"Name": "Attack", "Clip": "Attack"}, {"Name": "Run"}],
  "DefaultState": "Idle",
  "Transitions": [
    {"From": "", "To": "Attack", "Conditions": [{"Parameter": "Attack", "Mode": "If"}]},
    {"From": "Attack", "To": "Idle", "ExitTime": 1.0},
    {"From": "Idle", "To": "Run", "Conditions": [{"Parameter": "Moving", "Mode": "If"},
                                                {"Parameter": "Ability_Options", "Mode": "Greater", "Threshold": 1}]}]
})";

// Attack events come through methods registered with the type, the blink through the named-method table.
class Receiver : public Engine::Scene::Component, public Engine::Serialize::INamedMethodTarget {
public:
    // The return value tells the caller whether the name was handled. Blink is absent from the
    // registration in SetUp, so this is its route; the attack names yield false here and arrive
    // through the registered methods instead.
    bool InvokeMethod(std::string_view method) override
    {
        if (method == "Blink") {
            Blink();
            return true;
        }
        return false;
    }
    std::vector<std::string> Calls;
    void AttackStart() { Calls.push_back("start"); }
    void AttackLeft() { Calls.push_back("left"); }
    void AnimationEvent(const std::string& name) { Calls.push_back(name); }
    void Blink() { Calls.push_back("blink"); }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Reset();
        Engine::Serialize::TypeRegistry::RegisterComponent<Receiver>("AnimatorTestReceiver")
            .Method("AttackStart", &Receiver::AttackStart)
            .Method("AttackLeft", &Receiver::AttackLeft)
            .Method("AnimationEvent", &Receiver::AnimationEvent);
        // Both components sit on the same object because the animator's events are delivered to
        // components beside it.
        GameObject& object = GameObject::Create("Hero");
        receiver = &object.AddComponent<Receiver>();
        animator = &object.AddComponent<Animator>();
        animator->SetController(AnimatorController::FromJson(ControllerJson, "Hero.controller"));
    }
    void TearDown() override { SceneManager::Reset(); }

    // Non-owning pointers to components held by the scene object. They are set in SetUp and must
    // not be used once TearDown has reset the scene.
    Receiver* receiver = nullptr;
    Animator* animator = nullptr;
};

} // namespace

TEST_F(AnimatorTest, EventsFireAtTheirClipTimesUnderSpeedChanges)
{
    animator->SetTrigger("Attack");
    // The clip time worked out below starts from zero after this step, so the 0.01 s spent on
    // taking the transition does not count towards the Attack clip.
    animator->Advance(0.01f);  // the trigger takes the transition and is used up
    EXPECT_TRUE(animator->IsInState("Attack"));
    // A trigger can be read like a bool: true while pending, false once a transition has consumed
    // it.
    EXPECT_FALSE(animator->GetBool("Attack"));

    animator->Speed = 2.0f;
    animator->Advance(0.1f);  // clip time 0.2
    EXPECT_EQ(receiver->Calls, std::vector<std::string>{"start"});
    // 0.025 s at speed 2 adds 0.05 and lands exactly on the event at 0.25, so an event time that
    // is just reached already counts.
    animator->Advance(0.025f);  // 0.25
    EXPECT_EQ(receiver->Calls.back(), "left");
    animator->Speed = 0.0f;  // frozen
    // At speed 0 even ten seconds add nothing: no event is sent and the normalized time stays at
    // 0.25.
    animator->Advance(10.0f);
    EXPECT_EQ(receiver->Calls.size(), 2u);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.25f);
    animator->Speed = 0.5f;
    // Half speed turns 0.49 s into 0.245, which stops just short of the event at 0.5. The next
    // step adds 0.01 and crosses it.
    animator->Advance(0.49f);  // 0.495
    EXPECT_EQ(receiver->Calls.size(), 2u);
    animator->Advance(0.02f);  // 0.505
    EXPECT_EQ(receiver->Calls.back(), "Attack1");
    animator->Speed = 1.0f;
    // 0.505 + 0.6 = 1.105 crosses both the event at 0.75 and the exit time 1.0 in one step. The
    // last event must still be delivered before the state is left. The remainder is too short to
    // reach Idle's blink at 0.5, so the list ends with "Attack2".
    animator->Advance(0.6f);  // past the end: the last event, then back to idle by exit time
    EXPECT_EQ(receiver->Calls, (std::vector<std::string>{"start", "left", "Attack1", "Attack2"}));
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, LoopingClipsCallTheirEventsEveryLap)
{
    // One large step covers two full laps and part of a third, crossing the event at 0.5, 1.5 and
    // 2.5. Laps skipped over within a step must not lose their events.
    animator->Advance(2.6f);
    EXPECT_EQ(receiver->Calls, (std::vector<std::string>{"blink", "blink", "blink"}));
}

TEST_F(AnimatorTest, ParametersConditionsAndRebind)
{
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.5f);
    // Parameters can be addressed by hash as well as by name; the hash of "Moving" is used for
    // both the write here and the read after Rebind.
    const int moving = Animator::StringToHash("Moving");
    animator->SetBool(moving, true);
    // "Greater" is strict, so 1 against the threshold 1 fails. Moving alone is not enough, because
    // the conditions of a transition must hold together.
    animator->SetInteger("Ability_Options", 1);
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetInteger("Ability_Options", 2);
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInState("Run"));
    // Unlike a trigger, an int keeps its value after a transition has used it.
    EXPECT_EQ(animator->GetInteger("Ability_Options"), 2);

    // Capture starts here so that the count covers just the two refused writes: one to a parameter
    // of another type, one to an unknown name.
    Engine::Core::LogCapture log;
    animator->SetBool("Ability_Options", true);  // wrong type: refused and logged
    animator->SetFloat("Nope", 1.0f);
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 2u);

    // Rebind goes back to the default state and also resets parameters. Ability_Options drops from
    // 2 to 0 since the controller gives it no default.
    animator->Rebind();
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FALSE(animator->GetBool(moving));
    EXPECT_EQ(animator->GetInteger("Ability_Options"), 0);

    // ASSERT rather than EXPECT, since the lines below index into the list and must not run if it
    // is shorter.
    ASSERT_EQ(animator->Clips().size(), 2u);
    EXPECT_EQ(animator->Clips()[1].Name, "Attack");
    EXPECT_FLOAT_EQ(animator->Clips()[1].Length, 1.0f);
    EXPECT_EQ(animator->Clips()[1].Events[2].StringParameter, "Attack1");
}

// Once per controller: a wave of enemies sharing their kind's controller reports an unreceived event once.
TEST_F(AnimatorTest, EventsWithoutReceiverAreLoggedOnce)
{
    Engine::Core::LogCapture log;
    GameObject& object = GameObject::Create("Dummy");
    auto& lonely = object.AddComponent<Animator>();
    lonely.SetController(animator->Controller());
    // Three laps cross the blink three times on an object with no receiver, yet a single warning
    // is expected.
    lonely.Advance(2.6f);
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("Blink"));

    auto& another = GameObject::Create("Dummy2").AddComponent<Animator>();
    // Sharing the controller object is what keeps the count at 1 here. The animator below parses
    // the same JSON into a controller of its own and so adds a second warning.
    another.SetController(animator->Controller());
    another.Advance(2.6f);
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 1u);

    auto& ownController = GameObject::Create("Dummy3").AddComponent<Animator>();
    ownController.SetController(AnimatorController::FromJson(ControllerJson, "Other.controller"));
    ownController.Advance(2.6f);
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 2u);
}

TEST(AnimatorControllerTest, BadAssetsSayWhatIsWrong)
{
    // The three inputs fail for different reasons: broken JSON, a state naming an unknown clip,
    // and a transition to an unknown state.
    EXPECT_THROW(AnimatorController::FromJson("{", "a"), std::runtime_error);
    EXPECT_THROW(AnimatorController::FromJson(R"({"States": [{"Name": "A", "Clip": "Missing"}]})", "b"),
                 std::runtime_error);
    EXPECT_THROW(AnimatorController::FromJson(
                     R"({"States": [{"Name": "A"}], "Transitions": [{"From": "A", "To": "B"}]})", "c"),
                 std::runtime_error);
    // Written as try and catch because the message matters too: it has to name the asset. FAIL is
    // reached when nothing was thrown.
    try {
        AnimatorController::FromJson(R"({"Parameters": [{"Name": "P", "Type": "Vector"}]})", "Hero.controller");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Hero.controller"), std::string::npos);
    }
}

TEST(AnimationCurveTest, EvaluatesBetweenAndBeyondItsKeys)
{
    // A curve without keys evaluates to 0 instead of failing.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    const AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    // The slope is 4 / 2 = 2, so time 0.5 gives 1. Outside the keys the curve holds the value of
    // the nearest end key, 0 before and 4 after.
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(5.0f), 4.0f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // With flat ends the curve is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, where a
    // straight line would give 0.25.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    AnimationCurve arc({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    // Added after the key at time 1 but belonging before it. The curve has to place it by time, or
    // the lookups at 0.5 and 1.0 would go wrong.
    arc.AddKey({0.5f, 2.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(arc.Evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(arc.Evaluate(1.0f), 0.0f);
}

namespace {

class EventReader : public Engine::Scene::Component {
public:
    std::vector<std::string> Seen;
    // Joins the function, string and int of the event into one text, so a single comparison covers
    // the three fields.
    void OnEvent(const Engine::Anim::AnimationEvent& event)
    {
        Seen.push_back(event.FunctionName + ":" + event.StringParameter + ":" + std::to_string(event.IntParameter));
    }
};

} // namespace

TEST_F(AnimatorTest, ReceiversRegisteredForClipEventsGetTheWholeEvent)
{
    // The registered name has to match the event's "Function" in the clip; the C++ method may be
    // called something else.
    MethodRegistry::Register("AnimationEvent", &EventReader::OnEvent);
    auto& reader = receiver->GetGameObject().AddComponent<EventReader>();
    // Starting at 0.4 leaves the events at 0 and 0.25 behind, and the step to 0.6 crosses just the
    // one at 0.5. The clip is 1 s long, so 0.4 is the same point in seconds and as a fraction.
    animator->Play("Attack", 0.4f);
    animator->Advance(0.2f);
    EXPECT_EQ(reader.Seen, std::vector<std::string>{"AnimationEvent:Attack1:0"});
    // The plain receiver still gets its call: one event reaches both the whole-event handler and
    // the method taking a string.
    EXPECT_EQ(receiver->Calls, std::vector<std::string>{"Attack1"});
}

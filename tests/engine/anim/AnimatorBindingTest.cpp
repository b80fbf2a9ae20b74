// An animator plays from lookup tables its controller builds once: these tests show the tables follow the
// controller it has now (swapped, removed, edited by hand), that names missing from it stay harmless, and
// that the frame's walk over every animator survives animators destroyed or enabled by an event, and that
// animators loading one controller by address share it.
#include "engine/anim/AnimationTypes.h"
#include "engine/anim/Animator.h"

#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/TypeRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace Engine::Anim;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;
using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

namespace {

// "Moving" is a bool at index 0 here, an int at index 2 in the other controller; "Jump" only exists there.
constexpr const char* WalkerJson = R"({
  "Parameters": [{"Name": "Moving", "Type": "Bool"}, {"Name": "Speed", "Type": "Float", "Default": 1}],
  "Clips": [{"Name": "Idle", "Length": 1, "Loop": true}, {"Name": "Run", "Length": 1, "Loop": true}],
  "States": [{"Name": "Idle", "Clip": "Idle"}, {"Name": "Run", "Clip": "Run"}],
  "Transitions": [{"From": "Idle", "To": "Run", "Conditions": [{"Parameter": "Moving", "Mode": "If"}]},
                  {"From": "Run", "To": "Idle", "Conditions": [{"Parameter": "Moving", "Mode": "IfNot"}]}]
})";

constexpr const char* JumperJson = R"({
  "Parameters": [{"Name": "Speed", "Type": "Float", "Default": 3}, {"Name": "Jump", "Type": "Trigger"},
                 {"Name": "Moving", "Type": "Int"}],
  "Clips": [{"Name": "Stand", "Length": 1, "Loop": true}, {"Name": "Jump", "Length": 0.5}],
  "States": [{"Name": "Stand", "Clip": "Stand"}, {"Name": "Jump", "Clip": "Jump"}, {"Name": "Run"}],
  "Transitions": [{"To": "Jump", "Conditions": [{"Parameter": "Jump", "Mode": "If"}]},
                  {"From": "Stand", "To": "Run", "Conditions": [{"Parameter": "Moving", "Mode": "Greater", "Threshold": 1}]},
                  {"From": "Jump", "To": "Stand", "ExitTime": 1}]
})";

AnimatorParameter Parameter(std::string name, ParameterType type)
{
    AnimatorParameter parameter;
    parameter.Name = std::move(name);
    parameter.Type = type;
    return parameter;
}

AnimatorState State(std::string name)
{
    AnimatorState state;
    state.Name = std::move(name);
    return state;
}

AnimatorTransition Transition(std::string from, std::string to, std::string parameter, ConditionMode mode)
{
    AnimatorTransition transition;
    transition.From = std::move(from);
    transition.To = std::move(to);
    TransitionCondition condition;
    condition.Parameter = std::move(parameter);
    condition.Mode = mode;
    transition.Conditions.push_back(condition);
    return transition;
}

class AnimatorBindingTest : public ::testing::Test {
protected:
    void SetUp() override { SceneManager::Reset(); }
    void TearDown() override
    {
        SceneManager::Reset();
        Engine::Core::Time::Reset();
    }
};

} // namespace

TEST_F(AnimatorBindingTest, ASwappedControllerIsPlayedByItsOwnParametersAndTransitions)
{
    auto& animator = GameObject::Create("Enemy").AddComponent<Animator>();
    animator.SetController(AnimatorController::FromJson(WalkerJson, "Walker.controller"));
    animator.SetBool("Moving", true);
    animator.Advance(0.1f);
    ASSERT_TRUE(animator.IsInState("Run"));

    animator.SetController(AnimatorController::FromJson(JumperJson, "Jumper.controller"));
    EXPECT_TRUE(animator.IsInState("Stand"));
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 3.0f);  // the new default, read from its own slot
    {
        LogCapture log;
        animator.SetBool("Moving", true);  // an int now: refused
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
    EXPECT_EQ(animator.GetInteger("Moving"), 0);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Stand"));

    // Its any-state transition comes first and uses its trigger up; exit time brings it back.
    animator.SetInteger("Moving", 2);
    animator.SetTrigger("Jump");
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Jump"));
    EXPECT_FALSE(animator.GetBool("Jump"));
    animator.Advance(0.6f);
    EXPECT_TRUE(animator.IsInState("Stand"));
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Run"));

    // And back: the first controller's layout again.
    animator.SetController(AnimatorController::FromJson(WalkerJson, "Walker.controller"));
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_FALSE(animator.HasParameter(Animator::StringToHash("Jump")));
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.0f);
}

TEST_F(AnimatorBindingTest, WithoutAControllerOrAParameterNothingIsReadOrWritten)
{
    auto& animator = GameObject::Create("Enemy").AddComponent<Animator>();
    LogCapture log;
    animator.SetFloat("Speed", 2.0f);
    animator.Advance(0.1f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.0f);

    animator.SetController(AnimatorController::FromJson(WalkerJson, "Walker.controller"));
    animator.SetTrigger("Jump");
    EXPECT_FALSE(animator.GetBool("Jump"));
    EXPECT_FALSE(animator.HasParameter(Animator::StringToHash("Jump")));
    animator.SetController(nullptr);
    animator.SetBool("Moving", true);
    EXPECT_FALSE(animator.GetBool("Moving"));
    EXPECT_FALSE(animator.HasParameter(Animator::StringToHash("Moving")));
    animator.Advance(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "");
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

// Two parameters of one name (shipped controllers have them): the first is the one set, read and tested.
TEST_F(AnimatorBindingTest, TheFirstOfTwoParametersOfOneNameIsTheOneUsed)
{
    auto& animator = GameObject::Create("Enemy").AddComponent<Animator>();
    animator.SetController(AnimatorController::FromJson(R"({
      "Parameters": [{"Name": "Speed", "Type": "Float", "Default": 1}, {"Name": "Speed", "Type": "Float", "Default": 5}],
      "States": [{"Name": "Slow"}, {"Name": "Fast"}],
      "Transitions": [{"From": "Slow", "To": "Fast", "Conditions": [{"Parameter": "Speed", "Mode": "Greater", "Threshold": 2}]}]
    })", "Twice.controller"));
    animator.Play("Slow");
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.0f);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Slow"));  // the second's 5 is never read
    animator.SetFloat("Speed", 3.0f);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("Fast"));
}

// A controller made in code builds its tables on first use; edited afterwards, it is compiled again and the
// animator rebound, and until then the animator keeps playing what it was bound with.
TEST_F(AnimatorBindingTest, AControllerEditedByHandPlaysOnceCompiledAndRebound)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->Parameters.push_back(Parameter("Go", ParameterType::Trigger));
    controller->States.push_back(State("A"));
    controller->States.push_back(State("B"));
    controller->DefaultState = "A";
    controller->Transitions.push_back(Transition("A", "B", "Go", ConditionMode::If));

    auto& animator = GameObject::Create("Door").AddComponent<Animator>();
    animator.SetController(controller);
    animator.SetTrigger("Go");
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("B"));

    controller->Parameters.push_back(Parameter("Back", ParameterType::Bool));
    controller->Transitions.push_back(Transition("B", "A", "Back", ConditionMode::If));
    // Not the tables the animator plays yet: the new parameter is not there to set.
    {
        LogCapture log;
        animator.SetBool("Back", true);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
    controller->Compile();
    animator.Rebind();
    EXPECT_TRUE(animator.IsInState("A"));
    animator.SetTrigger("Go");
    animator.Advance(0.1f);
    animator.SetBool("Back", true);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("A"));

    // A condition naming no parameter (only a hand-made controller has one) never holds.
    controller->Transitions.push_back(Transition("A", "B", "Missing", ConditionMode::IfNot));
    controller->Compile();
    animator.Rebind();
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("A"));
}

namespace {

// Destroys another object at once, or enables another animator, when its clip's event fires.
class Meddler : public Engine::Scene::Component {
public:
    GameObject* Victim = nullptr;
    Animator* Sleeper = nullptr;
    void Meddle()
    {
        if (Victim != nullptr) {
            GameObject::DestroyImmediate(Victim);
            Victim = nullptr;
        }
        if (Sleeper != nullptr) {
            Sleeper->SetEnabled(true);
            Sleeper = nullptr;
        }
    }
};

constexpr const char* MeddlerJson = R"({
  "Clips": [{"Name": "Go", "Length": 1, "Events": [{"Time": 0, "Function": "Meddle"}]}],
  "States": [{"Name": "Go", "Clip": "Go"}]
})";

} // namespace

TEST_F(AnimatorBindingTest, TheFrameWalkSkipsAnimatorsDestroyedAndWaitsForThoseEnabledByAnEvent)
{
    Engine::Serialize::TypeRegistry::RegisterComponent<Meddler>("AnimatorBindingTestMeddler").Method("Meddle", &Meddler::Meddle);
    const auto walker = AnimatorController::FromJson(WalkerJson, "Walker.controller");

    GameObject& first = GameObject::Create("Meddler");
    auto& meddler = first.AddComponent<Meddler>();
    first.AddComponent<Animator>().SetController(AnimatorController::FromJson(MeddlerJson, "Meddler.controller"));
    GameObject& victim = GameObject::Create("Victim");
    victim.AddComponent<Animator>().SetController(walker);
    auto& sleeper = GameObject::Create("Sleeper").AddComponent<Animator>();
    sleeper.SetController(walker);
    sleeper.SetEnabled(false);
    auto& survivor = GameObject::Create("Survivor").AddComponent<Animator>();
    survivor.SetController(walker);
    meddler.Victim = &victim;
    meddler.Sleeper = &sleeper;

    Engine::Core::Time::Advance(0.1);
    Animator::UpdateAll();
    EXPECT_NEAR(survivor.StateTime(), Engine::Core::Time::DeltaTime(), 1e-6f);
    EXPECT_FLOAT_EQ(sleeper.StateTime(), 0.0f);  // enabled after the walk began: from the next frame

    Animator::UpdateAll();
    EXPECT_NEAR(sleeper.StateTime(), Engine::Core::Time::DeltaTime(), 1e-6f);
    EXPECT_NEAR(survivor.StateTime(), 2.0f * Engine::Core::Time::DeltaTime(), 1e-6f);
}

namespace {

Animator& WakeWithAddress(const char* name, const std::string& address)
{
    GameObject& object = GameObject::Create(name);
    object.SetActive(false);
    auto& animator = object.AddComponent<Animator>();
    animator.ControllerAddress.Address = address;
    object.SetActive(true);
    return animator;
}

void WriteController(const std::filesystem::path& file, const char* defaultState)
{
    std::ofstream(file) << R"({"States": [{"Name": "Idle"}, {"Name": "Run"}], "DefaultState": ")" << defaultState << R"("})";
}

} // namespace

// Every enemy of a kind names one controller: they play one parsed copy while any of them lives, and the
// file is read again once none does.
TEST_F(AnimatorBindingTest, AnimatorsNamingOneControllerShareItWhileAnyOfThemLives)
{
    RegisterAnimationTypes();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("orv-animator-binding-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Animations");
    WriteController(root / "Animations" / "Walker.json", "Idle");
    Engine::Assets::AssetPaths::SetRoot(root);
    Engine::Assets::AssetManager::Clear();

    const std::size_t loads = Engine::Assets::AssetManager::LoadsStarted();
    Animator& first = WakeWithAddress("First", "Animations/Walker");
    Animator& second = WakeWithAddress("Second", "Animations/Walker");
    ASSERT_NE(first.Controller(), nullptr);
    EXPECT_EQ(first.Controller(), second.Controller());
    EXPECT_EQ(Engine::Assets::AssetManager::LoadsStarted() - loads, 1u);
    EXPECT_TRUE(second.IsInState("Idle"));

    SceneManager::Reset();
    WriteController(root / "Animations" / "Walker.json", "Run");
    Animator& third = WakeWithAddress("Third", "Animations/Walker");
    EXPECT_EQ(Engine::Assets::AssetManager::LoadsStarted() - loads, 2u);
    EXPECT_TRUE(third.IsInState("Run"));

    SceneManager::Reset();
    Engine::Assets::AssetManager::Clear();
    Engine::Assets::AssetPaths::ResetRoot();
    std::filesystem::remove_all(root);
}

// An animator that found no transition to take skips looking again until something they read changes: a
// parameter written with a new value, the state entered by Play, the controller rebound; a state left by exit
// time keeps looking as its clip plays. Writing a value unchanged changes nothing.
TEST_F(AnimatorBindingTest, AnAnimatorWithNothingToTakeLooksAgainWhenWhatItReadsChanges)
{
    auto& animator = GameObject::Create("Enemy").AddComponent<Animator>();
    animator.SetController(AnimatorController::FromJson(R"({
      "Parameters": [{"Name": "Moving", "Type": "Bool"}, {"Name": "Speed", "Type": "Float"},
                     {"Name": "Hit", "Type": "Trigger"}, {"Name": "Combo", "Type": "Int"}],
      "Clips": [{"Name": "Idle", "Length": 1, "Loop": true}, {"Name": "Flinch", "Length": 0.5}],
      "States": [{"Name": "Idle", "Clip": "Idle"}, {"Name": "Run"}, {"Name": "Fast"}, {"Name": "Flinch", "Clip": "Flinch"},
                 {"Name": "Strike"}],
      "Transitions": [{"To": "Flinch", "Conditions": [{"Parameter": "Hit", "Mode": "If"}]},
                      {"From": "Idle", "To": "Run", "Conditions": [{"Parameter": "Moving", "Mode": "If"}]},
                      {"From": "Idle", "To": "Strike", "Conditions": [{"Parameter": "Combo", "Mode": "Equals", "Threshold": 2}]},
                      {"From": "Run", "To": "Fast", "Conditions": [{"Parameter": "Speed", "Mode": "Greater", "Threshold": 1}]},
                      {"From": "Flinch", "To": "Idle", "ExitTime": 1}]
    })", "Settle.controller"));
    const auto step = [&] { animator.Advance(0.1f); };

    step();  // nothing holds in Idle
    animator.SetBool("Moving", false);  // unchanged
    step();
    EXPECT_TRUE(animator.IsInState("Idle"));
    animator.SetInteger("Combo", 2);
    step();
    EXPECT_TRUE(animator.IsInState("Strike"));

    animator.Play("Idle");
    animator.SetInteger("Combo", 0);
    animator.SetBool("Moving", true);
    step();
    EXPECT_TRUE(animator.IsInState("Run"));
    step();
    animator.SetFloat("Speed", 2.0f);
    step();
    EXPECT_TRUE(animator.IsInState("Fast"));

    // Moving still holds: entering Idle by Play must look again, though no parameter changed.
    animator.Play("Idle");
    step();
    EXPECT_TRUE(animator.IsInState("Run"));

    // Exit time: Flinch goes back to Idle on its own, and from there on to Run (Moving holds).
    animator.SetTrigger("Hit");
    step();
    ASSERT_TRUE(animator.IsInState("Flinch"));
    for (int i = 0; i < 4; ++i) {
        step();
    }
    EXPECT_TRUE(animator.IsInState("Flinch"));
    step();
    EXPECT_TRUE(animator.IsInState("Idle"));
    step();
    EXPECT_TRUE(animator.IsInState("Run"));

    // Rebind: defaults again; Moving set anew takes Idle to Run.
    animator.Rebind();
    step();
    EXPECT_TRUE(animator.IsInState("Idle"));
    animator.SetBool("Moving", true);
    step();
    EXPECT_TRUE(animator.IsInState("Run"));
}

// Bools are read from a copy of the first parameters' kept beside the tables; past those, from the values.
// Defaults, writes, a trigger used up and Rebind read the same on both sides of that line.
TEST_F(AnimatorBindingTest, BoolsReadTheSameWhereverTheParameterSits)
{
    std::string parameters;
    for (int i = 0; i < 70; ++i) {
        parameters += "{\"Name\": \"B" + std::to_string(i) + "\", \"Type\": \"Bool\", \"Default\": " + (i % 3 == 0 ? "1" : "0") +
                      "}, ";
    }
    const std::string json = R"({"Parameters": [)" + parameters + R"({"Name": "Go", "Type": "Trigger"}],
      "States": [{"Name": "A"}, {"Name": "B"}],
      "Transitions": [{"From": "A", "To": "B", "Conditions": [{"Parameter": "Go", "Mode": "If"}, {"Parameter": "B69", "Mode": "If"}]},
                      {"From": "B", "To": "A", "Conditions": [{"Parameter": "B63", "Mode": "IfNot"}]}]})";
    auto& animator = GameObject::Create("Many").AddComponent<Animator>();
    animator.SetController(AnimatorController::FromJson(json, "Many.controller"));
    for (const int i : {0, 1, 62, 63, 64, 66, 69}) {
        EXPECT_EQ(animator.GetBool("B" + std::to_string(i)), i % 3 == 0) << i;
    }
    for (const int i : {0, 1, 63, 64, 69}) {
        animator.SetBool("B" + std::to_string(i), i % 3 != 0);
        EXPECT_EQ(animator.GetBool("B" + std::to_string(i)), i % 3 != 0) << i;
    }
    animator.SetBool("B69", true);
    animator.SetTrigger("Go");  // past the 64th: the trigger lives only in the values
    EXPECT_TRUE(animator.GetBool("Go"));
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_FALSE(animator.GetBool("Go"));
    animator.SetBool("B63", false);
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("A"));

    animator.Rebind();
    for (const int i : {0, 1, 63, 64, 69}) {
        EXPECT_EQ(animator.GetBool("B" + std::to_string(i)), i % 3 == 0) << i;
    }
}

// The same for a trigger among the first parameters: set, used up by its transition, read as false.
TEST_F(AnimatorBindingTest, ATriggerUsedUpReadsFalse)
{
    auto& animator = GameObject::Create("Few").AddComponent<Animator>();
    animator.SetController(AnimatorController::FromJson(R"({
      "Parameters": [{"Name": "Go", "Type": "Trigger"}, {"Name": "On", "Type": "Bool", "Default": 1}],
      "States": [{"Name": "A"}, {"Name": "B"}],
      "Transitions": [{"From": "A", "To": "B", "Conditions": [{"Parameter": "Go", "Mode": "If"}, {"Parameter": "On", "Mode": "If"}]}]
    })", "Few.controller"));
    EXPECT_TRUE(animator.GetBool("On"));
    animator.SetTrigger("Go");
    EXPECT_TRUE(animator.GetBool("Go"));
    animator.ResetTrigger("Go");
    EXPECT_FALSE(animator.GetBool("Go"));
    animator.SetTrigger("Go");
    animator.Advance(0.1f);
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_FALSE(animator.GetBool("Go"));
    EXPECT_TRUE(animator.GetBool("On"));
}

/*
 * Checks how a 2D blend point is divided into motion weights, and how an Animator uses those
 * weights in a blend state. The first tests call BlendWeights2D directly with tables of points and
 * expected weights. The later ones load a controller whose blend state reads two float parameters,
 * then follow weights, current clip, pace and events as the parameters change. Weights come back
 * in the order the motions are listed, and the expected values rely on that.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/BlendTree.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine::Anim;

namespace {

// Expected needs one entry per motion, in the order of the positions passed along with the case,
// because ExpectWeights indexes both lists together.
struct WeightCase {
    const char* Name;
    BlendPoint Point;
    std::vector<float> Expected;
};

// Four motions at the corners of the unit square, and the same square with a motion at its centre.
const std::vector<BlendPoint> Corners = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
// The centre motion comes last, so its weight is at index 4 and the corners keep the indices they
// have in Corners.
const std::vector<BlendPoint> CornersAndCentre = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}};

void ExpectWeights(const std::vector<BlendPoint>& positions, const WeightCase& c)
{
    // Filled with -1, which no case expects, so a weight that BlendWeights2D failed to write shows
    // up as a mismatch.
    std::vector<float> weights(positions.size(), -1.0f);
    BlendWeights2D(positions, c.Point, weights);
    float total = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        EXPECT_NEAR(weights[i], c.Expected[i], 1e-5f) << c.Name << " motion " << i;
        total += weights[i];
    }
    // Weights must add up to 1 or the blended result would be scaled; the sum is checked apart
    // from the single values.
    EXPECT_NEAR(total, 1.0f, 1e-5f) << c.Name;
}

TEST(BlendWeights2D, CornersTakeEverythingAndTheCentreSharesIt)
{
    // A point midway between two corners splits evenly between them and gives the far pair
    // nothing, as on the right edge. A point outside the square, such as (3, 3), still yields
    // weights from 0 to 1, all of it going to the nearest corner.
    const WeightCase cases[] = {
        {"bottom left", {-1, -1}, {1, 0, 0, 0}},
        {"bottom right", {1, -1}, {0, 1, 0, 0}},
        {"top left", {-1, 1}, {0, 0, 1, 0}},
        {"top right", {1, 1}, {0, 0, 0, 1}},
        {"centre", {0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {"middle of the right edge", {1, 0}, {0, 0.5f, 0, 0.5f}},
        {"past a corner", {3, 3}, {0, 0, 0, 1}},
    };
    for (const WeightCase& c : cases) {
        ExpectWeights(Corners, c);
    }
}

TEST(BlendWeights2D, AMotionAtTheCentreTakesTheCentre)
{
    // The extra motion changes the result at (0, 0) from four quarters to a single 1. At (0.5,
    // 0.5) the centre and the top right corner are equally near and take half each.
    const WeightCase cases[] = {
        {"centre", {0, 0}, {0, 0, 0, 0, 1}},
        {"top right", {1, 1}, {0, 0, 0, 1, 0}},
        {"halfway to a corner", {0.5f, 0.5f}, {0, 0, 0, 0.5f, 0.5f}},
    };
    for (const WeightCase& c : cases) {
        ExpectWeights(CornersAndCentre, c);
    }
}

TEST(BlendWeights2D, CoincidentMotionsShare)
{
    // Two motions at one position have no distance between them to divide by. They must come out
    // as equal halves, not as an undefined value.
    const std::vector<BlendPoint> same = {{0, 1}, {0, 1}};
    ExpectWeights(same, {"same point", {0, 1}, {0.5f, 0.5f}});
}

// The motion order sets the weight indices used below: Right is 2, Forward 3 and Idle 4. Forward
// is the one clip lasting 2 s and the one with an event, so pace and step count reveal which
// motion is in charge.
constexpr const char* BlendController = R"({
  "Parameters": [{"Name": "Speed_X", "Type": "Float"}, {"Name": "Speed_Z", "Type": "Float"}],
  "Clips": [
    {"Name": "Back", "Length": 1.0, "Loop": true},
    {"Name": "Left", "Length": 1.0, "Loop": true},
    {"Name": "Right", "Length": 1.0, "Loop": true},
    {"Name": "Forward", "Length": 2.0, "Loop": true, "Events": [{"Time": 1.0, "Function": "Step"}]},
    {"Name": "Idle", "Length": 1.0, "Loop": true}],
  "States": [{"Name": "Move", "Blend": {"X": "Speed_X", "Y": "Speed_Z", "Motions": [
    {"Clip": "Back", "X": 0, "Y": -1}, {"Clip": "Left", "X": -1, "Y": 0}, {"Clip": "Right", "X": 1, "Y": 0},
    {"Clip": "Forward", "X": 0, "Y": 1}, {"Clip": "Idle", "X": 0, "Y": 0}]}}]
})";

class StepCounter : public Engine::Scene::Component {
public:
    int Steps = 0;
    void Step() { ++Steps; }
};

TEST(BlendState, ParametersMoveTheWeightsAndTheHeaviestMotionTimesTheEvents)
{
    // There is no fixture here, so the scene is reset by hand at both ends of the test.
    Engine::Scene::SceneManager::Reset();
    Engine::Serialize::TypeRegistry::RegisterComponent<StepCounter>("BlendTreeTestStepCounter").Method("Step", &StepCounter::Step);
    auto& object = Engine::Scene::GameObject::Create("Hero");
    auto& counter = object.AddComponent<StepCounter>();
    auto& animator = object.AddComponent<Animator>();
    animator.SetController(AnimatorController::FromJson(BlendController, "Blend.controller"));

    ASSERT_EQ(animator.BlendWeights().size(), 5u);
    // Both parameters start at 0, which puts the blend point exactly on the Idle motion.
    EXPECT_FLOAT_EQ(animator.BlendWeights()[4], 1.0f);  // at rest: idle
    EXPECT_EQ(animator.CurrentClip()->Name, "Idle");

    // The weights are read straight after the parameter changes, with no Advance in between.
    animator.SetFloat("Speed_X", 1.0f);
    EXPECT_FLOAT_EQ(animator.BlendWeights()[2], 1.0f);
    // X goes back to 0 first so that the point ends at (0, 1), right on Forward, and not at (1,
    // 1).
    animator.SetFloat("Speed_X", 0.0f);
    animator.SetFloat("Speed_Z", 1.0f);
    EXPECT_FLOAT_EQ(animator.BlendWeights()[3], 1.0f);
    EXPECT_EQ(animator.CurrentClip()->Name, "Forward");

    // Running forward: its 2 s clip sets the pace, its event at 1 s fires once per lap.
    animator.Advance(0.9f);
    EXPECT_EQ(counter.Steps, 0);
    // 0.9 s of a 2 s clip is 0.45; a 1 s clip would have given 0.9.
    EXPECT_NEAR(animator.NormalizedTime(), 0.45f, 1e-5f);
    animator.Advance(0.2f);
    EXPECT_EQ(counter.Steps, 1);
    // The total is now 3.1 s. The second lap starts at 2 s, so its event falls at 3 s and has been
    // crossed once more.
    animator.Advance(2.0f);
    EXPECT_EQ(counter.Steps, 2);
    Engine::Scene::SceneManager::Reset();
}

TEST(BlendState, AControllerWhoseBlendNamesNoFloatParameterIsRejected)
{
    // Moving exists but is a Bool, so a check that merely looks for the name would let this
    // controller through.
    EXPECT_THROW(AnimatorController::FromJson(R"({"Parameters": [{"Name": "Moving", "Type": "Bool"}],
        "Clips": [{"Name": "Run"}], "States": [{"Name": "Move", "Blend": {"X": "Moving", "Y": "Moving",
        "Motions": [{"Clip": "Run"}]}}]})", "Bad.controller"),
                 std::runtime_error);
}

} // namespace

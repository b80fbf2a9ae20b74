/*
 * Runs a TutorialLoopSystem in a real World and SystemGroup and follows it through a four-object
 * tutorial, from idle to finished and stopped. The fixture builds the scene first, then hands the
 * step container and the root to the logic core and the links handler through their field lists.
 * Each sub-step the loop starts leaves a marker on an entity. The test plays the part of the
 * gameplay: it takes the marker off, reports a completion, runs the group again and looks at the
 * loop's step index.
 */
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"
#include "tutorial/StepCompletedState.h"
#include "tutorial/TutorialFinishedState.h"
#include "tutorial/TutorialLogicCore.h"
#include "tutorial/TutorialLoopSystem.h"
#include "tutorial/TutorialPauseComponent.h"
#include "tutorial/TutorialSceneLinksHandler.h"
#include "tutorial/TutorialStep.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Tutorial;
using Engine::Scene::GameObject;

// Stands for a running sub-step: SubSteps() filters on it, so the number of markers is the number
// of sub-steps started and not yet finished.
struct SubStepMarker {
    int Value = 0;
};

// Does nothing but leave its marker, so a sub-step lasts until the test ends it with Finish().
class SubStep final : public ITutorialComponent {
public:
    explicit SubStep(int value) : _value(value) {}
    void AddToWorld(Engine::Ecs::World* world, std::int32_t entity) const override
    {
        world->GetStore<SubStepMarker>().Add(entity).Value = _value;
    }

private:
    int _value;
};

class TutorialLoopSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        auto& root = GameObject::Create("Tutorial");
        auto& container = GameObject::Create("Steps");
        container.GetTransform().SetParent(&root.GetTransform());
        // Creation order is the order of the steps. Steps[] indexes all four objects, while the
        // loop's CurrentStep() leaves out the inactive one: Move is 0, Empty is 1 and Last is 2.
        for (const char* name : {"Move", "Skipped", "Empty", "Last"}) {
            auto& step = GameObject::Create(name);
            step.GetTransform().SetParent(&container.GetTransform());
            Steps.push_back(&step.AddComponent<TutorialStep>());
        }
        Steps[0]->AddSubStep(std::make_shared<SubStep>(1));
        Steps[0]->AddSubStep(std::make_shared<SubStep>(2));
        Steps[1]->GetGameObject().SetActive(false);
        Steps[3]->AddSubStep(std::make_shared<SubStep>(3));
        // Both components must exist before SetReferences(), which reads them through Core and
        // Links.
        Core = &root.AddComponent<TutorialLogicCore>();
        Links = &root.AddComponent<TutorialSceneLinksHandler>();
        // The template's references.
        SetReferences(container);
    }
    void TearDown() override { Engine::Scene::SceneManager::Reset(); }

    void SetReferences(GameObject& container);

    // Ends a sub-step as gameplay would. The completion sits on a new entity of its own and points
    // back to the sub-step by its packed handle.
    void Finish(std::int32_t entity)
    {
        World->GetStore<SubStepMarker>().Remove(entity);
        World->GetStore<StepCompletedState>().Add(World->NewEntity()).Entity = World->Pack(entity);
    }
    // Returns a copy of the ids, so a test can remove markers and still use the list it took
    // earlier.
    std::vector<std::int32_t> SubSteps()
    {
        std::vector<std::int32_t> result;
        for (const auto e : World->GetFilter<Engine::Ecs::Include<SubStepMarker>>()) {
            result.push_back(e);
        }
        return result;
    }

    std::vector<TutorialStep*> Steps;
    TutorialLogicCore* Core = nullptr;
    TutorialSceneLinksHandler* Links = nullptr;
    std::shared_ptr<Engine::Ecs::World> World = Engine::Ecs::World::Create();
};

// Fills the two components' references through their field lists, as a template load does.
class ReferenceSetter final : public Engine::Serialize::FieldVisitor {
public:
    ReferenceSetter(GameObject* container, GameObject* root) : _container(container), _root(root) {}
    void Value(std::string_view, bool&) override {}
    void Value(std::string_view, std::int32_t&) override {}
    void Value(std::string_view, std::int64_t&) override {}
    void Value(std::string_view, float&) override {}
    void Value(std::string_view, double&) override {}
    void Value(std::string_view, std::string&) override {}
    void Value(std::string_view, glm::vec2&) override {}
    void Value(std::string_view, glm::vec3&) override {}
    void Value(std::string_view, glm::vec4&) override {}
    void Value(std::string_view, glm::quat&) override {}
    void Value(std::string_view, Engine::Scene::Color&) override {}
    void EnumValue(std::string_view, std::int64_t&, const Engine::Serialize::EnumInfo&) override {}
    void Record(std::string_view, Engine::Serialize::RecordAccess&) override {}
    void Array(std::string_view, Engine::Serialize::ArrayAccess&) override {}
    void Polymorphic(std::string_view, Engine::Serialize::PolymorphicAccess&) override {}
    void Reference(std::string_view name, Engine::Serialize::ReferenceAccess& reference) override
    {
        // Picks by field name: StepsContainer gets the container, any other reference gets the
        // root object. The remaining visits are empty, so other kinds of field keep their values.
        reference.Set(name == "StepsContainer" ? _container : _root);
    }
    void Address(std::string_view, Engine::Serialize::AssetAddress&) override {}
    void Calls(std::string_view, Engine::Serialize::CallList&) override {}
    void Injected(std::string_view, Engine::Serialize::InjectAccess&) override {}

private:
    GameObject* _container;
    GameObject* _root;
};

void TutorialLoopSystemTest::SetReferences(GameObject& container)
{
    ReferenceSetter setter(&container, &Core->GetGameObject());
    Core->Fields(setter);
    Links->Fields(setter);
}

TEST_F(TutorialLoopSystemTest, StepsRunOneAfterTheOtherUntilTheTutorialIsFinished)
{
    Engine::Ecs::SystemGroup group(World);
    auto& loop = group.Add<TutorialLoopSystem>();
    group.Init();
    group.Run();
    EXPECT_TRUE(SubSteps().empty()) << "idle while no tutorial is attached";

    // SetUp() hands over the links before CustomInit() is called with the group; the next run then
    // starts both sub-steps of Move.
    loop.SetUp({Links});
    loop.CustomInit(group);
    group.Run();
    ASSERT_EQ(SubSteps().size(), 2u);
    // The object was created as "Move" and has two sub-steps; the expected name carries one mark
    // for each.
    EXPECT_EQ(Steps[0]->GetGameObject().Name(), "Move [v] [v]");
    EXPECT_EQ(loop.CurrentStep(), 0);

    // Taken once, before the first Finish(), because a later call would no longer list the
    // finished entity.
    const auto first = SubSteps();
    Finish(first[0]);
    group.Run();
    EXPECT_EQ(loop.CurrentStep(), 0) << "one sub-step is still running";

    // A pause holds the completions back.
    const int pause = World->NewEntity();
    World->GetStore<TutorialPauseComponent>().Add(pause);
    // Both sub-steps of Move are now reported, so only the pause can keep the index at 0.
    Finish(first[1]);
    group.Run();
    EXPECT_EQ(loop.CurrentStep(), 0);
    World->GetStore<TutorialPauseComponent>().Remove(pause);
    // No new completion is added here: the one reported during the pause must have been kept for
    // this run.
    group.Run();
    EXPECT_EQ(loop.CurrentStep(), 1) << "the inactive step is skipped: the empty one runs";
    // The empty step has nothing to wait for, so a single further run moves from 1 to 2 and starts
    // the sub-step of Last.
    group.Run();
    EXPECT_EQ(loop.CurrentStep(), 2);
    ASSERT_EQ(SubSteps().size(), 1u);
    Finish(SubSteps()[0]);
    group.Run();
    EXPECT_EQ(World->GetStore<TutorialFinishedState>().Count(), 1);

    // An empty set of links stops the loop. The finished state from before stays in its store, so
    // a count of 1 means that no second one was added.
    loop.SetUp({});
    group.Run();
    EXPECT_EQ(World->GetStore<TutorialFinishedState>().Count(), 1) << "a stopped loop idles";
}

} // namespace

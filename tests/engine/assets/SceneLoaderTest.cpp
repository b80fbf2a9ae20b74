/*
 * Exercises asynchronous scene loading against fixture files, stepping a headless application by
 * hand so that each stage falls in a known frame. A load first reads its scene, then waits for
 * activation; the swap comes at the end of a frame, and the activation task completes in the next
 * frame's pump. Destruction, unload and load notices go into one shared event list, which makes
 * their order checkable. The asset root and the scene manager are global state, so tests set the
 * root before loading and reset it afterwards. The last test leaves out the fixture because it
 * must end the application in the middle of an activation.
 */
#include "AssetTestTypes.h"

#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/BuildList.h"
#include "engine/assets/SceneLoader.h"
#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

namespace {

using namespace Engine::Assets;
using namespace Engine::Scene;
using namespace AssetTest;
using Engine::App::Application;
using Engine::App::HeadlessBackend;

// Shared by Witness and the scene listeners, so one list holds the order across both. SetUp clears
// it, since it outlives the single tests.
std::vector<std::string> g_events;

class Witness : public Component {
protected:
    // Runs while the component can still reach its object's name, which tells the events of
    // several witnesses apart.
    void OnDestroy() override { g_events.push_back("destroyed " + Name()); }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    // The application member is already constructed here, so a test body may create objects and
    // start loads at once.
    void SetUp() override
    {
        RegisterTestTypes();
        AssetPaths::SetRoot(FixtureRoot());
        g_events.clear();
    }
    // Runs before the fixture's members are destroyed, so the application is still alive when the
    // root goes back.
    void TearDown() override { AssetPaths::ResetRoot(); }
    Application app{std::make_unique<HeadlessBackend>()};
};

TEST_F(SceneLoaderTest, ManualActivationReportsProgressAndSwapsAtTheEndOfTheFrame)
{
    auto& old = GameObject::Create("OldThing");
    old.AddComponent<Witness>();
    auto& keeper = GameObject::Create("Keeper");
    keeper.AddComponent<Witness>();
    SceneManager::DontDestroyOnLoad(keeper);
    // Kept for an address comparison before the swap; afterwards the scene is unloaded and the
    // pointer must not be followed. The object gets a WeakRef instead, because it is queried after
    // its destruction.
    Scene* oldScene = &SceneManager::ActiveScene();
    WeakRef<GameObject> oldRef(old);

    SceneManager::AddSceneUnloadedListener([&](Scene& scene) { g_events.push_back("unloaded " + scene.Name()); });
    SceneManager::AddSceneLoadedListener([&](Scene& scene, LoadSceneMode mode) {
        g_events.push_back("loaded " + scene.Name());
        EXPECT_EQ(mode, LoadSceneMode::Single);
        EXPECT_TRUE(oldRef.IsDestroyed()) << "the old scene is gone before the new one is announced";
        EXPECT_NE(GameObject::Find("SecondRoot"), nullptr);
    });

    // The false turns off activation on load: the scene is read and then held until ActivateAsync.
    // Progress goes 0, 0.5, 1 over the next two frames.
    auto handle = SceneLoader::LoadSceneAsync("Scenes/Second", LoadSceneMode::Single, false, 100);
    EXPECT_EQ(handle.Priority(), 100);
    EXPECT_FLOAT_EQ(handle.PercentComplete(), 0.0f);
    app.Step();
    EXPECT_FLOAT_EQ(handle.PercentComplete(), 0.5f);
    app.Step();
    EXPECT_FLOAT_EQ(handle.PercentComplete(), 1.0f);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_TRUE(handle.Task().IsCompletedSuccessfully()) << "a load without activation completes when loaded";
    // One more frame with the load finished: without an activation request, the old scene must
    // stay active however long the wait is.
    app.Step();
    EXPECT_EQ(GameObject::Find("SecondRoot"), nullptr) << "nothing swaps in before activation";
    EXPECT_EQ(&SceneManager::ActiveScene(), oldScene);

    auto activation = handle.ActivateAsync();
    EXPECT_FALSE(activation.IsCompleted());
    app.Step();  // the swap happens at this frame's end
    // The step that swaps yields three events in this order: old objects destroyed, old scene
    // unloaded, new scene announced. Keeper has a Witness too, yet adds no line, because
    // DontDestroyOnLoad took it out of the scene being replaced.
    EXPECT_EQ(g_events, (std::vector<std::string>{"destroyed OldThing", "unloaded Untitled", "loaded Second"}));
    EXPECT_FALSE(activation.IsCompleted()) << "activation completes in the next frame's pump";
    app.Step();
    ASSERT_TRUE(activation.IsCompletedSuccessfully());
    Scene* scene = activation.Result();
    EXPECT_EQ(scene, &SceneManager::ActiveScene());
    EXPECT_EQ(scene->Name(), "Second");
    // The index is the scene's zero-based place in the build list, where Scenes/Second follows
    // Scenes/First.
    EXPECT_EQ(scene->BuildIndex(), 1);
    EXPECT_EQ(handle.Result(), scene);

    auto* root = GameObject::Find("SecondRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetScene(), scene);
    // The reference written in the scene file must point at the child in this loaded scene, so it
    // is compared with the child found below the same root.
    EXPECT_EQ(root->GetComponent<TestCrate>()->Lid, root->GetTransform().Find("Child"));
    EXPECT_EQ(GameObject::Find("Keeper"), &keeper) << "a persistent root survives a single-mode load";
    EXPECT_EQ(keeper.GetScene(), &SceneManager::PersistentScene());
    handle.Release();
}

TEST_F(SceneLoaderTest, WaitForCompletionLoadsAtOnceAndActivationOnLoadSwaps)
{
    auto handle = SceneLoader::LoadSceneAsync("Scenes/First");
    // Finishes the load without a frame passing, but does not swap: FirstRoot is still absent
    // below until a Step reaches its frame end.
    handle.WaitForCompletion();
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(handle.Status(), AsyncStatus::Succeeded);
    EXPECT_EQ(GameObject::Find("FirstRoot"), nullptr);
    app.Step();
    EXPECT_NE(GameObject::Find("FirstRoot"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene().BuildIndex(), 0);
    // The swap was at the end of the previous frame, and the handle's task completes one pump
    // later, so a second Step is needed before it is checked.
    app.Step();
    EXPECT_TRUE(handle.Task().IsCompletedSuccessfully());

    // A second single load replaces the first.
    auto next = SceneLoader::LoadSceneAsync("Scenes/Second");
    next.WaitForCompletion();
    app.Step();
    EXPECT_EQ(GameObject::Find("FirstRoot"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Second");
    // Single mode replaces and does not add up: after two loads one scene is left.
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 1u);
}

TEST_F(SceneLoaderTest, BrokenAndMissingScenesFailWithoutTouchingTheCurrentOne)
{
    // Must exist before the loads start, so that their errors are captured for the check at the
    // end.
    Engine::Core::LogCapture log;
    auto& current = GameObject::Create("Current");
    auto broken = SceneLoader::LoadSceneAsync("Scenes/Broken");
    auto missing = SceneLoader::LoadSceneAsync("Scenes/Nowhere", LoadSceneMode::Single, false);
    broken.WaitForCompletion();
    missing.WaitForCompletion();
    app.Step();
    app.Step();
    EXPECT_EQ(broken.Status(), AsyncStatus::Failed);
    EXPECT_NE(broken.Error().find("Scenes/Broken.json: /objects/0/components/0/Lid: reference 'Nowhere' resolves to nothing"),
              std::string::npos)
        << broken.Error();
    // Activating a failed load hands back a task that has already faulted; the call itself does
    // not throw and needs no frame.
    EXPECT_TRUE(broken.ActivateAsync().IsFaulted());
    EXPECT_EQ(missing.Status(), AsyncStatus::Failed);
    EXPECT_TRUE(missing.Task().IsFaulted());
    EXPECT_EQ(GameObject::Find("Current"), &current);
    EXPECT_EQ(GameObject::Find("X"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Scenes/Nowhere"));
}

TEST_F(SceneLoaderTest, TheBuildListOrdersScenes)
{
    EXPECT_EQ(BuildList::Scenes(), (std::vector<std::string>{"Scenes/First", "Scenes/Second"}));
    EXPECT_EQ(BuildList::IndexOf("Scenes/Second"), 1);
    // Scenes/Broken has a file among the fixtures but is not listed, and that alone gives -1.
    EXPECT_EQ(BuildList::IndexOf("Scenes/Broken"), -1);
}

// A build list that is not a list of addresses is an error and gives no scenes at all, never a list made
// of whatever it held.
TEST_F(SceneLoaderTest, AMalformedBuildListIsAnErrorWithNoScenes)
{
    // The process id keeps test processes running side by side out of each other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("orv-buildlist-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Scenes");
    // In turn: a string in place of the array, a number among the addresses, a bare array without
    // the object around it, and an object lacking the scenes key.
    for (const char* text : {R"({"scenes": "oops"})", R"({"scenes": ["Scenes/First", 3]})", R"(["Scenes/First"])",
                             R"({"levels": []})"}) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before Reload reads it.
        std::ofstream(root / "Scenes/BuildList.json", std::ios::trunc) << text;
        AssetPaths::SetRoot(root);
        // A fresh capture in each round, so an error logged for an earlier text cannot satisfy the
        // check for this one.
        Engine::Core::LogCapture log;
        BuildList::Reload();
        EXPECT_TRUE(BuildList::Scenes().empty()) << text;
        EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Scenes/BuildList:")) << text;
    }
    std::filesystem::remove_all(root);
}

// The loading screen's way: a routine keeps the handle and awaits the activation. When the application goes
// after the scene swapped in but before the activation's result reached the routine, the routine is destroyed
// with it, not left suspended holding the load (the load holds it back: neither would ever be freed).
Engine::Async::Task<> AwaitActivation(SceneHandle handle, int* destroyed)
{
    // A local of the coroutine frame: its destructor runs when the routine finishes and also when
    // its suspended frame is destroyed, so the count shows that the frame is gone.
    struct Marker {
        int* Count;
        ~Marker() { ++*Count; }
    } marker{destroyed};
    static_cast<void>(co_await handle.ActivateAsync());
}

TEST(SceneLoaderTeardownTest, AnActivationStillOnItsWayWhenTheApplicationGoesDestroysItsAwaiter)
{
    RegisterTestTypes();
    AssetPaths::SetRoot(FixtureRoot());
    int destroyed = 0;
    {
        Application app{std::make_unique<HeadlessBackend>()};
        auto handle = SceneLoader::LoadSceneAsync("Scenes/Second", LoadSceneMode::Single, false, 100);
        // The frame limit turns a load that never finishes into a failed assertion instead of a
        // hang.
        for (int frame = 0; frame < 10 && !handle.IsDone(); ++frame) {
            app.Step();
        }
        ASSERT_TRUE(handle.IsDone());
        auto waiting = AwaitActivation(handle, &destroyed);
        // Stops right after the frame that swapped the scene. The result reaches the awaiter in
        // the next pump, so ending the application here hits the gap between the two.
        for (int frame = 0; frame < 10 && !handle.IsActivated(); ++frame) {
            app.Step();
        }
        ASSERT_TRUE(handle.IsActivated());
        ASSERT_FALSE(waiting.IsCompleted()) << "the result is still queued";
        EXPECT_EQ(destroyed, 0);
    }
    // The locals die in reverse order, so the handle and the waiting task are released before the
    // application. The count becomes 1 when the suspended frame is destroyed too.
    EXPECT_EQ(destroyed, 1);
    SceneManager::Reset();
    AssetPaths::ResetRoot();
}

} // namespace

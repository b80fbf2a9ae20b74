/*
 * Checks when component callbacks run and in what order, mostly by having Recorder components
 * append "label.callback" strings to the global g_calls and comparing that list with an expected
 * one. Creating, activating and reparenting objects call back at once, while Start, the updates
 * and deferred destruction happen inside Application::Step. The fixture owns an Application, and
 * destroying it also destroys the scene, so each test starts with an empty world. Tests that need
 * control over that lifetime build their own Application or call SceneManager::Reset.
 */
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Engine::Scene;
using Engine::App::Application;
using Engine::App::HeadlessBackend;

// Shared by all recording components and tests. It has to outlive them, because components still
// write to it while an Application is being destroyed.
std::vector<std::string> g_calls;

// Logs every callback it receives and does nothing else, so the list shows the engine's own order.
class Recorder : public Component {
public:
    std::string Label;
    explicit Recorder(std::string label = "") : Label(std::move(label)) {}

protected:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationQuit() override { Log("OnApplicationQuit"); }

private:
    // Without a label the component's name is used, which the tests expect to be its object's: a
    // recorder on object P logs "P.Awake". Labels are needed when two recorders share one object.
    void Log(const char* what) { g_calls.push_back((Label.empty() ? Name() : Label) + "." + what); }
};

class SceneLifecycleTest : public ::testing::Test {
protected:
    // 1/60 s frames: no fixed step in the first frame, so Start is seen before Update.
    Application app{std::make_unique<HeadlessBackend>(1.0 / 60.0)};
    // Runs after the Application is built, and also removes the disable and destroy entries left
    // when the previous test's Application went away.
    void SetUp() override { g_calls.clear(); }
    // Hands over the calls since the last Take and empties the list, so each expectation covers
    // one action. Pass false where the number of fixed steps depends on the accumulated frame time
    // and isn't the point of the check.
    std::vector<std::string> Take(bool withFixed = true)
    {
        auto calls = g_calls;
        g_calls.clear();
        if (!withFixed) {
            std::erase_if(calls, [](const std::string& c) { return c.ends_with(".FixedUpdate"); });
        }
        return calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(SceneLifecycleTest, CallbackOrderAcrossCreateEnableDisableAndDestroy)
{
    auto& parent = GameObject::Create("P");
    parent.AddComponent<Recorder>();
    auto& child = GameObject::Create("C", &parent.GetTransform());
    child.AddComponent<Recorder>();
    // Awake and OnEnable run as a pair inside AddComponent when the object is active, so all of
    // the parent's calls precede the child's creation.
    EXPECT_EQ(Take(), (Calls{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));

    app.Step();
    // Each phase finishes for all components before the next begins: both Starts, then both
    // Updates, then both LateUpdates.
    EXPECT_EQ(Take(), (Calls{"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));

    parent.SetActive(false);
    // The child's own flag is untouched, but it is told at once because its parent's change makes
    // it inactive in the hierarchy.
    EXPECT_EQ(Take(), (Calls{"P.OnDisable", "C.OnDisable"}));
    app.Step();
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"P.OnEnable", "C.OnEnable"}));  // Awake and Start ran once already

    GameObject::Destroy(parent);
    EXPECT_TRUE(Take().empty()) << "removal waits for the end of the frame";
    // Weak references are taken while the objects still exist. After the step the plain references
    // dangle, and only these may be asked about the objects.
    WeakRef<GameObject> parentRef(parent);
    WeakRef<Recorder> childRecorder(child.GetComponent<Recorder>());
    app.Step();
    // The doomed objects still get one full frame. Then the whole tree is disabled from the parent
    // down, and after that destroyed from the child up, so a parent's OnDestroy runs when its
    // child's has already finished.
    EXPECT_EQ(Take(false), (Calls{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable", "C.OnDisable",
                             "C.OnDestroy", "P.OnDestroy"}));
    EXPECT_TRUE(parentRef.IsDestroyed());
    EXPECT_TRUE(childRecorder.IsDestroyed());
    EXPECT_EQ(childRecorder.Get(), nullptr);
    EXPECT_TRUE(SceneManager::ActiveScene().GetRootGameObjects().empty());
}

TEST_F(SceneLifecycleTest, InactiveObjectsWaitForActivationAndStartPrecedesFirstFixedUpdate)
{
    auto& holder = GameObject::Create("H");
    holder.SetActive(false);
    auto& a = holder.AddComponent<Recorder>("A");
    auto& b = holder.AddComponent<Recorder>("B");
    // Clearing the component's flag before the object's first activation separates the two
    // conditions: Awake needs an active object, OnEnable needs an enabled component as well.
    b.SetEnabled(false);
    EXPECT_TRUE(Take().empty()) << "nothing runs on an object inactive in the hierarchy";

    holder.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable", "B.Awake"})) << "a disabled component wakes but is not enabled";

    // A 0.02 s frame is long enough for a fixed step in the very first frame, which 1/60 s (about
    // 0.0167 s) is not. That makes it possible to see Start come before FixedUpdate.
    static_cast<HeadlessBackend&>(app.Backend()).SetFrameDelta(0.02);
    app.Step();
    EXPECT_EQ(Take(), (Calls{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    b.SetEnabled(true);
    EXPECT_EQ(Take(), (Calls{"B.OnEnable"}));
    app.Step();
    // B's pending Start runs before the frame's first fixed step, ahead even of A's FixedUpdate.
    EXPECT_EQ(Take(), (Calls{"B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                             "B.LateUpdate"}));

    // Destroying a component alone: disabled, then destroyed at the end of the frame.
    GameObject::Destroy(a);
    EXPECT_NE(holder.GetComponent<Recorder>(), &a) << "a component on its way out is no longer found";
    app.Step();
    auto calls = Take();
    ASSERT_GE(calls.size(), 2u);
    // Only the tail is compared: removal comes after everything else in the frame, whatever
    // updates ran before it.
    EXPECT_EQ((Calls{calls.end() - 2, calls.end()}), (Calls{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(holder.GetComponents<Recorder>().size(), 1u);
}

TEST_F(SceneLifecycleTest, NeverActivatedComponentsGetNoDestroyCallbacks)
{
    auto& holder = GameObject::Create("H");
    holder.SetActive(false);
    holder.AddComponent<Recorder>();
    // The recorder never got Awake, so it must not get OnDisable or OnDestroy either: the
    // callbacks that undo setup are matched to the ones that did it.
    GameObject::Destroy(holder);
    app.Step();
    EXPECT_TRUE(Take().empty());
}

// Changes the world from inside Awake and throws from each Update, to show that the engine
// withstands both.
class SpawnsInAwake : public Component {
protected:
    void Awake() override
    {
        auto& extra = GameObject::Create("Spawned", &GetTransform());
        extra.AddComponent<Recorder>();
    }
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(SceneLifecycleTest, CallbacksMayChangeTheWorldAndFailuresAreLoggedNotFatal)
{
    Engine::Core::LogCapture log;
    auto& root = GameObject::Create("Root");
    root.AddComponent<SpawnsInAwake>();
    root.AddComponent<Recorder>();
    // The spawned object's calls come first because they are nested in the Awake of SpawnsInAwake,
    // which runs during the first AddComponent. The root's own recorder is added after that call
    // returns.
    EXPECT_EQ(Take(), (Calls{"Spawned.Awake", "Spawned.OnEnable", "Root.Awake", "Root.OnEnable"}));
    app.Step();
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "boom"));
    auto calls = Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Root.Update"), calls.end()) << "one failure stops nobody else";
}

TEST_F(SceneLifecycleTest, ReparentingUnderAnInactiveParentDisables)
{
    auto& off = GameObject::Create("Off");
    off.SetActive(false);
    auto& item = GameObject::Create("Item");
    item.AddComponent<Recorder>();
    // Discards the calls from setting up, so that the next check sees the effect of reparenting
    // alone.
    Take();
    item.GetTransform().SetParent(&off.GetTransform());
    EXPECT_FALSE(item.ActiveInHierarchy());
    EXPECT_TRUE(item.ActiveSelf());
    // Moving the object re-evaluates its place in the hierarchy. Its own flag stays true, which is
    // why leaving the inactive parent is enough to enable it again below.
    EXPECT_EQ(Take(), (Calls{"Item.OnDisable"}));
    item.GetTransform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Calls{"Item.OnEnable"}));
}

// Checks, from inside every callback, that each component's IsActiveAndEnabled still says what its own
// flag and its object's say: components keep a copy of the object's flag, and callbacks run while the
// scene is in the middle of switching objects on and off.
int g_activeMismatches = 0;
class ActiveProbe : public Component {
protected:
    void Awake() override { Check(); }
    void OnEnable() override { Check(); }
    void OnDisable() override { Check(); }
    void OnDestroy() override { Check(); }

private:
    // Looks at every object in the scene, not just its own, since one object's callback may run
    // while another's copied flag is out of date. It counts instead of asserting, and the test
    // checks the total at the end.
    static void Check()
    {
        for (const GameObject* object : SceneManager::AllObjects()) {
            for (const auto& component : object->Components()) {
                if (component->IsActiveAndEnabled() != (component->Enabled() && object->ActiveInHierarchy())) {
                    ++g_activeMismatches;
                }
            }
        }
    }
};

TEST_F(SceneLifecycleTest, ActiveAndEnabledFollowsTheObjectThroughEveryChange)
{
    // The counter is global, so it is cleared before the first probe is added.
    g_activeMismatches = 0;
    auto& parent = GameObject::Create("P");
    auto& onParent = parent.AddComponent<ActiveProbe>();
    auto& child = GameObject::Create("C", &parent.GetTransform());
    auto& onChild = child.AddComponent<ActiveProbe>();
    auto& off = GameObject::Create("Off");
    off.SetActive(false);
    auto& onOff = off.AddComponent<ActiveProbe>();
    // Takes the expected state of the probes on the parent, the child and the initially inactive
    // object, in that order.
    const auto expect = [&](bool p, bool c, bool o, const char* when) {
        EXPECT_EQ(onParent.IsActiveAndEnabled(), p) << when;
        EXPECT_EQ(onChild.IsActiveAndEnabled(), c) << when;
        EXPECT_EQ(onOff.IsActiveAndEnabled(), o) << when;
    };
    expect(true, true, false, "made");

    parent.SetActive(false);
    expect(false, false, false, "parent off");
    parent.SetActive(true);
    onChild.SetEnabled(false);
    expect(true, false, false, "child's component disabled");
    onChild.SetEnabled(true);
    child.GetTransform().SetParent(&off.GetTransform());
    // The child's component is enabled again, so the false in the middle comes purely from its
    // new, inactive parent.
    expect(true, false, false, "child under an inactive parent");
    off.SetActive(true);
    expect(true, true, true, "that parent on");
    child.GetTransform().SetParent(&parent.GetTransform());
    auto& late = child.AddComponent<ActiveProbe>();
    EXPECT_TRUE(late.IsActiveAndEnabled()) << "added to an active object";
    off.SetActive(false);
    auto& lateOff = off.AddComponent<ActiveProbe>();
    EXPECT_FALSE(lateOff.IsActiveAndEnabled()) << "added to an inactive object";

    // Removes the parent and the child that was moved back under it. It comes before the count is
    // read, so checks made by the probes during removal are included.
    GameObject::DestroyImmediate(&parent);
    EXPECT_EQ(g_activeMismatches, 0);
}

// Only the Start calls, in the order they were made.
std::vector<std::string> Starts(const std::vector<std::string>& calls)
{
    std::vector<std::string> starts;
    for (const auto& call : calls) {
        if (call.ends_with(".Start")) {
            starts.push_back(call);
        }
    }
    return starts;
}

// Enables the given objects from its Start.
class EnablesInStart : public Recorder {
public:
    using Recorder::Recorder;
    // Not owned. The objects must still exist when Start runs.
    std::vector<GameObject*> Targets;

protected:
    void Start() override
    {
        // Logs its own Start before enabling anything, so entries caused by the targets come later
        // in the list.
        Recorder::Start();
        for (auto* target : Targets) {
            target->SetActive(true);
        }
    }
};

TEST_F(SceneLifecycleTest, StartsKeepTheOrderOfFirstEnablingWhenDisabledObjectsComeBack)
{
    // As pooled instances do: made active, given back (inactive) before their first frame, taken later.
    auto& a = GameObject::Create("A");
    a.AddComponent<Recorder>();
    auto& b = GameObject::Create("B");
    b.AddComponent<Recorder>();
    auto& c = GameObject::Create("C");
    c.AddComponent<Recorder>();
    // B and C were active when their recorders were added, so both have had OnEnable and hold a
    // place in the Start order before being switched off.
    b.SetActive(false);
    c.SetActive(false);
    app.Step();
    EXPECT_EQ(Starts(Take()), (Calls{"A.Start"}));
    app.Step();
    GameObject::Create("D").AddComponent<Recorder>();
    // C comes back before B, and both after D was made. The expected order B, C, D shows that
    // neither reactivation nor a late return changes a component's place.
    c.SetActive(true);
    b.SetActive(true);
    app.Step();
    EXPECT_EQ(Starts(Take()), (Calls{"B.Start", "C.Start", "D.Start"})) << "B and C were first enabled before D";

    // A Start that enables objects: one queued after it starts in the same run, one queued before it (which
    // the run has passed) in the next.
    auto& before = GameObject::Create("Before");
    before.AddComponent<Recorder>();
    auto& enabler = GameObject::Create("Enabler");
    auto& starter = enabler.AddComponent<EnablesInStart>();
    auto& after = GameObject::Create("After");
    after.AddComponent<Recorder>();
    GameObject::Create("Last").AddComponent<Recorder>();
    before.SetActive(false);
    after.SetActive(false);
    // The queue is Before, Enabler, After, Last. The run skips the inactive Before, then Enabler
    // turns both targets on. After still lies ahead and starts before Last, while Before has been
    // passed and waits for the second step.
    starter.Targets = {&after, &before};
    app.Step();
    app.Step();
    auto calls = Take(false);
    EXPECT_EQ(Starts(calls), (Calls{"Enabler.Start", "After.Start", "Last.Start", "Before.Start"}));
    for (const char* name : {"Before", "After"}) {
        const auto start = std::find(calls.begin(), calls.end(), std::string(name) + ".Start");
        const auto update = std::find(calls.begin(), calls.end(), std::string(name) + ".Update");
        // A name that is not found gives end(), so a missing Start fails here as well: end() is
        // not less than any position in the list.
        EXPECT_LT(start, update) << name << " starts before its first update";
    }
    app.Step();
    EXPECT_TRUE(Starts(Take()).empty()) << "each starts once";
}

// Keeps every frame callback's default.
class Quiet : public Component {};
// Overrides only Update, below a type that keeps it.
class LoudQuiet : public Quiet {
public:
    std::string Label;

protected:
    // Label is read only here, so it can be set after AddComponent has returned.
    void Update() override { g_calls.push_back(Label + ".Update"); }
};

TEST_F(SceneLifecycleTest, FrameCallbacksReachComponentsInOrderWhateverTheirNeighboursLearnedToSkip)
{
    auto& first = GameObject::Create("First");
    first.AddComponent<Quiet>();
    first.AddComponent<Recorder>();
    // Waiting inactive (as pooled instances do) while the walks learn that Quiet does nothing.
    auto& waiting = GameObject::Create("Waiting");
    waiting.SetActive(false);
    waiting.AddComponent<Quiet>();
    waiting.AddComponent<Recorder>();
    waiting.AddComponent<LoudQuiet>().Label = "Waiting.Loud";
    // Two frames pass with a Quiet component in the active scene, giving the engine the chance to
    // learn what that type can skip before Waiting and Later join in.
    app.Step();
    app.Step();
    Take();

    auto& later = GameObject::Create("Later");
    later.AddComponent<Quiet>();
    later.AddComponent<LoudQuiet>().Label = "Later.Loud";
    later.AddComponent<Recorder>();
    // Waiting becomes active after Later was created, yet its updates are expected first: the
    // order follows creation, not activation.
    waiting.SetActive(true);
    // This frame also makes the newcomers' Start calls. It is discarded so that the compared frame
    // holds updates alone.
    app.Step();
    Take();
    app.Step();
    // LoudQuiet must still get Update although its base type does nothing there, so what is
    // learned about Quiet may not be applied to types derived from it. It has no LateUpdate entry
    // because it records none.
    EXPECT_EQ(Take(false), (Calls{"First.Update", "Waiting.Update", "Waiting.Loud.Update", "Later.Loud.Update",
                                  "Later.Update", "First.LateUpdate", "Waiting.LateUpdate", "Later.LateUpdate"}));
}

TEST_F(SceneLifecycleTest, ApplicationTeardownDestroysTheWorld)
{
    WeakRef<GameObject> ref;
    {
        // A second application after this fixture's would throw; tear the fixture's world down by Reset.
        auto& object = GameObject::Create("Doomed");
        object.AddComponent<Recorder>();
        ref = object;
    }
    Take();
    // Destruction happens inside Reset itself, without waiting for the end of a frame as Destroy
    // does.
    SceneManager::Reset();
    EXPECT_EQ(Take(), (Calls{"Doomed.OnDisable", "Doomed.OnDestroy"}));
    EXPECT_TRUE(ref.IsDestroyed());
}

TEST(SceneTeardownTest, TheEndOfTheApplicationDestroysTheWorld)
{
    g_calls.clear();
    WeakRef<GameObject> ref;
    {
        Application app(std::make_unique<HeadlessBackend>());
        auto& object = GameObject::Create("Last");
        object.AddComponent<Recorder>();
        ref = object;
        // Drops Awake and OnEnable, leaving the list to what the Application's destructor causes
        // at the closing brace.
        g_calls.clear();
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Last.OnDisable", "Last.OnDestroy"}));
    EXPECT_TRUE(ref.IsDestroyed());
}

TEST(SceneQuitTest, AQuitReachesStartedEnabledComponentsOnceAfterTheListeners)
{
    // Ask is a plain function pointer, so the lambdas in the table may not capture anything.
    struct Case {
        const char* Name;
        void (*Ask)(Application&);
        std::vector<std::string> Expected;
    };
    // Both requests reach the enabled component, but listeners hear only of a quit that comes from
    // outside through NotifyQuit.
    const Case cases[] = {
        {"the window closes", [](Application& a) { a.NotifyQuit(); }, {"listener", "On.OnApplicationQuit"}},
        {"the game quits", [](Application& a) { a.Quit(); }, {"On.OnApplicationQuit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // One Application per case, destroyed with its objects at the end of the loop body, so the
        // next case starts with an empty scene.
        Application app(std::make_unique<HeadlessBackend>(1.0 / 60.0));
        app.AddQuitListener([] { g_calls.push_back("listener"); });
        GameObject::Create("On").AddComponent<Recorder>();
        GameObject::Create("Disabled").AddComponent<Recorder>().SetEnabled(false);
        // Needed before asking to quit: only components that have started are told, and Start runs
        // in a step.
        app.Step();
        g_calls.clear();
        c.Ask(app);
        // The second request must add nothing, so the expected lists hold each entry once.
        c.Ask(app);
        EXPECT_EQ(g_calls, c.Expected);
        // After a quit, Step returns false to tell its caller to stop running frames.
        EXPECT_FALSE(app.Step());
        g_calls.clear();
    }
}

} // namespace

namespace {

using namespace Engine::Scene;

// Destroys objects at the two awkward moments: its own object during Awake, and a child during the
// removal of the parent.
class SelfDestructs : public Component {
public:
    bool Immediately = false;

protected:
    void Awake() override
    {
        // Nothing in this component is touched after the call, since it goes away together with
        // its object.
        if (Immediately) {
            GameObject::DestroyImmediate(&GetGameObject());
        }
    }
    void OnDestroy() override
    {
        // Destroying a child of the object being removed, from inside its removal.
        if (auto* child = GetTransform().GetChild(0)) {
            GameObject::DestroyImmediate(&child->GetGameObject());
        }
    }
};

TEST(SceneReentryTest, CallbacksMayDestroyTheirOwnObjectsAtOnce)
{
    SceneManager::Reset();
    auto& holder = GameObject::Create("Holder");
    // Being inactive holds Awake back until the flag is set and the child exists. On an active
    // object Awake would run inside AddComponent, with Immediately still false.
    holder.SetActive(false);
    auto& doomed = holder.AddComponent<SelfDestructs>();
    doomed.Immediately = true;
    GameObject::Create("Child", &holder.GetTransform());
    // Taken before the activation, because holder and doomed may not be used once SetActive
    // returns.
    WeakRef<GameObject> ref(holder);
    holder.SetActive(true);  // Awake destroys the object from inside its own activation
    EXPECT_TRUE(ref.IsDestroyed());
    // An empty list shows that the child went with its parent and that neither object stayed
    // registered after the nested removal.
    EXPECT_TRUE(SceneManager::AllObjects().empty());
    SceneManager::Reset();
}

} // namespace

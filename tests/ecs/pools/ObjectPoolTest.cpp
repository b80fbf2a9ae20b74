/*
 * Tests the pools at two levels: the engine's generic free list, and the toolkit's
 * SimpleObjectPool and UISimplePool, which load a template asynchronously and clone it on demand.
 * A fake resource manager holds each load open until the test completes or fails it, so the states
 * before, during and after loading can be checked one by one. Gets that wait for a load resume in
 * an application step, while a ready pool answers at once. The tests follow instances by pointer,
 * from the get through release and reuse to disposal.
 */
#include "ecs/EcsTypes.h"
#include "ecs/links/EntityReference.h"
#include "ecs/pools/SimpleObjectPool.h"
#include "ecs/pools/UISimplePool.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv::Ecs;
using Engine::App::Application;
using Engine::App::HeadlessBackend;
using Engine::Async::Task;
using Engine::Async::TaskCompletionSource;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;
using Engine::Scene::GameObject;
using Engine::Scene::WeakRef;

// Hands out the test's template when the test says the load is over.
class FakeResourceManager {
public:
    // Each address has one completion source, made on first use, and every load of that address
    // shares it. Two pools on one address therefore become ready through a single Complete, and a
    // pool made after it finds its template already loaded. The cancellation token is ignored, so
    // a load can still end after its pool has been disposed.
    template <typename T>
    Task<std::shared_ptr<T>> LoadResourceAsync(std::string address, Engine::Async::CancellationToken)
    {
        static_assert(std::is_same_v<T, EntityReference>);
        ++Requests;
        return _loads[address].Task();
    }

    void Complete(const std::string& address, EntityReference& templateRoot)
    {
        // The test owns the template object; the pool only borrows it.
        _loads[address].SetResult(std::shared_ptr<EntityReference>(&templateRoot, [](EntityReference*) {}));
    }
    // The pools are expected not to pass this exception on: the waiting gets see
    // PoolUnavailableError instead.
    void Fail(const std::string& address)
    {
        _loads[address].SetException(std::make_exception_ptr(std::runtime_error("no such address")));
    }

    int Requests = 0;

private:
    std::map<std::string, TaskCompletionSource<std::shared_ptr<EntityReference>>> _loads;
};

class ObjectPoolTest : public ::testing::Test {
protected:
    // The template is inactive, so an active instance shows that the get switched it on. Its scale
    // of 2 differs from the usual 1, so a restored scale can be told from a default one.
    void SetUp() override
    {
        RegisterEcsTypes();
        _template = &GameObject::Create("Enemy").AddComponent<EntityReference>();
        _template->GetGameObject().GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
        _template->GetGameObject().SetActive(false);
        _root = &GameObject::Create("Root");
    }

    // Completing the load makes the pool ready within the call, so tests that use this helper can
    // take instances without stepping the application.
    template <typename Pool>
    std::unique_ptr<Pool> ReadyPool(int maxSize = 10)
    {
        auto pool = std::make_unique<Pool>(_manager, "Templates/Enemy", &_root->GetTransform(), maxSize, maxSize);
        _manager.Complete("Templates/Enemy", *_template);
        return pool;
    }

    // Only for pools that are ready; a get that still waits for its load has no result to read.
    template <typename Pool>
    static EntityReference* Take(Pool& pool)
    {
        auto task = pool.Get();
        EXPECT_TRUE(task.IsCompleted()) << "a ready pool serves at once";
        return task.Result();
    }

    Application _app{std::make_unique<HeadlessBackend>(0.1)};
    FakeResourceManager _manager;
    EntityReference* _template = nullptr;
    GameObject* _root = nullptr;
};

// The factory counts upwards, so a, b and c are 1, 2 and 3 and a value tells which make it came
// from. The last constructor argument, 2, is the maximum kept: the third release is accepted, but
// its value 3 goes to the destroy callback.
TEST(FreeListPool, LastInFirstOutWithMaximumAndDoubleReleaseGuard)
{
    int made = 0;
    std::vector<int> destroyed;
    Engine::Scene::ObjectPool<int> pool([&] { return ++made; }, nullptr, nullptr,
                                        [&](const int& value) { destroyed.push_back(value); }, 4, 2);
    const int a = pool.Get();
    const int b = pool.Get();
    const int c = pool.Get();
    EXPECT_TRUE(pool.Release(a));
    EXPECT_TRUE(pool.Release(b));
    EXPECT_TRUE(pool.Release(c)) << "past the maximum: handed to the destroy callback";
    EXPECT_EQ(destroyed, std::vector<int>{3});
    {
        LogCapture log;
        // Refused because b is in the free list already; the log is opened just here so that it
        // counts this one error.
        EXPECT_FALSE(pool.Release(b));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    EXPECT_EQ(pool.CountInactive(), 2);
    // b was released after a, so it comes out first. With both gone, the factory makes its fourth
    // value.
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.Get(), 4) << "a new one once the list is empty";
    pool.Release(a);
    pool.Clear();
    // Clear hands what is still kept, here only a, to the same destroy callback that took the
    // surplus value before.
    EXPECT_EQ(destroyed, (std::vector<int>{3, a}));
    EXPECT_EQ(pool.CountInactive(), 0);

    // A maximum of 0 is rejected by the constructor instead of giving a pool that keeps nothing.
    EXPECT_THROW(Engine::Scene::ObjectPool<int>([] { return 0; }, nullptr, nullptr, nullptr, 1, 0),
                 std::invalid_argument);
}

// The guard has to compare the objects behind the references and not the references themselves, so
// a second WeakRef to a is caught. The other side of this rule is that all references to destroyed
// objects read as equal.
TEST_F(ObjectPoolTest, TheDoubleReleaseGuardComparesWeakReferencesByWhatTheyReach)
{
    using Ref = WeakRef<GameObject>;
    Engine::Scene::ObjectPool<Ref> pool([] { return Ref{}; }, nullptr, nullptr, nullptr, 4, 10);
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    GameObject& gone = GameObject::Create("Gone");
    GameObject& goneToo = GameObject::Create("GoneToo");
    EXPECT_TRUE(pool.Release(Ref(a)));
    EXPECT_TRUE(pool.Release(Ref(gone)));
    EXPECT_TRUE(pool.Release(Ref(b))) << "another live object";
    LogCapture log;
    EXPECT_FALSE(pool.Release(Ref(a))) << "a second reference to a kept object";
    // The reference is made while the object is alive, then both objects are destroyed. One
    // destroyed object is already kept, so releasing another looks like a double release and is
    // refused, although the two were different objects.
    const Ref goneTooRef(goneToo);
    GameObject::DestroyImmediate(&gone);
    GameObject::DestroyImmediate(&goneToo);
    EXPECT_FALSE(pool.Release(goneTooRef)) << "a destroyed object reads as the kept destroyed one";
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(pool.CountInactive(), 3);
}

// Both gets share one load. Complete makes the pool ready immediately, but the waiting gets are
// resumed by the application's next step, so code that sees IsReady must not assume that earlier
// gets have finished.
TEST_F(ObjectPoolTest, GetsBeforeTheLoadAreServedInTheFrameAfterIt)
{
    SimpleObjectPool<EntityReference> pool(_manager, "Templates/Enemy", &_root->GetTransform());
    auto first = pool.Get();
    auto second = pool.Get();
    _app.Step();
    _app.Step();
    // Two steps without a completed load show that waiting is not limited to a frame.
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_EQ(_manager.Requests, 1);

    _manager.Complete("Templates/Enemy", *_template);
    EXPECT_TRUE(pool.IsReady());
    EXPECT_FALSE(first.IsCompleted()) << "the waiting gets resume in the next frame";
    _app.Step();
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EntityReference* a = first.Result();
    EntityReference* b = second.Result();
    EXPECT_NE(a, b);
    // The template itself is never handed out; instances are copies placed under the pool's
    // container, which in turn hangs under the given root.
    EXPECT_NE(a, _template);
    EXPECT_TRUE(a->GetGameObject().ActiveSelf());
    EXPECT_EQ(a->GetTransform().Parent(), pool.DefaultContainer());
    EXPECT_EQ(pool.DefaultContainer()->GetGameObject().Name(), "Templates/Enemy [Pool]");
    EXPECT_EQ(pool.DefaultContainer()->Parent(), &_root->GetTransform());
    EXPECT_EQ(pool.ActiveCount(), 2);
}

// Eleven instances are released in the order they were taken, so indexes 0 to 9 fill the pool and
// index 10 is one too many. It is switched off and left in the scene, but the pool no longer knows
// it.
TEST_F(ObjectPoolTest, ReusesTheLastReleasedAndKeepsAtMostTheMaximum)
{
    auto pool = ReadyPool<SimpleObjectPool<EntityReference>>(10);
    std::vector<EntityReference*> taken;
    for (int i = 0; i < 11; ++i) {
        taken.push_back(Take(*pool));
    }
    for (auto* instance : taken) {
        pool->Release(instance);
    }
    EXPECT_EQ(pool->KeptCount(), 10);
    EXPECT_EQ(pool->ActiveCount(), 0);
    EntityReference* forgotten = taken.back();
    EXPECT_TRUE(forgotten->IsAlive()) << "past the maximum an instance stays in the scene";
    EXPECT_FALSE(forgotten->GetGameObject().ActiveSelf());

    EXPECT_EQ(Take(*pool), taken[9]) << "the last one kept comes out first";
    std::set<EntityReference*> seen{taken[9]};
    // Nine kept instances and one new one come out here. Together with taken[9] that makes 11
    // different ones, none of them the forgotten instance.
    for (int i = 0; i < 10; ++i) {
        seen.insert(Take(*pool));
    }
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_FALSE(seen.contains(forgotten)) << "a forgotten instance is never handed out again";
}

// Instances made up front: asked before the load they are made when it ends, inactive and without the get
// and release callbacks; gets then make nothing and hand them out in the order they were made.
TEST_F(ObjectPoolTest, PrewarmMakesInstancesUpFrontInTheOrderOfMaking)
{
    SimpleObjectPool<EntityReference> pool(_manager, "Templates/Enemy", &_root->GetTransform(), 3, 3);
    std::vector<EntityReference*> prepared;
    // The request is remembered until the template arrives. Its callback runs once for each
    // instance made, before anyone takes it.
    pool.Prewarm(2, [&](EntityReference& instance) { prepared.push_back(&instance); });
    EXPECT_EQ(pool.KeptCount(), 0) << "nothing to make before the template is loaded";
    _manager.Complete("Templates/Enemy", *_template);
    ASSERT_EQ(pool.KeptCount(), 2);
    EXPECT_EQ(pool.ActiveCount(), 0);
    // The argument true includes inactive objects; without it neither the template nor the
    // prewarmed instances would be found.
    const auto made = Engine::Scene::SceneManager::FindObjectsOfType<EntityReference>(true);
    ASSERT_EQ(made.size(), 3u) << "the template and two instances";
    std::vector<EntityReference*> instances;
    for (auto* instance : made) {
        if (instance != _template) {
            EXPECT_FALSE(instance->GetGameObject().ActiveSelf());
            EXPECT_EQ(instance->GetTransform().Parent(), pool.DefaultContainer());
            instances.push_back(instance);
        }
    }
    // The search and the callback may list the instances in different orders, so both lists are
    // sorted by address before they are compared.
    std::sort(instances.begin(), instances.end());
    std::sort(prepared.begin(), prepared.end());
    EXPECT_EQ(prepared, instances) << "each made instance prepared once";
    const auto& children = pool.DefaultContainer()->Children();
    ASSERT_EQ(children.size(), 2u);
    // The free list hands out the last one in first, yet the first made comes out first here:
    // prewarming has to store its instances in reverse for that.
    EntityReference* first = Take(pool);
    EXPECT_EQ(&first->GetTransform(), children[0]) << "the first made comes out first, as on demand";
    EXPECT_EQ(&Take(pool)->GetTransform(), children[1]);
    EXPECT_EQ(pool.DefaultContainer()->Children().size(), 2u) << "no instance made by the gets";

    // Both earlier instances are out, so none is kept. Of the 5 asked for, 3 are made, up to the
    // maximum. No callback is passed this time, but the one from the first call still runs: 2 + 3
    // = 5 prepared.
    pool.Prewarm(5);
    EXPECT_EQ(pool.KeptCount(), 3) << "never past the maximum kept";
    EXPECT_EQ(prepared.size(), 5u) << "the later ones prepared as well";
    // The number asked for is the total to be kept, not a number to add.
    pool.Prewarm(1);
    EXPECT_EQ(pool.KeptCount(), 3) << "enough kept already: nothing made";
}

TEST_F(ObjectPoolTest, DoubleReleaseIsLoggedAndChangesNothing)
{
    auto pool = ReadyPool<SimpleObjectPool<EntityReference>>();
    EntityReference* a = Take(*pool);
    EntityReference* b = Take(*pool);
    pool->Release(a);
    LogCapture log;
    pool->Release(a);
    // The template was never handed out by the pool, so releasing it is an error too. That makes
    // two errors, and neither changes the counts.
    pool->Release(_template);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(pool->KeptCount(), 1);
    EXPECT_EQ(pool->ActiveCount(), 1);
    EXPECT_EQ(Take(*pool), a);
    // If the double release had stored a twice, this get would return it again while it is already
    // in use.
    EXPECT_NE(Take(*pool), a) << "the instance was kept once, so it is handed out once";

    // Neither a null view nor one of another type takes anything off the active list: a, b and the
    // new instance are still out.
    pool->Release(static_cast<EntityReference*>(nullptr));
    pool->Release(&_root->GetTransform());  // a view of another type
    EXPECT_EQ(pool->ActiveCount(), 3);
    (void)b;
}

// Two pools share the template and the active container. Instances move to that container while
// they are out and return to the pool's own one on release; with the last argument true they stay
// under the pool's own container all the time.
TEST_F(ObjectPoolTest, ReleaseAllThenGetReusesAndActiveContainerMovesInstances)
{
    auto& active = GameObject::Create("Active");
    SimpleObjectPool<EntityReference> pool(_manager, "Templates/Enemy", &_root->GetTransform(), &active.GetTransform(),
                                           2, 2);
    SimpleObjectPool<EntityReference> debug(_manager, "Templates/Enemy", &_root->GetTransform(),
                                            &active.GetTransform(), 2, 2, true);
    _manager.Complete("Templates/Enemy", *_template);
    EntityReference* a = Take(pool);
    EntityReference* b = Take(pool);
    EntityReference* c = Take(pool);
    EXPECT_EQ(a->GetTransform().Parent(), &active.GetTransform());
    EXPECT_EQ(Take(debug)->GetTransform().Parent(), debug.DefaultContainer()) << "debug parent ignores the container";

    // Three are out and the maximum is 2, so a and b are kept and c is left aside, switched off
    // but unknown to the pool.
    pool.ReleaseAll();
    EXPECT_EQ(pool.ActiveCount(), 0);
    EXPECT_EQ(pool.KeptCount(), 2);
    EXPECT_EQ(a->GetTransform().Parent(), pool.DefaultContainer());
    // Compared as a set, because only the reuse matters here and not the order.
    const std::set<EntityReference*> reused{Take(pool), Take(pool)};
    EXPECT_EQ(reused, (std::set<EntityReference*>{a, b})) << "up to the maximum, the released ones come back";
    (void)c;
}

// The first pool made its container, so disposing it removes the container and the instances under
// it. The second was told to use the given root as its container, and disposing it may only switch
// its instances off.
TEST_F(ObjectPoolTest, DisposeRemovesItsOwnContainerButLeavesAGivenOne)
{
    auto own = ReadyPool<SimpleObjectPool<EntityReference>>();
    WeakRef<EntityReference> ownInstance(Take(*own));
    WeakRef<Engine::Scene::Transform> container(own->DefaultContainer());
    own->DisposePool();
    _app.Step();
    EXPECT_FALSE(container);
    EXPECT_FALSE(ownInstance);

    // No further Complete is needed: the load of this address has already ended, so this pool is
    // ready from the start.
    SimpleObjectPool<EntityReference> shared(_manager, "Templates/Enemy", &_root->GetTransform(), 10, 10, true);
    WeakRef<EntityReference> sharedInstance(Take(shared));
    EXPECT_EQ(shared.DefaultContainer(), &_root->GetTransform());
    shared.DisposePool();
    _app.Step();
    ASSERT_TRUE(sharedInstance);
    EXPECT_FALSE(sharedInstance->GetGameObject().ActiveSelf());
    EXPECT_TRUE(_root->IsAlive());
}

// The failure reaches the waiting get in the next step, while a get made afterwards is faulted as
// soon as it returns. The address is expected in the log, so that a missing template can be found.
TEST_F(ObjectPoolTest, FailedLoadEndsTheWaitingGetsWithAnError)
{
    SimpleObjectPool<EntityReference> pool(_manager, "Templates/Missing", &_root->GetTransform());
    auto waiting = pool.Get();
    LogCapture log;
    _manager.Fail("Templates/Missing");
    _app.Step();
    ASSERT_TRUE(waiting.IsFaulted());
    EXPECT_THROW(waiting.Result(), PoolUnavailableError);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Templates/Missing"));
    EXPECT_TRUE(pool.Get().IsFaulted()) << "a later get fails at once";
}

// The waiting get ends with an error in the step after the disposal, without the load having
// ended. The pool is then destroyed before the load completes, so the late result must not touch
// it.
TEST_F(ObjectPoolTest, DisposingWhileLoadingLetsTheLateLoadCreateNothing)
{
    auto pool = std::make_unique<SimpleObjectPool<EntityReference>>(_manager, "Templates/Enemy",
                                                                    &_root->GetTransform());
    auto waiting = pool->Get();
    pool->DisposePool();
    _app.Step();
    EXPECT_TRUE(waiting.IsFaulted());
    pool.reset();
    _manager.Complete("Templates/Enemy", *_template);
    _app.Step();
    EXPECT_EQ(Engine::Scene::SceneManager::FindObjectsOfType<EntityReference>(true).size(), 1u) << "the template only";

    // The second half leaves out DisposePool and relies on the destructor alone. It needs a new
    // address, because the load of the first one is already complete and would make the pool ready
    // at once.
    auto dropped =
        std::make_unique<SimpleObjectPool<EntityReference>>(_manager, "Templates/Late", &_root->GetTransform());
    auto orphan = dropped->Get();
    dropped.reset();
    _manager.Complete("Templates/Late", *_template);
    _app.Step();
    EXPECT_TRUE(orphan.IsFaulted()) << "a pool destroyed while loading ends its gets too";
}

// The canvas is created with a rect transform, and the pool's container gets one as well, with its
// upper anchor at (1, 1).
TEST_F(ObjectPoolTest, UiInstancesComeOutWithTheTemplateScaleAndZeroDepth)
{
    auto& canvas = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
    UISimplePool<EntityReference> pool(_manager, "Templates/Enemy", &canvas.GetTransform(), 10, 10);
    _manager.Complete("Templates/Enemy", *_template);
    ASSERT_NE(pool.DefaultContainer()->GetGameObject().GetRectTransform(), nullptr);
    EXPECT_EQ(pool.DefaultContainer()->GetGameObject().GetRectTransform()->AnchorMax(), glm::vec2(1.0f, 1.0f));

    EntityReference* item = Take(pool);
    // Changed while the instance is out, as a user of the pool might do. The next get restores the
    // template's scale of 2 and sets the depth from 7 to 0, but leaves x and y as they were.
    item->GetTransform().SetLocalScale({5.0f, 5.0f, 5.0f});
    item->GetTransform().SetLocalPosition({3.0f, 4.0f, 7.0f});
    pool.Release(item);
    EXPECT_EQ(Take(pool), item);
    EXPECT_EQ(item->GetTransform().LocalScale(), glm::vec3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(item->GetTransform().LocalPosition(), glm::vec3(3.0f, 4.0f, 0.0f));

    std::vector<EntityReference*> visited;
    pool.ForAll([&](EntityReference* each) { visited.push_back(each); });
    EXPECT_EQ(visited, std::vector<EntityReference*>{item});
}

// Many out at once and given back in every order (oldest first as texts expire, newest first, from the middle):
// the ones still out stay listed in the order they were handed out, each once, and each comes back once.
TEST_F(ObjectPoolTest, InstancesGivenBackInAnyOrderLeaveTheRestListedInOrder)
{
    auto& canvas = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
    UISimplePool<EntityReference> pool(_manager, "Templates/Enemy", &canvas.GetTransform(), 200, 10);
    _manager.Complete("Templates/Enemy", *_template);
    std::vector<EntityReference*> out;
    // The vector out is the test's own model of the active list. ForAll has to visit exactly the
    // same instances in the same order, which also rules out duplicates and gaps.
    const auto expectListed = [&](const char* after) {
        std::vector<EntityReference*> visited;
        pool.ForAll([&](EntityReference* each) { visited.push_back(each); });
        EXPECT_EQ(visited, out) << after;
        EXPECT_EQ(pool.ActiveCount(), static_cast<int>(out.size())) << after;
    };
    // Releases before erasing, since the erase shifts the element at that index. The index has to
    // be below out.size().
    const auto giveBack = [&](std::size_t at) {
        pool.Release(out[at]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
    };
    for (int i = 0; i < 150; ++i) {
        out.push_back(Take(pool));
    }
    for (int i = 0; i < 40; ++i) {
        giveBack(0);
    }
    expectListed("the oldest given back");
    // After the first 40 there are 110 out; each round gives back two, so 50 remain. The second
    // index is computed after the first removal and so always names the current last one.
    for (int i = 0; i < 30; ++i) {
        giveBack(out.size() / 2);
        giveBack(out.size() - 1);
    }
    expectListed("the middle and the newest given back");

    // This instance has been out before. Its new place is at the end of the list, not where it was
    // listed the first time.
    EntityReference* again = Take(pool);
    out.push_back(again);
    EntityReference* before = out[3];
    giveBack(3);
    LogCapture log;
    pool.Release(before);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "an instance given back twice is refused";
    expectListed("a second give-back refused");

    // Takes from the front when the count is even and from the back when it is odd, so the list
    // shrinks from both ends until it is empty.
    while (!out.empty()) {
        giveBack(out.size() % 2 == 0 ? 0 : out.size() - 1);
    }
    expectListed("everything given back");
    // An instance kept twice would come out twice and leave fewer than 150 different pointers in
    // the set.
    std::set<EntityReference*> seen;
    for (int i = 0; i < 150; ++i) {
        seen.insert(Take(pool));
    }
    EXPECT_EQ(seen.size(), 150u) << "every kept instance handed out once";
}

} // namespace

/*
 * Tests asset loading, sprite delivery and prewarming against a platform that completes loads only
 * on demand. A request that misses the manager's cache queues a load there; the test then finishes
 * the oldest one, and the waiting code runs on within that call. The fake also counts loads
 * started and references held per object, which is how the tests tell a cache hit from a new load
 * and check that references are given back. Whole assets and components found on templates are
 * cached in separate maps, so one address can stand in both.
 */
#include "core/services/AssetResourceManager.h"
#include "core/services/AssetsPrewarmService.h"
#include "core/services/SpriteManager.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <deque>

namespace Orv::Core {
namespace {

using Engine::Async::TaskCompletionSource;

struct Mesh {
    int Vertices = 0;
};

// The expected error text in the failure test spells out this type's full name with its
// namespaces, so renaming or moving it changes that message.
class ScreenComponent : public Engine::Scene::Component {};
class OtherComponent : public Engine::Scene::Component {};

// A platform whose loads finish when the test says; it counts references like the real one.
class FakePlatform : public IAssetPlatform {
public:
    struct Pending {
        std::string Address;
        bool Template = false;
        TaskCompletionSource<AssetLoadResult> Source;
    };

    Engine::Async::Task<AssetLoadResult> LoadAsset(std::string address, std::type_index) override
    {
        return Start(std::move(address), false);
    }
    Engine::Async::Task<AssetLoadResult> LoadTemplate(std::string address) override
    {
        return Start(std::move(address), true);
    }
    // The count is not clamped, so a release without a matching load would show as a negative
    // number.
    void Release(const void* object) override { --References[object]; }

    // Finishes the oldest pending load with the object stored for its address (one object per address).
    void Finish(bool succeeded = true)
    {
        // The entry is taken off the queue before its result is set, because setting it can resume
        // code that queues another load. The queue must not be empty, and a load that is to
        // succeed needs an entry in Objects, or at() throws.
        auto pending = std::move(Loads.front());
        Loads.pop_front();
        if (!succeeded) {
            pending.Source.SetResult(AssetLoadResult{});
            return;
        }
        auto& object = Objects.at(pending.Address);
        // Counted before the result is delivered, so a release made during delivery lowers a count
        // that already includes this load. Failed loads add no reference.
        ++References[object.Object.get()];
        pending.Source.SetResult(object);
    }

    std::map<std::string, AssetLoadResult> Objects;
    // Keyed by object, not address, so loads of one object as asset and as template, even by
    // different managers, add up in one count.
    std::map<const void*, int> References;
    std::deque<Pending> Loads;
    int Started = 0;

private:
    Engine::Async::Task<AssetLoadResult> Start(std::string address, bool isTemplate)
    {
        ++Started;
        Loads.push_back(Pending{std::move(address), isTemplate, {}});
        return Loads.back().Source.Task();
    }
};

AssetLoadResult MeshAsset(int vertices)
{
    return {true, std::make_shared<Mesh>(Mesh{vertices}), std::type_index(typeid(Mesh)), {}};
}

// Without the screen the template still loads successfully; only the later search for the
// component fails.
AssetLoadResult TemplateWithScreen(bool withScreen)
{
    std::shared_ptr<Engine::Scene::GameObject> root =
        Engine::Scene::SceneManager::CreateTemplateObject("Screen", nullptr, Engine::Scene::GameObject::TransformKind::Plain);
    if (withScreen) {
        root->AddComponent<ScreenComponent>();
    }
    return {true, root, std::type_index(typeid(Engine::Scene::GameObject)), {}};
}

class AssetResourceManagerTest : public ::testing::Test {
protected:
    // Must stay declared before Manager, whose initializer reads it.
    std::shared_ptr<FakePlatform> Platform = std::make_shared<FakePlatform>();
    AssetResourceManager Manager{Platform};
};

TEST_F(AssetResourceManagerTest, CachedAddressIsServedWithoutALoad)
{
    Platform->Objects["Meshes/Rock"] = MeshAsset(8);
    auto first = Manager.LoadResourceAsync<Mesh>("Meshes/Rock");
    Platform->Finish();
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    // No Finish call follows, so this can only complete from the cache.
    auto second = Manager.LoadResourceAsync<Mesh>("Meshes/Rock");
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(Platform->Started, 1);
}

TEST_F(AssetResourceManagerTest, TwoRequestsInFlightShareOneObjectAndOneReference)
{
    Platform->Objects["Meshes/Rock"] = MeshAsset(8);
    auto a = Manager.LoadResourceAsync<Mesh>("Meshes/Rock");
    // Nothing is cached until a load finishes, so the second request misses too and starts its own
    // load.
    auto b = Manager.LoadResourceAsync<Mesh>("Meshes/Rock");
    EXPECT_EQ(Platform->Started, 2);
    Platform->Finish();
    Platform->Finish();
    ASSERT_TRUE(a.IsCompletedSuccessfully() && b.IsCompletedSuccessfully());
    EXPECT_EQ(a.Result(), b.Result());
    // The second finish raises the count to 2; the manager has to release the duplicate, since it
    // keeps one cache entry.
    EXPECT_EQ(Platform->References[a.Result().get()], 1);
    EXPECT_EQ(Manager.CachedAssetCount(), 1U);
}

TEST_F(AssetResourceManagerTest, FailuresLeaveTheCacheUnchanged)
{
    auto failed = Manager.LoadResourceAsync<Mesh>("Meshes/None");
    Platform->Finish(false);
    ASSERT_TRUE(failed.IsFaulted());
    // The inner handler checks the message and throws again, so that the macro outside still sees
    // the exception type.
    EXPECT_THROW(
        {
            try {
                failed.Result();
            } catch (const std::runtime_error& error) {
                EXPECT_TRUE(std::string(error.what()).ends_with("Meshes/None"));
                throw;
            }
        },
        std::runtime_error);

    Platform->Objects["UI/Screens/Plain"] = TemplateWithScreen(false);
    // The second round would complete without a load, or find a cached template, if the first
    // failure had left anything behind.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto screen = Manager.LoadResourceAsync<ScreenComponent>("UI/Screens/Plain");
        Platform->Finish();
        ASSERT_TRUE(screen.IsFaulted());
        try {
            screen.Result();
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(),
                         "Loaded asset with UI/Screens/Plain key hasn't a component Orv::Core::(anonymous namespace)::ScreenComponent");
        }
    }
    EXPECT_EQ(Platform->Started, 3); // the failed mesh, then the template twice
    EXPECT_EQ(Manager.CachedTemplateCount(), 0U);

    Platform->Objects["Meshes/Rock"] = MeshAsset(8);
    auto rock = Manager.LoadResourceAsync<Mesh>("Meshes/Rock");
    Platform->Finish();
    // The address is cached as a Mesh, so asking for a Sprite fails at once, with no load to
    // finish, and the entry stays.
    auto wrongType = Manager.LoadResourceAsync<Sprite>("Meshes/Rock");
    EXPECT_TRUE(wrongType.IsFaulted());
    EXPECT_THROW(wrongType.Result(), AssetTypeError);
    EXPECT_EQ(Manager.CachedAssetCount(), 1U);
}

TEST_F(AssetResourceManagerTest, OneAddressInBothMapsUnloadsAssetFirst)
{
    Platform->Objects["UI/Screens/Battle"] = TemplateWithScreen(true);
    auto asTemplate = Manager.LoadResourceAsync<Engine::Scene::GameObject>("UI/Screens/Battle");
    Platform->Finish();
    ASSERT_TRUE(asTemplate.IsCompletedSuccessfully());
    // A component request finds the address in the asset map first, holding the template itself.
    auto asComponent = Manager.LoadResourceAsync<ScreenComponent>("UI/Screens/Battle");
    EXPECT_TRUE(asComponent.IsFaulted());
    EXPECT_THROW(asComponent.Result(), AssetTypeError);

    // Manager already holds the address in its asset map, so a new manager on the same platform is
    // needed to fill the template map first.
    AssetResourceManager fresh(Platform);
    auto component = fresh.LoadResourceAsync<ScreenComponent>("UI/Screens/Battle");
    Platform->Finish();
    ASSERT_TRUE(component.IsCompletedSuccessfully());
    auto again = fresh.LoadResourceAsync<ScreenComponent>("UI/Screens/Battle");
    EXPECT_EQ(component.Result().get(), again.Result().get());
    // The template map doesn't serve a request for the whole object, so a new load is started and
    // the address ends up in both maps.
    auto whole = fresh.LoadResourceAsync<Engine::Scene::GameObject>("UI/Screens/Battle");
    Platform->Finish();
    EXPECT_EQ(fresh.CachedAssetCount(), 1U);
    EXPECT_EQ(fresh.CachedTemplateCount(), 1U);
    const void* object = whole.Result().get();
    // One reference belongs to Manager and two to fresh, one for each of its maps.
    EXPECT_EQ(Platform->References[object], 3);
    fresh.UnloadResource("UI/Screens/Battle");
    EXPECT_EQ(fresh.CachedAssetCount(), 0U);
    EXPECT_EQ(fresh.CachedTemplateCount(), 1U);
    fresh.UnloadResource("UI/Screens/Battle");
    EXPECT_EQ(fresh.CachedTemplateCount(), 0U);
    EXPECT_EQ(Platform->References[object], 1);
    // The address is in neither map now, so this must release nothing; the count of 0 after
    // Manager.Dispose() below confirms it, as an extra release would give -1.
    fresh.UnloadResource("UI/Screens/Battle");

    Manager.Dispose();
    EXPECT_EQ(Platform->References[object], 0);
    EXPECT_EQ(Manager.CachedAssetCount(), 0U);
}

// Stores the id and the icon without linking them, and counts icon changes so that a skipped
// update can be noticed.
class FakeIconView : public ILoadableUiIconView {
public:
    const std::optional<std::string>& IconId() const override { return _iconId; }
    void SetIconId(std::optional<std::string> iconId) override { _iconId = std::move(iconId); }
    void SetIcon(std::shared_ptr<Sprite> icon) override
    {
        Icon = std::move(icon);
        ++IconSets;
    }
    std::shared_ptr<Sprite> Icon;
    int IconSets = 0;

private:
    std::optional<std::string> _iconId;
};

AssetLoadResult SpriteAsset(const std::string& address)
{
    auto sprite = std::make_shared<Sprite>();
    sprite->Address = address;
    return {true, sprite, std::type_index(typeid(Sprite)), {}};
}

TEST_F(AssetResourceManagerTest, SpritesIntoCallbacksAndViews)
{
    SpriteManager sprites(Manager);
    Platform->Objects["Icons/Gold"] = SpriteAsset("Icons/Gold");
    Platform->Objects["Icons/Gem"] = SpriteAsset("Icons/Gem");

    int calls = 0;
    // Starts out non-null, so the null checked below must have come from the callback. An empty
    // address calls back at once and starts no load.
    std::shared_ptr<Sprite> received = std::make_shared<Sprite>();
    auto empty = sprites.LoadSprite("", [&](std::shared_ptr<Sprite> s) { received = s, ++calls; }, {});
    EXPECT_TRUE(empty.IsCompletedSuccessfully());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, nullptr);
    EXPECT_EQ(Platform->Started, 0);

    Engine::Async::CancellationTokenSource cancel;
    auto cancelled = sprites.LoadSprite("Icons/Gold", [&](std::shared_ptr<Sprite>) { ++calls; }, cancel.Token());
    // Cancelling while the load is pending suppresses the callback, so calls stays at 1, yet the
    // task ends successfully rather than as cancelled.
    cancel.Cancel();
    Platform->Finish();
    EXPECT_TRUE(cancelled.IsCompletedSuccessfully());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Manager.CachedAssetCount(), 1U); // the load ran to its end and was cached

    auto view = std::make_shared<FakeIconView>();
    sprites.LoadSprite("Icons/Gem", view, {});
    sprites.LoadSprite("Icons/Gold", view, {}); // cached: finishes first
    EXPECT_EQ(view->IconId(), "Icons/Gold");
    // The Gem request was made first but finishes last, and it replaces Gold: the view shows what
    // arrived last, not what was asked for last.
    Platform->Finish();
    EXPECT_EQ(view->IconId(), "Icons/Gem");
    EXPECT_EQ(view->Icon->Address, "Icons/Gem");
    sprites.LoadSprite("Icons/Gem", view, {});
    // The view already has this id, so the icon is not set again and the count stays at 2, from
    // Gold and then Gem.
    EXPECT_EQ(view->IconSets, 2);
    EXPECT_TRUE(Platform->Loads.empty());

    auto gone = std::make_shared<FakeIconView>();
    Platform->Objects["Icons/Star"] = SpriteAsset("Icons/Star");
    sprites.LoadSprite("Icons/Star", gone, {});
    // Drops the test's reference while the load is pending; finishing it must work with the view
    // gone.
    gone.reset();
    Platform->Finish();
}

TEST_F(AssetResourceManagerTest, PrewarmLoadsScreenThenIconsAndStopsAtTheFirstError)
{
    SpriteManager sprites(Manager);
    ConfigManager configs(Manager);
    Platform->Objects["Configs/Global"] = {true, std::make_shared<GlobalConfigStorage>(),
                                           std::type_index(typeid(GlobalConfigStorage)), {}};
    auto load = configs.Load("Configs/Global");
    Platform->Finish();
    ASSERT_TRUE(load.IsFaulted()); // no tables behind it
    // The storage is available even though the load faulted, which lets the test fill in the
    // tables by hand.
    ASSERT_TRUE(configs.Configs());
    auto storage = configs.Configs();
    storage->AbilitiesHolderConfig = std::make_shared<AbilitiesHolderConfig>();
    // The second ability has an empty icon, which must be skipped: no empty address appears in the
    // expected order.
    storage->AbilitiesHolderConfig->Json = nlohmann::json::parse(R"({"_abilities":[{"Icon":"Icons/Flare"},{"Icon":""}]})");
    storage->ResourcesConfig = std::make_shared<ResourcesConfig>();
    storage->ResourcesConfig->ResourceDatas = {ResourceData{}, ResourceData{}};
    storage->ResourcesConfig->ResourceDatas[0].Icon = "Icons/Gold";
    storage->ResourcesConfig->ResourceDatas[1].Icon = "Icons/Missing";
    Platform->Objects["UI/Screens/BattleScreen"] = TemplateWithScreen(true);
    Platform->Objects["Icons/Flare"] = SpriteAsset("Icons/Flare");
    Platform->Objects["Icons/Gold"] = SpriteAsset("Icons/Gold");

    // The callback supplies the component type for the screen load. It takes the address by value,
    // so the coroutine keeps its own copy while it is suspended.
    AssetsPrewarmService prewarm(sprites, Manager, configs, "UI/Screens/BattleScreen",
                                 [](IResourceManager& manager, std::string address) -> Engine::Async::Task<void> {
                                     co_await manager.LoadResourceAsync<ScreenComponent>(address);
                                 });
    auto done = prewarm.Prewarm();
    std::vector<std::string> order;
    // Finishing a load resumes the prewarm, which queues the next one before Finish returns; that
    // keeps the loop going. The address is noted first because Finish removes the entry.
    while (!Platform->Loads.empty() && !done.IsCompleted()) {
        order.push_back(Platform->Loads.front().Address);
        // Icons/Missing has no entry in Objects, so it has to finish as a failure, which never
        // looks the object up.
        Platform->Finish(Platform->Loads.front().Address != "Icons/Missing");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"UI/Screens/BattleScreen", "Icons/Flare", "Icons/Gold", "Icons/Missing"}));
    EXPECT_TRUE(done.IsFaulted());
    // The failed icon faults the whole prewarm, but the screen loaded before it stays cached.
    EXPECT_EQ(Manager.CachedTemplateCount(), 1U);
}

} // namespace
} // namespace Orv::Core

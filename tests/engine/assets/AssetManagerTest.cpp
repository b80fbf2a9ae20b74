/*
 * Exercises asset loading through its static cache: shared and counted handles, component
 * requests, failures reported as results, records, text and bytes, and loads dropped with their
 * application. A request is queued and finishes when the application steps or when
 * WaitForCompletion is called; one for a cached asset is done at once. The cache, the type
 * registry and the asset root are static, so the tests register types and set the root before
 * loading, then clear the cache and restore the root.
 */
#include "AssetTestTypes.h"

#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/Instantiate.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine::Assets;
using namespace AssetTest;
using Engine::App::Application;
using Engine::App::HeadlessBackend;

class AssetManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestTypes();
        AssetPaths::SetRoot(FixtureRoot());
        AssetManager::Clear();
    }
    void TearDown() override
    {
        AssetManager::Clear();
        AssetPaths::ResetRoot();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so there is an
    // application to pump loads for the whole test, and the cache is cleared while it still
    // exists.
    Application app{std::make_unique<HeadlessBackend>()};
};

TEST_F(AssetManagerTest, ConcurrentRequestsShareOneLoadAndOneObjectUntilReleased)
{
    const auto loadsBefore = AssetManager::LoadsStarted();
    auto first = AssetManager::LoadAsync<Template>("Templates/Crate");
    auto second = AssetManager::LoadAsync<Template>("Templates/Crate");
    EXPECT_FALSE(first.IsDone()) << "loads complete in the next pump, not inside the request";
    app.Step();
    ASSERT_TRUE(first.IsDone());
    ASSERT_TRUE(first.Succeeded()) << first.Error();
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(first.Task().Result(), second.Result());
    // The counter runs on across tests, so it is compared with the value taken at the start.
    EXPECT_EQ(AssetManager::LoadsStarted() - loadsBefore, 1u);
    EXPECT_EQ(AssetManager::ReferenceCount<Template>("Templates/Crate"), 2);

    // Cached: completes at once, starts no load.
    auto third = AssetManager::LoadAsync<Template>("Templates/Crate");
    EXPECT_TRUE(third.IsDone());
    EXPECT_EQ(third.Result(), first.Result());
    EXPECT_EQ(AssetManager::LoadsStarted() - loadsBefore, 1u);

    first.Release();
    // Releasing the same handle again must not take away another holder's reference: three handles
    // less first and second leave a count of 1, not 0.
    first.Release();  // once per handle
    second.Release();
    EXPECT_EQ(AssetManager::ReferenceCount<Template>("Templates/Crate"), 1);
    third.Release();
    // The last release drops the asset from the cache, so the request below has to start a second
    // load.
    EXPECT_EQ(AssetManager::CachedCount(), 0u);
    auto again = AssetManager::LoadAsync<Template>("Templates/Crate");
    again.WaitForCompletion();
    EXPECT_TRUE(again.Succeeded());
    EXPECT_EQ(AssetManager::LoadsStarted() - loadsBefore, 2u);
}

TEST_F(AssetManagerTest, ComponentRequestsYieldTheTemplateRootComponent)
{
    auto crate = AssetManager::LoadComponentAsync<TestCrate>("Templates/Crate");
    auto* component = crate.WaitForCompletion();
    ASSERT_NE(component, nullptr) << crate.Error();
    EXPECT_EQ(component->Weight, 3);
    EXPECT_TRUE(component->GetGameObject().IsTemplate());

    auto& copy = Engine::Serialize::Instantiate(*component);
    EXPECT_FALSE(copy.GetGameObject().IsTemplate());
    EXPECT_EQ(copy.Lid, copy.GetTransform().Find("Lid"));

    const auto loadsBefore = AssetManager::LoadsStarted();
    // Asking twice is what tells a cached failure from a fresh one: had the first been kept, the
    // load counter would rise by 1 instead of 2.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto plain = AssetManager::LoadComponentAsync<TestCrate>("Templates/Plain");
        plain.WaitForCompletion();
        EXPECT_EQ(plain.Status(), AsyncStatus::Failed);
        EXPECT_EQ(plain.Error(), "Loaded asset with Templates/Plain key hasn't a component TestCrate");
        EXPECT_TRUE(plain.Task().IsFaulted());
        EXPECT_THROW(plain.Task().Result(), AssetLoadException);
    }
    EXPECT_EQ(AssetManager::LoadsStarted() - loadsBefore, 2u) << "a failed component request is not cached";
}

TEST_F(AssetManagerTest, FailedLoadsAreResultsWithMessagesAndAreNotCached)
{
    auto missing = AssetManager::LoadAsync<Template>("Templates/Nothing");
    auto malformed = AssetManager::LoadAsync<Template>("Broken/Malformed");
    auto badRecord = AssetManager::LoadAsync<TestWave>("Configs/BadWave");
    // One step completes the three queued requests, whatever their outcome.
    app.Step();
    EXPECT_EQ(missing.Status(), AsyncStatus::Failed);
    EXPECT_NE(missing.Error().find("Templates/Nothing"), std::string::npos);
    EXPECT_NE(malformed.Error().find("Broken/Malformed.json: malformed JSON"), std::string::npos) << malformed.Error();
    EXPECT_NE(malformed.Error().find("line 4"), std::string::npos) << malformed.Error();
    EXPECT_NE(badRecord.Error().find("Configs/BadWave.json: /Enemyy: unknown field"), std::string::npos) << badRecord.Error();
    EXPECT_EQ(AssetManager::CachedCount(), 0u);
    // A failed template must not leave half-built objects behind in the scene.
    EXPECT_TRUE(Engine::Scene::SceneManager::AllObjects().empty());
}

TEST_F(AssetManagerTest, RecordsTextBytesAndBuiltInResources)
{
    auto wave = AssetManager::LoadAsync<TestWave>("Configs/Wave");
    auto text = AssetManager::LoadAsync<TextAsset>("Texts/Hello");
    wave.WaitForCompletion();
    text.WaitForCompletion();
    ASSERT_TRUE(wave.Succeeded()) << wave.Error();
    EXPECT_EQ(wave.Result()->Count, 12);
    EXPECT_EQ(text.Result()->Text, "hello, crate\n");

    // A type local to the test will do, as a record needs no base class, just a Fields method and
    // registration before the load.
    struct BuildSettings {
        int VersionCode = 0;
        void Fields(Engine::Serialize::FieldVisitor& v) { v("VersionCode", VersionCode); }
    };
    Engine::Serialize::TypeRegistry::RegisterRecord<BuildSettings>("TestBuildSettings");
    auto settings = Resources::Load<BuildSettings>("BuildSettings");
    ASSERT_TRUE(settings.Ok()) << settings.Error;
    EXPECT_EQ(settings.Asset->VersionCode, 42);
    auto table = Resources::LoadBytes("/Resources/Configs/enemies");
    ASSERT_TRUE(table.Ok()) << table.Error;
    EXPECT_EQ(table.Asset->Bytes.size(), 12u);
    EXPECT_FALSE(Resources::LoadText("Nope").Ok());
    // A path that climbs out of the asset root resolves to nothing.
    EXPECT_FALSE(AssetPaths::Resolve("../outside").has_value());

    struct Unloadable {};
    // A type without a loader fails through the handle like other errors, even though the address
    // itself exists.
    auto none = AssetManager::LoadAsync<Unloadable>("Texts/Hello");
    none.WaitForCompletion();
    EXPECT_NE(none.Error().find("no loader"), std::string::npos);
}

// A load still queued when its application goes is never run: whatever awaited it is destroyed with it
// (not left suspended, holding what it loaded before), and the address is not kept as a load in flight.
Engine::Async::Task<> AwaitCrate(int* destroyed)
{
    // The marker lives in the coroutine's frame, so its destructor runs when the coroutine
    // finishes and also when the frame is destroyed while suspended. The count therefore shows
    // whether a waiting coroutine was cleaned up or leaked.
    struct Marker {
        int* Count;
        ~Marker() { ++*Count; }
    } marker{destroyed};
    auto handle = AssetManager::LoadAsync<Template>("Templates/Crate");
    static_cast<void>(co_await handle.Task());
    handle.Release();
}

TEST(AssetManagerTeardownTest, ALoadDroppedWithItsApplicationDestroysItsAwaitersAndLeavesTheCache)
{
    RegisterTestTypes();
    AssetPaths::SetRoot(FixtureRoot());
    AssetManager::Clear();
    int destroyed = 0;
    {
        Application app{std::make_unique<HeadlessBackend>()};
        auto waiting = AwaitCrate(&destroyed);
        // The coroutine has already run as far as its co_await, and a load still in flight counts
        // as a cache entry.
        EXPECT_EQ(AssetManager::CachedCount(), 1u);
    }
    // No step was run, so the load never finished: the marker was destroyed with the suspended
    // frame, not by a normal return.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(AssetManager::CachedCount(), 0u);

    auto again = AssetManager::LoadAsync<Template>("Templates/Crate");
    // No application exists at this point, so WaitForCompletion has to finish the load by itself.
    // Success also shows that the address is free to be loaded again.
    again.WaitForCompletion();
    EXPECT_TRUE(again.Succeeded()) << again.Error();
    again.Release();
    AssetManager::Clear();
    AssetPaths::ResetRoot();
}

} // namespace

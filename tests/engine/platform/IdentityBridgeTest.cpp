/*
 * Checks two bridges that hand out an application identifier by callback: find the provider class,
 * call its static method with the activity and a callback, then read the answer from the callback.
 * The desktop bridge answers before the call returns and keeps its identifier in a folder, so a
 * later bridge on that folder repeats it. The fake bridge takes one scripted answer per call from
 * a queue; it can be an error, come from another thread, come late while the application runs, or
 * make the call itself throw.
 */
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/platform/DesktopIdentityBridge.h"
#include "engine/platform/FakeIdentityBridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using namespace Engine::Platform;
namespace fs = std::filesystem;

// Each answer and the id of the thread that delivered it go into the two lists under one lock, so
// equal positions belong together even when a callback runs off the test's thread.
struct RecordingCallback final : IAppIdProviderCallback {
    void onSuccess(std::optional<std::string> identifier) override
    {
        std::lock_guard lock(Mutex);
        Answers.push_back("ok:" + identifier.value_or("<null>"));
        Threads.push_back(std::this_thread::get_id());
    }
    void onError(std::optional<std::string> error) override
    {
        std::lock_guard lock(Mutex);
        Answers.push_back("error:" + error.value_or("<null>"));
        Threads.push_back(std::this_thread::get_id());
    }
    std::mutex Mutex;
    std::vector<std::string> Answers;
    std::vector<std::thread::id> Threads;
};

// Returns the first answer, or an empty string if none had come when the call returned, so it
// suits only a bridge that answers within the call.
std::string Ask(IApplicationIdentityBridge& bridge)
{
    auto callback = std::make_shared<RecordingCallback>();
    bridge.FindClass(IApplicationIdentityBridge::ProviderClassName)
        ->CallStatic(IApplicationIdentityBridge::GetAppIdMethod, bridge.CurrentActivity(), callback);
    return callback->Answers.empty() ? "" : callback->Answers.front();
}

TEST(DesktopIdentityBridgeTest, AnswersAtOnceWithAnIdentifierKeptInTheDataFolder)
{
    const auto folder = fs::temp_directory_path() / ("orv-identity-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::string first;
    {
        // This scope destroys the first bridge, so the next one can get the same identifier only
        // from the folder.
        DesktopIdentityBridge bridge(folder);
        first = Ask(bridge);
    }
    ASSERT_TRUE(first.starts_with("ok:"));
    // The three characters cut off are the "ok:" that the callback puts in front.
    EXPECT_TRUE(DesktopIdentityBridge::IsIdentifier(first.substr(3)));
    DesktopIdentityBridge again(folder);
    EXPECT_EQ(Ask(again), first);

    // A damaged file gets a fresh identifier.
    std::ofstream(folder / DesktopIdentityBridge::IdentifierFileName) << "garbage\n";
    DesktopIdentityBridge repaired(folder);
    const auto fresh = Ask(repaired);
    EXPECT_NE(fresh, first);
    EXPECT_TRUE(DesktopIdentityBridge::IsIdentifier(fresh.substr(3)));

    EXPECT_THROW(repaired.FindClass("com.example.Missing"), std::runtime_error);
    auto callback = std::make_shared<RecordingCallback>();
    EXPECT_THROW(repaired.FindClass(IApplicationIdentityBridge::ProviderClassName)
                     ->CallStatic("Other", repaired.CurrentActivity(), callback),
                 std::runtime_error);
    fs::remove_all(folder);

    // An empty path leaves nowhere to keep the identifier, yet the same bridge must still repeat
    // it.
    DesktopIdentityBridge noFolder{fs::path()};
    EXPECT_EQ(Ask(noFolder), Ask(noFolder));
}

TEST(FakeIdentityBridgeTest, AnswersAsScriptedLateNeverWithErrorsOrFromAnotherThread)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>(0.5));
    auto fake = std::make_shared<FakeIdentityBridge>();
    fake->Enqueue(FakeIdentityAnswer::Success("abc"));
    fake->Enqueue(FakeIdentityAnswer::Error(std::nullopt).OnOtherThread());
    fake->Enqueue(FakeIdentityAnswer::Success("late", 1.0));
    fake->Enqueue(FakeIdentityAnswer::CallFails("boom"));
    auto provider = fake->FindClass(IApplicationIdentityBridge::ProviderClassName);
    const auto activity = fake->CurrentActivity();

    std::vector<std::shared_ptr<RecordingCallback>> callbacks;
    for (int i = 0; i < 3; ++i) {
        callbacks.push_back(std::make_shared<RecordingCallback>());
        provider->CallStatic(IApplicationIdentityBridge::GetAppIdMethod, activity, callbacks.back());
    }
    // The fourth scripted answer makes CallStatic itself throw, so this callback hears nothing.
    EXPECT_THROW(provider->CallStatic(IApplicationIdentityBridge::GetAppIdMethod, activity,
                                      std::make_shared<RecordingCallback>()),
                 std::runtime_error);
    // The queue is empty by now. Such a call is never answered, and the ten further frames below
    // show that the answer is not merely late.
    auto silent = std::make_shared<RecordingCallback>();
    provider->CallStatic(IApplicationIdentityBridge::GetAppIdMethod, activity, silent);

    EXPECT_EQ(callbacks[0]->Answers, std::vector<std::string>{"ok:abc"});
    EXPECT_EQ(callbacks[1]->Answers, std::vector<std::string>{"error:<null>"});
    // The answer is read without waiting, so the fake must have finished with its other thread
    // before CallStatic returned.
    EXPECT_NE(callbacks[1]->Threads.front(), std::this_thread::get_id());
    EXPECT_TRUE(callbacks[2]->Answers.empty());
    // The delayed answer needs the application to run: it is absent before these two frames and
    // there after them.
    app.Run(2);
    EXPECT_EQ(callbacks[2]->Answers, std::vector<std::string>{"ok:late"});
    app.Run(10);
    EXPECT_TRUE(silent->Answers.empty());
    // Three answered calls, one that threw and one left silent make five, so failing calls count
    // too.
    EXPECT_EQ(fake->Calls(), 5);
    EXPECT_EQ(fake->CallActivities().front(), activity);

    fake->SetClassMissing(true);
    EXPECT_THROW(fake->FindClass(IApplicationIdentityBridge::ProviderClassName), std::runtime_error);
}

} // namespace

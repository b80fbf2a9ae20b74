/*
 * Tests how the application identity is requested from a platform plugin, with retries, timeouts
 * and a result that reports failure as a message rather than an exception. A request goes from the
 * static front through the platform layer to the Android identity, which calls a fake plugin; the
 * fake answers from a queue, at once, later, from another thread, or not at all. Times come from
 * the frame-driven wall clock, so waits of several seconds pass without real waiting. The front
 * keeps its identity and its completion handlers in static state, which the fixture sets before
 * each of its tests and puts back afterwards.
 */
#include "common/identity/AndroidIdentity.h"
#include "common/identity/ApplicationIdentity.h"
#include "common/identity/PlatformIdentity.h"
#include "common/identity/RegularIdentity.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/WallClock.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/FakeIdentityBridge.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace Quorin::Application::Identity;
using namespace std::chrono_literals;
using Engine::App::Application;
using Engine::App::HeadlessBackend;
using Engine::Async::Task;
using Engine::Async::WallClock;
using Engine::Platform::FakeIdentityAnswer;
using Engine::Platform::FakeIdentityBridge;

// The fake is shared with the identity under test, so a test can queue answers before a request
// and inspect the recorded calls afterwards.
class ApplicationIdentityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The identity that was installed before is kept so that TearDown can restore it;
        // otherwise later tests in the process would talk to this fake.
        previous = ApplicationIdentity::ReplaceIdentity(
            std::make_shared<PlatformIdentity>(std::make_unique<AndroidIdentity>(fake)));
        // The handler captures this fixture, so it must be taken off again by its id before the
        // fixture is destroyed.
        handler = ApplicationIdentity::AddCompleted([this](const IdentityResult& result) { completed.push_back(result); });
        // Every time check is measured from here, so a request has to start before any frame is
        // stepped for its first call to fall at 0.
        start = WallClock::UtcNow();
    }
    void TearDown() override
    {
        ApplicationIdentity::RemoveCompleted(handler);
        ApplicationIdentity::ReplaceIdentity(previous);
    }
    // Steps frames until the request is done, up to a limit, so that a stuck request fails the
    // test instead of hanging it. It returns null when the task did not succeed, which is why
    // callers assert the result before they read from it.
    IdentityResult Run(Task<IdentityResult> request)
    {
        for (int frame = 0; frame < 5000 && !request.IsCompleted(); ++frame) {
            app.Step();
        }
        EXPECT_TRUE(request.IsCompletedSuccessfully());
        return request.IsCompletedSuccessfully() ? request.Result() : nullptr;
    }
    double SecondsSinceStart(WallClock::TimePoint at) const { return WallClock::ToSeconds(at - start); }

    Application app{std::make_unique<HeadlessBackend>()};
    std::shared_ptr<FakeIdentityBridge> fake = std::make_shared<FakeIdentityBridge>();
    std::shared_ptr<IApplicationIdentity> previous;
    std::uint64_t handler = 0;
    std::vector<IdentityResult> completed;
    WallClock::TimePoint start;
};

TEST_F(ApplicationIdentityTest, APluginThatNeverAnswersGetsTwoTimedTriesAndOneFailure)
{
    const auto result = Run(ApplicationIdentity::RequestAsync());
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->IsSuccess());
    EXPECT_EQ(result->Result(), "");
    EXPECT_EQ(result->Message(), std::optional<std::string>("[ApplicationIdentity]: Failed to request application "
                                                            "identity after 2 attempts:\n\n<1> Timeout (5s)\n\n<2> "
                                                            "Timeout (5s)\n"));
    ASSERT_EQ(completed.size(), 1u);
    // The handler receives the very object that the caller gets, since this compares pointers, and
    // it fires once for the whole request rather than once per try.
    EXPECT_EQ(completed.front(), result);

    // Try, 5 s, pause, 5 s, try, 5 s: the second call comes 10 s after the first (to a frame).
    ASSERT_EQ(fake->Calls(), 2);
    EXPECT_NEAR(SecondsSinceStart(fake->CallTimes()[0]), 0.0, 1e-9);
    // Waits end on frame boundaries, so the tolerances are given in frames of 1/60 s and grow with
    // the number of waits in the sequence.
    EXPECT_NEAR(SecondsSinceStart(fake->CallTimes()[1]), 10.0, 2.5 / 60.0);
    EXPECT_NEAR(SecondsSinceStart(WallClock::UtcNow()), 15.0, 3.5 / 60.0);
    EXPECT_EQ(fake->CalledMethods(), (std::vector<std::string>{"GetAppId", "GetAppId"}));
    // The activity and the provider class are taken once.
    EXPECT_EQ(fake->ActivityRequests(), 1);
    EXPECT_EQ(fake->ClassLookups(), 1);
}

TEST_F(ApplicationIdentityTest, AnAnswerWithinTheFirstTryEndsAtOnce)
{
    // The answer comes after 2 s, inside the 5 s limit. The request has to end then, without using
    // up the rest of the try or starting a second one.
    fake->Enqueue(FakeIdentityAnswer::Success("abc", 2.0));
    const auto result = Run(ApplicationIdentity::RequestAsync());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->IsSuccess());
    EXPECT_EQ(result->Result(), "abc");
    EXPECT_EQ(result->Message(), std::optional<std::string>(""));
    EXPECT_EQ(fake->Calls(), 1);
    EXPECT_NEAR(SecondsSinceStart(WallClock::UtcNow()), 2.0, 2.5 / 60.0);
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(ApplicationIdentityTest, AnErrorThenASuccessFromAnotherThreadGivesTheSuccess)
{
    fake->Enqueue(FakeIdentityAnswer::Error("x"));
    fake->Enqueue(FakeIdentityAnswer::Success("id-2").OnOtherThread());
    const auto result = Run(ApplicationIdentity::RequestAsync());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->IsSuccess());
    EXPECT_EQ(result->Result(), "id-2");
    // The error "x" of the first try is dropped once a later try succeeds; the attempt list
    // appears in failed results.
    EXPECT_EQ(result->Message(), std::optional<std::string>(""));
    ASSERT_EQ(fake->Calls(), 2);
    // The error ends the first try immediately, so just the 5 s pause lies between the two calls,
    // against 10 s when the first try has to time out.
    EXPECT_NEAR(SecondsSinceStart(fake->CallTimes()[1]), 5.0, 2.5 / 60.0);
}

TEST_F(ApplicationIdentityTest, RetryAttemptsOfZeroOrBelowMeanOneTryAndNoPause)
{
    // The last option counts the extra tries after the first one. Zero and negative values both
    // leave a single try, and the message says 1 attempt for -3 too.
    for (const int attempts : {0, -3}) {
        // An error without any text is still an answer and ends the try; it is written as "Null"
        // in the attempt list.
        fake->Enqueue(FakeIdentityAnswer::Error(std::nullopt));
        const auto result = Run(ApplicationIdentity::RequestAsync(Options(5s, {}, 5s, attempts)));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Message(), std::optional<std::string>("[ApplicationIdentity]: Failed to request application "
                                                                "identity after 1 attempts:\n\n<1> Null\n"));
    }
    EXPECT_EQ(fake->Calls(), 2);
    EXPECT_EQ(completed.size(), 2u);
}

TEST_F(ApplicationIdentityTest, EmptyAnswersCannotEndATryAndTimeOut)
{
    // Neither an empty id nor an empty error text is taken as an answer, so both tries run for
    // their full 2.5 s and are reported as timeouts.
    fake->Enqueue(FakeIdentityAnswer::Success(""));
    fake->Enqueue(FakeIdentityAnswer::Error(""));
    const auto result = Run(ApplicationIdentity::RequestAsync(Options(2500ms, {}, 1s, 1)));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Message(), std::optional<std::string>("[ApplicationIdentity]: Failed to request application "
                                                            "identity after 2 attempts:\n\n<1> Timeout (2.5s)\n\n<2> "
                                                            "Timeout (2.5s)\n"));
}

TEST_F(ApplicationIdentityTest, ACancelledTokenEndsEachTryAfterThePluginCall)
{
    Engine::Async::CancellationTokenSource source;
    auto request = ApplicationIdentity::RequestAsync(Options(5s, source.Token(), 5s, 1));
    // Thirty frames are 0.5 s, so the token is cancelled in the middle of the first try.
    app.Run(30);
    source.Cancel();
    const auto result = Run(request);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Message(), std::optional<std::string>("[ApplicationIdentity]: Failed to request application "
                                                            "identity after 2 attempts:\n\n<1> Operation cancelled\n\n"
                                                            "<2> Operation cancelled\n"));
    // The second try still calls the plugin before it notices the cancelled token. The pause
    // between the tries is not cut short either, hence 0.5 s plus the full 5 s.
    EXPECT_EQ(fake->Calls(), 2);
    EXPECT_NEAR(SecondsSinceStart(WallClock::UtcNow()), 0.5 + 5.0, 3.5 / 60.0);
}

TEST_F(ApplicationIdentityTest, PlatformErrorsBecomeFailedResults)
{
    // An exception from the platform side must not escape the request. It becomes the text of that
    // try, made of the exception type and its message.
    fake->SetClassMissing(true);
    const auto result = Run(ApplicationIdentity::RequestAsync(Options(1s, {}, 1s, 0)));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Message(), std::optional<std::string>("[ApplicationIdentity]: Failed to request application "
                                                            "identity after 1 attempts:\n\n<1> Unexpected exception: "
                                                            "std::runtime_error: ClassNotFoundException: "
                                                            "com.quorin.application.identity.provider.AppIdProvider\n"));

    // The earlier failed lookup is not remembered: the next request finds the class and gets as
    // far as the call itself, which then fails with its own text.
    fake->SetClassMissing(false);
    fake->Enqueue(FakeIdentityAnswer::CallFails("boom"));
    const auto failedCall = Run(ApplicationIdentity::RequestAsync(Options(1s, {}, 1s, 0)));
    ASSERT_TRUE(failedCall);
    EXPECT_TRUE(failedCall->Message()->find("<1> Unexpected exception: std::runtime_error: boom") != std::string::npos);
}

// An identity that fails with a chosen error, to see how the platform layer names it.
class Raising final : public IApplicationIdentity {
public:
    explicit Raising(std::exception_ptr error) : _error(std::move(error)) {}
    // Ignores the token and the timeout and returns a task that has already failed, so the
    // platform layer's result can be read without stepping a frame.
    Task<IdentityResult> RequestAsync(Engine::Async::CancellationToken, TimeSpan) override
    {
        return Task<IdentityResult>::FromException(_error);
    }

private:
    std::exception_ptr _error;
};

TEST_F(ApplicationIdentityTest, ThePlatformLayerNamesCancellationKinds)
{
    // Both cancellation kinds are reported by name alone and must not be mixed up, while any other
    // exception gets the longer text with its type and message.
    const std::pair<std::exception_ptr, std::string> cases[] = {
        {std::make_exception_ptr(Engine::Async::TaskCanceledException()), "TaskCanceledException"},
        {std::make_exception_ptr(Engine::Async::OperationCanceledException()), "OperationCanceledException"},
        {std::make_exception_ptr(std::logic_error("odd")), "Unexpected exception: std::logic_error: odd"},
    };
    for (const auto& [error, message] : cases) {
        PlatformIdentity identity(std::make_unique<Raising>(error));
        const auto result = identity.RequestAsync({}, 5s).Result();
        EXPECT_FALSE(result->IsSuccess());
        EXPECT_EQ(result->Result(), "");
        EXPECT_EQ(result->Message(), std::optional<std::string>(message));
    }
}

TEST_F(ApplicationIdentityTest, ANewRequestCancelsTheWaitOfTheOneStillRunning)
{
    PlatformIdentity identity(std::make_unique<AndroidIdentity>(fake));
    // Nothing is queued in the fake, so this request can end only by its timeout or by being
    // cancelled. The one frame stepped after the second request is far too short for the timeout.
    auto first = identity.RequestAsync({}, 5s);
    app.Step();
    auto second = identity.RequestAsync({}, 5s);
    app.Step();
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.Result()->Message(), std::optional<std::string>("Operation cancelled"));
    // A late answer to the first call still lands in the shared slot.
    fake->Callback(0)->onSuccess("late");
    app.Run(3);
    ASSERT_TRUE(second.IsCompleted());
    // As the identity layer is built, both requests wait on the one result slot: the first one's
    // cancellation writes "Operation cancelled" there, which ends the second one's wait at once with that
    // same failure, before the late answer comes. The game makes one request at a time.
    EXPECT_FALSE(second.Result()->IsSuccess());
    EXPECT_EQ(second.Result()->Message(), std::optional<std::string>("Operation cancelled"));
}

TEST_F(ApplicationIdentityTest, CompletedHandlersComeAndGoFromAnyThread)
{
    int calls = 0;
    std::uint64_t id = 0;
    // The join makes the id visible here before it is used, and guarantees that the handler is
    // registered before the request starts.
    std::thread([&] { id = ApplicationIdentity::AddCompleted([&](const IdentityResult&) { ++calls; }); }).join();
    // The default answer serves every call that finds the queue empty, so both requests below
    // succeed without queuing anything.
    fake->SetDefault(FakeIdentityAnswer::Success("a"));
    Run(ApplicationIdentity::RequestAsync());
    std::thread([&] { ApplicationIdentity::RemoveCompleted(id); }).join();
    Run(ApplicationIdentity::RequestAsync());
    // The handler saw the first request and was removed before the second, whereas the fixture's
    // own handler stayed on and recorded both.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completed.size(), 2u);
    EXPECT_EQ(ApplicationIdentity::VersionLine(), "Application Identity v.1.4.0");
}

// The version line is the identity layer's own start-up line: written once, after the first scene has
// loaded, and not by a request for the identity.
TEST(ApplicationIdentityVersionTest, TheVersionLineIsWrittenOnceWhenTheFirstSceneHasLoaded)
{
    // Whether a first scene has loaded is remembered for the whole process, so this can be tested
    // just once, and only if no earlier test has loaded one.
    if (Engine::Scene::SceneManager::FirstSceneLoaded()) {
        GTEST_SKIP() << "a scene loaded earlier in this process";
    }
    Engine::Core::LogCapture log;
    (void)ApplicationIdentity::Identity();
    EXPECT_FALSE(log.Contains("Application Identity v.1.4.0")) << "asking for the identity writes nothing";
    Engine::Scene::SceneManager::NotifySceneLoaded(Engine::Scene::SceneManager::ActiveScene(),
                                                   Engine::Scene::LoadSceneMode::Single);
    // The second notification is there to prove that a further scene load does not write the line
    // again.
    Engine::Scene::SceneManager::NotifySceneLoaded(Engine::Scene::SceneManager::ActiveScene(),
                                                   Engine::Scene::LoadSceneMode::Single);
    int lines = 0;
    for (const auto& entry : log.Entries()) {
        lines += entry.Message == "Application Identity v.1.4.0" ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

TEST(RegularIdentityTest, AnswersAtOnceWithTheDeviceIdentifier)
{
    Engine::Platform::DeviceFacts facts;
    facts.DeviceUniqueIdentifier = "device-1";
    // The override is global, so the Reset at the end is needed to keep the made-up device from
    // reaching other tests.
    Engine::Platform::DeviceInfo::Override(facts);
    RegularIdentity identity;
    // There is no application to step here and the timeout is zero, so the answer has to be
    // present as soon as the call returns.
    const auto result = identity.RequestAsync({}, 0s).Result();
    EXPECT_TRUE(result->IsSuccess());
    EXPECT_EQ(result->Result(), "device-1");
    EXPECT_EQ(result->Message(), std::optional<std::string>(""));
    Engine::Platform::DeviceInfo::Reset();
}

} // namespace

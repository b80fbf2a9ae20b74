/*
 * Checks how cancellation travels from a source through its tokens to callbacks and linked
 * sources, and how the error types tell cancellation from other failures. Callbacks run inside the
 * Cancel call, on the thread that makes it. Links carry a cancel from parent to child and not
 * back. One test uses three threads and atomic flags to fix the moment at which a callback is
 * unregistered.
 */
#include "engine/async/CancellationToken.h"
#include "engine/async/Exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace Engine::Async;

TEST(CancellationTest, CallbacksRunOnceNewestFirstAndCanBeUnregistered)
{
    CancellationTokenSource source;
    auto token = source.Token();
    std::vector<int> order;
    auto first = token.Register([&] { order.push_back(1); });
    auto second = token.Register([&] { order.push_back(2); });
    auto removed = token.Register([&] { order.push_back(3); });
    removed.Unregister();
    EXPECT_FALSE(token.IsCancellationRequested());
    source.Cancel();
    // A repeated Cancel must do nothing; if it ran the callbacks again, the order below would hold
    // four entries instead of two.
    source.Cancel();
    EXPECT_TRUE(token.IsCancellationRequested());
    // Callback 3 was removed before the cancel; the other two run in reverse order of
    // registration.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));

    // Registering on a raised flag runs at once.
    bool ranNow = false;
    auto late = token.Register([&] { ranNow = true; });
    EXPECT_TRUE(ranNow);
    EXPECT_FALSE(late.IsRegistered());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);
}

TEST(CancellationTest, NoneNeverCancelsAndLinkedSourcesFollowEitherParent)
{
    CancellationToken none;
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());

    CancellationTokenSource a;
    CancellationTokenSource b;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource(a.Token(), b.Token());
    auto linkedWithNone = CancellationTokenSource::CreateLinkedTokenSource(none, a.Token());
    b.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    // Its parents are the empty token and a, so cancelling b does not reach it.
    EXPECT_FALSE(linkedWithNone.IsCancellationRequested());
    EXPECT_FALSE(a.IsCancellationRequested());

    // Cancelling a linked source does not reach its parents.
    linkedWithNone.Cancel();
    EXPECT_FALSE(a.IsCancellationRequested());

    // A parent already cancelled cancels the new source at once.
    auto fromCancelled = CancellationTokenSource::CreateLinkedTokenSource({b.Token()});
    EXPECT_TRUE(fromCancelled.IsCancellationRequested());
}

TEST(CancellationTest, ADestroyedLinkedSourceLeavesItsParentAlone)
{
    CancellationTokenSource parent;
    CancellationToken childToken;
    {
        auto child = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
        childToken = child.Token();
    }
    // The child source is gone by now while its token lives on. The token must stay uncancelled,
    // and the parent must not call into the destroyed child.
    parent.Cancel();
    EXPECT_FALSE(childToken.IsCancellationRequested());
}

TEST(CancellationTest, UnregisterWaitsForACallbackRunningOnAnotherThread)
{
    CancellationTokenSource source;
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    auto registration = source.Token().Register([&] {
        entered = true;
        // Holds the callback in the middle of its run until the releaser thread lets it go on.
        while (!release) {
            std::this_thread::yield();
        }
        finished = true;
    });
    std::thread canceller([&] { source.Cancel(); });
    // Without this wait Unregister could come before the cancel, remove the callback and leave
    // finished false.
    while (!entered) {
        std::this_thread::yield();
    }
    // The release has to come from a third thread, because this one blocks in Unregister until the
    // callback ends.
    std::thread releaser([&] { release = true; });
    registration.Unregister();
    // Set by the callback's last statement, so a true value right after Unregister shows that it
    // waited for the whole run.
    EXPECT_TRUE(finished);
    canceller.join();
    releaser.join();
}

TEST(CancellationTest, ErrorKindsAreDistinct)
{
    const auto canceled = std::make_exception_ptr(TaskCanceledException());
    const auto operation = std::make_exception_ptr(OperationCanceledException());
    EXPECT_TRUE(IsCancellation(canceled));
    EXPECT_TRUE(IsCancellation(operation));
    EXPECT_FALSE(IsCancellation(std::make_exception_ptr(TimeoutException())));
    EXPECT_EQ(ExceptionText(canceled), "TaskCanceledException: A task was canceled.");
    EXPECT_EQ(ExceptionText(std::make_exception_ptr(TimeoutException("late"))), "TimeoutException: late");
}

} // namespace

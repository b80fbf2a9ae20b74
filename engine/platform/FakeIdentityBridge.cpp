/*
 * Plays back scripted answers to identity requests and records each call. The provider from
 * FindClass forwards to Call, which logs the request, picks an answer and then throws, stays
 * silent, delivers at once or starts a delayed delivery. Both delivery paths end in Deliver, which
 * chooses the callback method and the thread.
 */
#include "engine/platform/FakeIdentityBridge.h"

#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/async/Task.h"

#include <stdexcept>
#include <thread>

namespace Engine::Platform {

namespace {

class FakeProvider final : public IAppIdProviderClass {
public:
    explicit FakeProvider(std::shared_ptr<FakeIdentityBridge> bridge) : _bridge(std::move(bridge)) {}

    void CallStatic(std::string_view method, const PlatformActivity& activity,
                    std::shared_ptr<IAppIdProviderCallback> callback) override
    {
        _bridge->Call(method, activity, std::move(callback));
    }

private:
    std::shared_ptr<FakeIdentityBridge> _bridge;
};

// Both parameters are taken by value so that the coroutine owns them after Call has returned.
Engine::Async::Task<> DeliverLater(FakeIdentityAnswer answer, std::shared_ptr<IAppIdProviderCallback> callback)
{
    co_await Engine::Async::Delay(answer.DelaySeconds);
    FakeIdentityBridge::Deliver(answer, callback);
}

} // namespace

PlatformActivity FakeIdentityBridge::CurrentActivity()
{
    ++_activityRequests;
    return PlatformActivity{42};
}

std::shared_ptr<IAppIdProviderClass> FakeIdentityBridge::FindClass(std::string_view className)
{
    ++_classLookups;
    if (_classMissing || className != ProviderClassName) {
        throw std::runtime_error("ClassNotFoundException: " + std::string(className));
    }
    // The bridge must already be owned by a shared_ptr, or shared_from_this throws. The provider
    // then keeps it alive.
    return std::make_shared<FakeProvider>(shared_from_this());
}

void FakeIdentityBridge::Call(std::string_view method, const PlatformActivity& activity,
                              std::shared_ptr<IAppIdProviderCallback> callback)
{
    // Recorded before any check, so calls that throw are counted as well. An unknown method uses
    // up no scripted answer.
    _methods.emplace_back(method);
    _activities.push_back(activity);
    _times.push_back(Engine::Async::WallClock::UtcNow());
    _callbacks.push_back(callback);
    if (method != GetAppIdMethod) {
        throw std::runtime_error("NoSuchMethodError: " + std::string(method));
    }
    FakeIdentityAnswer answer = _default;
    // A scripted answer serves one call, while the default is copied and can serve again.
    if (!_script.empty()) {
        answer = std::move(_script.front());
        _script.pop_front();
    }
    if (answer.What == FakeIdentityAnswer::Kind::CallFails) {
        throw std::runtime_error(answer.Text.value_or("call failed"));
    }
    // The callback stays in the recorded list, so a test can still answer through it.
    if (answer.What == FakeIdentityAnswer::Kind::Never) {
        return;
    }
    if (answer.DelaySeconds > 0.0) {
        Engine::Async::FireAndForget(DeliverLater(std::move(answer), std::move(callback)));
        return;
    }
    Deliver(answer, callback);
}

void FakeIdentityBridge::Deliver(const FakeIdentityAnswer& answer, const std::shared_ptr<IAppIdProviderCallback>& callback)
{
    auto send = [&] {
        if (answer.What == FakeIdentityAnswer::Kind::Success) {
            callback->onSuccess(answer.Text);
        } else if (answer.What == FakeIdentityAnswer::Kind::Error) {
            callback->onError(answer.Text);
        }
    };
    if (answer.FromOtherThread) {
        std::thread other(send);
        // The lambda refers to this call's arguments, so the thread must end before they go away.
        other.join();
    } else {
        send();
    }
}

} // namespace Engine::Platform

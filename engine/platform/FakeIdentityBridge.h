#pragma once

#include "engine/async/WallClock.h"
#include "engine/platform/IApplicationIdentityBridge.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Platform {

// One scripted answer of the fake identity plugin.
struct FakeIdentityAnswer {
    enum class Kind { Success, Error, Never, CallFails };

    Kind What = Kind::Never;
    // The identifier (Success), the error text (Error) or the failure message (CallFails); std::nullopt
    // is the host's null string.
    std::optional<std::string> Text;
    // 0: inside the call. Otherwise after that many wall-clock seconds (WallClock), from the pump.
    double DelaySeconds = 0.0;
    // Calls back from a thread of its own (joined before the fake goes on).
    bool FromOtherThread = false;

    static FakeIdentityAnswer Success(std::optional<std::string> identifier, double delay = 0.0)
    {
        return {Kind::Success, std::move(identifier), delay, false};
    }
    static FakeIdentityAnswer Error(std::optional<std::string> error, double delay = 0.0)
    {
        return {Kind::Error, std::move(error), delay, false};
    }
    static FakeIdentityAnswer Never() { return {}; }
    static FakeIdentityAnswer CallFails(std::string message) { return {Kind::CallFails, std::move(message), 0.0, false}; }
    FakeIdentityAnswer OnOtherThread() const
    {
        auto copy = *this;
        copy.FromOtherThread = true;
        return copy;
    }
};

// A scriptable identity plugin for tests: each GetAppId call takes the next scripted answer (or the
// default one when the script is empty). It records what was asked, and keeps every callback so a test can
// answer by hand, late, even after the request gave up.
class FakeIdentityBridge final : public IApplicationIdentityBridge,
                                 public std::enable_shared_from_this<FakeIdentityBridge> {
public:
    void Enqueue(FakeIdentityAnswer answer) { _script.push_back(std::move(answer)); }
    void SetDefault(FakeIdentityAnswer answer) { _default = std::move(answer); }
    // FindClass raises, as when the plugin is missing from the build.
    void SetClassMissing(bool missing) { _classMissing = missing; }

    PlatformActivity CurrentActivity() override;
    [[nodiscard]] std::shared_ptr<IAppIdProviderClass> FindClass(std::string_view className) override;

    int ActivityRequests() const { return _activityRequests; }
    int ClassLookups() const { return _classLookups; }
    int Calls() const { return static_cast<int>(_callbacks.size()); }
    const std::vector<std::string>& CalledMethods() const { return _methods; }
    const std::vector<PlatformActivity>& CallActivities() const { return _activities; }
    // The wall-clock time of each call.
    const std::vector<Engine::Async::WallClock::TimePoint>& CallTimes() const { return _times; }
    std::shared_ptr<IAppIdProviderCallback> Callback(std::size_t index) const { return _callbacks.at(index); }

    // For the provider class.
    void Call(std::string_view method, const PlatformActivity& activity, std::shared_ptr<IAppIdProviderCallback> callback);
    static void Deliver(const FakeIdentityAnswer& answer, const std::shared_ptr<IAppIdProviderCallback>& callback);

private:
    std::deque<FakeIdentityAnswer> _script;
    FakeIdentityAnswer _default;
    bool _classMissing = false;
    int _activityRequests = 0;
    int _classLookups = 0;
    std::vector<std::string> _methods;
    std::vector<PlatformActivity> _activities;
    std::vector<Engine::Async::WallClock::TimePoint> _times;
    std::vector<std::shared_ptr<IAppIdProviderCallback>> _callbacks;
};

} // namespace Engine::Platform

#pragma once

#include "common/identity/IApplicationIdentity.h"
#include "engine/platform/IApplicationIdentityBridge.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Quorin::Application::Identity {

// Asks the platform's identity plugin through the bridge and waits, frame by frame, for its callback.
// The plugin may answer on a thread of its own: the answer lands in one result slot that is handed over
// under a lock, and the main thread only reads it. A late answer still replaces the slot.
class AndroidIdentity final : public IApplicationIdentity {
public:
    using Bridge = Engine::Platform::IApplicationIdentityBridge;

    // With no bridge, the one installed when the first request is made.
    explicit AndroidIdentity(std::shared_ptr<Bridge> bridge = nullptr) : _bridge(std::move(bridge)) {}

    Engine::Async::Task<IdentityResult> RequestAsync(Engine::Async::CancellationToken token, TimeSpan timeout) override;

    // The native side of the plugin's callback interface.
    class AppSetIdCallback final : public Engine::Platform::IAppIdProviderCallback {
    public:
        using Handler = std::function<void(std::optional<std::string>)>;
        AppSetIdCallback(Handler onSuccess, Handler onError)
            : _onSuccess(std::move(onSuccess)), _onError(std::move(onError))
        {
        }
        void onSuccess(std::optional<std::string> result) override { _onSuccess(std::move(result)); }
        void onError(std::optional<std::string> error) override { _onError(std::move(error)); }

    private:
        Handler _onSuccess;
        Handler _onError;
    };

private:
    using Result = Common::Async::Operations::OperationResult<std::string>;

    class ResultSlot {
    public:
        [[nodiscard]] std::shared_ptr<const Result> Get() const
        {
            std::lock_guard lock(_mutex);
            return _result;
        }
        void Set(std::shared_ptr<const Result> result)
        {
            std::lock_guard lock(_mutex);
            _result = std::move(result);
        }

    private:
        mutable std::mutex _mutex;
        std::shared_ptr<const Result> _result;
    };

    static void OnSuccess(ResultSlot& slot, std::optional<std::string> identifier);
    static void OnFail(ResultSlot& slot, std::optional<std::string> error);

    std::shared_ptr<Bridge> _bridge;
    std::optional<Engine::Platform::PlatformActivity> _activity;
    std::shared_ptr<Engine::Platform::IAppIdProviderClass> _providerClass;
    std::shared_ptr<ResultSlot> _result = std::make_shared<ResultSlot>();
};

} // namespace Quorin::Application::Identity

#pragma once

#include "common/TimeSpan.h"
#include "engine/async/CancellationToken.h"

#include <chrono>

namespace Quorin::Application::Identity {

// How the identity request tries: each try may take Timeout; after a failed try it pauses RetryInterval
// and tries again, RetryAttempts times (so RetryAttempts + 1 tries in all).
class Options final {
public:
    Options() = default;
    Options(Common::TimeSpan timeout, Engine::Async::CancellationToken token, Common::TimeSpan retryInterval,
            int retryAttempts)
        : _timeout(timeout), _token(std::move(token)), _retryInterval(retryInterval), _retryAttempts(retryAttempts)
    {
    }

    Common::TimeSpan Timeout() const { return _timeout; }
    const Engine::Async::CancellationToken& Token() const { return _token; }
    Common::TimeSpan RetryInterval() const { return _retryInterval; }
    int RetryAttempts() const { return _retryAttempts; }

private:
    Common::TimeSpan _timeout = std::chrono::seconds(5);
    Engine::Async::CancellationToken _token;
    Common::TimeSpan _retryInterval = std::chrono::seconds(5);
    int _retryAttempts = 1;
};

} // namespace Quorin::Application::Identity

/*
 * Turns the identity plugin's callback into a result that can be awaited. RequestAsync looks up
 * the activity and provider class once, resets the shared slot to an empty failure, calls the
 * plugin, and polls the slot until an answer, the deadline or a cancellation ends the wait. The
 * callback, a timeout and a cancellation all report by replacing the slot's content.
 */
#include "common/identity/AndroidIdentity.h"

#include "common/async/Tasks.h"

#include <fmt/format.h>

namespace Quorin::Application::Identity {

using Engine::Platform::IApplicationIdentityBridge;

void AndroidIdentity::OnSuccess(ResultSlot& slot, std::optional<std::string> identifier)
{
    slot.Set(std::make_shared<const Result>(identifier.value_or(std::string()), true, std::string()));
}

void AndroidIdentity::OnFail(ResultSlot& slot, std::optional<std::string> error)
{
    // A missing error needs some text, because the wait below reads an empty identifier with an
    // empty message as no answer yet.
    slot.Set(std::make_shared<const Result>(std::string(), false, error ? *error : std::string("Null")));
}

Engine::Async::Task<IdentityResult> AndroidIdentity::RequestAsync(Engine::Async::CancellationToken token,
                                                                  TimeSpan timeout)
{
    if (!_activity) {
        if (!_bridge) {
            _bridge = IApplicationIdentityBridge::Current();
        }
        auto activity = _bridge->CurrentActivity();
        _providerClass = _bridge->FindClass(IApplicationIdentityBridge::ProviderClassName);
        // Assigned last, so if the class lookup raises, the next request does both lookups again.
        _activity = activity;
    }
    // No answer yet: a failure with neither identifier nor message.
    _result->Set(std::make_shared<const Result>(std::string(), false, std::string()));

    // The callbacks hold the slot weakly: an answer that comes after the slot is gone is dropped.
    const std::weak_ptr<ResultSlot> weakSlot = _result;
    auto callback = std::make_shared<AppSetIdCallback>(
        [weakSlot](std::optional<std::string> identifier) {
            if (auto slot = weakSlot.lock()) {
                OnSuccess(*slot, std::move(identifier));
            }
        },
        [weakSlot](std::optional<std::string> error) {
            if (auto slot = weakSlot.lock()) {
                OnFail(*slot, std::move(error));
            }
        });
    _providerClass->CallStatic(IApplicationIdentityBridge::GetAppIdMethod, *_activity, std::move(callback));

    auto slot = _result;
    // Named, not built inside the co_await: see the note on lambdas in engine/async/Task.h.
    Common::Async::Tasks::Condition noAnswer = [slot] {
        const auto current = slot->Get();
        return current->Result().empty() && current->Message().value_or("").empty();
    };
    const auto outcome = co_await Common::Async::Tasks::WaitWhileOrTimeout(std::move(noAnswer), timeout, token);
    // Tested first because a timed-out outcome also carries the token's state; with both set, the
    // timeout is reported.
    if (outcome.IsTimeout) {
        OnFail(*slot, fmt::format("Timeout ({}s)", Common::TotalSeconds(timeout)));
    } else if (outcome.IsCancelled) {
        OnFail(*slot, std::string("Operation cancelled"));
    }
    co_return slot->Get();
}

} // namespace Quorin::Application::Identity

/*
 * Keeps the process-wide identity provider and runs requests against it with retries. RequestAsync
 * awaits RetrieveAsync, then passes the outcome, success or failure, to the completion handlers
 * before returning it. The provider is guarded by a mutex, while the handler list is a constant
 * snapshot replaced atomically, so handlers run with no lock held and may add or remove handlers
 * themselves. Static initialisation also schedules the version line.
 */
#include "common/identity/ApplicationIdentity.h"

#include "common/identity/PlatformIdentity.h"
#include "engine/scene/SceneManager.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace Quorin::Application::Identity {

namespace {

using HandlerList = std::vector<std::pair<std::uint64_t, ApplicationIdentity::CompletedHandler>>;

struct IdentityState {
    std::mutex IdentityMutex;
    std::shared_ptr<IApplicationIdentity> Identity = std::make_shared<PlatformIdentity>();
    // Replaced whole by compare-and-swap; starts with one handler that does nothing.
    std::atomic<std::shared_ptr<const HandlerList>> Completed{
        std::make_shared<const HandlerList>(HandlerList{{0, [](const IdentityResult&) {}}})};
    // Starts at 1 because id 0 belongs to the built-in handler.
    std::atomic<std::uint64_t> NextHandler{1};
};

// A local static is built on first use, so static initialisers elsewhere can call in before this
// file's own statics are ready.
IdentityState& State()
{
    static IdentityState state;
    return state;
}

} // namespace

void ApplicationIdentity::PrintVersion()
{
    static std::once_flag printed;
    std::call_once(printed, [] { Engine::Core::Log::Info(VersionLine()); });
}

// Nothing calls it: the version line is written by itself once the application has loaded its first scene.
const bool ApplicationIdentity::VersionPrinter = [] {
    Engine::Scene::SceneManager::RunAfterFirstSceneLoad(&ApplicationIdentity::PrintVersion);
    return true;
}();

std::shared_ptr<IApplicationIdentity> ApplicationIdentity::Identity()
{
    auto& state = State();
    std::lock_guard lock(state.IdentityMutex);
    return state.Identity;
}

std::shared_ptr<IApplicationIdentity> ApplicationIdentity::ReplaceIdentity(std::shared_ptr<IApplicationIdentity> identity)
{
    auto& state = State();
    std::lock_guard lock(state.IdentityMutex);
    // Returns the previous provider so that the caller can put it back later.
    return std::exchange(state.Identity, std::move(identity));
}

std::uint64_t ApplicationIdentity::AddCompleted(CompletedHandler handler)
{
    auto& state = State();
    const std::uint64_t id = state.NextHandler.fetch_add(1);
    auto current = state.Completed.load();
    while (true) {
        auto next = std::make_shared<HandlerList>(*current);
        next->emplace_back(id, handler);
        // On failure the exchange loads the newest list into current, and the next pass copies
        // that one, so no concurrent change is lost. The handler is copied rather than moved
        // because another pass may need it.
        if (state.Completed.compare_exchange_weak(current, std::shared_ptr<const HandlerList>(std::move(next)))) {
            return id;
        }
    }
}

void ApplicationIdentity::RemoveCompleted(std::uint64_t handler)
{
    auto& state = State();
    auto current = state.Completed.load();
    while (true) {
        auto next = std::make_shared<HandlerList>(*current);
        // Id 0 is kept even when asked for, and an unknown id erases nothing.
        std::erase_if(*next, [handler](const auto& entry) { return entry.first == handler && handler != 0; });
        if (state.Completed.compare_exchange_weak(current, std::shared_ptr<const HandlerList>(std::move(next)))) {
            return;
        }
    }
}

void ApplicationIdentity::RaiseCompleted(const IdentityResult& result)
{
    // The loop walks one snapshot: a handler added meanwhile waits for the next result, and one
    // removed meanwhile is still called. A handler that raises keeps the later ones from running.
    const auto handlers = State().Completed.load();
    for (const auto& [id, handler] : *handlers) {
        handler(result);
    }
}

Engine::Async::Task<IdentityResult> ApplicationIdentity::RequestAsync() { return RequestAsync(Options()); }

Engine::Async::Task<IdentityResult> ApplicationIdentity::RequestAsync(Options options)
{
    auto result = co_await RetrieveAsync(std::move(options));
    RaiseCompleted(result);
    co_return result;
}

Engine::Async::Task<IdentityResult> ApplicationIdentity::RetrieveAsync(Options options)
{
    // Keep this identity for the whole loop, even if another is put in place meanwhile.
    const auto identity = Identity();
    std::string log;
    // The option counts the retries after the first try: 2 gives 3 tries, while 0 or a negative
    // number gives 1.
    const int tries = std::max(0, options.RetryAttempts()) + 1;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        auto result = co_await identity->RequestAsync(options.Token(), options.Timeout());
        if (result->IsSuccess()) {
            co_return result;
        }
        // Each failed try adds its own entry, so the final message lists them all; a first try
        // failing with "Null" adds "<1> Null" between line breaks.
        log += "\n<" + std::to_string(attempt) + "> " + result->Message().value_or("") + "\n";
        // The pause falls only between tries, so 3 failed tries pause twice.
        if (attempt < tries) {
            co_await Engine::Async::Delay(Common::TotalSeconds(options.RetryInterval()));
        }
    }
    co_return FailedIdentity(fmt::format("[{0}]: Failed to request application identity after {1} attempts:\n{2}",
                                         "ApplicationIdentity", tries, log));
}

} // namespace Quorin::Application::Identity

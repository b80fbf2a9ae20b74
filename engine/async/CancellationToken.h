#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Async {

namespace Detail {

// The flag a source raises and its tokens read, with the callbacks to run when it goes up. Any thread may
// cancel, register or unregister.
class CancellationState {
public:
    [[nodiscard]] bool IsCanceled() const { return _canceled.load(std::memory_order_acquire); }
    // Returns 0 when the flag was already up: the callback then ran at once, on the calling thread.
    std::uint64_t Register(std::function<void()> callback);
    // After it returns the callback is neither running on another thread nor will it run.
    void Unregister(std::uint64_t id);
    void Cancel();

private:
    struct Entry {
        std::uint64_t Id;
        std::function<void()> Callback;
    };

    std::mutex _mutex;
    std::condition_variable _callbackDone;
    std::atomic<bool> _canceled{false};
    std::vector<Entry> _callbacks;
    std::uint64_t _nextId = 1;
    std::uint64_t _executingId = 0;
    std::thread::id _executingThread;
};

} // namespace Detail

// Undoes one Register. Keeping it is optional: a callback that is never unregistered stays until the flag
// goes up (or its source goes away).
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<Detail::CancellationState> state, std::uint64_t id)
        : _state(std::move(state)), _id(id)
    {
    }

    void Unregister();
    [[nodiscard]] bool IsRegistered() const { return _id != 0; }

private:
    std::weak_ptr<Detail::CancellationState> _state;
    std::uint64_t _id = 0;
};

// The read-only view of a cancellation flag. A default token (None) never reports cancellation.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    [[nodiscard]] bool IsCancellationRequested() const { return _state && _state->IsCanceled(); }
    bool CanBeCanceled() const { return _state != nullptr; }
    // Runs the callback once the flag goes up (at once, here, if it is up already). Callbacks run on the
    // thread that cancels, newest first.
    CancellationRegistration Register(std::function<void()> callback) const;
    // Raises OperationCanceledException carrying this token when cancellation was requested.
    void ThrowIfCancellationRequested() const;

    bool operator==(const CancellationToken& other) const { return _state == other._state; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) : _state(std::move(state)) {}

    std::shared_ptr<Detail::CancellationState> _state;
};

// Owns a cancellation flag. Cancel may be called from any thread. A linked source goes up as soon as any of
// the tokens it was linked to does; its links are dropped when it is destroyed.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    ~CancellationTokenSource();
    CancellationTokenSource(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource& operator=(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const CancellationToken& first,
                                                           const CancellationToken& second)
    {
        return CreateLinkedTokenSource({first, second});
    }

    // A token that goes up as soon as any of the given ones does, with no source to keep: it stays linked
    // for as long as those tokens' sources live.
    static CancellationToken CreateLinkedToken(std::initializer_list<CancellationToken> tokens);

    CancellationToken Token() const { return CancellationToken(_state); }
    [[nodiscard]] bool IsCancellationRequested() const { return _state && _state->IsCanceled(); }
    // Raises the flag and runs the registered callbacks here; the first error a callback raised is
    // rethrown after all of them ran.
    void Cancel();

private:
    void DropLinks();

    std::shared_ptr<Detail::CancellationState> _state;
    std::vector<CancellationRegistration> _links;
};

} // namespace Engine::Async

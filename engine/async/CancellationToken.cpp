/*
 * Raises a shared flag once and runs the callbacks registered on it. Sources and tokens share
 * ownership of one state, while registrations refer to it weakly. The state's mutex guards the
 * callback list and the id now executing but is released while a callback runs, so a callback may
 * register, unregister or cancel again without deadlock. Linking uses the same parts: the linked
 * flag goes up through a callback registered on each parent.
 */
#include "engine/async/CancellationToken.h"

#include "engine/async/Exceptions.h"

#include <algorithm>
#include <exception>

namespace Engine::Async {

namespace Detail {

std::uint64_t CancellationState::Register(std::function<void()> callback)
{
    {
        // Cancel raises the flag under this same lock, so a callback is either queued in time to
        // be drained or run below; none is missed.
        std::lock_guard lock(_mutex);
        if (!_canceled.load(std::memory_order_relaxed)) {
            const std::uint64_t id = _nextId++;
            _callbacks.push_back(Entry{id, std::move(callback)});
            return id;
        }
    }
    callback();
    return 0;
}

void CancellationState::Unregister(std::uint64_t id)
{
    std::unique_lock lock(_mutex);
    const auto found = std::find_if(_callbacks.begin(), _callbacks.end(),
                                    [id](const Entry& entry) { return entry.Id == id; });
    if (found != _callbacks.end()) {
        _callbacks.erase(found);
        return;
    }
    // Running right now: wait for it unless it is this very thread that runs it (a callback that
    // unregisters itself).
    if (_executingId == id && _executingThread != std::this_thread::get_id()) {
        // Ids are not reused, so the wait also ends if Cancel has moved on to another callback by
        // the time this thread wakes.
        _callbackDone.wait(lock, [&] { return _executingId != id; });
    }
}

void CancellationState::Cancel()
{
    std::exception_ptr firstError;
    std::unique_lock lock(_mutex);
    // A second Cancel returns at once, even while the first is still running callbacks on another
    // thread.
    if (_canceled.load(std::memory_order_relaxed)) {
        return;
    }
    _canceled.store(true, std::memory_order_release);
    _executingThread = std::this_thread::get_id();
    while (!_callbacks.empty()) {
        // Taking from the back runs ids 1, 2, 3 as 3, 2, 1. The entry leaves the list before the
        // lock is released, so from then on Unregister recognises it by _executingId.
        Entry entry = std::move(_callbacks.back());
        _callbacks.pop_back();
        _executingId = entry.Id;
        lock.unlock();
        try {
            entry.Callback();
        } catch (...) {
            // A throwing callback does not stop the rest; errors after the first are dropped.
            if (!firstError) {
                firstError = std::current_exception();
            }
        }
        lock.lock();
        _executingId = 0;
        _callbackDone.notify_all();
    }
    lock.unlock();
    if (firstError) {
        std::rethrow_exception(firstError);
    }
}

} // namespace Detail

void CancellationRegistration::Unregister()
{
    // Both fields are cleared below, which makes a repeated call do nothing.
    if (_id != 0) {
        if (auto state = _state.lock()) {
            state->Unregister(_id);
        }
    }
    _id = 0;
    _state.reset();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const
{
    if (!_state) {
        return {};
    }
    const std::uint64_t id = _state->Register(std::move(callback));
    return id == 0 ? CancellationRegistration{} : CancellationRegistration(_state, id);
}

void CancellationToken::ThrowIfCancellationRequested() const
{
    if (IsCancellationRequested()) {
        throw OperationCanceledException("The operation was canceled.", *this);
    }
}

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<Detail::CancellationState>()) {}

CancellationTokenSource::~CancellationTokenSource() { DropLinks(); }

CancellationTokenSource::CancellationTokenSource(CancellationTokenSource&& other) noexcept
    : _state(std::move(other._state)), _links(std::move(other._links))
{
}

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept
{
    if (this != &other) {
        // A registration does not unregister itself when destroyed, so the old links must be
        // dropped before they are overwritten.
        DropLinks();
        _state = std::move(other._state);
        _links = std::move(other._links);
    }
    return *this;
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    std::initializer_list<CancellationToken> tokens)
{
    CancellationTokenSource linked;
    std::weak_ptr<Detail::CancellationState> weak = linked._state;
    for (const auto& token : tokens) {
        if (!token.CanBeCanceled()) {
            continue;
        }
        // The weak pointer keeps a parent's callback list from holding the linked state alive. If
        // the parent is already cancelled, the callback runs here and there is no link to store.
        auto registration = token.Register([weak] {
            if (auto state = weak.lock()) {
                state->Cancel();
            }
        });
        if (registration.IsRegistered()) {
            linked._links.push_back(std::move(registration));
        }
    }
    return linked;
}

CancellationToken CancellationTokenSource::CreateLinkedToken(std::initializer_list<CancellationToken> tokens)
{
    auto state = std::make_shared<Detail::CancellationState>();
    for (const auto& token : tokens) {
        if (token.CanBeCanceled()) {
            // The parents keep the linked flag alive; it keeps nothing of theirs.
            (void)token.Register([state] { state->Cancel(); });
        }
    }
    // With no cancellable parent, this token still answers true to CanBeCanceled, but its flag
    // stays down.
    return CancellationToken(state);
}

void CancellationTokenSource::Cancel()
{
    // A moved-from source has no state, and cancelling it does nothing.
    if (_state) {
        _state->Cancel();
    }
}

void CancellationTokenSource::DropLinks()
{
    for (auto& link : _links) {
        link.Unregister();
    }
    _links.clear();
}

} // namespace Engine::Async

#pragma once

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/Template.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/serialize/TypeRegistry.h"

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Engine::Assets {

enum class AsyncStatus { None, Succeeded, Failed };

namespace Detail {

// One request waiting on a load: told when it finished, or dropped when it never will.
struct AssetWaiter {
    std::function<void()> Done;
    std::function<void()> Drop;
};

// One cached load of one address as one type; every handle on it holds one reference.
struct AssetEntry {
    std::string Address;
    std::type_index Type;
    const LoaderInfo* Loader = nullptr;
    std::shared_ptr<void> Object;
    AsyncStatus Status = AsyncStatus::None;
    std::string Error;
    int References = 0;
    bool Ran = false;
    std::vector<AssetWaiter> Waiters;

    AssetEntry(std::string address, std::type_index type) : Address(std::move(address)), Type(type) {}
    // Loads now unless done already; then tells every waiter.
    void RunNow();
    // The load will never run (the pump that held it was torn down): the entry leaves the cache, so a later
    // request loads afresh, and its waiters are dropped, so what awaits them does not stay suspended.
    void Abandon();
};

void ReleaseEntry(const std::shared_ptr<AssetEntry>& entry);

template <typename T>
inline constexpr bool IsComponentRequest = std::is_base_of_v<Engine::Scene::Component, T>;

} // namespace Detail

// The result of one load request: done or not, succeeded or failed with a message, the loaded object,
// a task to await, and one reference to the cached asset until Release. A request for a component type
// loads the address as a template and yields the component on the template's root object.
template <typename T>
class AssetHandle {
public:
    AssetHandle() = default;

    [[nodiscard]] bool IsValid() const { return _state != nullptr; }
    const std::string& Address() const { return _state->Entry->Address; }
    [[nodiscard]] bool IsDone() const { return _state != nullptr && _state->Done; }
    AsyncStatus Status() const { return _state != nullptr ? _state->Status : AsyncStatus::None; }
    bool Succeeded() const { return Status() == AsyncStatus::Succeeded; }
    // The loaded object (for a component request, the template root's component); null until success.
    T* Result() const { return _state != nullptr ? _state->Value : nullptr; }
    // Keeps the loaded object alive beyond the cache.
    std::shared_ptr<T> Shared() const
    {
        if (_state == nullptr || _state->Value == nullptr) {
            return nullptr;
        }
        return std::shared_ptr<T>(_state->Entry->Object, _state->Value);
    }
    const std::string& Error() const
    {
        static const std::string none;
        return _state != nullptr ? _state->Error : none;
    }
    float PercentComplete() const { return IsDone() ? 1.0f : 0.0f; }
    // Completes with the object, or fails with AssetLoadException.
    Engine::Async::Task<T*> Task() const { return _state->Source.Task(); }
    // Finishes the load on the calling (main) thread at once.
    T* WaitForCompletion()
    {
        if (_state != nullptr && !_state->Done) {
            _state->Entry->RunNow();
        }
        return Result();
    }
    // Gives back this request's reference; the asset leaves the cache with its last reference.
    void Release()
    {
        if (_state != nullptr && !_state->Released) {
            _state->Released = true;
            Detail::ReleaseEntry(_state->Entry);
        }
    }
    [[nodiscard]] bool IsReleased() const { return _state != nullptr && _state->Released; }

private:
    friend class AssetManager;

    struct State {
        std::shared_ptr<Detail::AssetEntry> Entry;
        bool Done = false;
        bool Released = false;
        T* Value = nullptr;
        AsyncStatus Status = AsyncStatus::None;
        std::string Error;
        Engine::Async::TaskCompletionSource<T*> Source;

        void Complete()
        {
            if (Done) {
                return;
            }
            Done = true;
            if (Entry->Status != AsyncStatus::Succeeded) {
                Fail(Entry->Error);
                return;
            }
            if constexpr (Detail::IsComponentRequest<T>) {
                auto* loaded = static_cast<Template*>(Entry->Object.get());
                Value = loaded->Root().template GetComponent<T>();
                if (Value == nullptr) {
                    // The template is not kept for a request it cannot serve.
                    if (!Released) {
                        Released = true;
                        Detail::ReleaseEntry(Entry);
                    }
                    Fail(fmt::format("Loaded asset with {0} key hasn't a component {1}", Entry->Address,
                                     Engine::Serialize::TypeRegistry::DisplayName(typeid(T))));
                    return;
                }
            } else {
                Value = static_cast<T*>(Entry->Object.get());
            }
            Status = AsyncStatus::Succeeded;
            // A handle completes once; a second completion (a waiter run twice) changes nothing.
            static_cast<void>(Source.TrySetResult(Value));
        }
        void Fail(std::string message)
        {
            Status = AsyncStatus::Failed;
            Error = std::move(message);
            static_cast<void>(Source.TrySetException(std::make_exception_ptr(AssetLoadException(Error))));
        }
    };

    std::shared_ptr<State> _state;
};

} // namespace Engine::Assets

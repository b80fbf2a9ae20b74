#pragma once

#include "engine/core/Prefetch.h"
#include "engine/scene/Object.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace Engine::Scene {

// A reference to an object or component that knows when its target was destroyed. Reading a destroyed
// target gives null instead of a dangling pointer.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target) { Reset(target); }
    WeakRef(T& target) { Reset(&target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(const WeakRef<U>& other)
    {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr)
    {
        _target = target;
        _life = target != nullptr ? static_cast<const Object*>(target)->LifeToken() : nullptr;
    }

    [[nodiscard]] T* Get() const { return _life && _life->Alive ? _target : nullptr; }
    // True when the reference was set and its target has been destroyed since.
    [[nodiscard]] bool IsDestroyed() const { return _life && !_life->Alive; }
    [[nodiscard]] bool IsSet() const { return _life != nullptr; }
    // The target's address as it was set, alive or not: for identity checks that should not read the token
    // of every reference they pass over. Never to be read through.
    [[nodiscard]] const void* Address() const { return _target; }

    // Asks the memory for the token and the first `bytes` of the target, for a walk that reads them a few
    // steps later. Reads neither: the target may be gone.
    void Prefetch(std::size_t bytes = 1) const
    {
        Core::PrefetchBytes(_life.get());
        Core::PrefetchBytes(_target, bytes);
    }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.Get() == b.Get(); }
    friend bool operator==(const WeakRef& a, const T* b) { return a.Get() == b; }

private:
    T* _target = nullptr;
    std::shared_ptr<Object::Life> _life;
};

} // namespace Engine::Scene

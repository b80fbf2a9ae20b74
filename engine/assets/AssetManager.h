#pragma once

#include "engine/assets/AssetHandle.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <typeindex>

namespace Engine::Assets {

// Loads content by address, asynchronously: a request returns a handle at once; the file is read in
// the next main-thread pump (at once when no application runs, or on WaitForCompletion). Loads are
// cached per address and type and shared: two requests for one address get one object and hold two
// references; the asset stays cached until the last reference is released. A failed load is a handle
// with a message and is not cached, so a later request tries again.
class AssetManager {
public:
    template <typename T>
    static AssetHandle<T> LoadAsync(std::string address)
    {
        using Loaded = std::conditional_t<Detail::IsComponentRequest<T>, Template, T>;
        AssetHandle<T> handle;
        handle._state = std::make_shared<typename AssetHandle<T>::State>();
        auto state = handle._state;
        state->Entry = Acquire(std::move(address), typeid(Loaded));
        if (state->Entry->Ran) {
            state->Complete();
        } else {
            state->Entry->Waiters.push_back(
                {[state] { state->Complete(); }, [state] { state->Source.Abandon(); }});
        }
        return handle;
    }

    // A request for a component type: the template root's component, or a failure with
    // "Loaded asset with {0} key hasn't a component {1}".
    template <typename T>
        requires Detail::IsComponentRequest<T>
    static AssetHandle<T> LoadComponentAsync(std::string address)
    {
        return LoadAsync<T>(std::move(address));
    }

    // Whether the address has a file (with one of the type's extensions when the address has none).
    [[nodiscard]] static bool Exists(std::string_view address);

    template <typename T>
    [[nodiscard]] static int ReferenceCount(std::string_view address)
    {
        using Loaded = std::conditional_t<Detail::IsComponentRequest<T>, Template, T>;
        return ReferenceCount(address, typeid(Loaded));
    }
    [[nodiscard]] static int ReferenceCount(std::string_view address, std::type_index type);
    [[nodiscard]] static std::size_t CachedCount();
    // Loads begun since start-up (a cached request begins none).
    static std::size_t LoadsStarted();
    // Forgets the whole cache (tests; the end of a run). Handles still out stay readable.
    static void Clear();

private:
    static std::shared_ptr<Detail::AssetEntry> Acquire(std::string address, std::type_index type);
};

} // namespace Engine::Assets

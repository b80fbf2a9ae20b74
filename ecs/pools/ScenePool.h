#pragma once

#include "ecs/pools/ISceneObjectPool.h"
#include "ecs/utils/UITools.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/Instantiate.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::Ecs {

// The maximum of a pool that keeps every instance it made, so that it grows to the most alive at once and then
// makes no more. An instance released past a smaller maximum is forgotten: left inactive in the scene for good,
// while the next get makes a new one. Pools of what a battle holds by the hundred (projectiles, damage texts,
// health bars, buff effects) keep everything.
inline constexpr int KeepEveryInstance = std::numeric_limits<int>::max();

// A Get that cannot be served: the template failed to load, or the pool was disposed.
class PoolUnavailableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Detail {

// What the scene pool and the UI pool share. Instances of one template loaded by address are made on
// demand, handed out active and taken back inactive; at most the maximum released ones are kept.
// The state lives apart from the pool object, so a load that ends after the pool is gone finds it
// marked disposed and makes nothing.
template <typename T, bool Ui>
class ScenePool : public ISceneObjectPool {
public:
    using Ref = Engine::Scene::WeakRef<T>;
    // Starts the template's load; the manager only has to offer LoadResourceAsync<T>(address, token).
    template <typename TManager>
    ScenePool(TManager& resourceManager, std::string templateAddress, Engine::Scene::Transform* defaultContainer,
              Engine::Scene::Transform* activeContainer, int maxSize, int startSize, bool parentIsDebug,
              bool useExistedContainer)
        : _state(std::make_shared<State>())
    {
        State& s = *_state;
        s.Address = templateAddress;
        s.ActiveContainer = parentIsDebug ? nullptr : activeContainer;
        s.StartSize = startSize;
        s.MaxSize = maxSize;
        s.UseExistedContainer = useExistedContainer;
        if (useExistedContainer) {
            s.DefaultContainer = defaultContainer;
        } else {
            auto& container = Engine::Scene::GameObject::Create(
                templateAddress + " [Pool]", defaultContainer,
                Ui ? Engine::Scene::GameObject::TransformKind::Rect : Engine::Scene::GameObject::TransformKind::Plain);
            container.GetTransform().SetLocalPosition(glm::vec3(0.0f));
            if constexpr (Ui) {
                if (auto* rect = container.GetRectTransform()) {
                    UITools::Normalize(*rect);
                }
            }
            s.OwnContainer = container;
            s.DefaultContainer = &container.GetTransform();
        }
        Engine::Async::FireAndForget(
            Load(_state, resourceManager.template LoadResourceAsync<T>(std::move(templateAddress), {})));
    }

    // A load still running when its pool goes makes nothing, and gets still waiting fail.
    ~ScenePool() override { _state->Disposed = true; }
    ScenePool(const ScenePool&) = delete;
    ScenePool& operator=(const ScenePool&) = delete;

    [[nodiscard]] bool IsReady() const { return _state->Pool != nullptr; }
    [[nodiscard]] bool IsDisposed() const { return _state->Disposed; }
    // The load's error, when the template could not be loaded.
    const std::optional<std::string>& LoadError() const { return _state->LoadError; }
    Engine::Scene::Transform* DefaultContainer() const { return _state->DefaultContainer.Get(); }
    [[nodiscard]] int ActiveCount() const
    {
        const State& s = *_state;
        return static_cast<int>(s.ActiveObjects.size() - s.ActiveFront - s.ActiveGaps);
    }
    [[nodiscard]] int KeptCount() const { return _state->Pool ? _state->Pool->CountInactive() : 0; }

    // Completes at once when the pool is ready, else in the first frame in which it is; fails with
    // PoolUnavailableError when the template could not be loaded or the pool is disposed first.
    Engine::Async::Task<T*> Get() { return GetFrom(_state); }
    // What Get gives a ready pool, at once and without a routine: null while the pool is not ready (still
    // loading, failed or disposed).
    T* TryGet()
    {
        State& s = *_state;
        if (s.Disposed || s.LoadError || s.Pool == nullptr) {
            return nullptr;
        }
        return Take(s);
    }

    // Makes instances until `count` are kept, once the template is loaded (at once when it is), each handed to
    // `prepare` (when given) as it is made: their cost is paid with the pool instead of by the first gets.
    void Prewarm(int count, std::function<void(T&)> prepare = {})
    {
        State& s = *_state;
        s.PrewarmCount = std::max(s.PrewarmCount, count);
        if (prepare) {
            s.Prepare = std::move(prepare);
        }
        if (s.Pool != nullptr && !s.Disposed) {
            MakeKept(s);
        }
    }

    void Release(T* obj)
    {
        if (obj == nullptr || !obj->IsAlive()) {
            return;
        }
        State& s = *_state;
        if (s.Pool == nullptr) {
            return;
        }
        if (FindActive(s, obj, obj) == s.ActiveObjects.size()) {
            // Released already, or never handed out by this pool: keeping it would hand it out twice.
            Engine::Core::Log::Error("[Object pool] '{0}': release of '{1}' that the pool has not handed out, ignored",
                                     s.Address, obj->GetGameObject().Name());
            return;
        }
        s.Pool->Release(Ref(obj));
    }

    void Release(Engine::Scene::Component* view) override
    {
        if (auto* typed = dynamic_cast<T*>(view)) {
            Release(typed);
        }
    }

    void ReleaseAll()
    {
        State& s = *_state;
        if (s.Pool != nullptr) {
            const auto copy = s.ActiveObjects;
            for (const Ref& instance : copy) {
                // A view destroyed with its scene (the pool's own teardown comes later) has nothing to keep.
                if (instance.Get() != nullptr) {
                    s.Pool->Release(instance);
                }
            }
        }
        s.ActiveObjects.clear();
        s.ActiveFront = 0;
        s.ActiveGaps = 0;
    }

    // Ends the pool's use. A pool still loading is marked disposed, so its late load makes nothing.
    void DisposePool()
    {
        State& s = *_state;
        ReleaseAll();
        s.Disposed = true;
        if (!s.UseExistedContainer && s.OwnContainer) {
            Engine::Scene::GameObject::Destroy(s.OwnContainer.Get());
        }
        if (s.Pool != nullptr) {
            s.Pool->Clear();
        }
    }

protected:
    void ForEachActive(const std::function<void(T*)>& action)
    {
        for (const Ref& instance : _state->ActiveObjects) {
            if (instance.IsSet()) {
                action(instance.Get());
            }
        }
    }

private:
    struct State {
        std::string Address;
        std::unique_ptr<Engine::Scene::ObjectPool<Ref>> Pool;
        std::shared_ptr<T> Template;
        Engine::Scene::WeakRef<Engine::Scene::Transform> ActiveContainer;
        Engine::Scene::WeakRef<Engine::Scene::Transform> DefaultContainer;
        Engine::Scene::WeakRef<Engine::Scene::GameObject> OwnContainer;
        int StartSize = 0;
        int MaxSize = 0;
        int PrewarmCount = 0;
        std::function<void(T&)> Prepare;
        bool UseExistedContainer = false;
        bool Disposed = false;
        std::optional<std::string> LoadError;
        // The handed-out instances, in the order they were handed out. One given back leaves a gap (an unset
        // reference) instead of sliding the rest down: texts and projectiles come back by the hundred, oldest
        // first. The walks start at the front, past the gaps before it; the list is closed up once its gaps
        // make half of it.
        std::vector<Ref> ActiveObjects;
        std::size_t ActiveFront = 0;  // every entry before it is a gap
        std::size_t ActiveGaps = 0;   // the gaps from the front on
    };

    // The entry of the instance at `address` (whose target reads as `target`: null when it was destroyed),
    // or the list's size. The addresses are compared first, so only a match reads its token.
    static std::size_t FindActive(const State& s, const void* address, const T* target)
    {
        const std::vector<Ref>& active = s.ActiveObjects;
        for (std::size_t i = s.ActiveFront; i < active.size(); ++i) {
            if (active[i].Address() == address && active[i].IsSet() && active[i].Get() == target) {
                return i;
            }
        }
        return active.size();
    }

    static void Forget(State& s, const Ref& instance)
    {
        std::vector<Ref>& active = s.ActiveObjects;
        const std::size_t at = FindActive(s, instance.Address(), instance.Get());
        if (at == active.size()) {
            return;
        }
        active[at] = Ref{};
        if (at != s.ActiveFront) {
            ++s.ActiveGaps;
        } else {
            for (++s.ActiveFront; s.ActiveFront < active.size() && !active[s.ActiveFront].IsSet(); ++s.ActiveFront) {
                --s.ActiveGaps;
            }
        }
        const std::size_t gaps = s.ActiveFront + s.ActiveGaps;
        if (gaps == active.size() || (gaps >= MinGapsToClose && 2 * gaps >= active.size())) {
            CloseGaps(s);
        }
    }

    static void CloseGaps(State& s)
    {
        std::erase_if(s.ActiveObjects, [](const Ref& ref) { return !ref.IsSet(); });
        s.ActiveFront = 0;
        s.ActiveGaps = 0;
    }
    static constexpr std::size_t MinGapsToClose = 32;

    static void MakePool(const std::shared_ptr<State>& shared)
    {
        State* s = shared.get();
        s->Pool = std::make_unique<Engine::Scene::ObjectPool<Ref>>(
            [s]() -> Ref {
                T& copy = Engine::Serialize::Instantiate(*s->Template, s->DefaultContainer.Get());
                copy.GetGameObject().SetActive(false);
                return Ref(copy);
            },
            [s](const Ref& instance) {
                T* obj = instance.Get();
                if (obj == nullptr) {
                    return;
                }
                // The gaps make room before the list grows: it grows only with the most handed out at once.
                if (s->ActiveObjects.size() == s->ActiveObjects.capacity() && s->ActiveFront + s->ActiveGaps != 0) {
                    CloseGaps(*s);
                }
                s->ActiveObjects.push_back(instance);
                auto& object = obj->GetGameObject();
                object.SetActive(true);
                if (auto* active = s->ActiveContainer.Get()) {
                    object.GetTransform().SetParent(active, true);
                }
                if constexpr (Ui) {
                    auto& transform = object.GetTransform();
                    transform.SetLocalScale(s->Template->GetGameObject().GetTransform().LocalScale());
                    glm::vec3 local = transform.LocalPosition();
                    local.z = 0.0f;
                    transform.SetLocalPosition(local);
                }
            },
            [s](const Ref& instance) {
                if (T* obj = instance.Get()) {
                    auto& object = obj->GetGameObject();
                    object.SetActive(false);
                    if (s->ActiveContainer.Get() != nullptr && s->DefaultContainer.Get() != nullptr) {
                        object.GetTransform().SetParent(s->DefaultContainer.Get(), true);
                    }
                }
                Forget(*s, instance);
            },
            // An instance past the maximum is forgotten, not destroyed: it stays inactive in the scene.
            [s](const Ref& instance) { Forget(*s, instance); }, static_cast<std::size_t>(std::max(s->StartSize, 0)),
            s->MaxSize);
        // Room for the handed-out list up to the start size: a first get appends without growing it.
        s->ActiveObjects.reserve(static_cast<std::size_t>(std::max(s->StartSize, 0)));
        MakeKept(*s);
    }

    static void MakeKept(State& s)
    {
        s.Pool->Prewarm(static_cast<std::size_t>(std::max(s.PrewarmCount, 0)), [&s](const Ref& instance) {
            if (T* obj = instance.Get(); obj != nullptr && s.Prepare) {
                s.Prepare(*obj);
            }
        });
    }

    static Engine::Async::Task<void> Load(std::shared_ptr<State> state, Engine::Async::Task<std::shared_ptr<T>> load)
    {
        std::shared_ptr<T> loaded;
        try {
            loaded = co_await load;
        } catch (const std::exception& error) {
            state->LoadError = error.what();
        }
        if (state->Disposed) {
            co_return;
        }
        if (state->LoadError || loaded == nullptr) {
            if (!state->LoadError) {
                state->LoadError = "no template";
            }
            Engine::Core::Log::Error("[Object pool] '{0}': the template could not be loaded: {1}", state->Address,
                                     *state->LoadError);
            co_return;
        }
        state->Template = std::move(loaded);
        MakePool(state);
    }

    [[nodiscard]] static Engine::Async::Task<T*> GetFrom(std::shared_ptr<State> state)
    {
        for (;;) {
            if (state->Disposed) {
                throw PoolUnavailableError("[Object pool] '" + state->Address + "': the pool is disposed");
            }
            if (state->LoadError) {
                throw PoolUnavailableError("[Object pool] '" + state->Address +
                                           "': the template could not be loaded: " + *state->LoadError);
            }
            if (state->Pool != nullptr) {
                break;
            }
            co_await Engine::Async::NextFrame();
        }
        co_return Take(*state);
    }

    // A kept instance destroyed behind the pool's back is skipped.
    static T* Take(State& s)
    {
        for (;;) {
            Ref instance = s.Pool->Get();
            if (T* obj = instance.Get()) {
                return obj;
            }
        }
    }

    std::shared_ptr<State> _state;
};

} // namespace Detail

} // namespace Orv::Ecs

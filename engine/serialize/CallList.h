#pragma once

#include "engine/scene/WeakRef.h"
#include "engine/serialize/TypeRegistry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Serialize {

// One stored call: a registered method of a component type on an object of the same template or scene,
// with no argument or one string, float or int.
struct BoundCall {
    Engine::Scene::WeakRef<Engine::Scene::GameObject> Target;
    std::string Component;
    std::string Method;
    CallArgument Argument;
};

// A list of calls bound in a template (a button's click, a slider's change) plus listeners that code
// adds while the game runs. Invoke runs the bound calls in order, then the listeners in order.
class CallList {
public:
    using ListenerId = std::uint64_t;

    std::vector<BoundCall>& Bound() { return _bound; }
    const std::vector<BoundCall>& Bound() const { return _bound; }
    void AddBound(BoundCall call) { _bound.push_back(std::move(call)); }

    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners() { _listeners.clear(); }
    [[nodiscard]] std::size_t ListenerCount() const { return _listeners.size(); }

    // A call whose target was destroyed is skipped; a call that does not fit its target is logged.
    void Invoke();

private:
    struct Listener {
        ListenerId Id;
        std::function<void()> Callback;
    };
    std::vector<BoundCall> _bound;
    std::vector<Listener> _listeners;
    ListenerId _nextId = 1;
};

} // namespace Engine::Serialize

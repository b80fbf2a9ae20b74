/*
 * Runs a list of stored calls, then the listeners added by code. Each Invoke resolves a stored
 * call afresh, from the weak target through the type name to a component, so a call that fails is
 * passed over and the rest still run.
 */
#include "engine/serialize/CallList.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Engine::Serialize {

using Engine::Core::Log;

CallList::ListenerId CallList::AddListener(std::function<void()> listener)
{
    const ListenerId id = _nextId++;
    _listeners.push_back(Listener{id, std::move(listener)});
    return id;
}

void CallList::RemoveListener(ListenerId id)
{
    std::erase_if(_listeners, [id](const Listener& l) { return l.Id == id; });
}

void CallList::Invoke()
{
    // Copies: a call may change this list (a handler that rebinds its own button).
    const auto bound = _bound;
    for (const auto& call : bound) {
        auto* target = call.Target.Get();
        if (target == nullptr) {
            continue;
        }
        const ComponentType* type = TypeRegistry::FindComponent(call.Component);
        Engine::Scene::Component* component = nullptr;
        if (type != nullptr) {
            for (const auto& candidate : target->Components()) {
                // The first matching component takes the call; one already waiting to be destroyed
                // is passed over.
                if (type->IsInstance(*candidate) && !candidate->IsDestroyPending()) {
                    component = candidate.get();
                    break;
                }
            }
        }
        if (component == nullptr) {
            Log::Error("Bound call {}.{}: '{}' has no such component", call.Component, call.Method, target->Name());
            continue;
        }
        std::string error;
        if (!InvokeMethod(*component, call.Method, call.Argument, &error)) {
            Log::Error("Bound call on '{}': {}", target->Name(), error);
        }
    }
    // Copied only after the bound calls, so a listener they add runs in this same pass, while one
    // removed by another listener still runs once.
    const auto listeners = _listeners;
    for (const auto& listener : listeners) {
        listener.Callback();
    }
}

} // namespace Engine::Serialize

#pragma once

#include "engine/serialize/CallList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Ui {

// An event of a control (a button's click, a slider's value). Two kinds of listeners are kept apart:
// persistent ones, bound by the template the control came from (the stored calls of BoundCalls, which
// call registered methods by name, and handlers a template's own behaviour wires in code), and run-time
// ones, added by code while the game runs. RemoveAllListeners drops only the run-time ones, so a
// template's own wiring survives it. Stored calls run first, then the other persistent handlers, then
// the run-time ones, each in the order added. A listener added or removed while the event runs takes
// effect from the next invocation.
template <typename... Args>
class UiEvent {
public:
    using Handler = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Handler handler) { return Add(_runtime, std::move(handler)); }
    void RemoveListener(ListenerId id)
    {
        std::erase_if(_runtime, [id](const Entry& e) { return e.Id == id; });
    }
    void RemoveAllListeners() { _runtime.clear(); }
    [[nodiscard]] std::size_t ListenerCount() const { return _runtime.size(); }

    ListenerId AddPersistentListener(Handler handler) { return Add(_persistent, std::move(handler)); }
    void RemovePersistentListener(ListenerId id)
    {
        std::erase_if(_persistent, [id](const Entry& e) { return e.Id == id; });
    }
    [[nodiscard]] std::size_t PersistentListenerCount() const { return _persistent.size() + _bound.Bound().size(); }

    // The template's stored calls (read and written with the template's fields).
    Serialize::CallList& BoundCalls() { return _bound; }
    const Serialize::CallList& BoundCalls() const { return _bound; }

    void Invoke(Args... args)
    {
        if (!_bound.Bound().empty()) {
            _bound.Invoke();
        }
        // Snapshot: a handler may clear the lists (a tutorial step swaps a button's handlers on click).
        const std::vector<Entry> persistent = _persistent;
        const std::vector<Entry> runtime = _runtime;
        for (const Entry& e : persistent) {
            e.Call(args...);
        }
        for (const Entry& e : runtime) {
            e.Call(args...);
        }
    }

private:
    struct Entry {
        ListenerId Id;
        Handler Call;
    };

    ListenerId Add(std::vector<Entry>& list, Handler handler)
    {
        const ListenerId id = _nextId++;
        list.push_back({id, std::move(handler)});
        return id;
    }

    Serialize::CallList _bound;
    std::vector<Entry> _persistent;
    std::vector<Entry> _runtime;
    ListenerId _nextId = 1;
};

} // namespace Engine::Ui

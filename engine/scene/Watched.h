#pragma once

#include "engine/scene/ChangeListener.h"
#include "engine/scene/Component.h"

#include <utility>

namespace Engine::Scene {

// A public value field of a component that reports its changes: assigning a different value tells the
// change listener (as `Kind` of change on the component's object). Reads convert to the value; fields
// of a compound value are read with ->, and changed by assigning a whole new value.
//     Watched<float> Alpha{this, Change::Placement, 1.0f};
//     group.Alpha = 0.5f;                 // reported
//     float a = group.Alpha;              // a read
//     image.Color->a                      // a member read
template <typename T>
class Watched {
public:
    Watched(Component* owner, Change kind, T value = T{}) : _value(std::move(value)), _owner(owner), _kind(kind) {}
    Watched(const Watched&) = delete;

    Watched& operator=(const T& value)
    {
        if (!(_value == value)) {
            _value = value;
            _owner->NotifyChanged(_kind);
        }
        return *this;
    }
    Watched& operator=(const Watched& other) { return *this = other._value; }

    const T& Get() const { return _value; }
    operator const T&() const { return _value; }
    const T* operator->() const { return &_value; }

    // Reads or writes the value through a field visitor (templates, copies), reporting a change.
    template <typename Visitor>
    void Visit(Visitor& visitor, const char* name)
    {
        T value = _value;
        visitor(name, value);
        *this = value;
    }

private:
    T _value;
    Component* _owner;
    Change _kind;
};

} // namespace Engine::Scene

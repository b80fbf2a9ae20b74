#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Serialize {

// A component whose methods can be called by name: animation clip events ("AnimationEventHideScreen")
// and the handlers a template binds to a button by method name.
class INamedMethodTarget {
public:
    virtual ~INamedMethodTarget() = default;
    // True when the component has the method (and ran it).
    virtual bool InvokeMethod(std::string_view method) = 0;
};

// A small table that an INamedMethodTarget can answer from.
class MethodTable {
public:
    void Bind(std::string name, std::function<void()> method) { _methods.insert_or_assign(std::move(name), std::move(method)); }
    bool Invoke(std::string_view name) const
    {
        const auto it = _methods.find(name);
        if (it == _methods.end()) {
            return false;
        }
        const auto method = it->second;  // the method may rebind itself
        method();
        return true;
    }
    [[nodiscard]] bool Has(std::string_view name) const { return _methods.find(name) != _methods.end(); }

private:
    std::map<std::string, std::function<void()>, std::less<>> _methods;
};

namespace NamedMethods {

// Calls `method` on every active, enabled component of `object` that has it, as a clip event does: a
// method registered for clip events or for stored calls, or one an INamedMethodTarget answers. False
// (and a warning) when none has it.
bool Send(Scene::GameObject& object, std::string_view method);

} // namespace NamedMethods

} // namespace Engine::Serialize

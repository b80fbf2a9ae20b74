#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Component.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace Engine::Anim {

// Methods of component types callable by clip events by name, with the whole event at hand. A type
// registers each method once (at start-up); calls reach components whose exact type registered it.
// Methods registered with the type registry (for stored calls) and named-method targets answer clip
// events too; this table is for receivers that want the event's other parameters.
class MethodRegistry {
public:
    using Invoker = std::function<void(Scene::Component&, const AnimationEvent&)>;

    template <typename T>
    static void Register(std::string name, void (T::*method)())
    {
        Add(typeid(T), std::move(name), [method](Scene::Component& c, const AnimationEvent&) { (static_cast<T&>(c).*method)(); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*method)(const std::string&))
    {
        Add(typeid(T), std::move(name),
            [method](Scene::Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*method)(e.StringParameter); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*method)(std::string))
    {
        Add(typeid(T), std::move(name),
            [method](Scene::Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*method)(e.StringParameter); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*method)(float))
    {
        Add(typeid(T), std::move(name),
            [method](Scene::Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*method)(e.FloatParameter); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*method)(int))
    {
        Add(typeid(T), std::move(name),
            [method](Scene::Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*method)(e.IntParameter); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*method)(const AnimationEvent&))
    {
        Add(typeid(T), std::move(name), [method](Scene::Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*method)(e); });
    }

    // Calls the method on `component` when its type registered it; false when it did not.
    static bool Invoke(Scene::Component& component, const AnimationEvent& event);

private:
    static void Add(std::type_index type, std::string name, Invoker invoker);
    static std::map<std::pair<std::type_index, std::string>, Invoker, std::less<>>& Table();
};

} // namespace Engine::Anim

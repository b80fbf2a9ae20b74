#pragma once

#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Serialize {

// The application-wide container: the installer binds one instance per service type, and every object
// a scene load or an Instantiate makes gets its injected fields filled before its Awake.
class Services {
public:
    template <typename T>
    static void Bind(T& instance)
    {
        Map()[std::type_index(typeid(T))] = static_cast<void*>(&instance);
    }
    template <typename T>
    static void Unbind()
    {
        Map().erase(std::type_index(typeid(T)));
    }
    template <typename T>
    static T* Resolve()
    {
        return static_cast<T*>(Resolve(std::type_index(typeid(T))));
    }
    static void* Resolve(std::type_index type);
    static void Clear() { Map().clear(); }

    // Fills the injected fields of every component of the subtree. An optional service nobody bound is
    // logged and its field stays null; the result lists the required ones nobody bound, each naming the
    // service, the field and the receiver (the builder then refuses the tree).
    static std::vector<std::string> InjectInto(Engine::Scene::GameObject& root);

private:
    static std::unordered_map<std::type_index, void*>& Map();
};

} // namespace Engine::Serialize

/*
 * Keeps one program-wide table from component type and method name to a callable, which Invoke
 * searches for a clip event.
 */
#include "engine/anim/MethodRegistry.h"

namespace Engine::Anim {

std::map<std::pair<std::type_index, std::string>, MethodRegistry::Invoker, std::less<>>& MethodRegistry::Table()
{
    // Built on first use, so registrations made during static initialisation find it ready.
    static std::map<std::pair<std::type_index, std::string>, Invoker, std::less<>> table;
    return table;
}

void MethodRegistry::Add(std::type_index type, std::string name, Invoker invoker)
{
    // Adding the same pair again replaces the earlier invoker.
    Table()[{type, std::move(name)}] = std::move(invoker);
}

bool MethodRegistry::Invoke(Scene::Component& component, const AnimationEvent& event)
{
    auto& table = Table();
    const auto found = table.find(std::pair<std::type_index, std::string>{typeid(component), event.FunctionName});
    if (found == table.end()) {
        return false;
    }
    found->second(component, event);
    return true;
}

} // namespace Engine::Anim

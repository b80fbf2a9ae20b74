/*
 * Keeps the process-wide list of component types, in which a type's id is its index. Registration
 * appends to the list and the lookups index or scan it, each under the same mutex. Entries are
 * never removed, so handles can keep using their pointers after the lock is released.
 */
#include "engine/ecs/ComponentType.h"

#include <mutex>

namespace Engine::Ecs {

namespace {

struct Registry {
    std::mutex Mutex;
    // Separate allocations keep those pointers valid when the vector grows.
    std::vector<std::unique_ptr<ComponentTypeInfo>> Types;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

namespace Detail {

int RegisterType(ComponentTypeInfo info)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.Mutex);
    for (const auto& known : registry.Types) {
        // Compares the type_info objects, not their addresses; a repeated registration gets the
        // first id back, and CppType must not be null.
        if (*known->CppType == *info.CppType) {
            return known->Id;
        }
    }
    // With three types known, the next gets id 3.
    info.Id = static_cast<int>(registry.Types.size());
    registry.Types.push_back(std::make_unique<ComponentTypeInfo>(std::move(info)));
    return registry.Types.back()->Id;
}

const ComponentTypeInfo* TypeInfoById(int id)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.Mutex);
    if (id < 0 || id >= static_cast<int>(registry.Types.size())) {
        return nullptr;
    }
    return registry.Types[static_cast<std::size_t>(id)].get();
}

} // namespace Detail

ComponentType ComponentType::FromId(int id)
{
    // An id out of range gives an invalid handle.
    return ComponentType(Detail::TypeInfoById(id));
}

ComponentType ComponentType::FindByFullName(std::string_view fullName)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.Mutex);
    for (const auto& info : registry.Types) {
        if (info->FullName == fullName) {
            return ComponentType(info.get());
        }
    }
    return ComponentType();
}

ComponentType ComponentType::FindByName(std::string_view name)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.Mutex);
    for (const auto& info : registry.Types) {
        // Bare names can repeat across namespaces; the earliest registered wins.
        if (info->Name == name) {
            return ComponentType(info.get());
        }
    }
    return ComponentType();
}

} // namespace Engine::Ecs

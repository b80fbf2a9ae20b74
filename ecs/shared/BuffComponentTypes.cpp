/*
 * Keeps one process-wide table of cast functions, grown as types are registered and read by
 * lookups.
 */
#include "ecs/shared/BuffComponentTypes.h"

#include <vector>

namespace Orv::Ecs {

namespace {

// Indexed by component type id.
std::vector<BuffComponentTypes::Viewer>& Viewers()
{
    static std::vector<BuffComponentTypes::Viewer> viewers;
    return viewers;
}

} // namespace

BuffComponentTypes::Viewer BuffComponentTypes::Find(Engine::Ecs::ComponentType type)
{
    const auto& viewers = Viewers();
    const auto id = static_cast<std::size_t>(type.Id());
    // An id past the end was never registered, so it gives null like an unfilled slot.
    return type.IsValid() && id < viewers.size() ? viewers[id] : nullptr;
}

void BuffComponentTypes::Set(Engine::Ecs::ComponentType type, Viewer viewer)
{
    auto& viewers = Viewers();
    const auto id = static_cast<std::size_t>(type.Id());
    // Registering id 5 first makes six slots, with 0 to 4 null.
    if (viewers.size() <= id) {
        viewers.resize(id + 1, nullptr);
    }
    viewers[id] = viewer;
}

} // namespace Orv::Ecs

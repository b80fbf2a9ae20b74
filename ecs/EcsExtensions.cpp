/*
 * Keeps the throw for a missing world and the unpacking of entity lists out of the header.
 */
#include "ecs/EcsExtensions.h"

#include <algorithm>

namespace Orv::Ecs {

void EcsExtensions::ThrowNoWorld()
{
    throw Engine::Ecs::NullReferenceException("[EcsExtensions]: no world given");
}

std::vector<std::int32_t> EcsExtensions::Unpack(World* world, std::span<const PackedEntity> source)
{
    std::vector<std::int32_t> result;
    if (world == nullptr) {
        return result;
    }
    for (const PackedEntity& packed : source) {
        std::int32_t id = 0;
        // Dead handles fail the unpacking; the linear search drops repeats while keeping
        // first-seen order.
        if (packed.Unpack(world, id) && std::find(result.begin(), result.end(), id) == result.end()) {
            result.push_back(id);
        }
    }
    return result;
}

} // namespace Orv::Ecs

#pragma once

#include <cstdint>

namespace Engine::Ecs {

class World;

// Where a lookup returns an entity id, this one means "no entity".
inline constexpr std::int32_t NoEntity = -1;

// An entity id together with the generation it had when the reference was made. This is what outlives
// a system run: it is only used after the liveness test, because ids are reused once their entity dies.
// The zero value never passes the test (live generations start at 1), so a default reference is empty.
struct PackedEntity {
    std::int32_t Id = 0;
    std::int32_t Gen = 0;

    // The liveness test, in this order: a world is given, it is not destroyed, the id is in range,
    // the id's generation is positive and equal to the packed one. On success writes the id.
    // Defined inline in World.h.
    bool Unpack(const World* world, std::int32_t& entity) const;
    [[nodiscard]] bool IsAlive(const World* world) const;

    friend bool operator==(const PackedEntity&, const PackedEntity&) = default;
};

} // namespace Engine::Ecs

#pragma once

#include <cassert>
#include <cstdint>

namespace Engine::Nav {

// A set of navigation graphs, one bit per graph. The 32-bit form is what configuration and templates
// store, so a graph keeps its bit for as long as its name does: the grid graph is bit 0 and the road
// graphs of a scene take bits 1 to 31 in the order of their names.
struct GraphMask {
    std::uint32_t Bits = 0;

    static constexpr GraphMask None() { return GraphMask{0}; }
    static constexpr GraphMask All() { return GraphMask{~0u}; }
    // The mask of the graph with bit `index` (0..31).
    static constexpr GraphMask Of(int index)
    {
        assert(index >= 0 && index < 32 && "GraphMask::Of: a graph index is 0..31");
        return GraphMask{1u << static_cast<unsigned>(index)};
    }

    constexpr bool Empty() const { return Bits == 0; }
    [[nodiscard]] constexpr bool Contains(int index) const
    {
        return index >= 0 && index < 32 && ((Bits >> static_cast<unsigned>(index)) & 1u) != 0;
    }
    constexpr bool Intersects(GraphMask other) const { return (Bits & other.Bits) != 0; }

    constexpr GraphMask operator|(GraphMask other) const { return GraphMask{Bits | other.Bits}; }
    constexpr GraphMask& operator|=(GraphMask other)
    {
        Bits |= other.Bits;
        return *this;
    }
    constexpr GraphMask operator&(GraphMask other) const { return GraphMask{Bits & other.Bits}; }
    friend constexpr bool operator==(GraphMask, GraphMask) = default;
};

} // namespace Engine::Nav

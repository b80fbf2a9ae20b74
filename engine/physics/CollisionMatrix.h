#pragma once

#include <array>
#include <cstdint>

namespace Engine::Physics {

// Which of the 32 layers touch each other. Symmetric; every pair collides until switched off.
class CollisionMatrix {
public:
    static constexpr int LayerCount = 32;

    CollisionMatrix() { _rows.fill(~0u); }

    bool Collides(int a, int b) const
    {
        if (!Valid(a) || !Valid(b)) {
            return false;
        }
        return (_rows[static_cast<std::size_t>(a)] >> b) & 1u;
    }
    void SetCollides(int a, int b, bool collides)
    {
        if (!Valid(a) || !Valid(b)) {
            return;
        }
        Set(a, b, collides);
        Set(b, a, collides);
    }
    // The layers that `layer` touches, as a mask.
    std::uint32_t Mask(int layer) const { return Valid(layer) ? _rows[static_cast<std::size_t>(layer)] : 0u; }
    friend bool operator==(const CollisionMatrix&, const CollisionMatrix&) = default;

private:
    static bool Valid(int layer) { return layer >= 0 && layer < LayerCount; }
    void Set(int a, int b, bool collides)
    {
        auto& row = _rows[static_cast<std::size_t>(a)];
        row = collides ? (row | (1u << b)) : (row & ~(1u << b));
    }

    std::array<std::uint32_t, LayerCount> _rows{};
};

} // namespace Engine::Physics

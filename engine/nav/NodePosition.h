#pragma once

#include <glm/vec3.hpp>

#include <cmath>
#include <cstdint>

namespace Engine::Nav {

// A node's place in integer thousandths of a world unit: (1500, 0, -250) is the point (1.5, 0, -0.25).
// Paths hand out node positions in this form; ToWorld gives the world point.
struct NodePosition {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Z = 0;

    static constexpr float UnitsPerStep = 0.001f;

    // The nearest representable position (half a thousandth rounds away from zero).
    static NodePosition FromWorld(const glm::vec3& point)
    {
        return NodePosition{static_cast<std::int32_t>(std::lround(point.x * 1000.0f)),
                            static_cast<std::int32_t>(std::lround(point.y * 1000.0f)),
                            static_cast<std::int32_t>(std::lround(point.z * 1000.0f))};
    }
    glm::vec3 ToWorld() const
    {
        return glm::vec3{static_cast<float>(X) * UnitsPerStep, static_cast<float>(Y) * UnitsPerStep,
                         static_cast<float>(Z) * UnitsPerStep};
    }
    friend constexpr bool operator==(const NodePosition&, const NodePosition&) = default;
};

} // namespace Engine::Nav

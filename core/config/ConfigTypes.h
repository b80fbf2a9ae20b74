#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/RecordFields.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace Orv::Core {

// A physics layer mask: one bit per layer.
using LayerMask = std::uint32_t;

// A curve of keys (time, value), evaluated linearly between keys and held flat past the ends.
struct Curve {
    std::vector<glm::vec2> Keys;

    float Evaluate(float time) const;
    ORV_FIELDS(Keys)
};

} // namespace Orv::Core

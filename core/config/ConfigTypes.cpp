/*
 * Finds the first key at or past the time, so keys must be in ascending x order.
 */
#include "core/config/ConfigTypes.h"

namespace Orv::Core {

float Curve::Evaluate(float time) const
{
    if (Keys.empty()) {
        return 0.0F;
    }
    if (time <= Keys.front().x) {
        return Keys.front().y;
    }
    for (std::size_t i = 1; i < Keys.size(); ++i) {
        if (time <= Keys[i].x) {
            const auto& a = Keys[i - 1];
            const auto& b = Keys[i];
            float span = b.x - a.x;
            // Keys (0, 10) and (4, 30) at time 1 give t = 0.25 and the result 15.
            float t = span > 0.0F ? (time - a.x) / span : 1.0F;
            return a.y + (b.y - a.y) * t;
        }
    }
    return Keys.back().y;
}

} // namespace Orv::Core

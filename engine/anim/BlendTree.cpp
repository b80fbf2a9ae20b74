/*
 * Turns a point on the parameter plane into one normalised weight per motion. Each motion is first
 * limited by each neighbour in turn, then the results are scaled to add up to 1, with the nearest
 * motion as fallback when all come out at zero.
 */
#include "engine/anim/BlendTree.h"

#include <algorithm>
#include <cassert>

namespace Engine::Anim {

void BlendWeights2D(std::span<const BlendPoint> positions, BlendPoint point, std::span<float> weights)
{
    assert(positions.size() == weights.size());
    const std::size_t count = positions.size();
    float total = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const BlendPoint& pi = positions[i];
        const float px = point.X - pi.X;
        const float py = point.Y - pi.Y;
        float weight = 1.0f;
        for (std::size_t j = 0; j < count && weight > 0.0f; ++j) {
            if (j == i) {
                continue;
            }
            const float dx = positions[j].X - pi.X;
            const float dy = positions[j].Y - pi.Y;
            const float lengthSquared = dx * dx + dy * dy;
            if (lengthSquared <= 1e-12f) {
                continue;  // a motion at the same point does not bound this one
            }
            // The fraction is how far the point lies along the line from this motion to neighbour
            // j, so the tightest neighbour decides. With motions at X 0 and 1 and the point at
            // 0.25, the first gets 1 - 0.25 = 0.75 and the second 0.25.
            weight = std::min(weight, 1.0f - (px * dx + py * dy) / lengthSquared);
        }
        weights[i] = std::max(weight, 0.0f);
        total += weights[i];
    }
    if (count == 0) {
        return;
    }
    if (total <= 1e-12f) {
        // Outside every band (cannot happen for a point inside the motions' hull): the nearest takes it.
        std::size_t nearest = 0;
        // Negative means nothing measured yet; on a tie the earlier motion wins.
        float best = -1.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const float dx = point.X - positions[i].X;
            const float dy = point.Y - positions[i].Y;
            const float d = dx * dx + dy * dy;
            if (best < 0.0f || d < best) {
                best = d;
                nearest = i;
            }
            weights[i] = 0.0f;
        }
        weights[nearest] = 1.0f;
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        weights[i] /= total;
    }
}

} // namespace Engine::Anim

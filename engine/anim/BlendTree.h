#pragma once

// Weights of a two-parameter blend: every motion sits at a point of the parameter plane, and a point of
// that plane gives each motion a weight in 0..1, the weights adding up to 1. A motion placed exactly at
// the point takes all the weight; between motions the weight falls off along the line to each neighbour
// (gradient bands), so a point halfway between two motions splits it evenly and a square of four
// motions gives a quarter each at its centre.

#include <span>

namespace Engine::Anim {

struct BlendPoint {
    float X = 0.0f;
    float Y = 0.0f;
};

// Writes one weight per position into `weights` (same size). No positions: nothing to write. Positions
// that all coincide share the weight evenly.
void BlendWeights2D(std::span<const BlendPoint> positions, BlendPoint point, std::span<float> weights);

} // namespace Engine::Anim

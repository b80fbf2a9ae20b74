#pragma once

namespace Engine::Render {

struct RenderFrame;

// Adds the effects of the running scene to a frame the scene renderer collected: the line renderers with
// at least two points and the live particles, each on its object's layer.
void CollectEffectDraws(RenderFrame& frame);

} // namespace Engine::Render

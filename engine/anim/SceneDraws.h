#pragma once

namespace Engine::Render {
struct RenderFrame;
}

namespace Engine::Anim {

// Adds what the active scene shows to a frame: every enabled camera, the mesh renderers with a mesh,
// the line renderers with points and the live particles, each on its object's layer.
void CollectSceneDraws(Render::RenderFrame& frame);

} // namespace Engine::Anim

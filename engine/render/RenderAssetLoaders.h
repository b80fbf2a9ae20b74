#pragma once

namespace Engine::Render {

// Teaches the asset manager the renderer's content: sprite pictures ("Texture", .png), meshes ("Mesh",
// .json content meshes such as road strips) and materials ("Material", .json). Call once at start-up.
void RegisterRenderAssetLoaders();

} // namespace Engine::Render

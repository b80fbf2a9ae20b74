#pragma once

#include "engine/render/Image.h"
#include "engine/render/RenderFrame.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine::Render {

class TextRenderer;
class Texture;
class Mesh;

// Draws a RenderFrame with OpenGL 3.3 core into the current context: every camera's pass (render targets
// first), then the UI on top of the screen as batched quads. Meshes and textures are uploaded on first use,
// refreshed when their version changes and freed when unused for a while. Needs a current GL context for
// its whole life.
class GlRenderer {
public:
    struct Stats {
        int DrawCalls = 0;
        int UiBatches = 0;
        int Triangles = 0;
    };

    // `text` may be nullptr: texts are then skipped (logged once).
    explicit GlRenderer(TextRenderer* text);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // `screenSize` is the drawable size in pixels.
    void Render(RenderFrame& frame, glm::ivec2 screenSize);
    // The screen as drawn by the last Render, top row first (call before the frame is presented).
    Image ReadScreen(glm::ivec2 screenSize) const;
    // A render target's pixels, top row first.
    Image ReadTarget(const Texture& target);

    const Stats& LastStats() const { return _stats; }
    std::size_t CachedMeshes() const { return _meshes.size(); }
    std::size_t CachedTextures() const { return _textures.size(); }

private:
    struct GpuMesh {
        unsigned Vao = 0;
        unsigned Vbo = 0;
        unsigned Ibo = 0;
        int Count = 0;
        std::uint64_t Version = 0;
        std::int64_t LastUsed = 0;
    };
    struct GpuTexture {
        unsigned Handle = 0;
        unsigned Framebuffer = 0;
        unsigned Depth = 0;
        int Width = 0;
        int Height = 0;
        std::uint64_t Version = 0;
        std::int64_t LastUsed = 0;
    };
    struct DynamicVertex {
        glm::vec3 Position;
        glm::vec3 Normal;
        glm::vec2 Uv;
        glm::vec4 Colour;
    };
    struct UiVertex {
        glm::vec2 Position;
        glm::vec2 Uv;
        glm::vec4 Colour;
    };
    struct UiBatch {
        unsigned Texture;
        int Clip;
        int First;
        int Count;
    };
    struct SceneProgram {
        unsigned Program = 0;
        int Model = -1, ViewProjection = -1, NormalMatrix = -1, Colour = -1, Mode = -1, Tiling = -1,
            Progress = -1, ProgressColour = -1, LightDirection = -1, LightColour = -1, Ambient = -1,
            Texture = -1, FlipV = -1;
    };

    TextRenderer* _text;
    SceneProgram _scene;
    unsigned _uiProgram = 0;
    int _uiScreen = -1;
    int _uiTexture = -1;
    unsigned _dynamicVao = 0, _dynamicVbo = 0;
    unsigned _uiVao = 0, _uiVbo = 0;
    unsigned _white = 0;
    unsigned _particleTexture = 0;
    std::unordered_map<std::uint64_t, GpuMesh> _meshes;
    std::unordered_map<std::uint64_t, GpuTexture> _textures;
    std::vector<DynamicVertex> _dynamic;
    std::vector<UiVertex> _uiVertices;
    std::vector<UiBatch> _uiBatches;
    std::vector<std::size_t> _transparent;
    std::vector<std::size_t> _cameraOrder;
    std::int64_t _frame = 0;
    Stats _stats;
    bool _warnedNoText = false;

    const GpuMesh& Upload(const Mesh& mesh);
    GpuTexture& Upload(const Texture& texture);
    void RenderCamera(const RenderFrame& frame, const Engine::Render::RenderCamera& camera, glm::ivec2 screenSize);
    void DrawDynamic(const Engine::Render::RenderCamera& camera, const glm::mat4& viewProjection,
                     const RenderFrame& frame);
    void RenderUi(RenderFrame& frame, glm::ivec2 screenSize);
    void Collect();
};

} // namespace Engine::Render

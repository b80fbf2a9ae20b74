#pragma once

#include "engine/render/RenderCamera.h"
#include "engine/render/UiDrawList.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace Engine::Render {

class Mesh;
class Material;

struct MeshDraw {
    const Mesh* Shape = nullptr;
    const Material* Surface = nullptr;
    glm::mat4 Model{1.0f};
    int Layer = 0;
};

// A polyline drawn as a ribbon that faces the camera; its points live in RenderFrame::LinePoints.
// Width and colour run from the start values at the first point to the end values at the last.
struct LineDraw {
    std::uint32_t FirstPoint = 0;
    std::uint32_t PointCount = 0;
    float Width = 0.1f;
    glm::vec4 Colour{1.0f};
    float EndWidth = 0.1f;
    glm::vec4 EndColour{1.0f};
    bool Loop = false;
    int Layer = 0;
};

// One particle: a soft round quad facing the camera.
struct ParticleDraw {
    glm::vec3 Position{0.0f};
    float Size = 0.1f;
    glm::vec4 Colour{1.0f};
    int Layer = 0;
};

struct DirectionalLight {
    glm::vec3 Direction{0.3f, -1.0f, 0.5f};  // where the light travels
    glm::vec3 Colour{0.85f, 0.85f, 0.8f};
    glm::vec3 Ambient{0.35f, 0.37f, 0.42f};
};

// Everything one frame draws: the cameras (render targets first, then by depth), the shapes, lines and
// particles they may see by layer, and the UI on top of the screen. Clear keeps the storage.
struct RenderFrame {
    std::vector<RenderCamera> Cameras;
    std::vector<MeshDraw> Meshes;
    std::vector<LineDraw> Lines;
    std::vector<glm::vec3> LinePoints;
    std::vector<ParticleDraw> Particles;
    DirectionalLight Light;
    UiDrawList Ui;
    glm::vec4 BackgroundColour{0.0f, 0.0f, 0.0f, 1.0f};  // the screen where no camera clears it

    void Clear()
    {
        Cameras.clear();
        Meshes.clear();
        Lines.clear();
        LinePoints.clear();
        Particles.clear();
        Ui.Clear();
    }

    void AddLine(std::span<const glm::vec3> points, float width, const glm::vec4& colour, int layer = 0,
                 bool loop = false)
    {
        LineDraw line;
        line.FirstPoint = static_cast<std::uint32_t>(LinePoints.size());
        line.PointCount = static_cast<std::uint32_t>(points.size());
        line.Width = width;
        line.Colour = colour;
        line.EndWidth = width;
        line.EndColour = colour;
        line.Loop = loop;
        line.Layer = layer;
        LinePoints.insert(LinePoints.end(), points.begin(), points.end());
        Lines.push_back(line);
    }
};

} // namespace Engine::Render

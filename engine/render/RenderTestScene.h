#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Render {

class RenderAssets;

// The renderer's showcase and test picture, built from scene objects the way content is: two cameras
// (the main one, and a top-down one drawing the minimap into a render target), lit shapes with mesh
// renderers, a road strip with progress, a transparent bubble, and a UI canvas with a panel anchored to
// the bottom-left corner (badge image, title, caption, slider), a header and the minimap image anchored
// to the top corners, and a tower's beam (a line renderer). A ring of particles and a world-space label
// are added to each frame. The window shows
// it until the game's first scene takes over; the render test checks its pixels.
class RenderTestScene {
public:
    // Where the UI's anchors must put things for a drawable size, in pixels from the top-left
    // (the canvas is 1280 by 720 at 1:1, scaled by the height).
    struct Layout {
        float Scale = 1.0f;
        UiRect Header;
        UiRect Panel;
        UiRect Badge;
        UiRect Title;
        UiRect Caption;
        UiRect SliderTrack;
        UiRect Minimap;
    };

    static constexpr float Margin = 24.0f;
    static constexpr float SliderValue = 0.65f;
    static constexpr glm::vec4 PanelColour{0.08f, 0.1f, 0.2f, 1.0f};
    static constexpr glm::vec4 CentreColour{0.9f, 0.12f, 0.1f, 1.0f};
    static constexpr glm::vec4 SliderFillColour{0.25f, 0.85f, 0.35f, 1.0f};
    static constexpr glm::vec4 MarkerColour{1.0f, 0.2f, 0.6f, 1.0f};
    static constexpr int EffectsLayer = 3;
    static constexpr int MinimapOnlyLayer = 8;
    static constexpr const char* MinimapTarget = "Minimap";

    // Creates the objects in the active scene and the minimap target in `assets`.
    explicit RenderTestScene(RenderAssets& assets);
    ~RenderTestScene();
    RenderTestScene(const RenderTestScene&) = delete;
    RenderTestScene& operator=(const RenderTestScene&) = delete;

    static Layout ExpectedLayout(glm::ivec2 size);
    // Turns the centre shape (`seconds` into the scene).
    void Animate(double seconds);
    // The particle ring and the world-space label, after the scene has been collected.
    void AddEffects(RenderFrame& frame, glm::ivec2 size, double seconds) const;

    Scene::GameObject& Panel() const { return *_panel; }
    Texture& Minimap() { return *_minimap; }

private:
    RenderAssets& _assets;
    std::shared_ptr<Texture> _minimap;
    std::vector<Scene::GameObject*> _roots;
    Scene::GameObject* _centre = nullptr;
    Scene::GameObject* _panel = nullptr;
};

} // namespace Engine::Render

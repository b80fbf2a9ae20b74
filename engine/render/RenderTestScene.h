#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace Engine::Render {

// The renderer's own showcase and test picture: lit shapes on a ground, a road strip with progress, a
// beam, particles, a bubble, a world-space label, a minimap drawn by a second camera into a render target,
// and a UI panel (badge image, title, caption, slider) anchored to the bottom-left corner. The window shows
// it until the game's first scene takes over; the render test checks its pixels.
class RenderTestScene {
public:
    // The UI's rects for a drawable size: anchored to corners, scaled by the height (720 is 1:1).
    struct Layout {
        float Scale = 1.0f;
        UiRect Header;
        UiRect Panel;
        UiRect Badge;
        UiRect Title;
        UiRect Caption;
        UiRect SliderTrack;
        UiRect SliderHandle;
        UiRect MinimapFrame;
        UiRect Minimap;
    };

    static constexpr float Margin = 24.0f;
    static constexpr float SliderValue = 0.65f;
    static constexpr glm::vec4 PanelColour{0.08f, 0.1f, 0.2f, 1.0f};
    static constexpr glm::vec4 CentreColour{0.9f, 0.12f, 0.1f, 1.0f};
    static constexpr glm::vec4 SliderFillColour{0.25f, 0.85f, 0.35f, 1.0f};
    static constexpr int EffectsLayer = 3;
    static constexpr int MinimapOnlyLayer = 8;

    // Loads the badge sprite from the content folder; throws std::runtime_error when it is missing.
    explicit RenderTestScene(const std::string& assetsRoot);

    static Layout ComputeLayout(glm::ivec2 size);
    // Fills `frame` for a drawable of `size`, `seconds` into the scene (the shapes turn slowly).
    void Build(RenderFrame& frame, glm::ivec2 size, double seconds);

    Texture& Minimap() { return *_minimap; }

private:
    std::shared_ptr<Texture> _badge;
    std::shared_ptr<Texture> _minimap;
    Mesh _cube, _sphere, _cylinder, _capsule, _plane, _cone, _road;
    Material _ground, _centre, _blue, _yellow, _white, _purple, _roadMaterial, _bubble, _marker;
};

} // namespace Engine::Render

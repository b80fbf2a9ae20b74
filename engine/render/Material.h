#pragma once

#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine::Render {

class Texture;

enum class ShaderKind {
    Lit,          // diffuse + ambient light, opaque
    Unlit,        // flat colour, opaque
    Transparent,  // flat colour blended over the scene, drawn after opaque shapes, far to near
    Bubble,       // transparent disc on a plane, brightest at its rim
};

// A shader kind with its colour and named properties. Properties the shaders read:
// "_Color" (the colour), "_Tint" (multiplies the colour), "_Tiling" (texture repeats xy, offset zw),
// "_Progress" (the part of a road along v below it is drawn in "_ProgressColor"), "_Bubble_Size" (the
// bubble's size, kept for the game to read back), "_Alpha" (multiplies the alpha). Others are stored for
// the game to read back.
class Material {
public:
    Material() = default;
    explicit Material(ShaderKind shader, glm::vec4 colour = glm::vec4(1.0f)) : Shader(shader), Colour(colour) {}

    std::string Name;
    ShaderKind Shader = ShaderKind::Lit;
    glm::vec4 Colour{1.0f};
    std::shared_ptr<const Texture> MainTexture;

    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name, float fallback = 0.0f) const;
    [[nodiscard]] bool HasFloat(std::string_view name) const { return _floats.find(name) != _floats.end(); }
    void SetVector(std::string_view name, const glm::vec4& value);
    [[nodiscard]] glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    [[nodiscard]] bool HasVector(std::string_view name) const { return _vectors.find(name) != _vectors.end(); }
    // Colours and vectors share one table; "_Color" is the material's own colour.
    void SetColour(std::string_view name, const glm::vec4& value);
    [[nodiscard]] glm::vec4 GetColour(std::string_view name, const glm::vec4& fallback = glm::vec4(1.0f)) const;

    [[nodiscard]] bool IsTransparent() const { return Shader == ShaderKind::Transparent || Shader == ShaderKind::Bubble; }

    // {"Shader": "Lit", "Color": [r, g, b, a], "Floats": {"_Progress": 0}, "Vectors": {"_Tiling": [1, 1, 0, 0]}}
    // Throws std::runtime_error naming `origin` and the bad entry.
    static Material FromJson(std::string_view text, const std::string& origin);
    static ShaderKind ParseShader(std::string_view name);

private:
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, glm::vec4, std::less<>> _vectors;
};

} // namespace Engine::Render

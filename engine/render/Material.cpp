/*
 * Stores material properties by name and builds materials from JSON text. Setters overwrite or
 * insert, and getters return the caller's fallback for a name that was not set. FromJson fills a
 * default material through the same setters, so entries in the text follow the same naming rules
 * as calls from code.
 */
#include "engine/render/Material.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Engine::Render {

void Material::SetFloat(std::string_view name, float value)
{
    // The map compares string views directly, so a std::string is built only when a name is first
    // inserted.
    if (const auto it = _floats.find(name); it != _floats.end()) {
        it->second = value;
    } else {
        _floats.emplace(std::string(name), value);
    }
}

float Material::GetFloat(std::string_view name, float fallback) const
{
    const auto it = _floats.find(name);
    return it == _floats.end() ? fallback : it->second;
}

void Material::SetVector(std::string_view name, const glm::vec4& value)
{
    // This name goes to the Colour member and never enters the table, so both ways of setting the
    // colour stay in agreement.
    if (name == "_Color") {
        Colour = value;
        return;
    }
    if (const auto it = _vectors.find(name); it != _vectors.end()) {
        it->second = value;
    } else {
        _vectors.emplace(std::string(name), value);
    }
}

glm::vec4 Material::GetVector(std::string_view name, const glm::vec4& fallback) const
{
    // Colour has a value from construction on, so the fallback is not used for this name.
    if (name == "_Color") {
        return Colour;
    }
    const auto it = _vectors.find(name);
    return it == _vectors.end() ? fallback : it->second;
}

void Material::SetColour(std::string_view name, const glm::vec4& value)
{
    SetVector(name, value);
}

glm::vec4 Material::GetColour(std::string_view name, const glm::vec4& fallback) const
{
    return GetVector(name, fallback);
}

// Names match exactly, including case. The exception does not know which material was being read;
// FromJson adds that.
ShaderKind Material::ParseShader(std::string_view name)
{
    if (name == "Lit") {
        return ShaderKind::Lit;
    }
    if (name == "Unlit") {
        return ShaderKind::Unlit;
    }
    if (name == "Transparent") {
        return ShaderKind::Transparent;
    }
    if (name == "Bubble") {
        return ShaderKind::Bubble;
    }
    throw std::invalid_argument(fmt::format("unknown shader '{}' (Lit, Unlit, Transparent, Bubble)", name));
}

Material Material::FromJson(std::string_view text, const std::string& origin)
{
    // Builds the exception without throwing it, so each call site has a visible throw.
    const auto fail = [&](const std::string& why) {
        return std::runtime_error(fmt::format("[Material]: {}: {}", origin, why));
    };
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw fail(error.what());
    }
    if (!document.is_object()) {
        throw fail("expected an object");
    }
    // Accepts three or four numbers and leaves w at 1 when it is omitted: [0.2, 0.4, 0.6] becomes
    // (0.2, 0.4, 0.6, 1), an opaque colour.
    const auto vector = [&](const nlohmann::json& value, const std::string& where) {
        if (!value.is_array() || value.size() < 3 || value.size() > 4) {
            throw fail(where + ": expected 3 or 4 numbers");
        }
        glm::vec4 result(0.0f, 0.0f, 0.0f, 1.0f);
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) {
                throw fail(where + ": expected numbers");
            }
            result[static_cast<int>(i)] = value[i].get<float>();
        }
        return result;
    };
    Material material;
    // The origin serves as the name when the text gives none.
    material.Name = document.value("Name", origin);
    // Without this entry the material keeps its default, Lit.
    if (document.contains("Shader")) {
        if (!document["Shader"].is_string()) {
            throw fail("Shader: expected a name");
        }
        try {
            material.Shader = ParseShader(document["Shader"].get<std::string>());
        } catch (const std::invalid_argument& error) {
            throw fail(std::string("Shader: ") + error.what());
        }
    }
    if (document.contains("Color")) {
        material.Colour = vector(document["Color"], "Color");
    }
    if (document.contains("Floats")) {
        if (!document["Floats"].is_object()) {
            throw fail("Floats: expected an object");
        }
        for (const auto& [name, value] : document["Floats"].items()) {
            if (!value.is_number()) {
                throw fail("Floats." + name + ": expected a number");
            }
            material.SetFloat(name, value.get<float>());
        }
    }
    // Read after "Color", so a "_Color" entry in here replaces the colour set above.
    if (document.contains("Vectors")) {
        if (!document["Vectors"].is_object()) {
            throw fail("Vectors: expected an object");
        }
        for (const auto& [name, value] : document["Vectors"].items()) {
            material.SetVector(name, vector(value, "Vectors." + name));
        }
    }
    return material;
}

} // namespace Engine::Render

/*
 * Measures and checks triangle meshes and converts them to and from JSON. The text form keeps
 * positions, normals and texture coordinates in separate flat arrays, which FromJson weaves into
 * vertices and ToJson splits again. FromJson runs Validate before returning, so a mesh it returns
 * has whole triangles and indices within its vertices.
 */
#include "engine/render/Mesh.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <glm/common.hpp>

#include <stdexcept>

namespace Engine::Render {

Bounds Mesh::ComputeBounds() const
{
    // A mesh without vertices gets a zero-sized box at the origin.
    if (Vertices.empty()) {
        return {};
    }
    // Starting from a real vertex keeps the origin out of the box: x values 5 to 7 give a minimum
    // of 5, not 0.
    Bounds bounds{Vertices.front().Position, Vertices.front().Position};
    for (const Vertex& vertex : Vertices) {
        bounds.Min = glm::min(bounds.Min, vertex.Position);
        bounds.Max = glm::max(bounds.Max, vertex.Position);
    }
    return bounds;
}

void Mesh::Validate() const
{
    if (Indices.size() % 3 != 0) {
        throw std::logic_error(fmt::format("[Mesh]: '{}' has {} indices, not whole triangles", Name, Indices.size()));
    }
    for (const std::uint32_t index : Indices) {
        // With 4 vertices the valid indices are 0 to 3.
        if (index >= Vertices.size()) {
            throw std::logic_error(fmt::format("[Mesh]: '{}' has index {} past its {} vertices", Name, index,
                                               Vertices.size()));
        }
    }
}

Mesh Mesh::FromJson(std::string_view text, const std::string& origin)
{
    const auto fail = [&](const std::string& why) {
        return std::runtime_error(fmt::format("[Mesh]: {}: {}", origin, why));
    };
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw fail(error.what());
    }
    // Reads one flat array and checks that it splits into groups of `group`: 7 numbers in groups
    // of 3 leave a remainder of 1 and fail. A missing optional array comes back empty, which the
    // code below treats like an array written as empty.
    const auto numbers = [&](const char* key, std::size_t group, bool required) {
        std::vector<float> values;
        if (!document.contains(key)) {
            if (required) {
                throw fail(fmt::format("\"{}\" is missing", key));
            }
            return values;
        }
        const auto& array = document[key];
        if (!array.is_array()) {
            throw fail(fmt::format("\"{}\" must be an array of numbers", key));
        }
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (!array[i].is_number()) {
                throw fail(fmt::format("{}[{}] is not a number", key, i));
            }
            values.push_back(array[i].get<float>());
        }
        if (values.size() % group != 0) {
            throw fail(fmt::format("\"{}\" must hold groups of {}", key, group));
        }
        return values;
    };
    // Must come before the first call of `numbers`, which looks up keys in the document.
    if (!document.is_object()) {
        throw fail("expected an object");
    }
    Mesh mesh;
    mesh.Name = document.value("Name", origin);
    const auto positions = numbers("Positions", 3, true);
    const auto normals = numbers("Normals", 3, false);
    const auto uvs = numbers("Uvs", 2, false);
    const std::size_t count = positions.size() / 3;
    // Counts are compared per vertex, not per number: 12 position values mean 4 vertices, which
    // need 12 normal values and 8 texture values.
    if ((!normals.empty() && normals.size() / 3 != count) || (!uvs.empty() && uvs.size() / 2 != count)) {
        throw fail("\"Normals\" and \"Uvs\" must have one entry per position");
    }
    mesh.Vertices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        Vertex& v = mesh.Vertices[i];
        v.Position = {positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
        // Without normals the vertex keeps its default, pointing up along y; without texture
        // coordinates it keeps zero.
        if (!normals.empty()) {
            v.Normal = {normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]};
        }
        if (!uvs.empty()) {
            v.Uv = {uvs[i * 2], uvs[i * 2 + 1]};
        }
    }
    if (!document.contains("Indices") || !document["Indices"].is_array()) {
        throw fail("\"Indices\" must be an array");
    }
    for (const auto& index : document["Indices"]) {
        // The parser stores non-negative whole numbers as unsigned, so -1 and 1.0 are both
        // refused.
        if (!index.is_number_unsigned()) {
            throw fail("\"Indices\" must hold non-negative integers");
        }
        mesh.Indices.push_back(index.get<std::uint32_t>());
    }
    // Validate throws a logic_error; rethrowing through `fail` gives callers the same exception
    // type as other bad content, with the origin included.
    try {
        mesh.Validate();
    } catch (const std::logic_error& error) {
        throw fail(error.what());
    }
    return mesh;
}

std::string Mesh::ToJson() const
{
    // Created as arrays explicitly, so a mesh without vertices writes [] rather than null and
    // FromJson can read it back.
    auto positions = nlohmann::ordered_json::array();
    auto normals = nlohmann::ordered_json::array();
    auto uvs = nlohmann::ordered_json::array();
    for (const Vertex& v : Vertices) {
        positions.insert(positions.end(), {v.Position.x, v.Position.y, v.Position.z});
        normals.insert(normals.end(), {v.Normal.x, v.Normal.y, v.Normal.z});
        uvs.insert(uvs.end(), {v.Uv.x, v.Uv.y});
    }
    // The ordered variant keeps the keys in the order they are assigned.
    nlohmann::ordered_json document;
    document["Name"] = Name;
    document["Positions"] = std::move(positions);
    document["Normals"] = std::move(normals);
    document["Uvs"] = std::move(uvs);
    document["Indices"] = Indices;
    return document.dump();
}

} // namespace Engine::Render

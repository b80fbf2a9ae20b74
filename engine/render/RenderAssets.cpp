/*
 * Loads meshes, materials and sprites by content address and keeps them in one map per kind, so
 * repeated requests return the same object. A load that throws is caught, logged through Fail and
 * answered with null, and the address goes into a failed set that the three loaders share. Render
 * targets are kept apart: callers put them in and take them out by name.
 */
#include "engine/render/RenderAssets.h"

#include "engine/core/Log.h"
#include "engine/render/PrimitiveMeshes.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Engine::Render {

namespace {

// Throws when the file cannot be opened; an empty file gives an empty string and is left for the
// parser to judge.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("file not found: " + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

RenderAssets::RenderAssets(std::string contentRoot) : _root(std::move(contentRoot)) {}

std::string RenderAssets::PathOf(std::string_view address, const char* extension) const
{
    // The empty test must come first, because front() on an empty view is undefined. Two dots are
    // refused anywhere in the address, even inside a name.
    if (address.empty() || address.find("..") != std::string_view::npos || address.front() == '/') {
        throw std::runtime_error("not a content address");
    }
    // With root "Content", address "Scenes/Level1/Road0" and extension ".json" this gives
    // "Content/Scenes/Level1/Road0.json".
    return _root + "/" + std::string(address) + extension;
}

void RenderAssets::Fail(std::string_view address, const std::string& why)
{
    // emplace reports true only on the first insertion, which limits the log to one line per
    // address. Nothing removes entries, so a failed address is not tried again by this object.
    if (_failed.emplace(address).second) {
        Core::Log::Error("[Render assets]: '{}': {}", address, why);
    }
}

std::shared_ptr<const Mesh> RenderAssets::LoadMesh(std::string_view address)
{
    if (const auto it = _meshes.find(address); it != _meshes.end()) {
        return it->second;
    }
    // Built-in names win over content files, so a file called Cube.json would not be reached as a
    // mesh.
    if (auto builtin = PrimitiveMeshes::Builtin(address)) {
        _meshes.emplace(std::string(address), builtin);
        return builtin;
    }
    if (_failed.contains(address)) {
        return nullptr;
    }
    try {
        const std::string path = PathOf(address, ".json");
        auto mesh = std::make_shared<const Mesh>(Mesh::FromJson(ReadText(path), path));
        _meshes.emplace(std::string(address), mesh);
        return mesh;
    } catch (const std::exception& error) {
        Fail(address, error.what());
        return nullptr;
    }
}

std::shared_ptr<const Material> RenderAssets::LoadMaterial(std::string_view address)
{
    if (const auto it = _materials.find(address); it != _materials.end()) {
        return it->second;
    }
    if (_failed.contains(address)) {
        return nullptr;
    }
    try {
        const std::string path = PathOf(address, ".json");
        auto material = std::make_shared<const Material>(Material::FromJson(ReadText(path), path));
        _materials.emplace(std::string(address), material);
        return material;
    } catch (const std::exception& error) {
        Fail(address, error.what());
        return nullptr;
    }
}

std::shared_ptr<const Texture> RenderAssets::LoadSprite(std::string_view address)
{
    if (const auto it = _sprites.find(address); it != _sprites.end()) {
        return it->second;
    }
    if (_failed.contains(address)) {
        return nullptr;
    }
    try {
        // PathOf is called inside the try so that a refused address ends in Fail like a missing
        // file.
        auto sprite = std::make_shared<const Texture>(Texture::FromFile(PathOf(address, ".png")));
        _sprites.emplace(std::string(address), sprite);
        return sprite;
    } catch (const std::exception& error) {
        Fail(address, error.what());
        return nullptr;
    }
}

void RenderAssets::SetRenderTarget(const std::string& name, std::shared_ptr<Texture> target)
{
    if (!target) {
        _targets.erase(name);
    } else {
        _targets[name] = std::move(target);
    }
}

// The map keeps its share of the texture; the raw pointer is good only while that entry, or
// another owner, remains.
Texture* RenderAssets::RenderTarget(std::string_view name) const
{
    const auto it = _targets.find(name);
    return it == _targets.end() ? nullptr : it->second.get();
}

} // namespace Engine::Render

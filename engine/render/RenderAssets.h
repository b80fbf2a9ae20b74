#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace Engine::Render {

// What the renderer draws, by address: meshes (the built-in shapes by name, "Cube", or content meshes such
// as road strips, "Scenes/Level1/Road0" for its .json), materials (.json), sprites (.png) and the named
// render targets cameras draw into ("Minimap"). Loaded once and kept; a missing or malformed one is
// logged once and drawn as nothing.
class RenderAssets {
public:
    explicit RenderAssets(std::string contentRoot);

    std::shared_ptr<const Mesh> LoadMesh(std::string_view address);
    std::shared_ptr<const Material> LoadMaterial(std::string_view address);
    std::shared_ptr<const Texture> LoadSprite(std::string_view address);

    void SetRenderTarget(const std::string& name, std::shared_ptr<Texture> target);
    Texture* RenderTarget(std::string_view name) const;

    const std::string& ContentRoot() const { return _root; }

private:
    std::string _root;
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> _meshes;
    std::map<std::string, std::shared_ptr<const Material>, std::less<>> _materials;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> _sprites;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _targets;
    std::set<std::string, std::less<>> _failed;

    std::string PathOf(std::string_view address, const char* extension) const;
    void Fail(std::string_view address, const std::string& why);
};

} // namespace Engine::Render

/*
 * Registers the renderer's content types with the asset system: it adds primitive names that need
 * no file, then one loader each for textures, meshes and materials. Each loader turns an asset
 * source into a shared object and runs inside Guarded, so standard exceptions leave it as
 * AssetLoadException.
 */
#include "engine/render/RenderAssetLoaders.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/AssetPaths.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <exception>
#include <memory>

namespace Engine::Render {

namespace {

template <typename F>
auto Guarded(const Assets::AssetSource& source, F&& load)
{
    try {
        return load();
    } catch (const Assets::AssetLoadException&) {
        // Rethrown unchanged, ahead of the general handler, so an error already in the right form
        // does not get the source description added again.
        throw;
    } catch (const std::exception& error) {
        throw Assets::AssetLoadException(source.Describe() + ": " + error.what());
    }
}

} // namespace

void RegisterRenderAssetLoaders()
{
    // The primitive meshes are served by name, without a file.
    for (const char* primitive : {"Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Cone"}) {
        Assets::AssetPaths::AddBuiltIn(primitive);
    }
    Assets::AssetLoaders::Register<Texture>("Texture", {".png"}, [](const Assets::AssetSource& source) {
        return Guarded(source, [&] { return std::make_shared<Texture>(Texture::FromFile(source.File.string())); });
    });
    Assets::AssetLoaders::Register<Mesh>("Mesh", {".json"}, [](const Assets::AssetSource& source) {
        return Guarded(source, [&] { return std::make_shared<Mesh>(Mesh::FromJson(source.ReadText(), source.Describe())); });
    });
    // Shares .json with meshes, so the extension alone does not tell the two kinds apart.
    Assets::AssetLoaders::Register<Material>("Material", {".json"}, [](const Assets::AssetSource& source) {
        return Guarded(source,
                       [&] { return std::make_shared<Material>(Material::FromJson(source.ReadText(), source.Describe())); });
    });
}

} // namespace Engine::Render

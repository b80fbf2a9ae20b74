/*
 * Performs the whole boot in the constructor: asset root, build list, services, then the scene. It
 * steps the application itself until the scene is active, so a GameBoot that was constructed has
 * its scene open; otherwise the constructor throws.
 */
#include "core/GameBoot.h"

#include "engine/app/Application.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/BuildList.h"
#include "engine/assets/SceneLoader.h"

#include <stdexcept>
#include <string>

namespace Orv::Core {

GameBoot::GameBoot(Engine::App::Application& app, Engine::Platform::IPlatformServices& platform,
                   Engine::Audio::AudioEngine& audio, std::filesystem::path assetsRoot, int sceneIndex)
{
    Engine::Assets::AssetPaths::SetRoot(assetsRoot);
    Engine::Assets::BuildList::Reload();
    const auto& scenes = Engine::Assets::BuildList::Scenes();
    // With three scenes the indexes 0 to 2 pass; an empty list refuses any index.
    if (sceneIndex < 0 || static_cast<std::size_t>(sceneIndex) >= scenes.size()) {
        throw std::runtime_error("[GameBoot]: the build list has no scene " + std::to_string(sceneIndex));
    }
    // The context comes first: every object of the scene gets its services when the scene is built.
    ProjectInstaller::Options options;
    // The path is moved away here, so SetRoot above had to use it first.
    options.AssetsRoot = std::move(assetsRoot);
    _installer = std::make_unique<ProjectInstaller>(app, platform, audio, std::move(options));
    auto scene = Engine::Assets::SceneLoader::LoadSceneAsync(scenes[static_cast<std::size_t>(sceneIndex)]);
    // Stops at activation or after 30 steps, so a stuck load cannot hang the boot.
    for (int frame = 0; frame < MaxFramesToOpenScene && !scene.IsActivated(); ++frame) {
        app.Step();
    }
    if (!scene.IsActivated()) {
        throw std::runtime_error("[GameBoot]: cannot open " + scenes[static_cast<std::size_t>(sceneIndex)] + ": " +
                                 scene.Error());
    }
}

} // namespace Orv::Core

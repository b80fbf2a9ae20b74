#include "game/GameBoot.h"

#include "common/ApplicationInfo.h"
#include "core/GameManager.h"
#include "engine/app/Application.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/BuildList.h"
#include "engine/assets/SceneLoader.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/physics/Physics.h"
#include "engine/scene/WeakRef.h"
#include "game/GameLayers.h"
#include "game/GameTypes.h"

#include <stdexcept>
#include <string>

namespace Orv::Game {

struct GameBoot::Pending {
    bool Cancelled = false;
    Engine::Assets::SceneHandle Scene;
};

namespace {

Engine::Async::Task<> OpenAfterStartUp(std::shared_ptr<GameBoot::Pending> pending,
                                       Engine::Scene::WeakRef<Orv::Core::GameManager> game, std::string address);

} // namespace

GameBoot::GameBoot(Engine::App::Application& app, Engine::Platform::IPlatformServices& platform,
                   Engine::Audio::AudioEngine& audio, std::filesystem::path assetsRoot, int sceneIndex)
{
    Engine::Assets::AssetPaths::SetRoot(assetsRoot);
    Quorin::Common::ApplicationInfo::Current().DataPath = assetsRoot;
    Engine::Assets::BuildList::Reload();
    const auto& scenes = Engine::Assets::BuildList::Scenes();
    if (sceneIndex < 0 || static_cast<std::size_t>(sceneIndex) >= scenes.size()) {
        throw std::runtime_error("[GameBoot]: the build list has no scene " + std::to_string(sceneIndex));
    }
    RegisterGameTypes();
    // The application has just made the physics world afresh.
    GameLayers::ApplyCollisions(Engine::Physics::Physics::World());
    // The context comes first: every object of the scene gets its services when the scene is built.
    Orv::Core::ProjectInstaller::Options options;
    options.AssetsRoot = std::move(assetsRoot);
    _bindings = std::make_unique<GameBindings>();
    _installer = std::make_unique<Orv::Core::ProjectInstaller>(app, platform, audio, *_bindings, std::move(options));
    const std::string& address = scenes[static_cast<std::size_t>(sceneIndex)];
    if (sceneIndex != 0) {
        _pending = std::make_shared<Pending>();
        Engine::Async::FireAndForget(
            OpenAfterStartUp(_pending, Engine::Scene::WeakRef<Orv::Core::GameManager>(&_installer->Game()), address));
        return;
    }
    auto scene = Engine::Assets::SceneLoader::LoadSceneAsync(address);
    for (int frame = 0; frame < MaxFramesToOpenScene && !scene.IsActivated(); ++frame) {
        app.Step();
    }
    if (!scene.IsActivated() && app.QuitRequested()) {
        // Asked to stop (a signal, the window closed) while the scene opened: not a failure.
        return;
    }
    if (!scene.IsActivated()) {
        throw std::runtime_error("[GameBoot]: cannot open " + address + ": " + scene.Error());
    }
}

GameBoot::~GameBoot()
{
    if (_pending) {
        _pending->Cancelled = true;
    }
}

namespace {

Engine::Async::Task<> OpenAfterStartUp(std::shared_ptr<GameBoot::Pending> pending,
                                       Engine::Scene::WeakRef<Orv::Core::GameManager> game, std::string address)
{
    // Start-up runs from the bootstrap's place, with no scene of the build list open; it ends either
    // done or failed (then the manager has reported it and nothing opens).
    for (;;) {
        auto* manager = game.Get();
        if (pending->Cancelled || manager == nullptr || !manager->FailedStep().empty()) {
            co_return;
        }
        if (manager->Inited()) {
            break;
        }
        co_await Engine::Async::NextFrame();
    }
    pending->Scene = Engine::Assets::SceneLoader::LoadSceneAsync(address);
    for (int frame = 0; frame < GameBoot::MaxFramesToOpenScene && !pending->Scene.IsActivated(); ++frame) {
        co_await Engine::Async::NextFrame();
        if (pending->Cancelled) {
            co_return;
        }
    }
    if (!pending->Scene.IsActivated()) {
        if (auto* manager = game.Get()) {
            manager->ReportFailure("open_scene", "cannot open " + address + ": " + pending->Scene.Error());
        }
    }
}

} // namespace

} // namespace Orv::Game

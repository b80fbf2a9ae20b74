#pragma once

#include "engine/assets/AssetHandle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <memory>
#include <string>

namespace Engine::Assets {

namespace Detail {
struct SceneLoad;
}

// One scene load. Loading reads and checks the document over the next frames (PercentComplete goes
// 0, 0.5, 1); activation builds its objects in the end-of-frame swap, where a single-mode load first
// unloads every other scene but the persistent one, and completes in the next frame's pump.
class SceneHandle {
public:
    SceneHandle() = default;

    [[nodiscard]] bool IsValid() const { return _load != nullptr; }
    const std::string& Address() const;
    // Loaded (ready to activate) or failed.
    [[nodiscard]] bool IsDone() const;
    AsyncStatus Status() const;
    const std::string& Error() const;
    float PercentComplete() const;
    int Priority() const;
    // Finishes the load now, on the main thread; activation still waits for the end of the frame.
    void WaitForCompletion();
    // Asks for activation (again harmless); the task completes once the scene is in, or fails with the
    // load's error.
    Engine::Async::Task<Engine::Scene::Scene*> ActivateAsync();
    [[nodiscard]] bool IsActivated() const;
    // The activated scene; null before.
    Engine::Scene::Scene* Result() const;
    // Completes when loaded, or when activated for a load that activates on its own.
    Engine::Async::Task<void> Task() const;
    // Drops the handle's hold on the loaded document; an activated scene stays.
    void Release();

private:
    friend class SceneLoader;
    std::shared_ptr<Detail::SceneLoad> _load;
};

class SceneLoader {
public:
    // The priority is accepted for callers that pass one and otherwise ignored: loads run in request order.
    static SceneHandle LoadSceneAsync(std::string address,
                                      Engine::Scene::LoadSceneMode mode = Engine::Scene::LoadSceneMode::Single,
                                      bool activateOnLoad = true, int priority = 100);
};

} // namespace Engine::Assets

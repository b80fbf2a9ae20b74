#pragma once

#include "core/services/ILoadingScreen.h"
#include "engine/assets/SceneLoader.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/serialize/AssetAddress.h"
#include "ui/ScreenData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine::Scene {
class GameObject;
class Scene;
}
namespace Engine::Ui {
class Image;
class Text;
}

namespace Orv::Ui {

class LoadingBarView;

// The full-screen cover every scene change goes through: it loads the next scene in the background,
// keeps itself up for a minimum time, activates the scene and goes away.
class LoadingScreen final : public Engine::Scene::Component, public Orv::Core::ILoadingScreen {
public:
    static constexpr float DefaultSimulatedLoadingTime = 1.5f;

    float Progress() const;
    void SetProgress(float value) override;
    void Show(const LoadingScreenData& data);
    void SetCoverActive(bool active) override;
    void LoadScene(const std::string& sceneReference, bool showStartScreen) override;
    void NextDots();
    // Start-up stopped: the cover stays up and says at which step and why, in place of the loading dots.
    void ShowFailure(const std::string& step, const std::string& reason) override;
    // The failure text shown, empty while none is.
    std::string FailureText() const;

    // Shown: loading or closing.
    bool IsBusy() const { return _busy; }
    Engine::Scene::Scene* SceneResult() const { return _sceneResult; }
    LoadingBarView* Bar() const { return _loadingBarView; }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    Engine::Serialize::AssetAddress _mainLoadingScreen;
    Engine::Serialize::AssetAddress _secondaryLoadingScreen;
    Engine::Ui::Image* _background = nullptr;
    Engine::Scene::GameObject* _logo = nullptr;
    LoadingBarView* _loadingBarView = nullptr;
    Engine::Ui::Text* _loadingDots = nullptr;
    Engine::Ui::Text* _failureText = nullptr;
    float _simulatedLoadingTime = DefaultSimulatedLoadingTime;
    double _startTime = 0.0;
    Engine::Scene::Scene* _sceneResult = nullptr;
    Engine::Assets::SceneHandle _handle;
    // Bumped by every Show: an older routine sees it and stops.
    std::uint64_t _routine = 0;
    bool _busy = false;

    void UpdateLoadingState(float progress);
    double StepSpeed() const;
    static Engine::Async::Task<> LoadRoutine(LoadingScreen* self, std::uint64_t routine, std::string scene);
    static Engine::Async::Task<> CloseRoutine(LoadingScreen* self, std::uint64_t routine);
};

} // namespace Orv::Ui

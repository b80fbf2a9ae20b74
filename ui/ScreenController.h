#pragma once

#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "core/services/SoundType.h"
#include "engine/scene/Color.h"
#include "ui/ScreenComponents.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace Engine::Ecs {
class World;
}
namespace Engine::Scene {
class GameObject;
class Transform;
}
namespace Orv::Core {
class AudioManager;
class IResourceManager;
}

namespace Orv::Ui {

class GameScreen;

// Loads each screen and popup class's template once, keeps one instance per class under the UI root,
// and gives every show an entity of its own in the world that asked.
class ScreenController final : public Engine::Scene::Component {
public:
    static constexpr const char* ScreensAddress = "UI/Screens/";
    static constexpr const char* PopupsAddress = "UI/Popups/";

    void ShowScreen(Engine::Ecs::World* world, const ScreenClass& type, std::shared_ptr<IScreenData> data,
                    bool isTransparent);
    void ShowPopup(Engine::Ecs::World* world, const ScreenClass& type, std::shared_ptr<IScreenData> data);
    // The class's instance is destroyed and its template loaded anew at its next show.
    void DisposeScreen(const ScreenClass& type);
    void SetFadeColor(Engine::Scene::Color color);

    Engine::Scene::GameObject* MainCanvas() const { return _canvas; }
    Engine::Scene::GameObject* Fade() const { return _fade; }
    // The loaded instance of a class, or null (tests and the tutorial look screens up this way).
    GameScreen* FindScreen(const std::string& name) const;
    GameScreen* FindPopup(const std::string& name) const;

    // The installer connects them once the audio manager exists: the resources are required (a screen
    // loaded before raises), the audio is optional (screens open silently without it).
    void SetServices(Orv::Core::IResourceManager* resources, Orv::Core::AudioManager* audio)
    {
        _resources = resources;
        _audio = audio;
    }
    void PlayUiSound(Orv::Core::SoundType sound) const;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Start() override;

private:
    Engine::Scene::GameObject* _canvas = nullptr;
    Engine::Scene::Transform* _uiRoot = nullptr;
    Engine::Scene::GameObject* _fade = nullptr;
    Orv::Core::IResourceManager* _resources = nullptr;
    Orv::Core::AudioManager* _audio = nullptr;
    std::map<std::string, GameScreen*> _screens;
    std::map<std::string, GameScreen*> _popups;
    std::set<std::string> _rmList;
    std::mutex _screensLock;
    std::mutex _popupsLock;

    Engine::Async::Task<GameScreen*> GetScreen(std::string name);
    Engine::Async::Task<GameScreen*> GetPopup(std::string name);
    Engine::Async::Task<GameScreen*> LoadInstance(std::string address, std::map<std::string, GameScreen*>& cache,
                                                  std::mutex& lock, std::string name);
    static Engine::Async::Task<> ShowAsync(ScreenController* self, Engine::Ecs::World* world, std::string name,
                                           std::shared_ptr<IScreenData> data, bool isTransparent, bool popup);
};

} // namespace Orv::Ui

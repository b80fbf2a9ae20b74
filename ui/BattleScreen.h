#pragma once

#include "engine/async/Task.h"
#include "ui/GameScreen.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Engine::Ecs {
class Filter;
}
namespace Engine::Scene {
class GameObject;
class RectTransform;
}
namespace Engine::Ui {
class Button;
}
namespace Orv::Battle {
class WaveScrollBarView;
}
namespace Orv::Core {
struct SharedData;
}
namespace Orv::Hero {
class AbilityPanelView;
class JoystickView;
}

namespace Orv::Ui {

class ResourcesPanelView;
class WaveBarView;

// The battle's HUD, open for the whole level. Its init makes the entity through which the world finds the
// HUD's containers (health bars, widgets, combat debug views); it turns the joystick into the hero's input
// and its start-wave button into a wave start, and shows that button again once a wave is over. It shows a
// counter for each resource it names and opens the pause popup from its pause button. It binds and runs every
// frame, in this order, the ability panel, the bar of the level's waves and the running wave's bar; the two
// wave bars are disposed when it closes.
// Its building-mode parts come with the buildings, its widget panels with their own views.
class BattleScreen : public GameScreen {
public:
    static constexpr const char* ClassName = "BattleScreen";

    void Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity entity, std::shared_ptr<IScreenData> data) override;
    void Run() override;
    // The counters go with the screen; the resource entities stay.
    void OnClose() override;

    // The joystick's input: every input entity takes it (zero while a hero's control is blocked).
    void OnInputUpdate(glm::vec2 input);
    void ReturnJoystickToDefault();
    // The start-wave button: asks for the next wave unless the debug switch blocks wave starts.
    void StartWave();
    void OnPauseButtonClicked();

    bool StartWaveButtonShown() const;
    Orv::Core::SharedData* Shared() const { return _sharedData; }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void SetStartWaveButtonActive(bool active);
    void SpawnResourceCounters();
    Engine::Async::Task<> SpawnCounter(std::string id, Engine::Ecs::PackedEntity resource);
    void EnableStartWaveButton();

    Engine::Ui::Button* _startWaveButton = nullptr;
    Engine::Scene::GameObject* _waveBtnVfx = nullptr;
    Engine::Scene::RectTransform* _healthBarContainer = nullptr;
    Engine::Scene::RectTransform* _widgetContainer = nullptr;
    Engine::Scene::RectTransform* _combatDebugContainer = nullptr;
    float _startWaveEnableDelay = 0.7f;
    Orv::Hero::JoystickView* _joystickView = nullptr;
    Engine::Ui::Button* _settingsButton = nullptr;
    ResourcesPanelView* _resourcesPanelView = nullptr;
    std::vector<std::string> _resouercesToDisplay;
    Orv::Hero::AbilityPanelView* _abilityPanel = nullptr;
    Orv::Battle::WaveScrollBarView* _waveScrollBarView = nullptr;
    WaveBarView* _waveBarView = nullptr;

    Orv::Core::SharedData* _sharedData = nullptr;
    bool _lockedWaveBtn = false;
    Engine::Ecs::Filter* _inputFilter = nullptr;
    Engine::Ecs::Filter* _blockedInputFilter = nullptr;
    Engine::Ecs::Filter* _waveStartFilter = nullptr;
    Engine::Ecs::Filter* _waveCompleteFilter = nullptr;
    // The pending start-wave delays find the screen gone once it is destroyed (closing does not end them).
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Orv::Ui

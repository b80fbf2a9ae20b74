#pragma once

#include "engine/scene/Component.h"

namespace Engine::Scene {
class GameObject;
}
namespace Engine::Ui {
class Button;
}

namespace Permisa {

// A test scene's harness for the consent package (the game does not use it): at start it forgets every
// stored answer and runs the flow, logging "Finish callback!" at its end; its settings button shows while
// the banner may be reopened, and its buttons reach the package's on-demand operations. The banner's second
// button waits for the banner from a routine of its own; the package runs on the main thread only, so that
// routine runs there too.
class TestUserConsent final : public Engine::Scene::Component {
public:
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    int FlowsFinished() const { return _flowsFinished; }

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Scene::GameObject* _settingsButton = nullptr;
    Engine::Ui::Button* _checkAttButton = nullptr;
    Engine::Ui::Button* _showAttButton = nullptr;
    Engine::Ui::Button* _tryShowCmpButton = nullptr;
    Engine::Ui::Button* _showCmpButton = nullptr;
    Engine::Ui::Button* _showCmpAwaitedButton = nullptr;
    int _flowsFinished = 0;
};

} // namespace Permisa

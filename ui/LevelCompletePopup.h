#pragma once

// The popup of a won level: it pauses the game and its exit leads back to the global map.

#include "ui/GameScreen.h"

namespace Engine::Ui {
class Button;
}
namespace Orv::Core {
struct SharedData;
}

namespace Orv::Ui {

class LevelCompletePopup final : public GameScreen {
public:
    static constexpr const char* ClassName = "LevelCompletePopup";

    void Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity entity, std::shared_ptr<IScreenData> data) override;
    void OnExitClicked();

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    Engine::Ui::Button* _exitButton = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
};

} // namespace Orv::Ui

#pragma once

#include "ui/GameScreen.h"

#include <string>

namespace Engine::Ui {
class Button;
class Text;
}
namespace Orv::Core {
struct SharedData;
}

namespace Orv::Ui {

// The map's screen: the caption of the level to play and a button that starts it.
class GlobalMapScreen final : public GameScreen {
public:
    static constexpr const char* ClassName = "GlobalMapScreen";

    void Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity entity, std::shared_ptr<IScreenData> data) override;
    void OnLevelButtonClicked();

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    Engine::Ui::Button* _levelButton = nullptr;
    std::string _levelLoc;
    Engine::Ui::Text* _levelText = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    std::string _currentLevelId;
    std::string _currentScene;
};

} // namespace Orv::Ui

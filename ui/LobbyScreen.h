#pragma once

#include "ui/GameScreen.h"

namespace Engine::Platform {
class IPlatformServices;
}
namespace Engine::Ui {
class Button;
}
namespace Orv::Core {
struct SharedData;
}

namespace Orv::Ui {

// The lobby: Play goes to the global map through the loading screen; the other button quits the game.
class LobbyScreen final : public GameScreen {
public:
    static constexpr const char* ClassName = "LobbyScreen";

    void Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity entity, std::shared_ptr<IScreenData> data) override;
    void OnPlay();
    void OnCloseGame();

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    Engine::Ui::Button* _playButton = nullptr;
    Engine::Ui::Button* _closeGameButton = nullptr;
    Engine::Platform::IPlatformServices* _platform = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
};

} // namespace Orv::Ui

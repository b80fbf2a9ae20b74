#pragma once

#include "ui/GameScreen.h"
#include "ui/ScreenData.h"

#include <string>
#include <vector>

namespace Engine::Platform {
class IPlatformServices;
}
namespace Engine::Ui {
class Button;
class Dropdown;
}

namespace Orv::Ui {

class PausePopupData final : public ScreenDataBase {
public:
    Orv::Core::SharedData* SharedData = nullptr;
};

// The battle's pause: opening it pauses the game (from the next frame) until its close button resumes
// it. It also leaves the battle for the lobby (not while a tutorial runs), switches the language and
// opens the privacy policy and the terms of use.
class PausePopup final : public GameScreen {
public:
    static constexpr const char* ClassName = "PausePopup";

    void Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity entity, std::shared_ptr<IScreenData> data) override;

    void Resume();
    void ExitToLobby();
    void ChangeLanguage(int index);
    bool ExitShown() const;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    void OpenAddress(const std::string& address) const;

    Engine::Ui::Button* _closeButton = nullptr;
    Engine::Ui::Button* _exitButton = nullptr;
    Engine::Ui::Button* _privacyButton = nullptr;
    Engine::Ui::Button* _termsButton = nullptr;
    Engine::Ui::Dropdown* _languageDropdown = nullptr;
    std::string _lobbyScene;
    std::string _privacyUrl;
    std::string _termsUrl;
    std::vector<std::string> _languages;
    std::vector<std::string> _languageCodes;
    Engine::Platform::IPlatformServices* _platform = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
};

} // namespace Orv::Ui

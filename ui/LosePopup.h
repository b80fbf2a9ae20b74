#pragma once

// The popup of a lost level: it pauses the game, names the cause in its title (the hero's death when the
// hero holds one, the Nexus's otherwise) and offers a restart, which reloads the level's scene. Nothing is
// saved or reset here: the level resumes from the battle profile as last saved, at the lost wave.

#include "ui/GameScreen.h"

#include <string>

namespace Engine::Ecs {
class Filter;
}
namespace Engine::Ui {
class Button;
class LocalizedText;
}

namespace Orv::Ui {

class LosePopup final : public GameScreen {
public:
    static constexpr const char* ClassName = "LosePopup";

    void Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity entity, std::shared_ptr<IScreenData> data) override;
    void Restart();
    [[nodiscard]] const std::string& TitleTerm() const;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    void SetupTitle();

    Engine::Ui::LocalizedText* _title = nullptr;
    Engine::Ui::Button* _restartButton = nullptr;
    std::string _nexusDeadLoc;
    std::string _playerDeadLoc;
    std::string _titleTerm;
    Engine::Ecs::Filter* _levelDataFilter = nullptr;
};

} // namespace Orv::Ui

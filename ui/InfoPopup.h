#pragma once

#include "ui/GameScreen.h"

namespace Engine::Ui {
class Button;
class Image;
class Outline;
class Text;
}

namespace Orv::Ui {

// A message popup: it pauses the game while shown; its data may replace the icon and the two texts.
class InfoPopup : public GameScreen {
public:
    static constexpr const char* ClassName = "InfoPopup";

    void Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity entity, std::shared_ptr<IScreenData> data) override;
    void OnClose() override;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    Engine::Ui::Button* _closeButton = nullptr;
    Engine::Ui::Image* _icon = nullptr;
    Engine::Ui::Outline* _iconOutline = nullptr;
    Engine::Ui::Text* _label = nullptr;
    Engine::Ui::Text* _description = nullptr;
    std::shared_ptr<InfoPopupData> _data;
};

// Shown by the advertising flow without a connection; its template carries its own texts and picture.
class NoInternetPopup final : public InfoPopup {
public:
    static constexpr const char* ClassName = "NoInternetPopup";
};

} // namespace Orv::Ui

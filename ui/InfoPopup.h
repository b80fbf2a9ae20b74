#pragma once

#include "ui/GameScreen.h"

namespace Engine::UI {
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
    Engine::UI::Button* _closeButton = nullptr;
    Engine::UI::Image* _icon = nullptr;
    Engine::UI::Outline* _iconOutline = nullptr;
    Engine::UI::Text* _label = nullptr;
    Engine::UI::Text* _description = nullptr;
    std::shared_ptr<InfoPopupData> _data;
};

// Shown by the advertising flow without a connection; its template carries its own texts and picture.
class NoInternetPopup final : public InfoPopup {
public:
    static constexpr const char* ClassName = "NoInternetPopup";
};

} // namespace Orv::Ui

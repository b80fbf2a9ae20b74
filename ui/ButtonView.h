#pragma once

#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/AssetAddress.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/RectUiView.h"

namespace Orv::Ui {

// A HUD button with an active and an inactive look. The look authored in the template is the active one: on
// creation the label takes the active text colour and the background the active sprite. Setting Active
// switches the canvas group's interactable flag (a button view needs its canvas group), shows the inactive
// box exactly while inactive, and swaps the label colour and, when both a background and an inactive sprite
// are set, the background sprite.
class ButtonView : public RectUiView {
public:
    Engine::Ui::Button* Button() const { return _button.Get(); }
    [[nodiscard]] bool Active() const { return _active; }
    void SetButtonActive(bool value);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    Engine::Scene::WeakRef<Engine::Ui::Button> _button;
    Engine::Scene::WeakRef<Engine::Ui::Text> _labelTxt;
    Engine::Scene::WeakRef<Engine::Ui::Image> _background;
    Engine::Scene::Color _textInactiveColor = Engine::Scene::Color::White();
    Engine::Serialize::AssetAddress _spriteInactive;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _inactiveBox;
    bool _active = true;
    Engine::Scene::Color _textActiveColor = Engine::Scene::Color::White();
    Engine::Serialize::AssetAddress _spriteActive;
};

} // namespace Orv::Ui

#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine::Ui {

// The base of controls: an interactable flag that the canvas groups above can veto, and the look state
// a control is in (for tints and tests).
class Selectable : public Scene::Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // Own flag, every canvas group above, and active and enabled.
    [[nodiscard]] bool IsInteractable() const;
    State CurrentState() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

    void Fields(Serialize::FieldVisitor& visitor) override;

protected:
    void OnDisable() override;

private:
    bool _interactable = true;
    bool _pressed = false;
    bool _hovered = false;
};

} // namespace Engine::Ui

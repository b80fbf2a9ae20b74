#pragma once

#include "engine/scene/WeakRef.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine::Ui {

// An on/off switch: a click flips it; the check graphic is drawn exactly while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    UiEvent<bool> OnValueChanged;
    Scene::WeakRef<Graphic> CheckGraphic;

    [[nodiscard]] bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    // Sets the state and its look without raising OnValueChanged (a view restoring saved settings).
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& data) override;
    void Fields(Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override { ApplyLook(); }

private:
    bool _isOn = false;

    void ApplyLook();
};

} // namespace Engine::Ui

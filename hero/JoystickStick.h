#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Orv::Hero {

// The joystick's knob: a drag pushes it from its centre within a range (a fraction of the screen height,
// used as a distance in its parent's units), and each push raises OnJoystickInput with the vector, each
// axis in -1..1. A release puts it back, raises a zero input, then OnJoystickInputFinish.
class JoystickStick : public Engine::Scene::Component, public Engine::Ui::IDragHandler, public Engine::Ui::IEndDragHandler {
public:
    Engine::Ui::UiEvent<glm::vec2> OnJoystickInput;
    Engine::Ui::UiEvent<> OnJoystickInputFinish;
    glm::vec2 Input{0.0f};

    float _sense = 2.0f;
    float maxOffsetPercent = 0.1f;
    bool _clampInCircle = true;

    // The knob's rest position becomes its parent's origin (after the joystick moved to a touch).
    void BakeOffsets();
    void HandleDrag(glm::vec2 delta);
    void OnDrag(Engine::Ui::PointerEventData& data) override { HandleDrag(data.Delta); }
    void OnEndDrag(Engine::Ui::PointerEventData& data) override;
    void EndDrag();
    float MaxOffset() const { return _yMaxOffset; }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Start() override;

private:
    void BakeRange();

    bool _rangeBaked = false;
    glm::vec3 _centerPos{0.0f};
    float _xMaxOffset = 0.0f;
    float _yMaxOffset = 0.0f;
};

} // namespace Orv::Hero

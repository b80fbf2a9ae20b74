#pragma once

#include "engine/input/Input.h"
#include "engine/ui/PointerInput.h"

namespace Engine::Input {

// Feeds the UI's event system from the raw pointer state: every pressed pointer, and the hovering mouse
// when nothing is pressed.
class InputPointerSource final : public Ui::IPointerSource {
public:
    void Read(std::vector<Ui::PointerState>& out) const override
    {
        out.clear();
        for (const Touch& touch : Input::Touches()) {
            const bool down = touch.Phase != TouchPhase::Ended && touch.Phase != TouchPhase::Canceled;
            out.push_back(Ui::PointerState{touch.FingerId, touch.Position, down});
        }
        if (out.empty()) {
            out.push_back(Ui::PointerState{0, Input::PointerPosition(), false});
        }
    }
};

} // namespace Engine::Input

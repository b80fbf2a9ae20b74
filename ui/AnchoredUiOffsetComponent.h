#pragma once

#include <glm/vec3.hpp>

namespace Orv::Ui {

// Canvas-local offset added to a widget after it is placed over its anchor.
struct AnchoredUiOffsetComponent {
    glm::vec3 Offset{0.0f};
};

} // namespace Orv::Ui

#pragma once

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

namespace Engine::UI {

// Draws the graphic on the same object again behind itself, shifted by Distance, in Color.
class Outline : public Scene::Component {
public:
    Scene::Color Color{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 Distance{1.0f, -1.0f};

    void Fields(Serialize::FieldVisitor& visitor) override;
};

} // namespace Engine::UI

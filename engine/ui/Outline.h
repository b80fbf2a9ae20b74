#pragma once

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Watched.h"

#include <glm/vec2.hpp>

namespace Engine::Ui {

// Draws the graphic on the same object again behind itself, shifted by Distance, in Color.
class Outline : public Scene::Component {
public:
    Scene::Watched<Scene::Color> Color{this, Scene::Change::Looks, Scene::Color{0.0f, 0.0f, 0.0f, 0.5f}};
    Scene::Watched<glm::vec2> Distance{this, Scene::Change::Looks, glm::vec2{1.0f, -1.0f}};

    void Fields(Serialize::FieldVisitor& visitor) override;
};

} // namespace Engine::Ui

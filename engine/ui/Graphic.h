#pragma once

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Watched.h"

namespace Engine::Ui {

// Something a canvas draws in its rectangle. Its enabled flag is its drawing flag: a disabled graphic
// is neither drawn nor hit. A raycast target takes touches (and blocks what lies under it). Both values
// feed the UI's draw list, so they report their changes.
class Graphic : public Scene::Component {
public:
    Scene::Watched<Scene::Color> Color{this, Scene::Change::Looks, Scene::Color::White()};
    Scene::Watched<bool> RaycastTarget{this, Scene::Change::Looks, true};

    void Fields(Serialize::FieldVisitor& visitor) override;
};

// Anything else a canvas should draw in its own order (particles under a canvas): the draw list gets
// an item for it at its place in the tree, and the renderer knows what to do with it.
class ICanvasDrawable {
public:
    virtual ~ICanvasDrawable() = default;
};

} // namespace Engine::Ui

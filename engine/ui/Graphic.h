#pragma once

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace Engine::UI {

// Something a canvas draws in its rectangle. Its enabled flag is its drawing flag: a disabled graphic
// is neither drawn nor hit. A raycast target takes touches (and blocks what lies under it).
class Graphic : public Scene::Component {
public:
    Scene::Color Color = Scene::Color::White();
    bool RaycastTarget = true;

    void Fields(Serialize::FieldVisitor& visitor) override;
};

// Anything else a canvas should draw in its own order (particles under a canvas): the draw list gets
// an item for it at its place in the tree, and the renderer knows what to do with it.
class ICanvasDrawable {
public:
    virtual ~ICanvasDrawable() = default;
};

} // namespace Engine::UI

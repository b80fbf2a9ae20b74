#pragma once

#include "engine/scene/Component.h"

namespace Engine::Ui {

// The touch receiver of a canvas. Root canvases and nested sorting canvases take touches without one;
// a receiver that is switched off makes that canvas's graphics ignore touches (they still draw), so a
// canvas can be shown without being played. Lifting an element above a fade adds one with its canvas.
class GraphicRaycaster : public Scene::Component {};

} // namespace Engine::Ui

#pragma once

#include "engine/scene/Component.h"

namespace Engine::Ui {

// Clips everything below it to its rectangle, for drawing and for touches alike (a scroll view's
// viewport).
class RectMask : public Scene::Component {};

} // namespace Engine::Ui

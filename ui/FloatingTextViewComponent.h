#pragma once

#include "engine/scene/WeakRef.h"
#include "ui/FloatingTextView.h"

namespace Orv::Ui {

// On a floating-text entity: its widget. Once its DelayComponent has run out, the text is released.
struct FloatingTextViewComponent {
    Engine::Scene::WeakRef<FloatingTextView> View;
};

} // namespace Orv::Ui

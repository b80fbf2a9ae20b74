#pragma once

#include "ecs/shared/ReloadingView.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// The widget that shows an entity's cooldown. The reference reads null once the view is destroyed,
// so a cooldown never talks to a widget that is gone.
struct ReloadingViewComponent {
    Engine::Scene::WeakRef<ReloadingView> View;

    // Destroys the view (at the end of the frame, like every scene destroy).
    void Dispose();
};

} // namespace Orv::Ecs

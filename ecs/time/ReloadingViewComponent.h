#pragma once

#include "ecs/shared/ReloadingView.h"

namespace Orv::Ecs {

// The widget that shows an entity's cooldown; the view belongs to the scene, not to this component.
struct ReloadingViewComponent {
    ReloadingView* View = nullptr;
};

} // namespace Orv::Ecs

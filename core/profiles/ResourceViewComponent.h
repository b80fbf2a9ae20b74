#pragma once

#include "core/profiles/IResourceView.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Core {

// On a counter entity: its view on screen, held weakly so a destroyed view is never called.
struct ResourceViewComponent {
    Engine::Scene::WeakRef<IResourceView> View;
};

} // namespace Orv::Core

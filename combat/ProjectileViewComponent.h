#pragma once

#include "engine/scene/WeakRef.h"

namespace Orv::Combat {

class ProjectileView;

// A projectile's pooled view.
struct ProjectileViewComponent {
    Engine::Scene::WeakRef<ProjectileView> View;
};

} // namespace Orv::Combat

/*
 * Links a road-section entity to its view without keeping the view alive.
 */
#pragma once

#include "battle/PathSectionView.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

struct PathSectionViewComponent {
    Engine::Scene::WeakRef<PathSectionView> View;
};

} // namespace Orv::Battle

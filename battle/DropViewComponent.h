/*
 * Ties an entity to its DropView without owning the view.
 */
#pragma once

#include "battle/DropView.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

struct DropViewComponent {
    Engine::Scene::WeakRef<DropView> View;
};

} // namespace Orv::Battle

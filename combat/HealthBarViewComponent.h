#pragma once

#include "engine/scene/WeakRef.h"

namespace Orv::Ui {
class HealthBarView;
}

namespace Orv::Combat {

// On a health bar's UI entity: its view.
struct HealthBarViewComponent {
    Engine::Scene::WeakRef<Orv::Ui::HealthBarView> HealthBarView;
};

} // namespace Orv::Combat

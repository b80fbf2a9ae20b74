#pragma once

#include "ecs/shared/ExperienceView.h"

namespace Orv::Ecs {

// On the experience resource's entity.
struct LevelViewComponent {
    ExperienceView* View = nullptr;
};

} // namespace Orv::Ecs

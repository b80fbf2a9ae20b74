#pragma once

#include "hero/ExperienceView.h"

namespace Orv::Hero {

// On the experience resource's entity.
struct LevelViewComponent {
    ExperienceView* View = nullptr;
};

} // namespace Orv::Hero

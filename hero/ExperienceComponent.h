#pragma once

namespace Orv::Hero {

// The hero's experience bounds of its current level.
struct ExperienceComponent {
    int MinExp = 0;
    int NextLevelExp = 0;
};

} // namespace Orv::Hero

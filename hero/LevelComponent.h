#pragma once

namespace Orv::Hero {

// An integer level (the hero, an enemy, an ability, the bubble).
struct LevelComponent {
    int Value = 0;
};

} // namespace Orv::Hero

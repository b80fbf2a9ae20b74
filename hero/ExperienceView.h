#pragma once

#include "core/profiles/IResourceView.h"

namespace Orv::Hero {

// The hero's experience inside its health bar: the level number and the bar between the level's bounds;
// SetValue moves the bar's fill to the amount within that range.
class ExperienceView : public Orv::Core::IResourceView {
public:
    // Shows the level and sets the bar's range.
    virtual void SetupLevel(int level, int minExp, int nextLevelExp) = 0;
    // Plays the bar's level-up effect.
    virtual void OnLevelUp() {}
};

} // namespace Orv::Hero

#pragma once

namespace Orv::Hero {

// The interface's view of the hero's level and experience bounds.
class ExperienceView {
public:
    virtual ~ExperienceView() = default;
    virtual void SetupLevel(int level, int minExp, int nextLevelExp) = 0;
};

} // namespace Orv::Hero

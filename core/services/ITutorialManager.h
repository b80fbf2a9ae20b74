#pragma once

namespace Orv::Core {

// What start-up asks of the tutorial manager; the tutorial's folder implements it.
class ITutorialManager {
public:
    virtual ~ITutorialManager() = default;
    // Starts the first tutorial when the player has not passed it; true when one started, which then loads
    // its own scene.
    [[nodiscard]] virtual bool TryToStartInitTutorials() = 0;
};

} // namespace Orv::Core

#pragma once

#include <vector>

namespace Orv::Tutorial {

class TutorialSceneLinksHandler;

// A tutorial-group system that needs the running tutorial's scene links. The battle starter hands them
// over when a tutorial is attached; an empty list means the tutorial was stopped.
class ITutorialStartWaiter {
public:
    virtual ~ITutorialStartWaiter() = default;
    virtual void SetUp(const std::vector<TutorialSceneLinksHandler*>& info) = 0;
};

} // namespace Orv::Tutorial

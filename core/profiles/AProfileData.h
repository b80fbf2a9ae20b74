#pragma once

#include "core/config/State.h"

#include <memory>
#include <vector>

namespace Orv::Core {

using StateList = std::vector<std::shared_ptr<State>>;

// What both profiles share: the typed states of what the player owns, in the order they were added.
class AProfileData {
public:
    virtual ~AProfileData() = default;
    virtual StateList& States() = 0;
    virtual const StateList& States() const = 0;
    virtual void SetStates(StateList states) = 0;
};

} // namespace Orv::Core

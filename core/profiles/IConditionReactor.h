#pragma once

namespace Orv::Core {

// Told whether an entity's conditions are met.
class IConditionReactor {
public:
    virtual ~IConditionReactor() = default;
    virtual void React(bool conditionIsMet) = 0;
};

} // namespace Orv::Core

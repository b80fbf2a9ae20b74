#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

// What a profile remembers; the profiles keep them in their state lists and store them with their kind.
class State {
public:
    virtual ~State() = default;
    std::string Id;
    virtual std::string_view KindName() const { return "State"; }
};

class StateWithLevel : public State {
public:
    std::int32_t Level = 0;
    std::string_view KindName() const override { return "StateWithLevel"; }
};

class CharacterState : public StateWithLevel {
public:
    std::string_view KindName() const override { return "CharacterState"; }
};

class OutpostState : public StateWithLevel {
public:
    // One flag per spawn point, shared with the content that granted it; null when there is none.
    std::shared_ptr<std::vector<bool>> KilledEnemyPoints;
    std::string_view KindName() const override { return "OutpostState"; }
};

class BuildingState : public StateWithLevel {
public:
    std::int32_t SpotId = 0;
    // The building kind's marker class name.
    std::string BuildingType;
    std::string_view KindName() const override { return "BuildingState"; }
};

} // namespace Orv::Core

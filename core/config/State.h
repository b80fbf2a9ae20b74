#pragma once

#include "core/config/RecordFields.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

// What a profile remembers; the profiles keep them in their state lists and store them with their kind.
// Each kind stores its own members before its base's.
class State {
public:
    virtual ~State() = default;
    std::string Id;
    virtual std::string_view KindName() const { return "State"; }
    ORV_FIELDS(Id)
};

class StateWithLevel : public State {
public:
    std::int32_t Level = 0;
    std::string_view KindName() const override { return "StateWithLevel"; }

    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit("Level", Level);
        State::Fields(visit);
    }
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

    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit("KilledEnemyPoints", KilledEnemyPoints);
        StateWithLevel::Fields(visit);
    }
};

// The stored names of the building kinds (the profiles define them).
struct BuildingTypeNames {
    static std::string ToStored(std::string_view markerName);
    static std::optional<std::string> FromStored(std::string_view storedName);
};

class BuildingState : public StateWithLevel {
public:
    std::int32_t SpotId = 0;
    // The building kind's marker class name.
    std::string BuildingType;
    std::string_view KindName() const override { return "BuildingState"; }

    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit("SpotId", SpotId);
        visit.Named("BuildingType", BuildingType, BuildingTypeNames{});
        StateWithLevel::Fields(visit);
    }
};

} // namespace Orv::Core

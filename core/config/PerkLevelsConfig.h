#pragma once

#include "core/config/RecordKinds.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orv::Core {

// One level of one perk; each perk kind derives its own record with its field list (the base's first) and
// adds itself to Kinds() under its name and tag before the table is first read (the perks module owns the
// kinds).
class PerkLevel {
public:
    virtual ~PerkLevel() = default;
    std::int32_t Level = 0;
    ORV_FIELDS(Level)

    static RecordKinds<PerkLevel>& Kinds();
};

// The perk level table ("perk_levels.txt"): perk id to that perk's levels, in sheet order.
struct PerkLevelsConfig {
    using Entry = std::pair<std::string, std::vector<std::shared_ptr<PerkLevel>>>;

    // Null only in a table written after a failed parse.
    std::optional<std::vector<Entry>> PerkLevels;

    // The levels of a perk; null when the table has no such id.
    [[nodiscard]] const std::vector<std::shared_ptr<PerkLevel>>* Find(std::string_view perkId) const;

    ORV_FIELDS(PerkLevels)
    ORV_TABLE_RECORD(PerkLevelsConfig)
};

} // namespace Orv::Core

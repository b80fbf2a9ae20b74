#pragma once

#include "core/config/BinaryUnion.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orv::Core {

// One level of one perk; each perk kind derives its own record and registers it with Union() under its
// tag before the table is first read (the perks module owns the kinds).
class PerkLevel {
public:
    virtual ~PerkLevel() = default;
    std::int32_t Level = 0;
    virtual void Write(BinaryWriter& writer) const = 0;

    static BinaryUnion<PerkLevel>& Union();
};

// The perk level table ("perk_levels.txt"): perk id to that perk's levels, in sheet order.
struct PerkLevelsConfig {
    static constexpr int MemberCount = 1;
    using Entry = std::pair<std::string, std::vector<std::shared_ptr<PerkLevel>>>;

    // Null only in a table written after a failed parse.
    std::optional<std::vector<Entry>> PerkLevels;

    // The levels of a perk; null when the table has no such id.
    const std::vector<std::shared_ptr<PerkLevel>>* Find(std::string_view perkId) const;

    void Write(BinaryWriter& writer) const;
    std::vector<std::uint8_t> Encode() const;
    static std::shared_ptr<PerkLevelsConfig> Read(BinaryReader& reader);
    static std::shared_ptr<PerkLevelsConfig> Decode(std::span<const std::uint8_t> bytes);
};

} // namespace Orv::Core

/*
 * Defines the condition records that configuration attaches to content, one class per kind under a
 * common abstract base. Each class reports its kind, its name and its localisation key, and lists
 * its own fields on top of the base's. Configuration picks the class by name and the binary tables
 * by tag, where the tag follows from the position in the list at the end. A new kind has to be
 * entered in the registries as well as declared here.
 */
#pragma once

#include "core/config/Price.h"
#include "core/config/RecordKinds.h"
#include "core/config/RecordFields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Orv::Core::Conditions {

// The first eight values run in the same order as the table tags, 0 to 7, and Wave follows as 8
// without a tag. The tags come from the kind list and not from this enum, so reordering one does
// not move the other.
enum class ConditionKind {
    HaveItem,
    BuildingLevel,
    BuildingLevelEquals,
    CanPay,
    BubbleLevel,
    BubbleLevelRange,
    PlayerMinLevel,
    AllWavesCompleted,
    Wave,
};

// A test against the two profiles that configuration attaches to what unlocks or advances. Data only here:
// the checker and the display texts come with the profiles.
class Condition {
public:
    // Records are held and destroyed through pointers to the base.
    virtual ~Condition() = default;
    bool ShowCondition = false;
    ORV_FIELDS(ShowCondition)

    virtual ConditionKind Kind() const = 0;
    // The same string that registers the class for "$type", so renaming it here alone would make
    // the two disagree.
    virtual std::string_view KindName() const = 0;
    // The localisation key of the display text.
    virtual std::string_view LocKey() const = 0;
    // By "$type" in configuration; tags 0 to 7 in the tables (TableKinds below), where WaveCondition has no
    // tag and cannot be written through the union.
    static const RecordKinds<Condition>& Kinds();
    // Reads the tag first and then the record of that kind, whereas a class's own Read expects the
    // tag to be consumed already.
    static std::shared_ptr<Condition> ReadTagged(BinaryReader& reader) { return Kinds().ReadTagged(reader); }
};

class HaveItemCondition : public Condition {
public:
    // The localisation key is separate from the kind name: this class is "HaveItemCondition" in
    // configuration but "ItemCondition" for its text.
    static constexpr std::string_view HaveItemConditionLocKey = "ItemCondition";
    std::string ItemId;

    ConditionKind Kind() const override { return ConditionKind::HaveItem; }
    std::string_view KindName() const override { return "HaveItemCondition"; }
    std::string_view LocKey() const override { return HaveItemConditionLocKey; }
    ORV_TABLE_RECORD(HaveItemCondition)
    ORV_KIND_FIELDS(Condition, ItemId)
};

// Shares its name with the enumerator ConditionKind::BuildingLevel and with the view record
// Core::BuildingLevel, so code that sees both namespaces should qualify it.
class BuildingLevel : public Condition {
public:
    static constexpr std::string_view BuildingLevelLocKey = "LevelCondition";
    std::string Id;
    std::int32_t MinLevel = 0;

    ConditionKind Kind() const override { return ConditionKind::BuildingLevel; }
    std::string_view KindName() const override { return "BuildingLevel"; }
    std::string_view LocKey() const override { return BuildingLevelLocKey; }
    ORV_TABLE_RECORD(BuildingLevel)
    ORV_KIND_FIELDS(Condition, Id, MinLevel)
};

// Has the same fields as BuildingLevel but is not derived from it, so a cast to BuildingLevel does
// not catch it. Only the kind tells the two tests apart, since the number is called MinLevel in
// both.
class BuildingLevelEquals : public Condition {
public:
    std::string Id;
    std::int32_t MinLevel = 0;

    ConditionKind Kind() const override { return ConditionKind::BuildingLevelEquals; }
    std::string_view KindName() const override { return "BuildingLevelEquals"; }
    // Borrows the key of BuildingLevel, so both kinds show the same text and a change to that key
    // affects both.
    std::string_view LocKey() const override { return BuildingLevel::BuildingLevelLocKey; }
    ORV_TABLE_RECORD(BuildingLevelEquals)
    ORV_KIND_FIELDS(Condition, Id, MinLevel)
};

class CanPayCondition : public Condition {
public:
    static constexpr std::string_view CanPayLocKey = "CanPayCondition";
    // The type is qualified because the member of the same name hides it inside the class.
    std::shared_ptr<Core::Price> Price;

    ConditionKind Kind() const override { return ConditionKind::CanPay; }
    std::string_view KindName() const override { return "CanPayCondition"; }
    std::string_view LocKey() const override { return CanPayLocKey; }
    ORV_TABLE_RECORD(CanPayCondition)
    ORV_KIND_FIELDS(Condition, Price)
};

class BubbleLevelCondition : public Condition {
public:
    static constexpr std::string_view BubbleLevelConditionKey = "BubbleLevelCondition";
    std::int32_t Level = 0;

    ConditionKind Kind() const override { return ConditionKind::BubbleLevel; }
    std::string_view KindName() const override { return "BubbleLevelCondition"; }
    std::string_view LocKey() const override { return BubbleLevelConditionKey; }
    ORV_TABLE_RECORD(BubbleLevelCondition)
    ORV_KIND_FIELDS(Condition, Level)
};

// Both bounds belong to the range by their names, so 3 to 5 covers 3, 4 and 5. Nothing here checks
// that the first is not above the second.
class BubbleLevelRangeCondition : public Condition {
public:
    static constexpr std::string_view BubbleLevelRangeConditionKey = "BubbleLevelRangeCondition";
    std::int32_t LevelFromInclusive = 0;
    std::int32_t LevelToInclusive = 0;

    ConditionKind Kind() const override { return ConditionKind::BubbleLevelRange; }
    std::string_view KindName() const override { return "BubbleLevelRangeCondition"; }
    std::string_view LocKey() const override { return BubbleLevelRangeConditionKey; }
    ORV_TABLE_RECORD(BubbleLevelRangeCondition)
    ORV_KIND_FIELDS(Condition, LevelFromInclusive, LevelToInclusive)
};

class PlayerMinLevelCondition : public Condition {
public:
    static constexpr std::string_view PlayerMinLevelConditionKey = "PlayerMinLevelCondition";
    std::int32_t Level = 0;

    ConditionKind Kind() const override { return ConditionKind::PlayerMinLevel; }
    std::string_view KindName() const override { return "PlayerMinLevelCondition"; }
    std::string_view LocKey() const override { return PlayerMinLevelConditionKey; }
    ORV_TABLE_RECORD(PlayerMinLevelCondition)
    ORV_KIND_FIELDS(Condition, Level)
};

// Has no data of its own; only the base's fields are read and written.
class AllWavesCompletedCondition : public Condition {
public:
    static constexpr std::string_view AllWavesCompletedConditionKey = "AllWavesCompletedCondition";

    ConditionKind Kind() const override { return ConditionKind::AllWavesCompleted; }
    std::string_view KindName() const override { return "AllWavesCompletedCondition"; }
    std::string_view LocKey() const override { return AllWavesCompletedConditionKey; }
    ORV_TABLE_RECORD(AllWavesCompletedCondition)
    ORV_KIND_FIELDS(Condition)
};

// Must stay out of the tag list below unless the table format gains a tag for it. If it is ever
// added, it belongs at the end, because an insertion earlier would shift the tags of the kinds
// after it.
class WaveCondition : public Condition {
public:
    static constexpr std::string_view WaveConditionLocKey = "WaveCondition";
    std::int32_t WavePassed = 0;

    ConditionKind Kind() const override { return ConditionKind::Wave; }
    std::string_view KindName() const override { return "WaveCondition"; }
    std::string_view LocKey() const override { return WaveConditionLocKey; }
    ORV_TABLE_RECORD(WaveCondition)
    ORV_KIND_FIELDS(Condition, WavePassed)
};

} // namespace Orv::Core::Conditions

namespace Orv::Core {

// The kinds the tables hold, in tag order.
template <>
struct TableKinds<Conditions::Condition> {
    using List = KindList<Conditions::HaveItemCondition, Conditions::BuildingLevel, Conditions::BuildingLevelEquals,
                          Conditions::CanPayCondition, Conditions::BubbleLevelCondition,
                          Conditions::BubbleLevelRangeCondition, Conditions::PlayerMinLevelCondition,
                          Conditions::AllWavesCompletedCondition>;
};

} // namespace Orv::Core

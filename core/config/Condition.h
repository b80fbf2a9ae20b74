#pragma once

#include "core/config/BinaryUnion.h"
#include "core/config/ConfigJson.h"
#include "core/config/Price.h"
#include "core/config/RecordFields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Orv::Core::Conditions {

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
    virtual ~Condition() = default;
    bool ShowCondition = false;
    ORV_FIELDS(ShowCondition)

    virtual ConditionKind Kind() const = 0;
    virtual std::string_view KindName() const = 0;
    // The localisation key of the display text.
    virtual std::string_view LocKey() const = 0;
    // The kind's own object (header and members), without a union header.
    virtual void Write(BinaryWriter& writer) const = 0;

    // Tags 0 to 7; WaveCondition has no tag and cannot be written through the union.
    static const BinaryUnion<Condition>& Union();
    // {"$type": kind name, members...}
    static std::shared_ptr<Condition> FromJson(const JsonValue& value);
    static std::shared_ptr<Condition> ReadTagged(BinaryReader& reader) { return Union().Read(reader); }
    static void WriteTagged(BinaryWriter& writer, const Condition* value) { Union().Write(writer, value); }
};

class HaveItemCondition : public Condition {
public:
    static constexpr int MemberCount = 2;
    static constexpr std::string_view HaveItemConditionLocKey = "ItemCondition";
    std::string ItemId;

    ConditionKind Kind() const override { return ConditionKind::HaveItem; }
    std::string_view KindName() const override { return "HaveItemCondition"; }
    std::string_view LocKey() const override { return HaveItemConditionLocKey; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<HaveItemCondition> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(Condition, ItemId)
};

class BuildingLevel : public Condition {
public:
    static constexpr int MemberCount = 3;
    static constexpr std::string_view BuildingLevelLocKey = "LevelCondition";
    std::string Id;
    std::int32_t MinLevel = 0;

    ConditionKind Kind() const override { return ConditionKind::BuildingLevel; }
    std::string_view KindName() const override { return "BuildingLevel"; }
    std::string_view LocKey() const override { return BuildingLevelLocKey; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<BuildingLevel> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(Condition, Id, MinLevel)
};

class BuildingLevelEquals : public Condition {
public:
    static constexpr int MemberCount = 3;
    std::string Id;
    std::int32_t MinLevel = 0;

    ConditionKind Kind() const override { return ConditionKind::BuildingLevelEquals; }
    std::string_view KindName() const override { return "BuildingLevelEquals"; }
    std::string_view LocKey() const override { return BuildingLevel::BuildingLevelLocKey; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<BuildingLevelEquals> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(Condition, Id, MinLevel)
};

class CanPayCondition : public Condition {
public:
    static constexpr int MemberCount = 2;
    static constexpr std::string_view CanPayLocKey = "CanPayCondition";
    std::shared_ptr<Core::Price> Price;

    ConditionKind Kind() const override { return ConditionKind::CanPay; }
    std::string_view KindName() const override { return "CanPayCondition"; }
    std::string_view LocKey() const override { return CanPayLocKey; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<CanPayCondition> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(Condition, Price)
};

class BubbleLevelCondition : public Condition {
public:
    static constexpr int MemberCount = 2;
    static constexpr std::string_view BubbleLevelConditionKey = "BubbleLevelCondition";
    std::int32_t Level = 0;

    ConditionKind Kind() const override { return ConditionKind::BubbleLevel; }
    std::string_view KindName() const override { return "BubbleLevelCondition"; }
    std::string_view LocKey() const override { return BubbleLevelConditionKey; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<BubbleLevelCondition> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(Condition, Level)
};

class BubbleLevelRangeCondition : public Condition {
public:
    static constexpr int MemberCount = 3;
    static constexpr std::string_view BubbleLevelRangeConditionKey = "BubbleLevelRangeCondition";
    std::int32_t LevelFromInclusive = 0;
    std::int32_t LevelToInclusive = 0;

    ConditionKind Kind() const override { return ConditionKind::BubbleLevelRange; }
    std::string_view KindName() const override { return "BubbleLevelRangeCondition"; }
    std::string_view LocKey() const override { return BubbleLevelRangeConditionKey; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<BubbleLevelRangeCondition> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(Condition, LevelFromInclusive, LevelToInclusive)
};

class PlayerMinLevelCondition : public Condition {
public:
    static constexpr int MemberCount = 2;
    static constexpr std::string_view PlayerMinLevelConditionKey = "PlayerMinLevelCondition";
    std::int32_t Level = 0;

    ConditionKind Kind() const override { return ConditionKind::PlayerMinLevel; }
    std::string_view KindName() const override { return "PlayerMinLevelCondition"; }
    std::string_view LocKey() const override { return PlayerMinLevelConditionKey; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<PlayerMinLevelCondition> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(Condition, Level)
};

class AllWavesCompletedCondition : public Condition {
public:
    static constexpr int MemberCount = 1;
    static constexpr std::string_view AllWavesCompletedConditionKey = "AllWavesCompletedCondition";

    ConditionKind Kind() const override { return ConditionKind::AllWavesCompleted; }
    std::string_view KindName() const override { return "AllWavesCompletedCondition"; }
    std::string_view LocKey() const override { return AllWavesCompletedConditionKey; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<AllWavesCompletedCondition> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(Condition)
};

class WaveCondition : public Condition {
public:
    static constexpr int MemberCount = 2;
    static constexpr std::string_view WaveConditionLocKey = "WaveCondition";
    std::int32_t WavePassed = 0;

    ConditionKind Kind() const override { return ConditionKind::Wave; }
    std::string_view KindName() const override { return "WaveCondition"; }
    std::string_view LocKey() const override { return WaveConditionLocKey; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<WaveCondition> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(Condition, WavePassed)
};

} // namespace Orv::Core::Conditions

#include "core/config/Condition.h"

namespace Orv::Core::Conditions {

const BinaryUnion<Condition>& Condition::Union()
{
    static const BinaryUnion<Condition> instance = [] {
        BinaryUnion<Condition> u("Condition");
        u.Register<HaveItemCondition>(0);
        u.Register<BuildingLevel>(1);
        u.Register<BuildingLevelEquals>(2);
        u.Register<CanPayCondition>(3);
        u.Register<BubbleLevelCondition>(4);
        u.Register<BubbleLevelRangeCondition>(5);
        u.Register<PlayerMinLevelCondition>(6);
        u.Register<AllWavesCompletedCondition>(7);
        return u;
    }();
    return instance;
}

namespace {

template <typename T>
std::shared_ptr<T> Begin(BinaryReader& reader, std::string_view name, std::optional<MemberReader>& members)
{
    auto count = reader.ReadObjectHeader(name, T::MemberCount);
    if (!count) {
        return nullptr;
    }
    members.emplace(reader, *count);
    auto record = std::make_shared<T>();
    members->Bool(record->ShowCondition);
    return record;
}

} // namespace

void HaveItemCondition::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteBool(ShowCondition);
    writer.WriteString(ItemId);
}

std::shared_ptr<HaveItemCondition> HaveItemCondition::Read(BinaryReader& reader)
{
    std::optional<MemberReader> m;
    auto record = Begin<HaveItemCondition>(reader, "HaveItemCondition", m);
    if (record) {
        m->String(record->ItemId);
    }
    return record;
}

void BuildingLevel::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteBool(ShowCondition);
    writer.WriteString(Id);
    writer.WriteInt32(MinLevel);
}

std::shared_ptr<BuildingLevel> BuildingLevel::Read(BinaryReader& reader)
{
    std::optional<MemberReader> m;
    auto record = Begin<BuildingLevel>(reader, "BuildingLevel", m);
    if (record) {
        m->String(record->Id);
        m->Int(record->MinLevel);
    }
    return record;
}

void BuildingLevelEquals::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteBool(ShowCondition);
    writer.WriteString(Id);
    writer.WriteInt32(MinLevel);
}

std::shared_ptr<BuildingLevelEquals> BuildingLevelEquals::Read(BinaryReader& reader)
{
    std::optional<MemberReader> m;
    auto record = Begin<BuildingLevelEquals>(reader, "BuildingLevelEquals", m);
    if (record) {
        m->String(record->Id);
        m->Int(record->MinLevel);
    }
    return record;
}

void CanPayCondition::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteBool(ShowCondition);
    if (Price) {
        Price->Write(writer);
    } else {
        writer.WriteNull();
    }
}

std::shared_ptr<CanPayCondition> CanPayCondition::Read(BinaryReader& reader)
{
    std::optional<MemberReader> m;
    auto record = Begin<CanPayCondition>(reader, "CanPayCondition", m);
    if (record) {
        (*m)(record->Price, [](BinaryReader& r) { return Core::Price::Read(r); });
    }
    return record;
}

void BubbleLevelCondition::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteBool(ShowCondition);
    writer.WriteInt32(Level);
}

std::shared_ptr<BubbleLevelCondition> BubbleLevelCondition::Read(BinaryReader& reader)
{
    std::optional<MemberReader> m;
    auto record = Begin<BubbleLevelCondition>(reader, "BubbleLevelCondition", m);
    if (record) {
        m->Int(record->Level);
    }
    return record;
}

void BubbleLevelRangeCondition::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteBool(ShowCondition);
    writer.WriteInt32(LevelFromInclusive);
    writer.WriteInt32(LevelToInclusive);
}

std::shared_ptr<BubbleLevelRangeCondition> BubbleLevelRangeCondition::Read(BinaryReader& reader)
{
    std::optional<MemberReader> m;
    auto record = Begin<BubbleLevelRangeCondition>(reader, "BubbleLevelRangeCondition", m);
    if (record) {
        m->Int(record->LevelFromInclusive);
        m->Int(record->LevelToInclusive);
    }
    return record;
}

void PlayerMinLevelCondition::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteBool(ShowCondition);
    writer.WriteInt32(Level);
}

std::shared_ptr<PlayerMinLevelCondition> PlayerMinLevelCondition::Read(BinaryReader& reader)
{
    std::optional<MemberReader> m;
    auto record = Begin<PlayerMinLevelCondition>(reader, "PlayerMinLevelCondition", m);
    if (record) {
        m->Int(record->Level);
    }
    return record;
}

void AllWavesCompletedCondition::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteBool(ShowCondition);
}

std::shared_ptr<AllWavesCompletedCondition> AllWavesCompletedCondition::Read(BinaryReader& reader)
{
    std::optional<MemberReader> m;
    return Begin<AllWavesCompletedCondition>(reader, "AllWavesCompletedCondition", m);
}

void WaveCondition::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteBool(ShowCondition);
    writer.WriteInt32(WavePassed);
}

std::shared_ptr<WaveCondition> WaveCondition::Read(BinaryReader& reader)
{
    std::optional<MemberReader> m;
    auto record = Begin<WaveCondition>(reader, "WaveCondition", m);
    if (record) {
        m->Int(record->WavePassed);
    }
    return record;
}

} // namespace Orv::Core::Conditions

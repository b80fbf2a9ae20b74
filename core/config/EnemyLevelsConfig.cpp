#include "core/config/EnemyLevelsConfig.h"

#include "engine/core/Log.h"

namespace Orv::Core {

std::shared_ptr<EnemyTypeLevelData> EnemyLevelsConfig::GetData(std::string_view id) const
{
    if (Levels) {
        for (const auto& entry : *Levels) {
            if (entry && entry->EnemyId == id) {
                return entry;
            }
        }
    }
    Engine::Core::Log::Error("No level data for enemy:{}. Will return default!", id);
    auto fallback = std::make_shared<EnemyTypeLevelData>();
    fallback->EnemyId = std::string(id);
    auto level = std::make_shared<EnemyLevelData>();
    level->Level = 1;
    level->Attributes = DefaultAttributes;
    fallback->Levels.push_back(std::move(level));
    return fallback;
}

void EnemyLevelsConfig::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    if (!Levels) {
        writer.WriteNullCount();
    } else {
        writer.WriteCount(static_cast<std::int32_t>(Levels->size()));
        for (const auto& entry : *Levels) {
            if (entry) {
                entry->Write(writer);
            } else {
                writer.WriteNull();
            }
        }
    }
    CombatAttributes::Write(writer, DefaultAttributes.get());
}

std::vector<std::uint8_t> EnemyLevelsConfig::Encode() const
{
    BinaryWriter writer;
    Write(writer);
    return writer.TakeBytes();
}

std::shared_ptr<EnemyLevelsConfig> EnemyLevelsConfig::Read(BinaryReader& reader)
{
    auto count = reader.ReadObjectHeader("EnemyLevelsConfig", MemberCount);
    if (!count) {
        return nullptr;
    }
    auto record = std::make_shared<EnemyLevelsConfig>();
    MemberReader members(reader, *count);
    members(record->Levels, [](BinaryReader& r) {
        std::optional<std::vector<std::shared_ptr<EnemyTypeLevelData>>> levels;
        if (auto n = r.ReadCount()) {
            levels.emplace();
            levels->reserve(static_cast<std::size_t>(*n));
            for (std::int32_t i = 0; i < *n; ++i) {
                levels->push_back(EnemyTypeLevelData::Read(r));
            }
        }
        return levels;
    });
    members(record->DefaultAttributes, [](BinaryReader& r) { return CombatAttributes::Read(r); });
    return record;
}

std::shared_ptr<EnemyLevelsConfig> EnemyLevelsConfig::Decode(std::span<const std::uint8_t> bytes)
{
    BinaryReader reader(bytes);
    return Read(reader);
}

} // namespace Orv::Core

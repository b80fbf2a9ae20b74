#include "core/config/EnemyTypeLevelData.h"

#include <stdexcept>

namespace Orv::Core {

const EnemyLevelData* EnemyTypeLevelData::GetLevel(int level) const
{
    for (const auto& entry : Levels) {
        if (entry && entry->Level == level) {
            return entry.get();
        }
    }
    return nullptr;
}

std::shared_ptr<CombatAttributes> EnemyTypeLevelData::GetCombatAttributes(int level) const
{
    if (Levels.empty()) {
        throw std::runtime_error("There isn't combat attributes for enemy '" + EnemyId + "'!");
    }
    const auto* entry = GetLevel(level);
    return entry != nullptr ? entry->Attributes : nullptr;
}

void EnemyTypeLevelData::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteString(EnemyId);
    writer.WriteCount(static_cast<std::int32_t>(Levels.size()));
    for (const auto& level : Levels) {
        if (level) {
            level->Write(writer);
        } else {
            writer.WriteNull();
        }
    }
}

std::shared_ptr<EnemyTypeLevelData> EnemyTypeLevelData::Read(BinaryReader& reader)
{
    auto count = reader.ReadObjectHeader("EnemyTypeLevelData", MemberCount);
    if (!count) {
        return nullptr;
    }
    auto record = std::make_shared<EnemyTypeLevelData>();
    MemberReader members(reader, *count);
    members.String(record->EnemyId);
    members(record->Levels, [](BinaryReader& r) {
        std::vector<std::shared_ptr<EnemyLevelData>> levels;
        if (auto n = r.ReadCount()) {
            levels.reserve(static_cast<std::size_t>(*n));
            for (std::int32_t i = 0; i < *n; ++i) {
                levels.push_back(EnemyLevelData::Read(r));
            }
        }
        return levels;
    });
    return record;
}

} // namespace Orv::Core

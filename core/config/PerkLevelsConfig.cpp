#include "core/config/PerkLevelsConfig.h"

namespace Orv::Core {

BinaryUnion<PerkLevel>& PerkLevel::Union()
{
    static BinaryUnion<PerkLevel> instance("PerkLevel");
    return instance;
}

const std::vector<std::shared_ptr<PerkLevel>>* PerkLevelsConfig::Find(std::string_view perkId) const
{
    if (!PerkLevels) {
        return nullptr;
    }
    for (const auto& [id, levels] : *PerkLevels) {
        if (id == perkId) {
            return &levels;
        }
    }
    return nullptr;
}

void PerkLevelsConfig::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    if (!PerkLevels) {
        writer.WriteNullCount();
        return;
    }
    writer.WriteCount(static_cast<std::int32_t>(PerkLevels->size()));
    for (const auto& [id, levels] : *PerkLevels) {
        writer.WriteString(id);
        writer.WriteCount(static_cast<std::int32_t>(levels.size()));
        for (const auto& level : levels) {
            PerkLevel::Union().Write(writer, level.get());
        }
    }
}

std::vector<std::uint8_t> PerkLevelsConfig::Encode() const
{
    BinaryWriter writer;
    Write(writer);
    return writer.TakeBytes();
}

std::shared_ptr<PerkLevelsConfig> PerkLevelsConfig::Read(BinaryReader& reader)
{
    auto count = reader.ReadObjectHeader("PerkLevelsConfig", MemberCount);
    if (!count) {
        return nullptr;
    }
    auto record = std::make_shared<PerkLevelsConfig>();
    MemberReader members(reader, *count);
    members(record->PerkLevels, [](BinaryReader& r) {
        std::optional<std::vector<Entry>> map;
        auto entries = r.ReadCount();
        if (!entries) {
            return map;
        }
        map.emplace();
        map->reserve(static_cast<std::size_t>(*entries));
        for (std::int32_t i = 0; i < *entries; ++i) {
            auto id = r.ReadStringOrEmpty();
            for (const auto& existing : *map) {
                if (existing.first == id) {
                    throw BinaryError(BinaryErrorKind::DuplicateKey, "Duplicate key '" + id + "' in PerkLevelsConfig");
                }
            }
            std::vector<std::shared_ptr<PerkLevel>> levels;
            if (auto n = r.ReadCount()) {
                levels.reserve(static_cast<std::size_t>(*n));
                for (std::int32_t k = 0; k < *n; ++k) {
                    levels.push_back(PerkLevel::Union().Read(r));
                }
            }
            map->emplace_back(std::move(id), std::move(levels));
        }
        return map;
    });
    return record;
}

std::shared_ptr<PerkLevelsConfig> PerkLevelsConfig::Decode(std::span<const std::uint8_t> bytes)
{
    BinaryReader reader(bytes);
    return Read(reader);
}

} // namespace Orv::Core

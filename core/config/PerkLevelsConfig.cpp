/*
 * Provides the shared registry of perk level kinds and the search for a perk's levels by id.
 */
#include "core/config/PerkLevelsConfig.h"

namespace Orv::Core {

RecordKinds<PerkLevel>& PerkLevel::Kinds()
{
    // Built on the first call, so kinds can register during static initialization.
    static RecordKinds<PerkLevel> kinds("PerkLevel");
    return kinds;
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

} // namespace Orv::Core

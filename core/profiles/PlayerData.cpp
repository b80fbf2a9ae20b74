/*
 * Keeps AddQuest from storing an id twice by searching the list before appending, which preserves
 * the order of arrival.
 */
#include "core/profiles/PlayerData.h"

#include <algorithm>

namespace Orv::Core {

bool PlayerData::HasQuest(const std::string& id) const
{
    return std::find(Quests.begin(), Quests.end(), id) != Quests.end();
}

bool PlayerData::AddQuest(const std::string& id)
{
    if (HasQuest(id)) {
        return false;
    }
    Quests.push_back(id);
    return true;
}

} // namespace Orv::Core

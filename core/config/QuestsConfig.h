#pragma once

// The level quests: each a title, a description and the conditions that pass it. Every level plays the
// first quest of the list; the rest are kept for the content but not played.

#include "core/config/Condition.h"
#include "core/config/RecordFields.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Core {

struct QuestData {
    std::string QuestId;
    std::string TitleTerm;
    std::string DescriptionTerm;
    std::vector<std::shared_ptr<Conditions::Condition>> Conditions;

    ORV_FIELDS(QuestId, TitleTerm, DescriptionTerm, Conditions)
};

struct QuestsConfig {
    std::vector<QuestData> Datas;

    // The quest every level plays, or null when the list is empty.
    [[nodiscard]] const QuestData* LevelQuest() const { return Datas.empty() ? nullptr : &Datas.front(); }

    ORV_FIELDS(Datas)
};

} // namespace Orv::Core

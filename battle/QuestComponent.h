#pragma once

#include <string>

namespace Orv::Battle {

// The level quest's texts, on the quest entity (with its id and conditions).
struct QuestComponent {
    std::string TitleTerm;
    std::string DescriptionTerm;
};

} // namespace Orv::Battle

#pragma once

#include <set>
#include <string>

namespace Orv::Tutorial {

// The tutorials the player has passed, stored under "TutorialData" as {"PassedTutorials":[...]} (compact,
// ids in set order); the member is required, a null list reads as empty.
struct TutorialData {
    std::set<std::string> PassedTutorials;

    static constexpr bool StoredMembersRequired = true;
    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit.Set("PassedTutorials", PassedTutorials);
    }

    std::string ToJson() const;
    // Throws std::runtime_error when the text is not such a record.
    static TutorialData FromJson(const std::string& text);
};

} // namespace Orv::Tutorial

#pragma once

#include <set>
#include <string>

namespace Orv::Tutorial {

// The tutorials the player has passed, stored under "TutorialData".
struct TutorialData {
    std::set<std::string> PassedTutorials;

    // {"PassedTutorials":[...]}, compact.
    std::string ToJson() const;
    // Throws std::runtime_error when the text is not such a record.
    static TutorialData FromJson(const std::string& text);
};

} // namespace Orv::Tutorial

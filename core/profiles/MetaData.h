#pragma once

#include "core/profiles/AProfileData.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Orv::Core {

// The meta profile: progress across levels. The two texts are unset (stored as null) until written.
class MetaData : public AProfileData {
public:
    std::optional<std::string> CurrentCharacterId;
    std::optional<std::string> LastLoadedLevel;
    // A set, in the order the levels were won.
    std::vector<std::string> LevelsCompleted;

    StateList& States() override { return _states; }
    const StateList& States() const override { return _states; }
    void SetStates(StateList states) override { _states = std::move(states); }

    [[nodiscard]] bool IsLevelCompleted(const std::string& id) const;
    // False when it was there already.
    bool AddLevelCompleted(const std::string& id);

    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit("CurrentCharacterId", CurrentCharacterId);
        visit("LastLoadedLevel", LastLoadedLevel);
        visit.Set("LevelsCompleted", LevelsCompleted);
        visit("States", _states);
    }

private:
    StateList _states;
};

} // namespace Orv::Core

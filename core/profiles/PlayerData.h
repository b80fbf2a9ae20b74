#pragma once

#include "core/profiles/AProfileData.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orv::Core {

// The battle profile: the level being played, kept so that the level can be resumed. Quests and resources
// keep the order in which they were first reached.
class PlayerData : public AProfileData {
public:
    bool IntroWatched = false;
    std::int32_t WavesPassed = 0;
    bool AllWavesCompleted = false;
    std::int32_t BubbleCurrentLevel = 1;
    // A set: each id once.
    std::vector<std::string> Quests;
    // A map: each resource id once.
    std::vector<std::pair<std::string, std::int32_t>> Resources;

    StateList& States() override { return _states; }
    const StateList& States() const override { return _states; }
    void SetStates(StateList states) override { _states = std::move(states); }

    [[nodiscard]] bool HasQuest(const std::string& id) const;
    // False when it was there already.
    bool AddQuest(const std::string& id);

    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit("IntroWatched", IntroWatched);
        visit("WavesPassed", WavesPassed);
        visit("AllWavesCompleted", AllWavesCompleted);
        visit("BubbleCurrentLevel", BubbleCurrentLevel);
        visit.Set("Quests", Quests);
        visit("Resources", Resources);
        visit("States", _states);
    }

private:
    StateList _states;
};

} // namespace Orv::Core

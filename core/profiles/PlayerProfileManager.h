#pragma once

#include "core/profiles/AProfileManager.h"
#include "core/profiles/PlayerData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Orv::Core {

// The battle profile ("PlayerData"): the level being played, kept until it is won. Without a loaded
// record (after Clean) resources read 0 and changes to them are dropped.
class PlayerProfileManager : public AProfileManager<PlayerData> {
public:
    static constexpr std::string_view Key = "PlayerData";

    PlayerProfileManager(ConfigManager& configManager, Engine::Prefs::Preferences& preferences)
        : AProfileManager(configManager, preferences, std::string(Key))
    {
    }

    // Every configured resource at 0, then the current level's start content (copies of it: play never
    // changes the configuration). The level configuration must be set first.
    void InitDefaultContent() override;
    // Grants one content; does not save.
    void ApplyContent(const std::shared_ptr<Content>& content) override;

    void SetIntroWatched();
    // Adds diff to the amount (an unknown id starts from 0 and is added); the sum is clamped to the
    // amount's range. Does not save.
    void AddResource(const std::string& id, std::int32_t diff);
    [[nodiscard]] std::int32_t GetResourceValue(std::string_view id) const;
    // Only an id already held is written. Does not save.
    void SetResourceValue(std::string_view id, std::int32_t value);
    [[nodiscard]] std::shared_ptr<BuildingState> GetBuildingFromSpot(std::int32_t spotId,
                                                                   std::string_view stateId) const;
    // The character's level for the experience held now; 0 when the character or its table is unknown.
    [[nodiscard]] std::int32_t GetCharacterLevel(std::string_view charId) const;
};

} // namespace Orv::Core

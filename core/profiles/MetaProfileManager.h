#pragma once

#include "core/config/LevelHolderConfig.h"
#include "core/profiles/AProfileManager.h"
#include "core/profiles/MetaData.h"

#include <memory>
#include <string>
#include <string_view>

namespace Orv::Core {

// The meta profile ("MetaData"): the current character, the level of the last completed wave, the levels
// won and the character states.
class MetaProfileManager : public AProfileManager<MetaData> {
public:
    static constexpr std::string_view Key = "MetaData";

    MetaProfileManager(ConfigManager& configManager, Engine::Prefs::Preferences& preferences)
        : AProfileManager(configManager, preferences, std::string(Key))
    {
    }

    // The configured meta start content, then the start character.
    void InitDefaultContent() override;
    // Only character content counts; a character's saved level is never lowered. Does not save.
    void ApplyContent(const std::shared_ptr<Content>& content) override;

    // The level to play now: the hard-selected one when given, else the first, the next after a won last
    // level, or the last loaded one. Null when the configuration does not know it.
    [[nodiscard]] const LevelGroupData* GetActualLevel(std::string_view hardSelectedLevelId) const;
    // Adds the last loaded level to the levels won and saves.
    void SetLevelCompleted();
};

} // namespace Orv::Core

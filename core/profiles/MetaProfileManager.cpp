/*
 * Fills and advances the meta record behind Data(). A new record takes its configured contents
 * through ApplyContent and then its start character. Winning a level puts LastLoadedLevel among
 * the won levels, and GetActualLevel reads both back to decide whether to stay on that level or
 * move to the next.
 */
#include "core/profiles/MetaProfileManager.h"

#include "core/config/GlobalConfigStorage.h"

#include <stdexcept>

namespace Orv::Core {

void MetaProfileManager::InitDefaultContent()
{
    // Without the configuration there is no start content: a record made now would be stored empty and
    // kept by every later run.
    const auto* configs = Configs();
    if (configs == nullptr || !configs->MetaProfileConfig) {
        throw std::logic_error("[Profiles]: the start content of \"" + PrefsKey() +
                               "\" needs the configuration, which is not loaded");
    }
    for (const auto& content : configs->MetaProfileConfig->MetaStartContent) {
        ApplyContent(content);
    }
    Data()->CurrentCharacterId = configs->MetaProfileConfig->StartCharacterId;
}

void MetaProfileManager::ApplyContent(const std::shared_ptr<Content>& content)
{
    const auto* character = dynamic_cast<const CharacterContent*>(content.get());
    if (character == nullptr || !Data()) {
        return;
    }
    auto state = std::make_shared<CharacterState>();
    state->Id = character->Id;
    state->Level = character->Level;
    const std::int32_t level = character->Level;
    // The test matches a saved level at or above the granted one: for a grant of 3, saved levels 3
    // and 5 match and 2 does not.
    TryOverrideState<CharacterState>(
        state->Id, state, [level](const State& s) { return static_cast<const StateWithLevel&>(s).Level >= level; },
        nullptr);
}

const LevelGroupData* MetaProfileManager::GetActualLevel(std::string_view hardSelectedLevelId) const
{
    const auto* configs = Configs();
    if (configs == nullptr || !configs->LevelHolderConfig) {
        return nullptr;
    }
    const auto& levels = *configs->LevelHolderConfig;
    // A hard-selected id is resolved before the record is touched; the choices below read Data()
    // and need a loaded record.
    if (!hardSelectedLevelId.empty()) {
        return levels.GetData(hardSelectedLevelId);
    }
    const auto& last = Data()->LastLoadedLevel;
    if (!last) {
        return levels.FirstLevel();
    }
    if (Data()->IsLevelCompleted(*last)) {
        return levels.GetNextLevel(*last);
    }
    return levels.GetData(*last);
}

void MetaProfileManager::SetLevelCompleted()
{
    if (Data() && Data()->LastLoadedLevel) {
        Data()->AddLevelCompleted(*Data()->LastLoadedLevel);
    }
    // The save is requested even when no level was added.
    Save();
}

} // namespace Orv::Core

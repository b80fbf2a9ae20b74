/*
 * Decides whether configured conditions hold and builds their display texts. Both jobs branch on
 * the condition's Kind and cast to the matching class. Tests read the profile managers afresh and
 * store nothing, so a result is valid only until the profiles change. The texts depend on the
 * current localization alone and need no profile.
 */
#include "core/profiles/ConditionChecker.h"

#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "engine/ui/Localization.h"

namespace Orv::Core {

using namespace Conditions;

namespace {

// Without a current localization the term itself is returned, so a text can still be built.
std::string Translate(std::string_view term)
{
    const auto* localization = Engine::Ui::Localization::Current();
    return localization != nullptr ? localization->Translate(term) : std::string(term);
}

} // namespace

bool ConditionChecker::FitsConditions(std::span<const std::shared_ptr<Condition>> conditions) const
{
    for (const auto& condition : conditions) {
        if (!FitsCondition(condition.get())) {
            return false;
        }
    }
    return true;
}

bool ConditionChecker::FitsCondition(const Condition* condition) const
{
    if (condition == nullptr) {
        return false;
    }
    // Checked once before the switch because several cases read the record directly. The meta
    // record is needed by PlayerMinLevel alone and is checked there.
    const PlayerData* player = _playerProfileManager.Data();
    if (player == nullptr) {
        return false;
    }
    // The casts below are unchecked: a condition class must report the Kind that belongs to it, or
    // its fields are read as those of another type.
    switch (condition->Kind()) {
    case ConditionKind::HaveItem:
        // Asking for the base type State accepts a state of whatever kind, as long as the id
        // matches.
        return _playerProfileManager.HaveState<State>(static_cast<const HaveItemCondition*>(condition)->ItemId);
    case ConditionKind::BuildingLevel: {
        const auto* building = static_cast<const Conditions::BuildingLevel*>(condition);
        std::shared_ptr<BuildingState> state;
        // The type of the result pointer selects BuildingState. A building without such a state
        // fails here, before its level is read, so even a MinLevel of 0 needs the state to exist.
        return _playerProfileManager.TryGetState(building->Id, state) && state->Level >= building->MinLevel;
    }
    case ConditionKind::BuildingLevelEquals: {
        const auto* building = static_cast<const BuildingLevelEquals*>(condition);
        std::shared_ptr<BuildingState> state;
        return _playerProfileManager.TryGetState(building->Id, state) && state->Level == building->MinLevel;
    }
    case ConditionKind::Wave:
        return player->WavesPassed >= static_cast<const WaveCondition*>(condition)->WavePassed;
    case ConditionKind::CanPay:
        return CanPay(static_cast<const CanPayCondition*>(condition)->Price.get());
    case ConditionKind::BubbleLevel:
        return player->BubbleCurrentLevel >= static_cast<const BubbleLevelCondition*>(condition)->Level;
    case ConditionKind::BubbleLevelRange: {
        const auto* range = static_cast<const BubbleLevelRangeCondition*>(condition);
        // Both ends count: a range of 3 to 5 holds at levels 3, 4 and 5, and fails at 2 and 6.
        return range->LevelFromInclusive <= player->BubbleCurrentLevel &&
               player->BubbleCurrentLevel <= range->LevelToInclusive;
    }
    case ConditionKind::PlayerMinLevel: {
        const MetaData* meta = _metaProfileManager.Data();
        if (meta == nullptr) {
            return false;
        }
        const std::int32_t level = _playerProfileManager.GetCharacterLevel(meta->CurrentCharacterId.value_or(""));
        return level >= static_cast<const PlayerMinLevelCondition*>(condition)->Level;
    }
    case ConditionKind::AllWavesCompleted:
        return player->AllWavesCompleted;
    }
    // Reached only by a Kind value that has no case above; such a condition does not hold.
    return false;
}

// Compares with the amounts in the battle profile, unlike MetaExtensions::CanPay, which reads the
// world's counter entities and honours ALL_IS_FREE. A null price costs nothing, and holding
// exactly the amount is enough: a price of 50 passes with 50 held and fails with 49.
bool ConditionChecker::CanPay(const Price* price) const
{
    if (price == nullptr) {
        return true;
    }
    for (const auto& amount : price->ResourceAmounts) {
        if (amount.Amount > _playerProfileManager.GetResourceValue(amount.ResourceId)) {
            return false;
        }
    }
    return true;
}

std::string ConditionChecker::GetLocalization(const Condition& condition)
{
    // The translated LocKey is the pattern; the cases below supply its arguments in a fixed order,
    // for buildings the name first and then the level.
    const std::string format = Translate(condition.LocKey());
    switch (condition.Kind()) {
    case ConditionKind::HaveItem:
        return Engine::Ui::Localization::Format(format,
                                                {Translate(static_cast<const HaveItemCondition&>(condition).ItemId)});
    case ConditionKind::BuildingLevel: {
        const auto& building = static_cast<const Conditions::BuildingLevel&>(condition);
        return Engine::Ui::Localization::Format(format, {Translate(building.Id), std::to_string(building.MinLevel)});
    }
    case ConditionKind::BuildingLevelEquals: {
        const auto& building = static_cast<const BuildingLevelEquals&>(condition);
        return Engine::Ui::Localization::Format(format, {Translate(building.Id), std::to_string(building.MinLevel)});
    }
    case ConditionKind::Wave:
        return Engine::Ui::Localization::Format(
            format, {Translate(std::to_string(static_cast<const WaveCondition&>(condition).WavePassed))});
    // The remaining kinds have no arguments to fill in, so their pattern is formatted with an
    // empty list.
    default:
        return Engine::Ui::Localization::Format(format, std::span<const std::string>{});
    }
}

} // namespace Orv::Core

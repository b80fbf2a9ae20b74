/*
 * Turns granted content into the battle record's resources and states, and answers lookups on
 * them. ApplyContent sorts a content by its dynamic type: resources go to AddResource, perks count
 * up, and buildings, outposts and abilities become states passed to TryOverrideState.
 * InitDefaultContent feeds the start content through that same path, so a new record and a later
 * grant follow the same rules. The changes stay in memory until a save; of the methods here,
 * SetIntroWatched alone saves by itself.
 */
#include "core/profiles/PlayerProfileManager.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/AbilityState.h"
#include "core/profiles/PerkState.h"
#include "engine/core/Assert.h"

#include <algorithm>
#include <limits>

namespace Orv::Core {

namespace {

// Adds in 64 bits and clamps back to 32, since signed 32-bit overflow is undefined: 2147483647
// plus 1 stays 2147483647 instead of wrapping to a negative amount.
std::int32_t ClampedSum(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Configured content is granted as a copy of its lists, so the state never shares them with configuration.
std::shared_ptr<Content> ConfiguredCopy(const std::shared_ptr<Content>& content)
{
    if (auto outpost = std::dynamic_pointer_cast<OutpostContent>(content)) {
        // Copying the content copies just the pointer to KilledEnemyPoints, so the list needs its
        // own copy below; otherwise defenders marked during play would be marked in the
        // configuration too.
        auto copy = std::make_shared<OutpostContent>(*outpost);
        if (outpost->KilledEnemyPoints) {
            copy->KilledEnemyPoints = std::make_shared<std::vector<bool>>(*outpost->KilledEnemyPoints);
        }
        return copy;
    }
    // Other kinds are passed on as they are, because ApplyContent reads plain values from them and
    // keeps no pointer to the content.
    return content;
}

} // namespace

void PlayerProfileManager::InitDefaultContent()
{
    const auto* configs = Configs();
    ORV_ASSERT(configs != nullptr && configs->LevelConfig != nullptr,
               "PlayerProfileManager::InitDefaultContent: the level configuration must be set first");
    if (configs == nullptr) {
        return;
    }
    if (configs->ResourcesConfig) {
        // The zero entries come before the start content, so the resources take the
        // configuration's order, and start amounts are added to them: 0 and then a grant of 50
        // gives 50.
        for (const auto& resource : configs->ResourcesConfig->ResourceDatas) {
            AddResource(resource.ResourceId, 0);
        }
    }
    if (configs->LevelConfig && configs->LevelConfig->PlayerProfileConfig) {
        for (const auto& content : configs->LevelConfig->PlayerProfileConfig->PlayerStartContent) {
            ApplyContent(ConfiguredCopy(content));
        }
    }
}

void PlayerProfileManager::ApplyContent(const std::shared_ptr<Content>& content)
{
    if (!content || !Data()) {
        return;
    }
    if (const auto* resource = dynamic_cast<const ResourceContent*>(content.get())) {
        AddResource(resource->Id, resource->Amount);
        return;
    }
    if (dynamic_cast<const PerkContent*>(content.get()) != nullptr) {
        // A perk not held yet starts at level 1. A held one is replaced by a new state one level
        // higher, so picking a perk held at 2 removes that state and adds one at 3; the perk
        // content carries no level that is used here.
        std::int32_t level = 1;
        for (const auto& perk : GetStates<PerkState>()) {
            if (perk->Id == content->Id) {
                level = ClampedSum(perk->Level, 1);
                RemoveState(perk.get());
                break;
            }
        }
        auto state = std::make_shared<PerkState>();
        state->Id = content->Id;
        state->Level = level;
        AddState(std::move(state));
        return;
    }
    if (const auto* building = dynamic_cast<const BuildingContent*>(content.get())) {
        // Without a type there is no name to store the building under, so the content is ignored.
        if (!building->Type) {
            return;
        }
        auto state = std::make_shared<BuildingState>();
        state->Id = building->Type->TypeName;
        state->Level = building->Level;
        state->BuildingType = building->Type->TypeName;
        state->SpotId = building->SpotId;
        const std::int32_t spot = building->SpotId;
        const std::int32_t level = building->Level;
        // The Id is the type name, so two buildings of one type on spots 1 and 2 share it. The
        // second test compares SpotId to tell them apart, while the first matches a saved level at
        // or above the granted one.
        TryOverrideState<BuildingState>(
            state->Id, state,
            [level](const State& s) { return static_cast<const StateWithLevel&>(s).Level >= level; },
            [spot](const State& s) { return static_cast<const BuildingState&>(s).SpotId == spot; });
        return;
    }
    if (const auto* outpost = dynamic_cast<const OutpostContent*>(content.get())) {
        auto state = std::make_shared<OutpostState>();
        state->Id = outpost->Id;
        state->Level = outpost->Level;
        // The outpost keeps marking its defenders in the content's list; the state shows the same list.
        state->KilledEnemyPoints = outpost->KilledEnemyPoints;
        // No level or spot test is passed for an outpost, unlike for a building.
        TryOverrideState<OutpostState>(state->Id, state, nullptr, nullptr);
        return;
    }
    if (const auto* ability = dynamic_cast<const AbilityContent*>(content.get())) {
        auto state = std::make_shared<AbilityState>();
        state->Id = ability->Id;
        state->Level = ability->Level;
        const std::int32_t level = ability->Level;
        TryOverrideState<AbilityState>(
            state->Id, state,
            [level](const State& s) { return static_cast<const StateWithLevel&>(s).Level >= level; }, nullptr);
    }
}

void PlayerProfileManager::SetIntroWatched()
{
    if (Data()) {
        Data()->IntroWatched = true;
    }
    Save();
}

void PlayerProfileManager::AddResource(const std::string& id, std::int32_t diff)
{
    if (!Data()) {
        return;
    }
    for (auto& [key, amount] : Data()->Resources) {
        if (key == id) {
            amount = ClampedSum(amount, diff);
            return;
        }
    }
    // A new id is stored with diff itself, even when that is 0; this is how InitDefaultContent
    // creates its empty entries.
    Data()->Resources.emplace_back(id, diff);
}

std::int32_t PlayerProfileManager::GetResourceValue(std::string_view id) const
{
    if (!Data()) {
        return 0;
    }
    for (const auto& [key, amount] : Data()->Resources) {
        if (key == id) {
            return amount;
        }
    }
    return 0;
}

void PlayerProfileManager::SetResourceValue(std::string_view id, std::int32_t value)
{
    if (!Data()) {
        return;
    }
    // The value is written as given, without the clamping or adding that AddResource does, and an
    // unknown id leaves the list unchanged.
    for (auto& [key, amount] : Data()->Resources) {
        if (key == id) {
            amount = value;
            return;
        }
    }
}

std::shared_ptr<BuildingState> PlayerProfileManager::GetBuildingFromSpot(std::int32_t spotId,
                                                                          std::string_view stateId) const
{
    // Both keys are needed: stateId narrows the building states, and the spot picks one among
    // those that share it.
    for (const auto& building : GetStates<BuildingState>(stateId)) {
        if (building->SpotId == spotId) {
            return building;
        }
    }
    return nullptr;
}

std::int32_t PlayerProfileManager::GetCharacterLevel(std::string_view charId) const
{
    const auto* configs = Configs();
    if (configs == nullptr || !configs->CharacterHolderConfig) {
        return 0;
    }
    const auto& holder = *configs->CharacterHolderConfig;
    const auto character = holder.GetData(charId);
    if (!character) {
        return 0;
    }
    // Experience is an ordinary resource whose id the character table names, so the level is
    // worked out from the current amount and is not read from a saved state. Without a matching
    // level entry the result is 0.
    const auto* level = character->GetLevelDataByExp(GetResourceValue(holder.ResourceForLevels()));
    return level != nullptr ? level->Level() : 0;
}

} // namespace Orv::Core

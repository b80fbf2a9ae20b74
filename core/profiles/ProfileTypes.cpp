/*
 * Translates between the program's short kind names and the full names kept in stored profiles.
 * Two fixed tables hold the pairs, one for states and one for buildings, and lookups in both
 * directions scan them linearly, so a kind is readable and writable once it has its row. An
 * unknown name yields an empty string, null or no value, never an exception, and the caller has to
 * check for that.
 */
#include "core/profiles/ProfileTypes.h"

#include "core/profiles/AbilityState.h"
#include "core/profiles/PerkState.h"

#include <array>

namespace Orv::Core {

namespace {

std::string Qualified(std::string_view fullName)
{
    return std::string(fullName) + ", " + std::string(ProfileTypes::ModuleName);
}

// The table is built on the first call and lives until the program ends, so the span that
// StoredKinds returns over it stays valid.
const std::array<StoredKind<State>, 7>& StateKinds()
{
    // The full names are part of the saved format: changing one makes CreateState return null for
    // profiles written before. A new kind needs a row here and a larger array size.
    static const std::array<StoredKind<State>, 7> kinds{
        MakeStoredKind<State, State>("State", Qualified("Configs.Meta.States.State"), true),
        MakeStoredKind<State, StateWithLevel>("StateWithLevel", Qualified("Configs.Meta.States.StateWithLevel")),
        MakeStoredKind<State, BuildingState>("BuildingState", Qualified("Configs.Meta.States.BuildingState")),
        MakeStoredKind<State, CharacterState>("CharacterState", Qualified("Configs.Meta.States.CharacterState")),
        MakeStoredKind<State, OutpostState>("OutpostState", Qualified("Configs.Meta.States.OutpostState")),
        MakeStoredKind<State, PerkState>("PerkState", Qualified("Perks.Core.PerkState")),
        MakeStoredKind<State, AbilityState>("AbilityState", Qualified("Assets.Scripts.Configs.Meta.States.AbilityState")),
    };
    return kinds;
}

struct BuildingKind {
    std::string_view MarkerName;
    std::string_view FullName;
};

// The names stand here without the module name, which Qualified appends during a lookup.
constexpr std::array<BuildingKind, 5> BuildingKinds{{
    {"NexusComponent", "Buildings.Nexus.NexusComponent"},
    {"TowerComponent", "Buildings.Towers.TowerComponent"},
    {"CrystalicTowerComponent", "Buildings.CrystalicTower.CrystalicTowerComponent"},
    {"SubzeroTowerComponent", "Buildings.SubzeroTower.SubzeroTowerComponent"},
    {"TeslaTowerComponent", "Buildings.TeslaTower.TeslaTowerComponent"},
}};

} // namespace

// The pointer parameter is unnamed and never read; its type alone selects this overload for State.
std::span<const StoredKind<State>> StoredKinds(const State*)
{
    return StateKinds();
}

std::string ProfileTypes::StateTypeName(const State& state)
{
    for (const auto& kind : StateKinds()) {
        // The match goes by the text KindName() returns, not by the C++ type, so a class's
        // override must equal the short name in its row: PerkState returns "PerkState" and finds
        // the row of that name.
        if (kind.KindName == state.KindName()) {
            return kind.TypeName;
        }
    }
    return {};
}

std::shared_ptr<State> ProfileTypes::CreateState(std::string_view typeName)
{
    for (const auto& kind : StateKinds()) {
        if (kind.TypeName == typeName) {
            return kind.Create();
        }
    }
    return nullptr;
}

std::string ProfileTypes::BuildingTypeName(std::string_view markerName)
{
    for (const auto& kind : BuildingKinds) {
        if (kind.MarkerName == markerName) {
            return Qualified(kind.FullName);
        }
    }
    return {};
}

std::optional<std::string> ProfileTypes::BuildingMarkerName(std::string_view typeName)
{
    for (const auto& kind : BuildingKinds) {
        // The whole qualified text must match: "Buildings.Nexus.NexusComponent, Orv.Game" gives
        // "NexusComponent", while the same name without the module part gives nothing.
        if (Qualified(kind.FullName) == typeName) {
            return std::string(kind.MarkerName);
        }
    }
    return std::nullopt;
}

std::string BuildingTypeNames::ToStored(std::string_view markerName)
{
    return ProfileTypes::BuildingTypeName(markerName);
}

std::optional<std::string> BuildingTypeNames::FromStored(std::string_view storedName)
{
    return ProfileTypes::BuildingMarkerName(storedName);
}

} // namespace Orv::Core

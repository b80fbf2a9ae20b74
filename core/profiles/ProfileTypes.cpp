#include "core/profiles/ProfileTypes.h"

#include "core/profiles/AbilityState.h"
#include "core/profiles/PerkState.h"

#include <array>
#include <functional>

namespace Orv::Core {

namespace {

struct StateKind {
    std::string_view KindName;
    std::string_view FullName;
    std::shared_ptr<State> (*Create)();
};

template <typename T>
std::shared_ptr<State> Make()
{
    return std::make_shared<T>();
}

constexpr std::array<StateKind, 7> StateKinds{{
    {"State", "Configs.Meta.States.State", &Make<State>},
    {"StateWithLevel", "Configs.Meta.States.StateWithLevel", &Make<StateWithLevel>},
    {"BuildingState", "Configs.Meta.States.BuildingState", &Make<BuildingState>},
    {"CharacterState", "Configs.Meta.States.CharacterState", &Make<CharacterState>},
    {"OutpostState", "Configs.Meta.States.OutpostState", &Make<OutpostState>},
    {"PerkState", "Perks.Core.PerkState", &Make<PerkState>},
    {"AbilityState", "Assets.Scripts.Configs.Meta.States.AbilityState", &Make<AbilityState>},
}};

struct BuildingKind {
    std::string_view MarkerName;
    std::string_view FullName;
};

constexpr std::array<BuildingKind, 5> BuildingKinds{{
    {"NexusComponent", "Buildings.Nexus.NexusComponent"},
    {"TowerComponent", "Buildings.Towers.TowerComponent"},
    {"CrystalicTowerComponent", "Buildings.CrystalicTower.CrystalicTowerComponent"},
    {"SubzeroTowerComponent", "Buildings.SubzeroTower.SubzeroTowerComponent"},
    {"TeslaTowerComponent", "Buildings.TeslaTower.TeslaTowerComponent"},
}};

std::string Qualified(std::string_view fullName)
{
    return std::string(fullName) + ", " + std::string(ProfileTypes::ModuleName);
}

} // namespace

std::string ProfileTypes::StateTypeName(const State& state)
{
    for (const auto& kind : StateKinds) {
        if (kind.KindName == state.KindName()) {
            return Qualified(kind.FullName);
        }
    }
    return {};
}

std::shared_ptr<State> ProfileTypes::CreateState(std::string_view typeName)
{
    for (const auto& kind : StateKinds) {
        if (Qualified(kind.FullName) == typeName) {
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
        if (Qualified(kind.FullName) == typeName) {
            return std::string(kind.MarkerName);
        }
    }
    return std::nullopt;
}

} // namespace Orv::Core

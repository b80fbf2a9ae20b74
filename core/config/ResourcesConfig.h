/*
 * Holds the game's resource list and currency keys as plain records with field lists, together
 * with the two enums those records use and the parsers that fill the enums from names.
 */
#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/RecordFields.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

enum class Grade { Ordinary = 0, Rare = 1, Epic = 2, Legendary = 3, None = 100 };
enum class ResourceType { SimpleResource = 0, ItemCard = 1, Tower = 2 };

bool ParseEnum(std::string_view name, Grade& out);
bool ParseEnum(std::string_view name, ResourceType& out);

struct ResourceData {
    std::string ResourceId;
    // Written in full because the member takes the enum's own name, which would otherwise change
    // its meaning within the struct.
    Orv::Core::Grade Grade = Orv::Core::Grade::Ordinary;
    Orv::Core::ResourceType ResourceType = Orv::Core::ResourceType::SimpleResource;
    std::string LocalizationKey;
    std::string Icon;
    std::string DropView;
    std::string Mesh;
    std::string ResourceCollectAudioKey = "resource_collect";

    ORV_FIELDS(ResourceId, Grade, ResourceType, LocalizationKey, Icon, DropView, Mesh, ResourceCollectAudioKey)
};

// Every resource of the game and the currency keys.
struct ResourcesConfig {
    std::string SoftCurrencyKey;
    std::string HardCurrencyKey;
    std::string TowerCurrencyKeyMask = "TowerResource";
    std::vector<ResourceData> ResourceDatas;

    [[nodiscard]] const ResourceData* GetData(std::string_view id) const;
    // Analytics count a resource as tower currency when its id contains the mask.
    [[nodiscard]] bool IsTowerCurrency(std::string_view resourceId) const
    {
        // The search respects case: with the default mask "TowerResource_1" counts and
        // "towerresource" does not. An empty mask is found in every id, so it would make every
        // resource a tower currency.
        return resourceId.find(TowerCurrencyKeyMask) != std::string_view::npos;
    }

    ORV_FIELDS(SoftCurrencyKey, HardCurrencyKey, TowerCurrencyKeyMask, ResourceDatas)
};

} // namespace Orv::Core

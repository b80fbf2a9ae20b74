/*
 * Turns the names of grades and resource types into their enum values and finds a resource's data
 * by its id. Names must match exactly, case included. An unknown name returns false and leaves the
 * output untouched, so a value the caller set beforehand survives.
 */
#include "core/config/ResourcesConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

bool ParseEnum(std::string_view name, Grade& out)
{
    if (name == "Ordinary") {
        out = Grade::Ordinary;
    } else if (name == "Rare") {
        out = Grade::Rare;
    } else if (name == "Epic") {
        out = Grade::Epic;
    } else if (name == "Legendary") {
        out = Grade::Legendary;
    } else if (name == "None") {
        out = Grade::None;
    } else {
        return false;
    }
    return true;
}

bool ParseEnum(std::string_view name, ResourceType& out)
{
    if (name == "SimpleResource") {
        out = ResourceType::SimpleResource;
    } else if (name == "ItemCard") {
        out = ResourceType::ItemCard;
    } else if (name == "Tower") {
        out = ResourceType::Tower;
    } else {
        return false;
    }
    return true;
}

const ResourceData* ResourcesConfig::GetData(std::string_view id) const
{
    return FindFirst(ResourceDatas, [id](const ResourceData& d) { return d.ResourceId == id; });
}

} // namespace Orv::Core

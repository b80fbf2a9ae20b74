/*
 * Collects ability icons straight from the kept JSON, giving an empty list if "_abilities" is
 * absent or not an array.
 */
#include "core/config/NeighbourConfigs.h"

namespace Orv::Core {

std::vector<std::string> AbilitiesHolderConfig::GetSprites() const
{
    std::vector<std::string> sprites;
    auto abilities = Json.find("_abilities");
    if (abilities == Json.end() || !abilities->is_array()) {
        return sprites;
    }
    for (const auto& ability : *abilities) {
        auto icon = ability.is_object() ? ability.find("Icon") : ability.end();
        // An ability without a text icon adds an empty string, so positions in the result still
        // match the ability list.
        sprites.push_back(ability.is_object() && icon != ability.end() && icon->is_string() ? icon->get<std::string>()
                                                                                            : std::string());
    }
    return sprites;
}

} // namespace Orv::Core

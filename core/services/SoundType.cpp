/*
 * Turns a sound into text from two static tables, so the returned view does not depend on a
 * temporary string.
 */
#include "core/services/SoundType.h"

#include <array>
#include <string>

namespace Orv::Core {

std::string_view Name(SoundType type)
{
    // The order must follow the enumerators, since the value is the index: 3 gives "Click".
    static constexpr std::array<std::string_view, 10> names{
        "None", "Close", "Buy", "Click", "Popup", "Start", "Win", "Lose", "BuildingUpgrade", "BuildingDestroy"};
    // Covers the full range of the uint8_t underneath, so no value can index past the end.
    static const std::array<std::string, 256> numbers = [] {
        std::array<std::string, 256> texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i] = std::to_string(i);
        }
        return texts;
    }();
    const auto index = static_cast<std::size_t>(type);
    return index < names.size() ? names[index] : std::string_view(numbers[index]);
}

} // namespace Orv::Core

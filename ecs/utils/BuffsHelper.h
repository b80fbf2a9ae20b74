#pragma once

#include <string>
#include <string_view>

namespace Orv::Ecs {

// Reads the parts of a buff id: name, impact and duration joined by "_" ("DamageBuff_x1.2_3.0sec",
// "PoisonDebuff_20perc_2sec").
class BuffsHelper {
public:
    // The text after the last "_", with every "sec" removed.
    static std::string ParseBuffDuration(std::string_view buffId);
    // "_x<factor>_" gives the factor in percent, read exactly ("x1.2" is 120); "<n>perc_" gives n; -1
    // when the id carries neither. A malformed impact raises std::invalid_argument naming the id.
    static float ParseBuffImpactPercent(std::string_view buffId);
};

} // namespace Orv::Ecs

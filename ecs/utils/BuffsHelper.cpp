/*
 * Takes a buff id apart by searching for its markers rather than by counting fields. The duration
 * comes back as text and the impact as a percentage. An impact that is present but unreadable
 * throws, while an id without one is a normal case with its own return value.
 */
#include "ecs/utils/BuffsHelper.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace Orv::Ecs {

namespace {

[[noreturn]] void ThrowMalformed(std::string_view buffId, std::string_view why)
{
    throw std::invalid_argument("[Buffs] Malformed buff id '" + std::string(buffId) + "': " + std::string(why));
}

// A plain decimal ("1.2", "0", "-0.5") times 100, from its digits: no binary rounding before the scaling.
float DecimalPercent(std::string_view text, std::string_view buffId)
{
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t mantissa = 0;
    std::int64_t scale = 1;
    bool digits = false;
    bool point = false;
    // Digits gather in one integer while the divisor grows after the point: "1.2" gives mantissa
    // 12 and scale 10, so the result is 12 * 100 / 10 = 120.
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            ThrowMalformed(buffId, "the impact is not a number");
        }
        // Tested before the multiplication, since signed overflow is undefined; the 9 leaves room
        // for the largest next digit.
        if (mantissa > (INT64_MAX - 9) / 10 || (point && scale > INT64_MAX / 10)) {
            ThrowMalformed(buffId, "the impact has too many digits");
        }
        mantissa = mantissa * 10 + (c - '0');
        if (point) {
            scale *= 10;
        }
        digits = true;
    }
    // Catches an empty text, a lone sign and a lone point, which pass the loop without a digit.
    if (!digits) {
        ThrowMalformed(buffId, "the impact is empty");
    }
    const double percent = static_cast<double>(mantissa) * 100.0 / static_cast<double>(scale);
    return static_cast<float>(negative ? -percent : percent);
}

} // namespace

std::string BuffsHelper::ParseBuffDuration(std::string_view buffId)
{
    // "DamageBuff_x1.2_3.0sec" gives "3.0"; an id without "_" is taken whole.
    const std::size_t last = buffId.rfind('_');
    std::string duration(last == std::string_view::npos ? buffId : buffId.substr(last + 1));
    for (std::size_t at = duration.find("sec"); at != std::string::npos; at = duration.find("sec", at)) {
        duration.erase(at, 3);
    }
    return duration;
}

float BuffsHelper::ParseBuffImpactPercent(std::string_view buffId)
{
    // Tried before "perc_", so it wins if an id has both. The first "_x" counts, so the name part
    // must not contain one.
    if (const std::size_t x = buffId.find("_x"); x != std::string_view::npos) {
        const std::size_t begin = x + 2;
        const std::size_t end = buffId.find('_', begin);
        if (end == std::string_view::npos) {
            ThrowMalformed(buffId, "no \"_\" after the \"_x\" impact");
        }
        return DecimalPercent(buffId.substr(begin, end - begin), buffId);
    }
    if (const std::size_t perc = buffId.find("perc_"); perc != std::string_view::npos) {
        // Looks back from the marker to the "_" before it: in "PoisonDebuff_20perc_2sec" the text
        // between them is "20".
        const std::size_t underscore = buffId.substr(0, perc).rfind('_');
        const std::size_t begin = underscore == std::string_view::npos ? 0 : underscore + 1;
        const std::string_view text = buffId.substr(begin, perc - begin);
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must fill the whole text, so "2.5" and "20a" are refused, as is a value
        // outside the range of int.
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
            ThrowMalformed(buffId, "the \"perc\" impact is not an integer");
        }
        return static_cast<float>(value);
    }
    return -1.0f;
}

} // namespace Orv::Ecs

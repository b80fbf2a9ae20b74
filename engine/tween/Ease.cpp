/*
 * Maps linear progress to eased progress with one closed formula per ease, and converts eases to
 * and from their names. Evaluate settles both ends before choosing a formula, so the formulas only
 * have to hold strictly between 0 and 1. The functions keep no state. The name table is tied to
 * the enum by position, and both conversions rely on that.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace Engine::Tween {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// In the order of the Ease enumerators, since the index is the enum value: a new ease has to go
// into both at the same place, and the array size has to follow.
constexpr std::array<std::string_view, 31> Names = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

// Four parabolas of the same steepness, each touching 1 where the next begins. As n is d squared,
// the first reaches 1 at t = 1/d; the later ones dip to 0.75, 0.9375 and 0.984375. At t 0.5 the
// second gives 0.015625 + 0.75 = 0.765625.
float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Power(float t, int power) { return std::pow(t, static_cast<float>(power)); }

// The factor makes both halves meet at 0.5. For power 2, t 0.25 gives 2 * 0.0625 = 0.125 and t
// 0.75 gives 1 - 0.25 / 2 = 0.875.
float InOutPower(float t, int power)
{
    return t < 0.5f ? std::pow(2.0f, static_cast<float>(power - 1)) * Power(t, power)
                    : 1.0f - Power(-2.0f * t + 2.0f, power) / 2.0f;
}

} // namespace

float Evaluate(Ease ease, float t)
{
    // Clamps progress outside the range and makes the ends exact: the InExpo formula alone would
    // give about 0.001 at 0.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    // c1 sets how far the back eases overshoot: InBack dips to about -0.1 near t 0.42. c3 is one
    // more than c1, so that the two terms of InBack leave exactly 1 at the end.
    constexpr float c1 = 1.70158f;
    constexpr float c2 = c1 * 1.525f;
    constexpr float c3 = c1 + 1.0f;
    // The sine's pace in the elastic eases: with 10t, c4 makes one swing last 0.3 of the progress;
    // with 20t, c5 makes it 0.225.
    constexpr float c4 = 2.0f * Pi / 3.0f;
    constexpr float c5 = 2.0f * Pi / 4.5f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * Pi / 2.0f);
    case Ease::OutSine: return std::sin(t * Pi / 2.0f);
    case Ease::InOutSine: return -(std::cos(Pi * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return Power(t, 2);
    case Ease::OutQuad: return 1.0f - Power(1.0f - t, 2);
    case Ease::InOutQuad: return InOutPower(t, 2);
    case Ease::InCubic: return Power(t, 3);
    case Ease::OutCubic: return 1.0f - Power(1.0f - t, 3);
    case Ease::InOutCubic: return InOutPower(t, 3);
    case Ease::InQuart: return Power(t, 4);
    case Ease::OutQuart: return 1.0f - Power(1.0f - t, 4);
    case Ease::InOutQuart: return InOutPower(t, 4);
    case Ease::InQuint: return Power(t, 5);
    case Ease::OutQuint: return 1.0f - Power(1.0f - t, 5);
    case Ease::InOutQuint: return InOutPower(t, 5);
    case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - Power(-2.0f * t + 2.0f, 2)) + 1.0f) / 2.0f;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1.0f + c3 * Power(t - 1.0f, 3) + c1 * Power(t - 1.0f, 2);
    case Ease::InOutBack:
        return t < 0.5f ? (Power(2.0f * t, 2) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                        : (Power(2.0f * t - 2.0f, 2) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) / 2.0f;
    case Ease::InElastic: return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
    case Ease::OutElastic: return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
    case Ease::InOutElastic:
        return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                        : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f + 1.0f;
    // The in form is the out form turned around in both time and value; InOutBounce fits the two
    // into half the range each, meeting at 0.5.
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enumerators, which then acts as Linear.
    return t;
}

std::optional<Ease> ParseEase(std::string_view name)
{
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const std::string_view candidate = Names[i];
        // Sizes are compared first because std::equal reads as many characters from name as the
        // candidate has.
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
                // tolower is undefined for negative values, which a plain char may hold, hence the
                // casts.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return static_cast<Ease>(i);
        }
    }
    return std::nullopt;
}

std::string_view ToString(Ease ease)
{
    // A value outside the table gives an empty view instead of reading past it.
    const auto index = static_cast<std::size_t>(ease);
    return index < Names.size() ? Names[index] : std::string_view{};
}

} // namespace Engine::Tween

/*
 * Turns analytics enum values into the text sent for them. Each Name overload owns a constant
 * table in which an enumerator's number is its position, and hands table and value to the shared
 * Lookup. Lookup returns the table's text, or passes a number without one to Unnamed, which writes
 * it as decimal digits. The views returned point at string literals or into a process-wide list
 * that is only added to, so they stay valid while the program runs.
 */
#include "core/services/AnalyticsParams.h"

#include <array>
#include <deque>
#include <mutex>
#include <string>

namespace Orv::Core::AnalyticsParams {

namespace {

// Out-of-range values are rare (a bad cast or stored number); their texts are kept for the process.
std::string_view Unnamed(std::int32_t value)
{
    // The search and the append both run under this lock; otherwise two threads could add the same
    // number twice or read the deque while it grows.
    static std::mutex guard;
    // A deque, because emplace_back leaves its existing elements in place; a vector would move the
    // strings as it grows and could leave views handed out earlier dangling.
    static std::deque<std::string> texts;
    const std::string text = std::to_string(value);
    std::lock_guard lock(guard);
    for (const std::string& known : texts) {
        if (known == text) {
            return known;
        }
    }
    return texts.emplace_back(text);
}

template <typename E, std::size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, E value)
{
    const auto index = static_cast<std::int32_t>(value);
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With
    // the three names of AdWatchResult, 2 gives "canceled", while 3 and -1 come out as "3" and
    // "-1". A slot with empty text counts as nameless.
    if (index >= 0 && static_cast<std::size_t>(index) < N && !names[static_cast<std::size_t>(index)].empty()) {
        return names[static_cast<std::size_t>(index)];
    }
    return Unnamed(index);
}

} // namespace

std::string_view Name(AdType value)
{
    static constexpr std::array<std::string_view, 2> names{"interstitial", "rewarded"};
    return Lookup(names, value);
}

std::string_view Name(AdPlacement value)
{
    static constexpr std::array<std::string_view, 2> names{"none", "ad_box"};
    return Lookup(names, value);
}

std::string_view Name(AdAvailable value)
{
    static constexpr std::array<std::string_view, 2> names{"success", "not_available"};
    return Lookup(names, value);
}

std::string_view Name(AdStartResult value)
{
    static constexpr std::array<std::string_view, 2> names{"start", "cancel"};
    return Lookup(names, value);
}

std::string_view Name(AdWatchResult value)
{
    static constexpr std::array<std::string_view, 3> names{"watched", "clicked", "canceled"};
    return Lookup(names, value);
}

std::string_view Name(InAppType value)
{
    static constexpr std::array<std::string_view, 1> names{"gold_box"};
    return Lookup(names, value);
}

std::string_view Name(TechStep value)
{
    // TechStep numbers begin at 1, so position 0 is filled to keep "start" at 1 and "scene_loaded"
    // at 9.
    static constexpr std::array<std::string_view, 10> names{"", "start", "init_fb", "load_configs", "init_purchases", "set_frame_rate", "prewarm_assets", "audio_manager", "load_scene", "scene_loaded"};
    return Lookup(names, value);
}

std::string_view Name(GameScreenShowReason value)
{
    static constexpr std::array<std::string_view, 11> names{"none", "tap", "level_results", "reopen", "init", "no_internet", "ad_watch", "buy", "loading", "show_condition", "hint"};
    return Lookup(names, value);
}

std::string_view Name(GameScreenType value)
{
    static constexpr std::array<std::string_view, 3> names{"none", "player_action", "forced"};
    return Lookup(names, value);
}

std::string_view Name(PopupHideReason value)
{
    static constexpr std::array<std::string_view, 6> names{"get", "close", "start_level", "go_to_base", "loaded", "show_ad"};
    return Lookup(names, value);
}

std::string_view Name(BuildingAction value)
{
    static constexpr std::array<std::string_view, 4> names{"build", "remove", "take", "upgrade"};
    return Lookup(names, value);
}

std::string_view Name(CurrencyCategory value)
{
    static constexpr std::array<std::string_view, 2> names{"income", "outcome"};
    return Lookup(names, value);
}

std::string_view Name(CurrencyChangeReason value)
{
    // The size is written out, so a ninth reason needs 9 here as well as its text; until then
    // value 8 comes out as "8".
    static constexpr std::array<std::string_view, 8> names{"unknown", "tutorial", "cheats", "character_level_up", "enemies_drop", "outpost_reward", "wave_complete", "perks_list_reload"};
    return Lookup(names, value);
}

std::string_view Name(LoseReason value)
{
    static constexpr std::array<std::string_view, 3> names{"unknown", "nexus_destroy", "hero_dead"};
    return Lookup(names, value);
}

} // namespace Orv::Core::AnalyticsParams

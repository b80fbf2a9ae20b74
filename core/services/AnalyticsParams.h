/*
 * Declares the enums and the Name overloads that give their analytics text. The numbers written
 * out here double as positions in the tables behind Name, so a changed, reordered or added
 * enumerator needs the same change in its table. Scoped enums let names such as none, unknown and
 * start recur, and stop a plain integer from picking an overload by accident.
 */
#pragma once

#include <cstdint>
#include <string_view>

// The enumerations whose value names travel as analytics text; the names are sent exactly as spelled.
namespace Orv::Core::AnalyticsParams {

enum class AdType : std::int32_t { interstitial = 0, rewarded = 1 };
enum class AdPlacement : std::int32_t { none = 0, ad_box = 1 };
enum class AdAvailable : std::int32_t { success = 0, not_available = 1 };
enum class AdStartResult : std::int32_t { start = 0, cancel = 1 };
enum class AdWatchResult : std::int32_t { watched = 0, clicked = 1, canceled = 2 };
enum class InAppType : std::int32_t { gold_box = 0 };
// The only enum here that starts at 1, so a zero-initialised TechStep names no step.
enum class TechStep : std::int32_t {
    start = 1,
    init_fb = 2,
    load_configs = 3,
    init_purchases = 4,
    set_frame_rate = 5,
    prewarm_assets = 6,
    audio_manager = 7,
    load_scene = 8,
    scene_loaded = 9
};
enum class GameScreenShowReason : std::int32_t {
    none = 0,
    tap = 1,
    level_results = 2,
    reopen = 3,
    init = 4,
    no_internet = 5,
    ad_watch = 6,
    buy = 7,
    loading = 8,
    show_condition = 9,
    hint = 10
};
enum class GameScreenType : std::int32_t { none = 0, player_action = 1, forced = 2 };
enum class PopupHideReason : std::int32_t { get = 0, close = 1, start_level = 2, go_to_base = 3, loaded = 4, show_ad = 5 };
enum class BuildingAction : std::int32_t { build = 0, remove = 1, take = 2, upgrade = 3 };
enum class CurrencyCategory : std::int32_t { income = 0, outcome = 1 };
// unknown is 0, so a zero-initialised reason reads as unknown; LoseReason follows the same
// pattern.
enum class CurrencyChangeReason : std::int32_t {
    unknown = 0,
    tutorial = 1,
    cheats = 2,
    character_level_up = 3,
    enemies_drop = 4,
    outpost_reward = 5,
    wave_complete = 6,
    perks_list_reload = 7
};
enum class LoseReason : std::int32_t { unknown = 0, nexus_destroy = 1, hero_dead = 2 };

// The value's name; a number outside the enumeration gives its decimal digits, as an enum's text does.
std::string_view Name(AdType value);
// The argument's type alone picks the table: 1 is "ad_box" as an AdPlacement but "not_available"
// as an AdAvailable.
std::string_view Name(AdPlacement value);
std::string_view Name(AdAvailable value);
std::string_view Name(AdStartResult value);
std::string_view Name(AdWatchResult value);
std::string_view Name(InAppType value);
std::string_view Name(TechStep value);
std::string_view Name(GameScreenShowReason value);
std::string_view Name(GameScreenType value);
std::string_view Name(PopupHideReason value);
std::string_view Name(BuildingAction value);
std::string_view Name(CurrencyCategory value);
std::string_view Name(CurrencyChangeReason value);
std::string_view Name(LoseReason value);

} // namespace Orv::Core::AnalyticsParams

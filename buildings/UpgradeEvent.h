#pragma once

namespace Orv::Buildings {

// One-frame event on a building or an ability: one level more. IsFree skips paying; ResetLevel asks for
// level 0 instead (abilities only, sent by debugging tools).
struct UpgradeEvent {
    static constexpr bool IsEventData = true;
    bool IsFree = false;
    bool ResetLevel = false;
};

} // namespace Orv::Buildings

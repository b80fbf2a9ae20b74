#pragma once

#include <string>

namespace Orv::Ui {

// Untargeted: show the notification banner of that widget template over the battle.
struct NotificationEvent {
    static constexpr bool IsEventData = true;
    std::string NotificationTemplate;
};

} // namespace Orv::Ui

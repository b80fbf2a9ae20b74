#pragma once

#include <memory>
#include <string>

namespace Orv::Core {

// Optional, next to a rewarded-ad request: the popup to open when there is no connection. The popup is
// named by its class, as the screen system addresses popup templates; its data is the popup's own.
struct InternetFallbackComponent {
    std::string PopupType;
    std::shared_ptr<void> ScreenData;
};

} // namespace Orv::Core

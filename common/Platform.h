#pragma once

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace Quorin::Common {

// Facts about the platform this build runs on, fixed when it is compiled. The game is designed for phones,
// but it runs where it is built: on the desktop none of the phone facts hold, and the engine's desktop
// bridges stand in for the phone's services. There is no editor build: the game always runs as a player.
class Platform {
public:
    static constexpr bool IsEditor = false;
#if defined(__ANDROID__)
    static constexpr bool IsAndroid = true;
#else
    static constexpr bool IsAndroid = false;
#endif
#if defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    static constexpr bool IsIos = true;
#else
    static constexpr bool IsIos = false;
#endif
    static constexpr bool IsDesktop = !IsAndroid && !IsIos;
};

} // namespace Quorin::Common

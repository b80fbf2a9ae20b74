#pragma once

namespace Quorin::Common {

// The platform the game is built for. The game is made for phones: its platform code paths (the
// identity request, the per-platform factories) take the phone's branch; the engine's bridges stand in for
// the phone's services on the desktop.
class Platform {
public:
    static constexpr bool IsEditor = false;
    static constexpr bool IsAndroid = true;
    static constexpr bool IsIos = false;
};

} // namespace Quorin::Common

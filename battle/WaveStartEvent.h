#pragma once

namespace Orv::Battle {

// Starts a wave (untargeted). Index 0 or more sets the level's WavePassed first; -1 starts the wave at
// the current WavePassed, which is what the battle screen sends.
struct WaveStartEvent {
    static constexpr bool IsEventData = true;
    int Index = 0;
};

} // namespace Orv::Battle

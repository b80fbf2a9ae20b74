/*
 * Moves the shared frame clock: Advance opens a frame, and BeginFixedStep and EndFixedStep switch
 * deltaTime to the fixed length and back.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine::Core {

void Time::Advance(double realDelta)
{
    realDelta = std::max(0.0, realDelta);
    const float capped = static_cast<float>(std::min<double>(realDelta, MaximumDeltaTime));
    // Realtime takes the uncapped delta: a 2 second stall adds 2 here but only a third to
    // unscaledTime.
    _state.realtime += realDelta;
    _state.unscaledDeltaTime = capped;
    _state.frameDeltaTime = capped * _state.timeScale;
    _state.deltaTime = _state.frameDeltaTime;
    _state.unscaledTime += capped;
    _state.time += _state.frameDeltaTime;
    ++_state.frameCount;
}

void Time::BeginFixedStep()
{
    _state.inFixedStep = true;
    _state.deltaTime = FixedDeltaTime;
}

void Time::EndFixedStep()
{
    _state.inFixedStep = false;
    _state.deltaTime = _state.frameDeltaTime;
}

void Time::Reset() { _state = TimeState{}; }

} // namespace Engine::Core

#pragma once

#include <cstdint>

namespace Engine::Core {

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float frameDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

// The frame clock every system reads. One instance per process, advanced by the application loop;
// tests drive it directly through Advance and Reset.
class Time {
public:
    static constexpr float FixedDeltaTime = 0.02f;
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

    static float DeltaTime() { return _state.deltaTime; }
    static float UnscaledDeltaTime() { return _state.unscaledDeltaTime; }
    static float TimeScale() { return _state.timeScale; }
    static void SetTimeScale(float scale) { _state.timeScale = scale < 0.0f ? 0.0f : scale; }
    // Scaled and unscaled seconds since the first frame.
    static double TimeSinceStart() { return _state.time; }
    static double UnscaledTime() { return _state.unscaledTime; }
    static double RealtimeSinceStartup() { return _state.realtime; }
    [[nodiscard]] static std::int64_t FrameCount() { return _state.frameCount; }
    // True while the loop is inside a fixed step; DeltaTime then reads the fixed delta, as frame code expects.
    static bool InFixedStep() { return _state.inFixedStep; }

    // Starts a new frame of the given real length. The scaled and unscaled deltas are capped.
    static void Advance(double realDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void Reset();

private:
    static inline TimeState _state{};
};

} // namespace Engine::Core

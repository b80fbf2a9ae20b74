#pragma once

#include "engine/core/FramePhase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine::Core {

// The ordered table of per-frame work. Engine modules and the game register callbacks into phases;
// inside a phase they run by ascending order value, then by registration. A callback may add or remove
// callbacks while the frame runs: additions run from the next frame on, removals take effect at once.
class FrameLoop {
public:
    using Callback = std::function<void()>;
    using Handle = std::uint64_t;

    Handle Add(FramePhase phase, Callback callback, int order = 0);
    void Remove(Handle handle);

    // Runs one frame of `realDelta` seconds: advances Time, then every phase in order.
    void RunFrame(double realDelta);
    // Runs the callbacks of one phase once (the fixed phases included); used by RunFrame and by tests.
    void RunPhase(FramePhase phase);
    // Fixed steps run in the last frame.
    int LastFixedSteps() const { return _lastFixedSteps; }
    void Clear();

private:
    struct Entry {
        Handle handle;
        int order;
        Callback callback;
        bool removed;
    };

    // Entries live on the heap so a callback stays put while it runs, even when it adds entries and the
    // phase's vector grows; a frame then walks them without copying a single callback.
    std::array<std::vector<std::unique_ptr<Entry>>, static_cast<std::size_t>(FramePhase::Count)> _phases;
    Handle _nextHandle = 1;
    double _fixedAccumulator = 0.0;
    int _lastFixedSteps = 0;
    int _running = 0;
    bool _pendingCompaction = false;

    void Compact();
};

} // namespace Engine::Core

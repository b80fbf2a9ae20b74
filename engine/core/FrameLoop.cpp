#include "engine/core/FrameLoop.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Engine::Core {

namespace {
// Never run more fixed steps in one frame than the capped delta can owe; a long stall does not spiral.
constexpr int MaxFixedStepsPerFrame = static_cast<int>(Time::MaximumDeltaTime / Time::FixedDeltaTime) + 1;
} // namespace

FrameLoop::Handle FrameLoop::Add(FramePhase phase, Callback callback, int order)
{
    auto& entries = _phases[static_cast<std::size_t>(phase)];
    const Handle handle = _nextHandle++;
    // Keep the list sorted by order; equal orders keep registration order.
    auto entry = std::make_unique<Entry>(Entry{handle, order, std::move(callback), false});
    if (_running > 0) {
        // Inserting would shift entries under a running walk; append and resort after the frame.
        entries.push_back(std::move(entry));
        _pendingCompaction = true;
    } else {
        const auto at = std::upper_bound(entries.begin(), entries.end(), order,
                                         [](int value, const auto& other) { return value < other->order; });
        entries.insert(at, std::move(entry));
    }
    return handle;
}

void FrameLoop::Remove(Handle handle)
{
    for (auto& entries : _phases) {
        for (auto& entry : entries) {
            if (entry->handle == handle) {
                entry->removed = true;
                _pendingCompaction = true;
            }
        }
    }
    if (_running == 0) {
        Compact();
    }
}

void FrameLoop::RunPhase(FramePhase phase)
{
    auto& entries = _phases[static_cast<std::size_t>(phase)];
    ++_running;
    // Index loop with the size taken at the start: entries added now run from the next frame.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* entry = entries[i].get();
        if (!entry->removed) {
            entry->callback();
        }
    }
    --_running;
    if (_running == 0 && _pendingCompaction) {
        Compact();
    }
}

void FrameLoop::RunFrame(double realDelta)
{
    Time::Advance(realDelta);

    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::UiEvents);

    _fixedAccumulator += Time::DeltaTime();
    _lastFixedSteps = 0;
    while (_fixedAccumulator + 1e-7 >= Time::FixedDeltaTime && _lastFixedSteps < MaxFixedStepsPerFrame) {
        _fixedAccumulator -= Time::FixedDeltaTime;
        ++_lastFixedSteps;
        Time::BeginFixedStep();
        RunPhase(FramePhase::FixedUpdate);
        RunPhase(FramePhase::PhysicsStep);
        Time::EndFixedStep();
    }
    if (_lastFixedSteps == MaxFixedStepsPerFrame) {
        _fixedAccumulator = std::min<double>(_fixedAccumulator, Time::FixedDeltaTime);
    }

    for (auto phase = static_cast<int>(FramePhase::Update); phase < static_cast<int>(FramePhase::Count); ++phase) {
        RunPhase(static_cast<FramePhase>(phase));
    }
}

void FrameLoop::Clear()
{
    for (auto& entries : _phases) {
        entries.clear();
    }
    _fixedAccumulator = 0.0;
}

void FrameLoop::Compact()
{
    _pendingCompaction = false;
    for (auto& entries : _phases) {
        std::erase_if(entries, [](const auto& entry) { return entry->removed; });
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a->order < b->order; });
    }
}

} // namespace Engine::Core

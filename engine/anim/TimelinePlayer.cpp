/*
 * Moves a play head along a timeline and applies what it passes. Advance steps the time, calls the
 * signals in the stretch just covered through FireSignals, then has Evaluate switch the target
 * objects to match the new time; at the end Wrap decides between holding, looping and stopping.
 * UpdateAll advances the enabled players from a copy of the static list that OnEnable and
 * OnDisable maintain.
 */
#include "engine/anim/TimelinePlayer.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/serialize/FieldVisitor.h"

#include <algorithm>
#include <cmath>

namespace Engine::Anim {

void TimelinePlayer::Play()
{
    if (_state == TimelineState::Paused) {
        Resume();
        return;
    }
    if (_state == TimelineState::Playing) {
        return;
    }
    _state = TimelineState::Playing;
    _time = 0.0f;
    _fromStart = true;
    // Targets are switched at once, before Played is called, but signals at time 0 wait for the
    // first Advance.
    Evaluate();
    if (Played) {
        Played();
    }
}

void TimelinePlayer::Pause()
{
    if (_state == TimelineState::Playing) {
        _state = TimelineState::Paused;
    }
}

void TimelinePlayer::Resume()
{
    if (_state == TimelineState::Paused) {
        _state = TimelineState::Playing;
    }
}

void TimelinePlayer::Stop()
{
    if (_state == TimelineState::Stopped) {
        return;
    }
    _state = TimelineState::Stopped;
    _time = 0.0f;
    // A stopped timeline lets go of what it switched on.
    for (const Activation& activation : Activations) {
        if (Scene::GameObject* target = activation.Target.Get()) {
            target->SetActive(false);
        }
    }
    // State and time are already reset here, so the callback may call Play.
    if (Stopped) {
        Stopped();
    }
}

void TimelinePlayer::SetTime(float time)
{
    // Jumping calls no signals, and std::clamp needs a Duration of at least 0.
    _time = std::clamp(time, 0.0f, Duration);
    Evaluate();
}

void TimelinePlayer::Evaluate()
{
    for (const Activation& activation : Activations) {
        if (Scene::GameObject* target = activation.Target.Get()) {
            // End is exclusive: of clips 0 to 2 and 2 to 3, only the second is on at 2.
            const bool on = _time >= activation.Start && _time < activation.End;
            if (target->ActiveSelf() != on) {
                target->SetActive(on);
            }
        }
    }
}

// Excluding from keeps a signal on a step boundary from being called twice; includeFrom lets one
// at the very start through.
void TimelinePlayer::FireSignals(float from, float to, bool includeFrom)
{
    for (const Signal& signal : Signals) {
        if ((signal.Time > from || (includeFrom && signal.Time == from)) && signal.Time <= to && signal.Callback) {
            signal.Callback();
        }
    }
}

void TimelinePlayer::Advance(float deltaTime)
{
    if (_state != TimelineState::Playing) {
        return;
    }
    const float from = _time;
    const bool includeFrom = _fromStart;
    _fromStart = false;
    _time += deltaTime;
    if (_time < Duration) {
        FireSignals(from, _time, includeFrom);
        Evaluate();
        return;
    }
    FireSignals(from, Duration, includeFrom);
    switch (Wrap) {
    case TimelineWrap::Hold:
        _time = Duration;
        _state = TimelineState::Paused;
        Evaluate();
        break;
    case TimelineWrap::Loop:
        // With Duration 2, a step of 0.3 from 1.9 wraps to 0.2; signals up to 2 were called above,
        // and those from 0 to 0.2 follow.
        _time = Duration > 0.0f ? std::fmod(_time - Duration, Duration) : 0.0f;
        FireSignals(0.0f, _time, true);
        Evaluate();
        break;
    case TimelineWrap::None:
        Stop();
        break;
    }
}

void TimelinePlayer::Install(Engine::Core::FrameLoop& loop) { loop.Add(Engine::Core::FramePhase::Animators, [] { UpdateAll(); }, 20); }

void TimelinePlayer::UpdateAll()
{
    // A snapshot, reused from frame to frame: updates may enable or disable others.
    _snapshot.assign(_players.begin(), _players.end());
    for (const auto& player : _snapshot) {
        if (TimelinePlayer* p = player.Get(); p != nullptr && p->IsActiveAndEnabled()) {
            p->Advance(p->UnscaledTime ? Core::Time::UnscaledDeltaTime() : Core::Time::DeltaTime());
        }
    }
}

void TimelinePlayer::Awake()
{
    if (PlayOnAwake) {
        Play();
    }
}

void TimelinePlayer::OnEnable()
{
    if (std::find(_players.begin(), _players.end(), this) == _players.end()) {
        _players.push_back(this);
    }
}

void TimelinePlayer::OnDisable() { std::erase(_players, this); }

void TimelinePlayer::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Duration", Duration);
    visitor("Wrap", Wrap);
    visitor("PlayOnAwake", PlayOnAwake);
    visitor("UnscaledTime", UnscaledTime);
}

} // namespace Engine::Anim

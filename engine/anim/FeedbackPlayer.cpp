/*
 * Plays a list of timed shakes, flashes and haptic pulses on a component. Enabled players sit in a
 * shared static list that UpdateAll walks, giving each one its scaled or unscaled time step.
 * Advance works out shake and flash afresh from the elapsed time, while haptics fire once per
 * Play. The shake is an offset laid over the transform's position, remembered so that it can be
 * taken off again.
 */
#include "engine/anim/FeedbackPlayer.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/serialize/FieldVisitor.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Engine::Anim {

// Fields left out keep the FeedbackItem defaults, but a missing "Items" or "Kind" throws. JSON
// errors are rethrown as std::runtime_error with the origin; the unknown-kind error is not a JSON
// exception and passes the catch unchanged.
std::vector<FeedbackItem> FeedbackPlayer::ParseItems(std::string_view json, const std::string& origin)
{
    std::vector<FeedbackItem> items;
    try {
        const auto document = nlohmann::json::parse(json);
        for (const auto& entry : document.at("Items")) {
            FeedbackItem item;
            const std::string kind = entry.at("Kind").get<std::string>();
            if (kind == "Shake") {
                item.Kind = FeedbackKind::Shake;
            } else if (kind == "Flash") {
                item.Kind = FeedbackKind::Flash;
            } else if (kind == "Haptic") {
                item.Kind = FeedbackKind::Haptic;
            } else {
                throw std::runtime_error("[Feedback] " + origin + ": unknown kind '" + kind + "'");
            }
            item.Delay = std::max(0.0f, entry.value("Delay", 0.0f));
            item.Duration = std::max(0.0f, entry.value("Duration", item.Duration));
            item.Amplitude = entry.value("Amplitude", item.Amplitude);
            item.Frequency = entry.value("Frequency", item.Frequency);
            item.Intensity = std::clamp(entry.value("Intensity", item.Intensity), 0.0f, 1.0f);
            if (entry.contains("Colour")) {
                const auto& c = entry.at("Colour");
                item.Colour = Scene::Color(c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(),
                                           c.size() > 3 ? c.at(3).get<float>() : 1.0f);
            }
            items.push_back(item);
        }
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("[Feedback] " + origin + ": " + e.what());
    }
    return items;
}

float FeedbackPlayer::TotalDuration() const
{
    float total = 0.0f;
    for (const FeedbackItem& item : Items) {
        total = std::max(total, item.Delay + item.Duration);
    }
    return total;
}

Scene::Transform& FeedbackPlayer::Target()
{
    Scene::Transform* target = ShakeTarget.Get();
    return target != nullptr ? *target : GetTransform();
}

void FeedbackPlayer::RestoreShake()
{
    if (Scene::Transform* shaken = _shaken.Get()) {
        // Only our own offset comes off, so a target that moved meanwhile keeps its move.
        shaken->SetLocalPosition(shaken->LocalPosition() - _appliedOffset);
    }
    _appliedOffset = glm::vec3{0.0f};
    _shaken.Reset();
}

void FeedbackPlayer::Play()
{
    // Must come before the restart: it also forgets the transform shaken so far, so a changed
    // ShakeTarget is picked up.
    RestoreShake();
    _playing = true;
    _elapsed = 0.0f;
    _pulsed.assign(Items.size(), false);
    _flash = Scene::Color::Clear();
    // A zero step starts items without delay at once, so their haptics fire before Play returns. A
    // feedback of zero total length also ends here.
    Advance(0.0f);
}

void FeedbackPlayer::Stop()
{
    RestoreShake();
    _playing = false;
    _flash = Scene::Color::Clear();
}

void FeedbackPlayer::Advance(float deltaTime)
{
    if (!_playing) {
        return;
    }
    _elapsed += deltaTime;
    glm::vec3 offset{0.0f};
    bool shaking = false;
    _flash = Scene::Color::Clear();
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const FeedbackItem& item = Items[i];
        const float local = _elapsed - item.Delay;
        if (local < 0.0f) {
            continue;
        }
        // A zero duration counts as finished, which avoids the division and skips shake and flash.
        // With delay 0.1, duration 0.2 and 0.15 elapsed, local is 0.05 and progress 0.25.
        const float progress = item.Duration > 0.0f ? local / item.Duration : 1.0f;
        switch (item.Kind) {
        case FeedbackKind::Haptic:
            // No progress check here, so a long step that jumps past the whole item still fires
            // its pulse.
            if (!_pulsed[i]) {
                _pulsed[i] = true;
                if (HapticSink) {
                    HapticSink(item.Intensity, item.Duration);
                }
            }
            break;
        case FeedbackKind::Shake:
            if (progress < 1.0f) {
                const float phase = 2.0f * std::numbers::pi_v<float> * item.Frequency * local;
                const float strength = item.Amplitude * (1.0f - progress);
                // Y runs at 1.3 times the rate and with a shifted phase, so the two axes don't
                // swing in step. Overlapping shakes add up.
                offset += glm::vec3{std::sin(phase), std::sin(phase * 1.3f + 1.0f), 0.0f} * strength;
                shaking = true;
            }
            break;
        case FeedbackKind::Flash:
            if (progress < 1.0f) {
                Scene::Color colour = item.Colour;
                colour.a *= 1.0f - progress;
                // Flashes don't mix: of those running, the last in the list wins.
                _flash = colour;
            }
            break;
        }
    }
    Scene::Transform& target = Target();
    // Also entered once no shake runs but a transform is still held: the zero offset then removes
    // the previous displacement.
    if (shaking || _shaken) {
        if (!_shaken) {
            _shaken = &target;
        }
        if (Scene::Transform* shaken = _shaken.Get()) {
            // Swaps the old offset for the new one, keeping moves made by others: at 1.05 with
            // 0.05 applied, a new offset of -0.02 gives 0.98.
            shaken->SetLocalPosition(shaken->LocalPosition() - _appliedOffset + offset);
            _appliedOffset = offset;
        }
    }
    // Checked after the items, so the final step still fires any pulse that has come due.
    if (_elapsed >= TotalDuration()) {
        Stop();
    }
}

void FeedbackPlayer::Install(Engine::Core::FrameLoop& loop) { loop.Add(Engine::Core::FramePhase::Animators, [] { UpdateAll(); }, 10); }

void FeedbackPlayer::UpdateAll()
{
    // A snapshot, reused from frame to frame: updates may enable or disable others.
    _snapshot.assign(_players.begin(), _players.end());
    // A player gone or disabled by an earlier update is skipped; one enabled during the loop waits
    // for the next call.
    for (const auto& player : _snapshot) {
        if (FeedbackPlayer* p = player.Get(); p != nullptr && p->IsActiveAndEnabled()) {
            p->Advance(p->UnscaledTime ? Core::Time::UnscaledDeltaTime() : Core::Time::DeltaTime());
        }
    }
}

void FeedbackPlayer::OnEnable()
{
    // A second entry would advance the player twice per frame.
    if (std::find(_players.begin(), _players.end(), this) == _players.end()) {
        _players.push_back(this);
    }
}

void FeedbackPlayer::OnDisable()
{
    // Takes the shake off and ends playback, so enabling again does not resume it.
    Stop();
    std::erase(_players, this);
}

void FeedbackPlayer::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Items", Items);
    visitor("ShakeTarget", ShakeTarget);
    visitor("UnscaledTime", UnscaledTime);
}

} // namespace Engine::Anim

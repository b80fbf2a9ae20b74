#pragma once

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Anim {

enum class FeedbackKind { Shake, Flash, Haptic };

// One part of a feedback: a shake of a transform that dies out, a flash of colour that fades, or a haptic
// pulse, each after its delay.
struct FeedbackItem {
    FeedbackKind Kind = FeedbackKind::Shake;
    float Delay = 0.0f;
    float Duration = 0.2f;
    float Amplitude = 0.1f;  // shake distance
    float Frequency = 20.0f; // shakes per second
    Scene::Color Colour = Scene::Color::White();
    float Intensity = 1.0f;  // haptic strength 0..1

    template <typename V>
    void Fields(V& visitor)
    {
        visitor("Kind", Kind);
        visitor("Delay", Delay);
        visitor("Duration", Duration);
        visitor("Amplitude", Amplitude);
        visitor("Frequency", Frequency);
        visitor("Colour", Colour);
        visitor("Intensity", Intensity);
    }
};

// A feedback made from a template (its items), played on hits and shots. Play restarts it; Stop ends it
// and puts a shaken transform back where it was.
class FeedbackPlayer : public Scene::Component {
public:
    std::vector<FeedbackItem> Items;
    // The transform shaken; the player's own when unset.
    Scene::WeakRef<Scene::Transform> ShakeTarget;
    bool UnscaledTime = false;

    // Where haptic pulses go (the platform's haptics in the game, a recorder in tests).
    static inline std::function<void(float intensity, float duration)> HapticSink;

    // {"Items": [{"Kind": "Shake", "Delay": 0, "Duration": 0.2, "Amplitude": 0.1, "Frequency": 20},
    //  {"Kind": "Flash", "Colour": [1, 1, 1, 1]}, {"Kind": "Haptic", "Intensity": 0.5}]}
    // Throws std::runtime_error naming `origin`.
    static std::vector<FeedbackItem> ParseItems(std::string_view json, const std::string& origin);

    void Play();
    void Stop();
    [[nodiscard]] bool IsPlaying() const { return _playing; }
    float Elapsed() const { return _elapsed; }
    float TotalDuration() const;
    // The flash on screen now: its colour with the alpha it has faded to (clear when none runs).
    Scene::Color FlashColour() const { return _flash; }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    void Advance(float deltaTime);
    static void Install(Engine::Core::FrameLoop& loop);
    static void UpdateAll();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<FeedbackPlayer*> _players;
    static inline std::vector<Scene::WeakRef<FeedbackPlayer>> _snapshot;

    bool _playing = false;
    float _elapsed = 0.0f;
    std::vector<bool> _pulsed;
    Scene::WeakRef<Scene::Transform> _shaken;
    glm::vec3 _appliedOffset{0.0f};
    Scene::Color _flash = Scene::Color::Clear();

    Scene::Transform& Target();
    void RestoreShake();
};

} // namespace Engine::Anim

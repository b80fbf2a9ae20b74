#pragma once

#include "engine/core/Random.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}
namespace Engine::Physics {
class Collider;
}
namespace Engine::Render {
class Mesh;
}

namespace Engine::Anim {

struct Particle {
    glm::vec3 Position{0.0f};
    glm::vec3 Velocity{0.0f};
    float StartLifetime = 1.0f;
    // At 0 or below the particle disappears; trigger callbacks write -1 to take a particle away.
    float RemainingLifetime = 1.0f;
    float StartSize = 1.0f;
    std::uint32_t RandomSeed = 0;
    std::uint32_t InsideTriggers = 0;  // bit i: inside trigger collider i at the last step
};

struct ParticleBurst {
    float Time = 0.0f;
    int Count = 1;
    int Cycles = 1;
    float Interval = 0.01f;

    template <typename V>
    void Fields(V& visitor)
    {
        visitor("Time", Time);
        visitor("Count", Count);
        visitor("Cycles", Cycles);
        visitor("Interval", Interval);
    }
};

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleStopAction { None, Disable, Destroy, Callback };
enum class ParticleRenderMode { Billboard, Mesh };
enum class ParticleTriggerEventType { Enter, Inside };

// Told when a system whose stop action is Callback has stopped (done emitting, no particle left).
class IParticleSystemStoppedHandler {
public:
    virtual ~IParticleSystemStoppedHandler() = default;
    virtual void OnParticleSystemStopped() = 0;
};

// Told after a step in which particles entered one of the trigger colliders; read them with
// GetTriggerParticles and write changes back with SetTriggerParticles.
class IParticleTriggerHandler {
public:
    virtual ~IParticleTriggerHandler() = default;
    virtual void OnParticleTrigger() = 0;
};

// A particle system simulated on the engine side in world space, headless, from its own seeded generator:
// emission over time and in bursts, over a duration that may loop, particles launched from a sphere,
// gravity, external force fields, a trigger module and a stop action.
class ParticleSystem : public Scene::Component {
public:
    ~ParticleSystem() override;

    // Main.
    float Duration = 5.0f;
    bool Looping = true;
    bool PlayOnAwake = true;
    float StartLifetimeMin = 5.0f;
    float StartLifetimeMax = 5.0f;
    float StartSpeedMin = 5.0f;
    float StartSpeedMax = 5.0f;
    float StartSize = 1.0f;
    // The particles' tint (a warm white unless set).
    Scene::Color StartColour = Scene::Color(1.0f, 0.95f, 0.85f);
    float GravityModifier = 0.0f;
    // Linear drag, per second: each second a particle keeps exp(-Drag) of its velocity, so a burst settles.
    float Drag = 0.0f;
    int MaxParticles = 1000;
    std::uint32_t Seed = 1;
    // Emission (over time and in bursts; off, the system emits nothing).
    bool EmissionEnabled = true;
    float RateOverTime = 10.0f;
    // Shape: particles start inside a sphere and fly outwards.
    float ShapeRadius = 1.0f;
    // Renderer.
    ParticleRenderMode RenderMode = ParticleRenderMode::Billboard;
    std::shared_ptr<const Render::Mesh> Mesh;
    // External forces.
    bool ExternalForcesEnabled = false;
    float ExternalForcesMultiplier = 1.0f;
    // Trigger module.
    bool TriggerEnabled = false;
    ParticleStopAction StopAction = ParticleStopAction::None;

    void SetBursts(std::vector<ParticleBurst> bursts) { _bursts = std::move(bursts); }
    const std::vector<ParticleBurst>& Bursts() const { return _bursts; }
    // A collider, or the collider on the component's object (a transform will do); null clears the slot.
    void SetTriggerCollider(std::size_t index, Scene::Component* component);
    [[nodiscard]] Physics::Collider* GetTriggerCollider(std::size_t index) const;
    [[nodiscard]] std::size_t TriggerColliderCount() const { return _triggers.size(); }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Emit(int count);
    [[nodiscard]] bool IsPlaying() const { return _playing && !_paused; }
    [[nodiscard]] bool IsPaused() const { return _paused; }
    [[nodiscard]] bool IsEmitting() const { return _playing && _emitting; }
    [[nodiscard]] bool IsStopped() const { return !_playing; }
    // Playing, or with particles still alive.
    [[nodiscard]] bool IsAlive(bool withChildren = true) const;
    // Seconds into the current cycle.
    float PlaybackTime() const { return _time; }

    [[nodiscard]] int ParticleCount() const { return static_cast<int>(_particles.size()); }
    int GetParticles(std::vector<Particle>& out) const;
    void SetParticles(const std::vector<Particle>& particles);
    int GetTriggerParticles(ParticleTriggerEventType type, std::vector<Particle>& out) const;
    void SetTriggerParticles(ParticleTriggerEventType type, const std::vector<Particle>& particles);

    void Simulate(float deltaTime);
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
    static void Install(Engine::Core::FrameLoop& loop);
    static void UpdateAll();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // True when a particle system other than this one, on `object` or below it, plays or has particles.
    [[nodiscard]] bool AnyChildAlive(const Scene::GameObject& object) const;

    static inline std::vector<ParticleSystem*> _systems;
    // The systems an UpdateAll walks, taken as it starts; one destroyed in the meantime leaves a null.
    static inline std::vector<ParticleSystem*> _snapshot;

    std::vector<ParticleBurst> _bursts;
    std::vector<Scene::WeakRef<Physics::Collider>> _triggers;
    std::vector<Particle> _particles;
    std::vector<std::size_t> _enterIndices;
    std::vector<std::size_t> _insideIndices;
    Core::Random _random;
    bool _playing = false;
    bool _paused = false;
    bool _emitting = false;
    bool _cycleStart = false;
    bool _seeded = false;
    float _time = 0.0f;
    float _emitCarry = 0.0f;

    void EmitOne();
    void EmitBursts(float from, float to, bool includeFrom);
    void UpdateTriggers();
};

} // namespace Engine::Anim

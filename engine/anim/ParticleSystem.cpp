/*
 * Emits, moves and retires particles. Play and Stop only set flags, and Simulate acts on them: it
 * fires bursts and timed emission through EmitOne, applies gravity, force fields and drag, removes
 * expired particles, then has UpdateTriggers find those inside trigger colliders and tell the
 * handlers. _playing outlasts _emitting until the last particle is gone, and only then does the
 * stop action run. Enabled systems sit in the static _systems, which UpdateAll copies to _snapshot
 * before stepping them.
 */
#include "engine/anim/ParticleSystem.h"

#include "engine/anim/ParticleForceField.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Anim {

// A component with no collider on its object empties the slot. Slots skipped by a high index stay
// empty: setting index 2 first makes three slots.
void ParticleSystem::SetTriggerCollider(std::size_t index, Scene::Component* component)
{
    auto* collider = dynamic_cast<Physics::Collider*>(component);
    if (collider == nullptr && component != nullptr) {
        collider = component->GetComponent<Physics::Collider>();
    }
    if (_triggers.size() <= index) {
        _triggers.resize(index + 1);
    }
    _triggers[index] = collider;
}

Physics::Collider* ParticleSystem::GetTriggerCollider(std::size_t index) const
{
    return index < _triggers.size() ? _triggers[index].Get() : nullptr;
}

namespace {

// Calls `action` on every particle system on `object` and below it, inactive ones too, depth first in
// child order, walking in place: effects play and stop their particles on every hit.
template <typename Action>
void ForEachInChildren(const Scene::GameObject& object, Action& action)
{
    for (const auto& component : object.Components()) {
        if (auto* system = dynamic_cast<ParticleSystem*>(component.get()); system != nullptr && !system->IsDestroyPending()) {
            action(system);
        }
    }
    for (const auto* child : object.GetTransform().Children()) {
        ForEachInChildren(child->GetGameObject(), action);
    }
}

// With children, self is reached through its object's component list, so other systems on that
// same object are acted on too, and one pending destruction is skipped.
template <typename Action>
void ForEachInFamily(ParticleSystem& self, bool withChildren, Action action)
{
    if (withChildren) {
        ForEachInChildren(self.GetGameObject(), action);
    } else {
        action(&self);
    }
}

} // namespace

void ParticleSystem::Play(bool withChildren)
{
    ForEachInFamily(*this, withChildren, [](ParticleSystem* system) {
        if (system->_paused) {
            system->_paused = false;
            return;
        }
        // A system that was stopped but still has particles in the air falls through and starts a
        // new cycle, keeping them.
        if (system->_playing && system->_emitting) {
            return;
        }
        system->_playing = true;
        system->_emitting = true;
        system->_cycleStart = true;
        system->_time = 0.0f;
        system->_emitCarry = 0.0f;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior)
{
    ForEachInFamily(*this, withChildren, [behavior](ParticleSystem* system) {
        // _playing stays set, even after a clear, so that a later Simulate can notice the system
        // has run dry and run the stop action. The pause is dropped because Simulate returns early
        // while paused.
        system->_emitting = false;
        system->_paused = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
            system->_particles.clear();
        }
    });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForEachInFamily(*this, withChildren, [](ParticleSystem* system) { system->_particles.clear(); });
}

void ParticleSystem::Pause(bool withChildren)
{
    ForEachInFamily(*this, withChildren, [](ParticleSystem* system) {
        if (system->_playing) {
            system->_paused = true;
        }
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    if (_playing || !_particles.empty()) {
        return true;
    }
    return withChildren && AnyChildAlive(GetGameObject());
}

// Walks the children in place: effects ask this of every pooled particle system when they take one.
bool ParticleSystem::AnyChildAlive(const Scene::GameObject& object) const
{
    for (const auto& component : object.Components()) {
        const auto* system = dynamic_cast<const ParticleSystem*>(component.get());
        if (system != nullptr && system != this && !system->IsDestroyPending() &&
            (system->_playing || !system->_particles.empty())) {
            return true;
        }
    }
    for (const auto* child : object.GetTransform().Children()) {
        if (AnyChildAlive(child->GetGameObject())) {
            return true;
        }
    }
    return false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const
{
    out = _particles;
    return static_cast<int>(out.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles)
{
    _particles.assign(particles.begin(), particles.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(particles.size()), MaxParticles));
}

int ParticleSystem::GetTriggerParticles(ParticleTriggerEventType type, std::vector<Particle>& out) const
{
    // The indices are positions in _particles from the current step; Simulate clears them after
    // the trigger callbacks, so outside those the result is empty.
    const auto& indices = type == ParticleTriggerEventType::Enter ? _enterIndices : _insideIndices;
    out.clear();
    for (std::size_t index : indices) {
        out.push_back(_particles[index]);
    }
    return static_cast<int>(out.size());
}

void ParticleSystem::SetTriggerParticles(ParticleTriggerEventType type, const std::vector<Particle>& particles)
{
    const auto& indices = type == ParticleTriggerEventType::Enter ? _enterIndices : _insideIndices;
    // Matches by position, so the caller must keep the order GetTriggerParticles gave. A shorter
    // list leaves the remaining particles unchanged, and extra entries are ignored.
    for (std::size_t i = 0; i < indices.size() && i < particles.size(); ++i) {
        _particles[indices[i]] = particles[i];
    }
}

void ParticleSystem::EmitOne()
{
    // At the cap the particle is dropped, not postponed, and no random number is drawn.
    if (static_cast<int>(_particles.size()) >= MaxParticles) {
        return;
    }
    // Seeded at the first emission, so that a seed set after the component was added still counts.
    if (!_seeded) {
        _random.Seed(Seed);
        _seeded = true;
    }
    // The draws below follow a fixed order; adding, removing or reordering one changes what a
    // given seed produces.
    glm::vec3 direction = _random.InsideUnitSphere();
    const float length = glm::length(direction);
    direction = length > 1e-6f ? direction / length : glm::vec3{0.0f, 1.0f, 0.0f};
    Particle particle;
    particle.Position = GetTransform().Position() + direction * ShapeRadius * _random.Value();
    particle.Velocity = direction * _random.Range(StartSpeedMin, StartSpeedMax);
    particle.StartLifetime = _random.Range(StartLifetimeMin, StartLifetimeMax);
    particle.RemainingLifetime = particle.StartLifetime;
    particle.StartSize = StartSize;
    particle.RandomSeed = _random.NextUInt();
    _particles.push_back(particle);
}

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
}

// The window excludes from and includes to, so a burst landing exactly on a step boundary fires in
// one step, not two. includeFrom adds the left edge for the start of a cycle, where a burst at
// time 0 would otherwise be missed.
void ParticleSystem::EmitBursts(float from, float to, bool includeFrom)
{
    // Bursts belong to the emission module: switched off, it emits nothing at all.
    if (!EmissionEnabled) {
        return;
    }
    for (const ParticleBurst& burst : _bursts) {
        // A cycle count below 1 still fires once. Time 1, Cycles 3 and Interval 0.5 give bursts at
        // 1, 1.5 and 2, and those past Duration are left out.
        for (int cycle = 0; cycle < std::max(1, burst.Cycles); ++cycle) {
            const float at = burst.Time + static_cast<float>(cycle) * burst.Interval;
            if ((at > from || (includeFrom && at == from)) && at <= to && at <= Duration) {
                for (int i = 0; i < burst.Count; ++i) {
                    EmitOne();
                }
            }
        }
    }
}

// Rebuilds both index lists and each particle's mask, then calls the handlers if a particle
// entered. Erasing particles shifts the indices, so expired ones must be gone before this runs.
void ParticleSystem::UpdateTriggers()
{
    _enterIndices.clear();
    _insideIndices.clear();
    if (!TriggerEnabled || _triggers.empty()) {
        for (Particle& particle : _particles) {
            // With the mask cleared, a particle already inside counts as entering when the module
            // is switched on again.
            particle.InsideTriggers = 0;
        }
        return;
    }
    Physics::PhysicsWorld& world = Physics::Physics::World();
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle& particle = _particles[i];
        std::uint32_t inside = 0;
        // The mask has 32 bits, so slots from 32 on are not tested.
        for (std::size_t t = 0; t < _triggers.size() && t < 32; ++t) {
            Physics::Collider* collider = _triggers[t].Get();
            if (collider == nullptr || !collider->IsActiveAndEnabled() || !world.IsAlive(collider->Id())) {
                continue;
            }
            const Physics::WorldShape point = Physics::WorldShape::MakeSphere(particle.Position, 0.0f);
            if (Physics::Geometry::Overlap(point, world.GetWorldShape(collider->Id()))) {
                inside |= 1u << t;
            }
        }
        if (inside != 0) {
            _insideIndices.push_back(i);
            // Bits set now but not in the last step mean an entry: going from 01 to 11 leaves 10
            // and counts, while going from 11 to 01 leaves 0, so the particle is listed as inside
            // only.
            if ((inside & ~particle.InsideTriggers) != 0) {
                _enterIndices.push_back(i);
            }
        }
        particle.InsideTriggers = inside;
    }
    if (_enterIndices.empty()) {
        return;
    }
    const Scene::WeakRef<ParticleSystem> self(this);
    for (std::size_t c = 0; c < GetGameObject().Components().size() && self; ++c) {
        Scene::Component& component = *GetGameObject().Components()[c];
        if (auto* handler = dynamic_cast<IParticleTriggerHandler*>(&component);
            handler != nullptr && component.IsActiveAndEnabled()) {
            handler->OnParticleTrigger();
        }
    }
}

void ParticleSystem::Simulate(float deltaTime)
{
    if (_paused || (!_playing && _particles.empty())) {
        return;
    }
    if (_playing && _emitting && deltaTime >= 0.0f) {
        const float from = _time;
        // Set by Play and used up by the first emitting step, so even a step of 0 seconds after
        // Play fires bursts at time 0.
        const bool includeFrom = _cycleStart;
        _cycleStart = false;
        _time += deltaTime;
        const float to = std::min(_time, Duration);
        EmitBursts(from, to, includeFrom);
        if (EmissionEnabled && RateOverTime > 0.0f) {
            // The fraction of a particle carries over between steps. At a rate of 10, steps of
            // 0.016 s add 0.16 each, so the seventh reaches 1.12, emits one and leaves 0.12.
            _emitCarry += RateOverTime * (to - from);
            while (_emitCarry >= 1.0f) {
                EmitOne();
                _emitCarry -= 1.0f;
            }
        }
        if (_time >= Duration) {
            if (Looping && Duration > 0.0f) {
                // The time past the end starts the next cycle, bursts at its start included.
                const float over = std::fmod(_time - Duration, Duration);
                // With Duration 5, a step of 0.3 from 4.9 reaches 5.2: bursts up to 5 have fired
                // above, and those from 0 to 0.2 fire now.
                _time = 0.0f;
                EmitBursts(0.0f, over, true);
                _time = over;
            } else {
                _emitting = false;
            }
        }
    }
    const glm::vec3 gravity{0.0f, -9.81f * GravityModifier, 0.0f};
    const auto& fields = ParticleForceField::All();
    // The exponential makes the loss independent of the step length: at Drag 2, one step of 0.5 s
    // keeps exp(-1), about 0.37, and two of 0.25 s keep the same.
    const float keep = Drag > 0.0f ? std::exp(-Drag * deltaTime) : 1.0f;
    for (Particle& particle : _particles) {
        particle.RemainingLifetime -= deltaTime;
        glm::vec3 acceleration = gravity;
        if (ExternalForcesEnabled) {
            for (const ParticleForceField* field : fields) {
                if (!field->IsActiveAndEnabled() || field->EndRange <= 0.0f) {
                    continue;
                }
                const glm::vec3 toCentre = field->GetTransform().Position() - particle.Position;
                const float distance = glm::length(toCentre);
                if (distance < field->EndRange && distance > 1e-6f) {
                    const float pull = field->GravityCurve.Evaluate(distance / field->EndRange) *
                                       field->GravityMultiplier * ExternalForcesMultiplier;
                    acceleration += toCentre / distance * pull;
                }
            }
        }
        particle.Velocity += acceleration * deltaTime;
        particle.Velocity *= keep;
        particle.Position += particle.Velocity * deltaTime;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.RemainingLifetime <= 0.0f; });
    const Scene::WeakRef<ParticleSystem> self(this);
    UpdateTriggers();
    // A handler may have destroyed this system, in which case no member may be touched.
    if (!self) {
        return;
    }
    // Particles the trigger callback took away (lifetime set to -1) go now.
    std::erase_if(_particles, [](const Particle& p) { return p.RemainingLifetime <= 0.0f; });
    _enterIndices.clear();
    _insideIndices.clear();

    if (_playing && !_emitting && _particles.empty()) {
        // Cleared before the action, so that it runs once per stop and a handler that calls Play
        // starts a new run.
        _playing = false;
        switch (StopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: GetGameObject().SetActive(false); break;
        case ParticleStopAction::Destroy: Scene::GameObject::Destroy(GetGameObject()); break;
        case ParticleStopAction::Callback:
            for (std::size_t c = 0; c < GetGameObject().Components().size() && self; ++c) {
                Scene::Component& component = *GetGameObject().Components()[c];
                if (auto* handler = dynamic_cast<IParticleSystemStoppedHandler*>(&component);
                    handler != nullptr && component.IsActiveAndEnabled()) {
                    handler->OnParticleSystemStopped();
                }
            }
            break;
        }
    }
}

void ParticleSystem::Install(Engine::Core::FrameLoop& loop) { loop.Add(Engine::Core::FramePhase::Particles, [] { UpdateAll(); }); }

ParticleSystem::~ParticleSystem()
{
    std::erase(_systems, this);
    // UpdateAll may be walking _snapshot, so the entry becomes null instead of being erased, which
    // would disturb the loop.
    std::replace(_snapshot.begin(), _snapshot.end(), this, static_cast<ParticleSystem*>(nullptr));
}

void ParticleSystem::UpdateAll()
{
    // A snapshot, reused from frame to frame: updates may enable, disable or destroy others.
    _snapshot.assign(_systems.begin(), _systems.end());
    for (ParticleSystem* s : _snapshot) {
        // The base class's IsAlive is named in full because ParticleSystem::IsAlive hides it and
        // asks about particles instead. The checks skip systems that an earlier one destroyed or
        // disabled in this same pass.
        if (s != nullptr && s->Scene::Object::IsAlive() && s->IsActiveAndEnabled()) {
            s->Simulate(Core::Time::DeltaTime());
        }
    }
}

void ParticleSystem::Awake()
{
    if (PlayOnAwake) {
        Play(false);
    }
}

void ParticleSystem::OnEnable()
{
    if (std::find(_systems.begin(), _systems.end(), this) == _systems.end()) {
        _systems.push_back(this);
    }
}

void ParticleSystem::OnDisable() { std::erase(_systems, this); }

void ParticleSystem::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Duration", Duration);
    visitor("Looping", Looping);
    visitor("PlayOnAwake", PlayOnAwake);
    visitor("StartLifetimeMin", StartLifetimeMin);
    visitor("StartLifetimeMax", StartLifetimeMax);
    visitor("StartSpeedMin", StartSpeedMin);
    visitor("StartSpeedMax", StartSpeedMax);
    visitor("StartSize", StartSize);
    visitor("StartColour", StartColour);
    visitor("GravityModifier", GravityModifier);
    visitor("Drag", Drag);
    visitor("MaxParticles", MaxParticles);
    // Seed goes through a signed 64-bit copy, wide enough for its whole range, and is written back
    // in case the visitor changed it. Mesh and the trigger colliders are not visited.
    std::int64_t seed = Seed;
    visitor("Seed", seed);
    Seed = static_cast<std::uint32_t>(seed);
    visitor("EmissionEnabled", EmissionEnabled);
    visitor("RateOverTime", RateOverTime);
    visitor("Bursts", _bursts);
    visitor("ShapeRadius", ShapeRadius);
    visitor("RenderMode", RenderMode);
    visitor("ExternalForcesEnabled", ExternalForcesEnabled);
    visitor("ExternalForcesMultiplier", ExternalForcesMultiplier);
    visitor("TriggerEnabled", TriggerEnabled);
    visitor("StopAction", StopAction);
}

} // namespace Engine::Anim

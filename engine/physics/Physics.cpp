#include "engine/physics/Physics.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <typeinfo>

namespace Engine::Physics {

namespace {

Pose PoseOf(const Scene::Transform& transform)
{
    return Pose{transform.Position(), transform.Rotation(), transform.LossyScale()};
}

// How many bodies ahead the body loop asks for a transform's pose.
constexpr std::size_t PrefetchAhead = 6;

// A collider component of whichever kind, as many bytes as the largest kind.
struct ColliderBytes {
    char Bytes[std::max({sizeof(SphereCollider), sizeof(BoxCollider), sizeof(CapsuleCollider)})];
};

// The very same bits (a rounded write-back is told from an exact one, -0 from 0 and NaN from NaN).
template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void PrefetchCollider(const Collider* collider) { Core::Prefetch(reinterpret_cast<const ColliderBytes*>(collider)); }

// Component types known not to be trigger handlers, one a slot by a hash of their type's identity: most
// components of an object are none, and the cast that tells so costs far more than a look here. Only a
// cast that found none fills a slot (a later one of another type takes it over), so whatever a slot
// holds is a type that is no handler.
class NoHandlerTypes {
public:
    [[nodiscard]] bool Has(const std::type_info& type) const { return _types[SlotOf(type)] == &type; }
    void Add(const std::type_info& type) { _types[SlotOf(type)] = &type; }

private:
    static constexpr int SlotBits = 6;
    static std::size_t SlotOf(const std::type_info& type)
    {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(&type) * 0x9E3779B97F4A7C15ull) >>
                                        (64 - SlotBits));
    }
    std::array<const std::type_info*, std::size_t{1} << SlotBits> _types{};
};

NoHandlerTypes noHandlerTypes;

ITriggerHandler* AsTriggerHandler(Scene::Component& component)
{
    const std::type_info& type = typeid(component);
    if (noHandlerTypes.Has(type)) {
        return nullptr;
    }
    auto* handler = dynamic_cast<ITriggerHandler*>(&component);
    if (handler == nullptr) {
        noHandlerTypes.Add(type);
    }
    return handler;
}

void NotifyObject(Scene::GameObject& object, Collider& other, bool entered)
{
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled() || component->IsDestroyPending()) {
            continue;
        }
        if (auto* handler = AsTriggerHandler(*component)) {
            if (entered) {
                handler->OnTriggerEnter(other);
            } else {
                handler->OnTriggerExit(other);
            }
        }
    }
}

} // namespace

void Physics::Install(Engine::Core::FrameLoop& loop)
{
    loop.Add(Engine::Core::FramePhase::PhysicsStep, [] { Step(Core::Time::FixedDeltaTime); });
}

void Physics::Reset()
{
    ++_epoch;
    _world = PhysicsWorld{};
    _colliders.clear();
    _bodies.clear();
    _entryOfBody.clear();
    _firstGap = NoGap;
    _teleports.clear();
    _byIndex.clear();
    _pending.clear();
}

Collider* Physics::FromId(ColliderId id)
{
    if (id.Index >= _byIndex.size() || _byIndex[id.Index].first != id) {
        return nullptr;
    }
    return _byIndex[id.Index].second;
}

void Physics::Register(Collider& collider)
{
    collider._synced = Collider::Synced{};
    if (collider._epoch != _epoch || !_world.IsAlive(collider._id)) {
        collider._epoch = _epoch;
        ColliderDesc desc;
        desc.Geometry = collider.LocalShape();
        desc.Placement = PoseOf(collider.GetTransform());
        desc.Layer = collider.GetGameObject().Layer();
        desc.IsTrigger = collider._isTrigger;
        collider._id = _world.AddCollider(desc);
        if (_byIndex.size() <= collider._id.Index) {
            _byIndex.resize(collider._id.Index + 1);
        }
        _byIndex[collider._id.Index] = {collider._id, &collider};
    } else {
        _world.SetEnabled(collider._id, true);
    }
    if (std::find(_colliders.begin(), _colliders.end(), &collider) == _colliders.end()) {
        _colliders.push_back(&collider);
    }
    Sync(collider);
}

void Physics::Unregister(Collider& collider, bool destroyed)
{
    std::erase(_colliders, &collider);
    if (collider._epoch != _epoch) {
        return;
    }
    if (destroyed) {
        if (collider._id.Index < _byIndex.size() && _byIndex[collider._id.Index].first == collider._id) {
            _byIndex[collider._id.Index].second = nullptr;
        }
        _world.RemoveCollider(collider._id);
        collider._id = ColliderId{};
    } else {
        _world.SetEnabled(collider._id, false);
    }
}

void Physics::Register(Rigidbody& body)
{
    const Scene::Transform& transform = body.GetTransform();
    BodyDesc desc;
    desc.Type = body._kinematic ? BodyType::Kinematic : BodyType::Velocity;
    desc.Position = transform.Position();
    desc.Rotation = transform.Rotation();
    desc.Velocity = body._velocity;
    body._id = _world.AddBody(desc);
    body._epoch = _epoch;
    if (_entryOfBody.size() <= body._id.Index) {
        _entryOfBody.resize(body._id.Index + 1);
    }
    _entryOfBody[body._id.Index] = static_cast<std::uint32_t>(_bodies.size());
    _bodies.push_back(BodyEntry{&body.GetTransform(), body._id, desc.Position, desc.Rotation});
    // Room for every body to move in one step, made here rather than in a step.
    _teleports.reserve(_bodies.size());
}

bool Physics::IsEntryOf(const BodyEntry& entry, const Rigidbody& body)
{
    return entry.Transform != nullptr && entry.Id == body._id;
}

void Physics::Unregister(Rigidbody& body)
{
    if (body._epoch != _epoch) {
        return;  // registered with an earlier world: nothing of it is listed in this one
    }
    // Its entry is where its index says; were it not (never expected), every entry is looked at, so that no
    // entry outlives its body.
    const std::uint32_t index = body._id.Index;
    const bool indexed = index < _entryOfBody.size() && _entryOfBody[index] < _bodies.size() &&
                         IsEntryOf(_bodies[_entryOfBody[index]], body);
    const std::size_t first = indexed ? _entryOfBody[index] : 0;
    const std::size_t end = indexed ? first + 1 : _bodies.size();
    for (std::size_t at = first; at < end; ++at) {
        BodyEntry& entry = _bodies[at];
        if (IsEntryOf(entry, body)) {
            entry.Transform = nullptr;
            _firstGap = std::min(_firstGap, at);
        }
    }
    body._velocity = _world.GetVelocity(body._id);
    _world.RemoveBody(body._id);
    body._id = BodyId{};
}

inline void Physics::Sync(Collider& collider)
{
    const Shape shape = collider.LocalShape();
    const int layer = collider.GetGameObject().Layer();
    Rigidbody* const body = collider.AttachedRigidbody();
    // Nothing changed since the last sync found it on this body: only this scene moves a collider on or
    // off a body (a body taken away gives up its handle, and handles are never handed out twice), so the
    // record still holds what that sync saw.
    const Collider::Synced& synced = collider._synced;
    if (body != nullptr && synced.Id == collider._id && synced.Body == body->_id && body->_epoch == _epoch &&
        synced.Layer == layer && synced.IsTrigger == collider._isTrigger &&
        std::memcmp(&synced.Geometry, &shape, sizeof(Shape)) == 0) {
        return;
    }
    SyncChanged(collider, shape, layer, body);
}

void Physics::SyncChanged(Collider& collider, const Shape& shape, int layer, Rigidbody* body)
{
    const ColliderId id = collider._id;
    const BodyId current = _world.SyncCollider(id, shape, layer, collider._isTrigger);
    // Already on its body: a collider is on a body only while the body lives (removing a body takes its
    // colliders off it), so the body's own record need not be read.
    if (body != nullptr && current.Index != BodyId{}.Index && current == body->_id && body->_epoch == _epoch) {
        collider._synced = Collider::Synced{id, current, shape, layer, collider._isTrigger};
        return;
    }
    if (body != nullptr && body->Live()) {
        if (current != body->_id) {
            const Scene::Transform& own = collider.GetTransform();
            const glm::quat inverse = glm::conjugate(_world.GetRotation(body->_id));
            Pose local;
            local.Position = inverse * (own.Position() - _world.GetPosition(body->_id));
            local.Rotation = inverse * own.Rotation();
            local.Scale = own.LossyScale();
            _world.Attach(id, body->_id, local);
        }
        return;
    }
    if (_world.IsAlive(current)) {
        _world.Detach(id);
    }
    _world.SetPose(id, PoseOf(collider.GetTransform()));
}

void Physics::CloseBodyGaps()
{
    std::size_t write = _firstGap;
    for (std::size_t read = _firstGap; read < _bodies.size(); ++read) {
        if (_bodies[read].Transform == nullptr) {
            continue;
        }
        if (read != write) {
            _bodies[write] = _bodies[read];
            _entryOfBody[_bodies[write].Id.Index] = static_cast<std::uint32_t>(write);
        }
        ++write;
    }
    _bodies.resize(write);
    _firstGap = NoGap;
}

void Physics::Step(float deltaTime)
{
    if (_firstGap != NoGap) {
        CloseBodyGaps();
    }
    const std::size_t count = _bodies.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The transforms are scattered and rarely still in the cache: ask for one a few bodies ahead, so
        // that its lines are on their way while this body is placed.
        if (i + PrefetchAhead < count) {
            _bodies[i + PrefetchAhead].Transform->PrefetchPose();
        }
        BodyEntry& entry = _bodies[i];
        const Scene::Transform& transform = *entry.Transform;
        const glm::vec3 position = transform.Position();
        const glm::quat rotation = transform.Rotation();
        // Someone moved the transform since the last step: the body jumps there.
        if (position != entry.Position || rotation != entry.Rotation) {
            _teleports.push_back(BodyPose{entry.Id, position, rotation});
            entry.Position = position;
            entry.Rotation = rotation;
            entry.Settled = true;
        }
    }
    _world.SetBodyPoses(_teleports);
    _teleports.clear();
    const std::size_t colliders = _colliders.size();
    for (std::size_t i = 0; i < colliders; ++i) {
        // Scattered and cold as the transforms: the component is asked for further ahead, then (once it
        // has come) its object and its body. Its record in the world is read only when something changed.
        if (i + 2 * PrefetchAhead < colliders) {
            PrefetchCollider(_colliders[i + 2 * PrefetchAhead]);
        }
        if (i + PrefetchAhead < colliders) {
            const Collider& ahead = *_colliders[i + PrefetchAhead];
            Core::Prefetch(&ahead.GetGameObject());
            Core::Prefetch(ahead._ownBody);
        }
        Sync(*_colliders[i]);
    }
    _world.Step(deltaTime);
    // Until a body is written, every transform still shows the pose its entry holds; a write may move
    // the transforms below it (a body on a child of another body's object), so after one the transforms
    // themselves are asked.
    bool wrote = false;
    for (BodyEntry& entry : _bodies) {
        if (entry.Transform == nullptr) {
            continue;  // taken away during this step
        }
        glm::vec3 position = entry.Position;
        glm::quat rotation = entry.Rotation;
        if (!entry.Settled || _world.MovedInLastStep(entry.Id)) {
            _world.GetBodyPose(entry.Id, position, rotation);
        }
        Scene::Transform& transform = *entry.Transform;
        if (!wrote ? position == entry.Position && rotation == entry.Rotation
                   : position == transform.Position() && rotation == transform.Rotation()) {
            // Still where the transform shows it (the step left it alone): nothing to write.
            entry.Position = position;
            entry.Rotation = rotation;
            entry.Settled = true;
            continue;
        }
        wrote = true;
        transform.SetPositionAndRotation(position, rotation);
        // Writing a world placement can round; what the transform reads back is what the next step compares.
        entry.Position = transform.Position();
        entry.Rotation = transform.Rotation();
        entry.Settled = SameBits(entry.Position, position) && SameBits(entry.Rotation, rotation);
    }
    // Handlers may add, remove or move colliders: deliver from a copy.
    _pending.assign(_world.TriggerEvents().begin(), _world.TriggerEvents().end());
    for (const TriggerEvent& event : _pending) {
        Deliver(event);
    }
}

void Physics::Deliver(const TriggerEvent& event)
{
    // Each side hears it on its own object and on the object of the body carrying it. A handler may
    // destroy either collider at once; whatever is gone by then hears nothing more.
    const ColliderId sides[2][2] = {{event.Trigger, event.Other}, {event.Other, event.Trigger}};
    for (const auto& side : sides) {
        for (int target = 0; target < 2; ++target) {
            Collider* self = FromId(side[0]);
            Collider* other = FromId(side[1]);
            if (self == nullptr || other == nullptr) {
                return;
            }
            if (target == 0) {
                NotifyObject(self->GetGameObject(), *other, event.Entered);
            } else if (Rigidbody* body = self->AttachedRigidbody(); body != nullptr && &body->GetGameObject() != &self->GetGameObject()) {
                NotifyObject(body->GetGameObject(), *other, event.Entered);
            }
        }
    }
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, ColliderHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggers triggers)
{
    RaycastHit raw;
    if (!_world.Raycast(origin, direction, raw, maxDistance, layerMask, triggers)) {
        return false;
    }
    hit = ColliderHit{FromId(raw.Collider), raw.Point, raw.Normal, raw.Distance};
    return hit.Hit != nullptr;
}

std::size_t Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<ColliderHit>& hits,
                                float maxDistance, std::uint32_t layerMask, QueryTriggers triggers)
{
    hits.clear();
    _world.RaycastAll(origin, direction, _rawHits, maxDistance, layerMask, triggers);
    for (const RaycastHit& raw : _rawHits) {
        if (Collider* collider = FromId(raw.Collider)) {
            hits.push_back(ColliderHit{collider, raw.Point, raw.Normal, raw.Distance});
        }
    }
    return hits.size();
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, ColliderHit& hit, std::uint32_t layerMask,
                       QueryTriggers triggers)
{
    RaycastHit raw;
    if (!_world.Linecast(start, end, raw, layerMask, triggers)) {
        return false;
    }
    hit = ColliderHit{FromId(raw.Collider), raw.Point, raw.Normal, raw.Distance};
    return hit.Hit != nullptr;
}

std::size_t Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                                   std::uint32_t layerMask, QueryTriggers triggers)
{
    results.clear();
    _world.OverlapSphere(center, radius, _rawFound, layerMask, triggers);
    for (ColliderId id : _rawFound) {
        if (Collider* collider = FromId(id)) {
            results.push_back(collider);
        }
    }
    return results.size();
}

std::size_t Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                                std::vector<Collider*>& results, std::uint32_t layerMask, QueryTriggers triggers)
{
    results.clear();
    _world.OverlapBox(center, halfExtents, rotation, _rawFound, layerMask, triggers);
    for (ColliderId id : _rawFound) {
        if (Collider* collider = FromId(id)) {
            results.push_back(collider);
        }
    }
    return results.size();
}

} // namespace Engine::Physics

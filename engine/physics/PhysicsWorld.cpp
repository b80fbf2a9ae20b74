#include "engine/physics/PhysicsWorld.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine::Physics {

namespace {

Pose Compose(const glm::vec3& position, const glm::quat& rotation, const Pose& local)
{
    Pose pose;
    pose.Position = position + rotation * local.Position;
    pose.Rotation = rotation * local.Rotation;
    pose.Scale = local.Scale;
    return pose;
}

const Shape& NoShape()
{
    static const Shape shape;
    return shape;
}

} // namespace

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::ColliderRecord* PhysicsWorld::Find(ColliderId id)
{
    if (id.Index >= _colliders.size()) {
        return nullptr;
    }
    ColliderRecord& record = _colliders[id.Index];
    return record.Alive && record.Generation == id.Generation ? &record : nullptr;
}

const PhysicsWorld::ColliderRecord* PhysicsWorld::Find(ColliderId id) const
{
    return const_cast<PhysicsWorld*>(this)->Find(id);
}

PhysicsWorld::BodyRecord* PhysicsWorld::Find(BodyId id)
{
    if (id.Index >= _bodies.size()) {
        return nullptr;
    }
    BodyRecord& record = _bodies[id.Index];
    return record.Alive && record.Generation == id.Generation ? &record : nullptr;
}

const PhysicsWorld::BodyRecord* PhysicsWorld::Find(BodyId id) const
{
    return const_cast<PhysicsWorld*>(this)->Find(id);
}

void PhysicsWorld::UpdateWorldShape(ColliderRecord& record)
{
    record.World = WorldShape::Make(record.Desc.Geometry, record.Desc.Placement);
    _gridDirty = true;
}

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc)
{
    std::uint32_t index;
    if (!_freeColliders.empty()) {
        index = _freeColliders.back();
        _freeColliders.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_colliders.size());
        _colliders.emplace_back();
        _bounds.emplace_back();
        _inGrid.push_back(0);
    }
    ColliderRecord& record = _colliders[index];
    record.Alive = true;
    record.Desc = desc;
    record.Body = BodyId{};
    record.Local = Pose{};
    UpdateWorldShape(record);
    ++_colliderCount;
    return Handle(index);
}

void PhysicsWorld::RemoveCollider(ColliderId id)
{
    ColliderRecord* record = Find(id);
    if (record == nullptr) {
        return;
    }
    Detach(id);
    record->Alive = false;
    ++record->Generation;
    _freeColliders.push_back(id.Index);
    --_colliderCount;
    _gridDirty = true;
}

bool PhysicsWorld::IsAlive(ColliderId id) const { return Find(id) != nullptr; }

void PhysicsWorld::SetPose(ColliderId id, const Pose& pose)
{
    if (ColliderRecord* record = Find(id)) {
        record->Desc.Placement = pose;
        UpdateWorldShape(*record);
    }
}

Pose PhysicsWorld::GetPose(ColliderId id) const
{
    const ColliderRecord* record = Find(id);
    return record != nullptr ? record->Desc.Placement : Pose{};
}

void PhysicsWorld::SetShape(ColliderId id, const Shape& shape)
{
    if (ColliderRecord* record = Find(id)) {
        record->Desc.Geometry = shape;
        UpdateWorldShape(*record);
    }
}

const Shape& PhysicsWorld::GetShape(ColliderId id) const
{
    const ColliderRecord* record = Find(id);
    return record != nullptr ? record->Desc.Geometry : NoShape();
}

void PhysicsWorld::SetLayer(ColliderId id, int layer)
{
    if (ColliderRecord* record = Find(id)) {
        record->Desc.Layer = layer;
    }
}

int PhysicsWorld::GetLayer(ColliderId id) const
{
    const ColliderRecord* record = Find(id);
    return record != nullptr ? record->Desc.Layer : -1;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger)
{
    if (ColliderRecord* record = Find(id)) {
        record->Desc.IsTrigger = isTrigger;
    }
}

bool PhysicsWorld::IsTrigger(ColliderId id) const
{
    const ColliderRecord* record = Find(id);
    return record != nullptr && record->Desc.IsTrigger;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled)
{
    if (ColliderRecord* record = Find(id)) {
        if (record->Desc.Enabled != enabled) {
            record->Desc.Enabled = enabled;
            _gridDirty = true;
        }
    }
}

bool PhysicsWorld::IsEnabled(ColliderId id) const
{
    const ColliderRecord* record = Find(id);
    return record != nullptr && record->Desc.Enabled;
}

void PhysicsWorld::SetUserData(ColliderId id, std::uintptr_t data)
{
    if (ColliderRecord* record = Find(id)) {
        record->Desc.UserData = data;
    }
}

std::uintptr_t PhysicsWorld::GetUserData(ColliderId id) const
{
    const ColliderRecord* record = Find(id);
    return record != nullptr ? record->Desc.UserData : 0;
}

const WorldShape& PhysicsWorld::GetWorldShape(ColliderId id)
{
    ColliderRecord* record = Find(id);
    if (record == nullptr) {
        throw std::out_of_range("[Physics]: no collider for this handle");
    }
    return record->World;
}

BodyId PhysicsWorld::AddBody(const BodyDesc& desc)
{
    std::uint32_t index;
    if (!_freeBodies.empty()) {
        index = _freeBodies.back();
        _freeBodies.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_bodies.size());
        _bodies.emplace_back();
    }
    BodyRecord& body = _bodies[index];
    body.Alive = true;
    body.Type = desc.Type;
    body.Position = desc.Position;
    body.Rotation = desc.Rotation;
    body.Velocity = desc.Velocity;
    body.HasPendingPosition = false;
    body.HasPendingRotation = false;
    body.Colliders.clear();
    return BodyId{index, body.Generation};
}

void PhysicsWorld::RemoveBody(BodyId id)
{
    BodyRecord* body = Find(id);
    if (body == nullptr) {
        return;
    }
    for (std::uint32_t index : body->Colliders) {
        _colliders[index].Body = BodyId{};
    }
    body->Colliders.clear();
    body->Alive = false;
    ++body->Generation;
    _freeBodies.push_back(id.Index);
}

bool PhysicsWorld::IsAlive(BodyId id) const { return Find(id) != nullptr; }

void PhysicsWorld::Attach(ColliderId collider, BodyId bodyId, const Pose& local)
{
    ColliderRecord* record = Find(collider);
    BodyRecord* body = Find(bodyId);
    if (record == nullptr || body == nullptr) {
        return;
    }
    Detach(collider);
    record->Body = bodyId;
    record->Local = local;
    body->Colliders.push_back(collider.Index);
    record->Desc.Placement = Compose(body->Position, body->Rotation, local);
    UpdateWorldShape(*record);
}

void PhysicsWorld::Detach(ColliderId collider)
{
    ColliderRecord* record = Find(collider);
    if (record == nullptr) {
        return;
    }
    if (BodyRecord* body = Find(record->Body)) {
        std::erase(body->Colliders, collider.Index);
    }
    record->Body = BodyId{};
}

BodyId PhysicsWorld::GetBody(ColliderId collider) const
{
    const ColliderRecord* record = Find(collider);
    return record != nullptr ? record->Body : BodyId{};
}

void PhysicsWorld::SetBodyType(BodyId id, BodyType type)
{
    if (BodyRecord* body = Find(id)) {
        body->Type = type;
    }
}

BodyType PhysicsWorld::GetBodyType(BodyId id) const
{
    const BodyRecord* body = Find(id);
    return body != nullptr ? body->Type : BodyType::Kinematic;
}

void PhysicsWorld::PlaceBodyColliders(BodyRecord& body)
{
    for (std::uint32_t index : body.Colliders) {
        ColliderRecord& record = _colliders[index];
        record.Desc.Placement = Compose(body.Position, body.Rotation, record.Local);
        UpdateWorldShape(record);
    }
}

void PhysicsWorld::SetBodyPose(BodyId id, const glm::vec3& position, const glm::quat& rotation)
{
    if (BodyRecord* body = Find(id)) {
        body->Position = position;
        body->Rotation = rotation;
        body->HasPendingPosition = false;
        body->HasPendingRotation = false;
        PlaceBodyColliders(*body);
    }
}

void PhysicsWorld::MovePosition(BodyId id, const glm::vec3& position)
{
    if (BodyRecord* body = Find(id)) {
        body->PendingPosition = position;
        body->HasPendingPosition = true;
    }
}

void PhysicsWorld::MoveRotation(BodyId id, const glm::quat& rotation)
{
    if (BodyRecord* body = Find(id)) {
        body->PendingRotation = rotation;
        body->HasPendingRotation = true;
    }
}

void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& velocity)
{
    if (BodyRecord* body = Find(id)) {
        body->Velocity = velocity;
    }
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId id) const
{
    const BodyRecord* body = Find(id);
    return body != nullptr ? body->Velocity : glm::vec3{0.0f};
}

glm::vec3 PhysicsWorld::GetPosition(BodyId id) const
{
    const BodyRecord* body = Find(id);
    return body != nullptr ? body->Position : glm::vec3{0.0f};
}

glm::quat PhysicsWorld::GetRotation(BodyId id) const
{
    const BodyRecord* body = Find(id);
    return body != nullptr ? body->Rotation : glm::quat{1.0f, 0.0f, 0.0f, 0.0f};
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { _matrix.SetCollides(a, b, !ignore); }

void PhysicsWorld::SetCellSize(float cellSize)
{
    _grid.SetCellSize(cellSize);
    _gridDirty = true;
}

void PhysicsWorld::EnsureGrid()
{
    if (!_gridDirty || _gridFrozen) {
        return;
    }
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        const ColliderRecord& record = _colliders[i];
        _inGrid[i] = record.Alive && record.Desc.Enabled ? 1 : 0;
        _bounds[i] = record.World.Bounds;
    }
    if (_broadphase == Broadphase::Grid) {
        _grid.Build(_bounds, _inGrid);
    }
    _gridDirty = false;
}

template <typename Visit>
void PhysicsWorld::Candidates(const Aabb& box, Visit&& visit)
{
    EnsureGrid();
    if (_broadphase == Broadphase::Grid) {
        _grid.Query(box, visit);
        return;
    }
    for (std::uint32_t i = 0; i < _colliders.size(); ++i) {
        if (_inGrid[i]) {
            visit(i);
        }
    }
}

bool PhysicsWorld::Accepts(const ColliderRecord& record, std::uint32_t layerMask, QueryTriggers triggers) const
{
    if (!record.Alive || !record.Desc.Enabled) {
        return false;
    }
    if (record.Desc.Layer < 0 || record.Desc.Layer >= CollisionMatrix::LayerCount ||
        ((layerMask >> record.Desc.Layer) & 1u) == 0) {
        return false;
    }
    if (record.Desc.IsTrigger) {
        const bool hitTriggers = triggers == QueryTriggers::Collide ||
                                 (triggers == QueryTriggers::UseGlobal && QueriesHitTriggers);
        return hitTriggers;
    }
    return true;
}

void PhysicsWorld::IntegrateBody(std::uint32_t bodyIndex, float deltaTime)
{
    BodyRecord& body = _bodies[bodyIndex];
    glm::vec3 displacement = body.Velocity * deltaTime;
    float smallest = Infinity;
    bool hasSolid = false;
    for (std::uint32_t index : body.Colliders) {
        const ColliderRecord& record = _colliders[index];
        if (!record.Desc.Enabled || record.Desc.IsTrigger) {
            continue;
        }
        hasSolid = true;
        const WorldShape& shape = record.World;
        const float size = shape.IsRound()
                               ? shape.Radius
                               : std::min({shape.HalfExtents.x, shape.HalfExtents.y, shape.HalfExtents.z});
        smallest = std::min(smallest, size);
    }
    const float length = glm::length(displacement);
    if (!hasSolid || length == 0.0f) {
        body.Position += displacement;
        PlaceBodyColliders(body);
        return;
    }
    // Move in steps no longer than half the body's thinnest part, so that it cannot pass through a wall.
    const float stepLength = std::max(smallest * 0.5f, 1e-3f);
    const int steps = std::clamp(static_cast<int>(std::ceil(length / stepLength)), 1, 32);
    for (int s = 0; s < steps; ++s) {
        body.Position += displacement / static_cast<float>(steps - s);
        displacement -= displacement / static_cast<float>(steps - s);
        PlaceBodyColliders(body);
        for (int iteration = 0; iteration < 3; ++iteration) {
            bool pushed = false;
            for (std::uint32_t own : body.Colliders) {
                ColliderRecord& mine = _colliders[own];
                if (!mine.Desc.Enabled || mine.Desc.IsTrigger) {
                    continue;
                }
                _candidates.clear();
                Candidates(mine.World.Bounds, [this](std::uint32_t other) { _candidates.push_back(other); });
                for (std::uint32_t other : _candidates) {
                    const ColliderRecord& solid = _colliders[other];
                    if (solid.Desc.IsTrigger || solid.Body == BodyId{bodyIndex, body.Generation} ||
                        !_matrix.Collides(mine.Desc.Layer, solid.Desc.Layer)) {
                        continue;
                    }
                    glm::vec3 push;
                    if (!Geometry::Penetration(mine.World, solid.World, push)) {
                        continue;
                    }
                    body.Position += push;
                    for (std::uint32_t moved : body.Colliders) {
                        _colliders[moved].World.Translate(push);
                    }
                    const float pushLength = glm::length(push);
                    if (pushLength > 1e-7f) {
                        const glm::vec3 normal = push / pushLength;
                        const float into = glm::dot(body.Velocity, normal);
                        if (into < 0.0f) {
                            body.Velocity -= normal * into;
                        }
                        const float remaining = glm::dot(displacement, normal);
                        if (remaining < 0.0f) {
                            displacement -= normal * remaining;
                        }
                    }
                    pushed = true;
                }
            }
            if (!pushed) {
                break;
            }
        }
        PlaceBodyColliders(body);
    }
}

void PhysicsWorld::Step(float deltaTime)
{
    for (BodyRecord& body : _bodies) {
        if (!body.Alive) {
            continue;
        }
        if (body.HasPendingPosition) {
            body.Position = body.PendingPosition;
            body.HasPendingPosition = false;
        }
        if (body.HasPendingRotation) {
            body.Rotation = body.PendingRotation;
            body.HasPendingRotation = false;
        }
        PlaceBodyColliders(body);
    }
    EnsureGrid();
    _gridFrozen = true;
    for (std::uint32_t i = 0; i < _bodies.size(); ++i) {
        if (_bodies[i].Alive && _bodies[i].Type == BodyType::Velocity) {
            IntegrateBody(i, deltaTime);
        }
    }
    _gridFrozen = false;

    _currentPairs.clear();
    for (std::uint32_t t = 0; t < _colliders.size(); ++t) {
        const ColliderRecord& trigger = _colliders[t];
        if (!trigger.Alive || !trigger.Desc.Enabled || !trigger.Desc.IsTrigger) {
            continue;
        }
        Candidates(trigger.World.Bounds, [this, t, &trigger](std::uint32_t o) {
            if (o == t) {
                return;
            }
            const ColliderRecord& other = _colliders[o];
            // Two triggers make one pair, found from the lower index.
            if (other.Desc.IsTrigger && o < t) {
                return;
            }
            if (!_matrix.Collides(trigger.Desc.Layer, other.Desc.Layer) ||
                !Geometry::Overlap(trigger.World, other.World)) {
                return;
            }
            _currentPairs.push_back(Pair{Handle(t), Handle(o)});
        });
    }
    std::sort(_currentPairs.begin(), _currentPairs.end());

    _events.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < _pairs.size() || j < _currentPairs.size()) {
        if (j == _currentPairs.size() || (i < _pairs.size() && _pairs[i] < _currentPairs[j])) {
            _events.push_back(TriggerEvent{_pairs[i].Trigger, _pairs[i].Other, false});
            ++i;
        } else if (i == _pairs.size() || _currentPairs[j] < _pairs[i]) {
            _events.push_back(TriggerEvent{_currentPairs[j].Trigger, _currentPairs[j].Other, true});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    _pairs.swap(_currentPairs);
    if (_listener) {
        for (const TriggerEvent& event : _events) {
            _listener(event);
        }
    }
}

bool PhysicsWorld::AreTouching(ColliderId trigger, ColliderId other) const
{
    return std::binary_search(_pairs.begin(), _pairs.end(), Pair{trigger, other}) ||
           std::binary_search(_pairs.begin(), _pairs.end(), Pair{other, trigger});
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers)
{
    const float length = glm::length(direction);
    if (length < 1e-12f || !(maxDistance >= 0.0f)) {
        return false;
    }
    const glm::vec3 unit = direction / length;
    float best = maxDistance;
    bool found = false;
    auto test = [&](std::uint32_t index) {
        const ColliderRecord& record = _colliders[index];
        float distance;
        glm::vec3 normal;
        if (Accepts(record, layerMask, triggers) && Geometry::Raycast(record.World, origin, unit, best, distance, normal)) {
            // Equal distances go to the earlier collider, so results do not depend on the walk.
            if (!found || distance < best || (distance == best && index < hit.Collider.Index)) {
                best = distance;
                hit = RaycastHit{Handle(index), origin + unit * distance, normal, distance};
                found = true;
            }
        }
        return best;
    };
    EnsureGrid();
    if (_broadphase == Broadphase::Grid) {
        _grid.Ray(origin, unit, maxDistance, test);
    } else {
        for (std::uint32_t i = 0; i < _colliders.size(); ++i) {
            if (_inGrid[i]) {
                test(i);
            }
        }
    }
    return found;
}

std::size_t PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     std::vector<RaycastHit>& hits, float maxDistance, std::uint32_t layerMask,
                                     QueryTriggers triggers)
{
    hits.clear();
    const float length = glm::length(direction);
    if (length < 1e-12f || !(maxDistance >= 0.0f)) {
        return 0;
    }
    const glm::vec3 unit = direction / length;
    auto test = [&](std::uint32_t index) {
        const ColliderRecord& record = _colliders[index];
        float distance;
        glm::vec3 normal;
        if (Accepts(record, layerMask, triggers) &&
            Geometry::Raycast(record.World, origin, unit, maxDistance, distance, normal)) {
            hits.push_back(RaycastHit{Handle(index), origin + unit * distance, normal, distance});
        }
        return maxDistance;
    };
    EnsureGrid();
    if (_broadphase == Broadphase::Grid) {
        _grid.Ray(origin, unit, maxDistance, test);
    } else {
        for (std::uint32_t i = 0; i < _colliders.size(); ++i) {
            if (_inGrid[i]) {
                test(i);
            }
        }
    }
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.Distance != b.Distance ? a.Distance < b.Distance : a.Collider.Index < b.Collider.Index;
    });
    return hits.size();
}

bool PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit, std::uint32_t layerMask,
                            QueryTriggers triggers)
{
    const glm::vec3 delta = end - start;
    return Raycast(start, delta, hit, glm::length(delta), layerMask, triggers);
}

std::size_t PhysicsWorld::Overlap(const WorldShape& volume, std::vector<ColliderId>& results, std::uint32_t layerMask,
                                  QueryTriggers triggers)
{
    results.clear();
    Candidates(volume.Bounds, [&](std::uint32_t index) {
        const ColliderRecord& record = _colliders[index];
        if (Accepts(record, layerMask, triggers) && Geometry::Overlap(volume, record.World)) {
            results.push_back(Handle(index));
        }
    });
    std::sort(results.begin(), results.end());
    return results.size();
}

std::size_t PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<ColliderId>& results,
                                        std::uint32_t layerMask, QueryTriggers triggers)
{
    return Overlap(WorldShape::MakeSphere(center, std::fabs(radius)), results, layerMask, triggers);
}

std::size_t PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                                     std::vector<ColliderId>& results, std::uint32_t layerMask, QueryTriggers triggers)
{
    return Overlap(WorldShape::MakeBox(center, halfExtents, rotation), results, layerMask, triggers);
}

} // namespace Engine::Physics

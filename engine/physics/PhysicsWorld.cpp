#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Prefetch.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>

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

// Compose written in place.
void ComposeInto(Pose& pose, const glm::vec3& position, const glm::quat& rotation, const Pose& local)
{
    pose.Position = position + rotation * local.Position;
    pose.Rotation = rotation * local.Rotation;
    pose.Scale = local.Scale;
}

bool Contains(const Aabb& outer, const Aabb& inner)
{
    return glm::all(glm::lessThanEqual(outer.Min, inner.Min)) && glm::all(glm::lessThanEqual(inner.Max, outer.Max));
}

// The very same bits: a pose placed again from the same bits gives the same placement and world shape.
// Compared a word at a time in line (the library call for twelve or sixteen bytes costs more than the
// comparison, and the step makes one for every body).
template <typename T>
bool SameBits(const T& a, const T& b)
{
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0 && std::is_trivially_copyable_v<T>);
    constexpr std::size_t Words = sizeof(T) / sizeof(std::uint32_t);
    std::uint32_t x[Words];
    std::uint32_t y[Words];
    std::memcpy(x, &a, sizeof(T));
    std::memcpy(y, &b, sizeof(T));
    std::uint32_t differ = 0;
    for (std::size_t i = 0; i < Words; ++i) {
        differ |= x[i] ^ y[i];
    }
    return differ == 0;
}

bool SameShape(const WorldShape& a, const WorldShape& b)
{
    return a.Type == b.Type && a.Center == b.Center && a.Rotation == b.Rotation && a.HalfExtents == b.HalfExtents &&
           a.P0 == b.P0 && a.P1 == b.P1 && a.Radius == b.Radius && a.Bounds.Min == b.Bounds.Min &&
           a.Bounds.Max == b.Bounds.Max;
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

void PhysicsWorld::MarkDirty(std::uint32_t index)
{
    NoteChanged(index);
    ColliderRecord& record = _colliders[index];
    if (!record.Dirty) {
        record.Dirty = true;
        _dirty.push_back(index);
    }
}

void PhysicsWorld::UpdateWorldShape(std::uint32_t index)
{
    ColliderRecord& record = _colliders[index];
    if (SeenAsStatic(index)) {
        const WorldShape world = WorldShape::Make(record.Desc.Geometry, record.Desc.Placement);
        if (!SameShape(world, record.World)) {
            ++_staticVersion;
        }
        record.World = world;
    } else {
        record.World.Set(record.Desc.Geometry, record.Desc.Placement);
    }
    _hot[index].Bounds = record.World.Bounds;
    MarkDirty(index);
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
        _hot.emplace_back();
        _nearStatics.emplace_back();
        _inGrid.push_back(0);
        _changed.push_back(0);
    }
    ColliderRecord& record = _colliders[index];
    record.Alive = true;
    record.Desc = desc;
    record.Body = BodyId{};
    record.Local = Pose{};
    SetHotLayer(index, desc.Layer);
    _hot[index] = HotCollider{{}, desc.Layer, BodyId{}.Index, desc.IsTrigger};
    UpdateWorldShape(index);
    ++_staticVersion;
    ++_colliderCount;
    NoteTriggerChange(index);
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
    MarkDirty(id.Index);
    NoteTriggerChange(id.Index);
}

bool PhysicsWorld::IsAlive(ColliderId id) const { return Find(id) != nullptr; }

void PhysicsWorld::NoteTriggerChange(std::uint32_t index)
{
    if (_relistTriggers) {
        return;
    }
    if (_triggerChanges.size() >= _colliders.size()) {
        _relistTriggers = true;
        _triggerChanges.clear();
        return;
    }
    _triggerChanges.push_back(index);
}

void PhysicsWorld::UpdateTriggers()
{
    const auto listed = [this](std::uint32_t index) {
        const ColliderRecord& record = _colliders[index];
        return record.Alive && record.Desc.Enabled && record.Desc.IsTrigger;
    };
    if (_relistTriggers) {
        _triggers.clear();
        for (std::uint32_t t = 0; t < _colliders.size(); ++t) {
            if (listed(t)) {
                _triggers.push_back(t);
            }
        }
        _relistTriggers = false;
        return;
    }
    // A collider noted twice is looked at twice: the second look finds the list as it should be.
    for (const std::uint32_t index : _triggerChanges) {
        const auto at = std::lower_bound(_triggers.begin(), _triggers.end(), index);
        const bool present = at != _triggers.end() && *at == index;
        if (listed(index) != present) {
            if (present) {
                _triggers.erase(at);
            } else {
                _triggers.insert(at, index);
            }
        }
    }
    _triggerChanges.clear();
}

void PhysicsWorld::SetPose(ColliderId id, const Pose& pose)
{
    if (ColliderRecord* record = Find(id)) {
        record->Desc.Placement = pose;
        UpdateWorldShape(id.Index);
        if (BodyRecord* body = Find(record->Body)) {
            body->NeedsPlacing = true;
        }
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
        // The scene sets every collider's shape each step: the same shape placed again would give the
        // same world shape and the same cells, so it is left alone.
        if (std::memcmp(&record->Desc.Geometry, &shape, sizeof(Shape)) == 0) {
            return;
        }
        record->Desc.Geometry = shape;
        UpdateWorldShape(id.Index);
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
        if (SeenAsStatic(id.Index) && record->Desc.Layer != layer) {
            ++_staticVersion;
        }
        record->Desc.Layer = layer;
        SetHotLayer(id.Index, layer);
    }
}

void PhysicsWorld::SetHotLayer(std::uint32_t index, int layer)
{
    if (const std::uint8_t where = _inGrid[index]; IsMoving(where)) {
        CountMovingLayer(where, _hot[index].Layer, false);
        CountMovingLayer(where, layer, true);
    }
    if (_hot[index].Layer != layer) {
        NoteChanged(index);
    }
    _hot[index].Layer = layer;
}

void PhysicsWorld::CountMovingLayer(std::uint8_t where, int layer, bool added)
{
    if (layer < 0 || layer >= CollisionMatrix::LayerCount) {
        return;
    }
    LayerCounts& kind = _movingLayerCounts[where == MovingTrigger ? 1 : 0];
    std::uint32_t& count = kind.Counts[static_cast<std::size_t>(layer)];
    count = added ? count + 1 : count - 1;
    if (count == 0) {
        kind.Layers &= ~(1u << layer);
    } else {
        kind.Layers |= 1u << layer;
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
        // The scene sets it every step: only a change lists the triggers again.
        if (record->Desc.IsTrigger != isTrigger) {
            ChangeTrigger(id.Index, *record, isTrigger);
        }
    }
}

void PhysicsWorld::ChangeTrigger(std::uint32_t index, ColliderRecord& record, bool isTrigger)
{
    if (SeenAsStatic(index)) {
        ++_staticVersion;
    }
    record.Desc.IsTrigger = isTrigger;
    _hot[index].IsTrigger = isTrigger;
    NoteTriggerChange(index);
    MarkDirty(index);
}

BodyId PhysicsWorld::SyncCollider(ColliderId id, const Shape& shape, int layer, bool isTrigger)
{
    ColliderRecord* record = Find(id);
    if (record == nullptr) {
        return BodyId{};
    }
    // As SetShape, SetLayer and SetTrigger each do, in their order; each leaves an unchanged value alone.
    if (std::memcmp(&record->Desc.Geometry, &shape, sizeof(Shape)) != 0) {
        record->Desc.Geometry = shape;
        UpdateWorldShape(id.Index);
    }
    if (record->Desc.Layer != layer) {
        if (SeenAsStatic(id.Index)) {
            ++_staticVersion;
        }
        record->Desc.Layer = layer;
        SetHotLayer(id.Index, layer);
    }
    if (record->Desc.IsTrigger != isTrigger) {
        ChangeTrigger(id.Index, *record, isTrigger);
    }
    return record->Body;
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
            MarkDirty(id.Index);
            NoteTriggerChange(id.Index);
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
        _hot[index].Body = BodyId{}.Index;
        // Static from now on.
        MarkDirty(index);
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
    _hot[collider.Index].Body = bodyId.Index;
    record->Local = local;
    body->Colliders.push_back(collider.Index);
    record->Desc.Placement = Compose(body->Position, body->Rotation, local);
    UpdateWorldShape(collider.Index);
}

void PhysicsWorld::Detach(ColliderId collider)
{
    ColliderRecord* record = Find(collider);
    if (record == nullptr) {
        return;
    }
    if (BodyRecord* body = Find(record->Body)) {
        std::erase(body->Colliders, collider.Index);
        MarkDirty(collider.Index);
    }
    record->Body = BodyId{};
    _hot[collider.Index].Body = BodyId{}.Index;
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
        ComposeInto(record.Desc.Placement, body.Position, body.Rotation, record.Local);
        UpdateWorldShape(index);
    }
    body.NeedsPlacing = false;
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

void PhysicsWorld::SetBodyPoses(const std::vector<BodyPose>& poses)
{
    // A body's record, then the list of its colliders, then their records: each stage reads what the
    // one before fetched, so the stages are a few bodies apart.
    constexpr std::size_t Ahead = 4;
    const auto body = [this, &poses](std::size_t i) -> const BodyRecord* {
        const std::uint32_t index = poses[i].Body.Index;
        return index < _bodies.size() ? &_bodies[index] : nullptr;
    };
    const std::size_t count = poses.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 3 * Ahead < count) {
            if (const BodyRecord* ahead = body(i + 3 * Ahead)) {
                Core::Prefetch(ahead);
            }
        }
        if (i + 2 * Ahead < count) {
            if (const BodyRecord* ahead = body(i + 2 * Ahead); ahead != nullptr && !ahead->Colliders.empty()) {
                __builtin_prefetch(ahead->Colliders.data());
            }
        }
        if (i + Ahead < count) {
            if (const BodyRecord* ahead = body(i + Ahead)) {
                for (const std::uint32_t collider : ahead->Colliders) {
                    Core::Prefetch(&_colliders[collider]);
                    __builtin_prefetch(&_hot[collider]);
                }
            }
        }
        SetBodyPose(poses[i].Body, poses[i].Position, poses[i].Rotation);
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

void PhysicsWorld::GetBodyPose(BodyId id, glm::vec3& position, glm::quat& rotation) const
{
    if (const BodyRecord* body = Find(id)) {
        position = body->Position;
        rotation = body->Rotation;
    } else {
        position = glm::vec3{0.0f};
        rotation = glm::quat{1.0f, 0.0f, 0.0f, 0.0f};
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { _matrix.SetCollides(a, b, !ignore); }

void PhysicsWorld::SetCellSize(float cellSize)
{
    if (!(cellSize > 0.0f)) {
        return;
    }
    _cellSize = cellSize;
    _grid.SetCellSize(cellSize);
    _movingGrid.SetCellSize(cellSize);
    _movingTriggerGrid.SetCellSize(cellSize);
}

void PhysicsWorld::FitMovingCells(UniformGrid& grid)
{
    const std::size_t perCell = grid.Crowding();
    const bool halved = grid.CellSize() < _cellSize;
    // Half the size puts about a quarter of a crowd's colliders in a cell: back at an eighth of the mark,
    // so a crowd near it does not switch to and fro.
    if (!halved && perCell >= CrowdedCell) {
        grid.SetCellSize(_cellSize * 0.5f);
    } else if (halved && perCell < CrowdedCell / 8) {
        grid.SetCellSize(_cellSize);
    }
}

void PhysicsWorld::SetBroadphase(Broadphase broadphase)
{
    if (broadphase == _broadphase) {
        return;
    }
    _broadphase = broadphase;
    // The grid is not kept while the scan is used: place everything again when switching back.
    if (broadphase == Broadphase::Grid) {
        _resyncGrid = true;
    }
}

void PhysicsWorld::EnsureGrid()
{
    const bool grid = _broadphase == Broadphase::Grid;
    if (_resyncGrid && grid) {
        _grid.Clear();
        _movingGrid.Clear();
        _movingTriggerGrid.Clear();
        for (std::uint32_t i = 0; i < _colliders.size(); ++i) {
            const ColliderRecord& record = _colliders[i];
            if (record.Alive && record.Desc.Enabled) {
                GridOf(KindOf(i)).Place(i, record.World.Bounds);
            }
        }
        _resyncGrid = false;
        ++_staticVersion;
    }
    if (_dirty.empty()) {
        return;
    }
    for (const std::uint32_t i : _dirty) {
        ColliderRecord& record = _colliders[i];
        record.Dirty = false;
        const std::uint8_t was = _inGrid[i];
        const std::uint8_t now = record.Alive && record.Desc.Enabled ? KindOf(i) : std::uint8_t{Absent};
        _inGrid[i] = now;
        if (was != now) {
            if (IsMoving(was)) {
                CountMovingLayer(was, _hot[i].Layer, false);
            }
            if (IsMoving(now)) {
                CountMovingLayer(now, _hot[i].Layer, true);
            }
        }
        if (was != now && (was == Static || now == Static)) {
            ++_staticVersion;
        }
        if (!grid) {
            continue;
        }
        if (was != now && was != Absent) {
            GridOf(was).Remove(i);
        }
        if (now != Absent) {
            GridOf(now).Place(i, record.World.Bounds);
        }
    }
    _dirty.clear();
}

template <typename Visit>
void PhysicsWorld::Candidates(const Aabb& box, Visit&& visit)
{
    EnsureGrid();
    if (_broadphase == Broadphase::Grid) {
        _grid.Query(box, visit);
        _movingGrid.Query(box, visit);
        _movingTriggerGrid.Query(box, visit);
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
    return !record.Desc.IsTrigger || HitsTriggers(triggers);
}

bool PhysicsWorld::HitsTriggers(QueryTriggers triggers) const
{
    return triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && QueriesHitTriggers);
}

bool PhysicsWorld::HotAccepts(std::uint32_t index, std::uint32_t layerMask, bool hitTriggers) const
{
    const HotCollider& hot = _hot[index];
    return static_cast<std::uint32_t>(hot.Layer) < CollisionMatrix::LayerCount && ((layerMask >> hot.Layer) & 1u) != 0 &&
           (!hot.IsTrigger || hitTriggers);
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
    if (length == 0.0f) {
        return;
    }
    // From here on the position is moved (and may come back to the same bits: no matter).
    _moved[bodyIndex] = 1;
    if (!hasSolid) {
        body.Position += displacement;
        PlaceBodyColliders(body);
        return;
    }
    // Move in steps no longer than half the body's thinnest part, so that it cannot pass through a wall.
    const float stepLength = std::max(smallest * 0.5f, 1e-3f);
    const int steps = std::clamp(static_cast<int>(std::ceil(length / stepLength)), 1, 32);
    // The grid is asked once for a box a little larger than the collider, and that answer serves every
    // later pass whose bounds stay inside the box: nothing else moves while this body does, so the
    // candidates are the same.
    const float margin = stepLength;
    std::uint32_t cachedFor = BodyId{}.Index;
    Aabb cachedBox;
    for (int s = 0; s < steps; ++s) {
        body.Position += displacement / static_cast<float>(steps - s);
        displacement -= displacement / static_cast<float>(steps - s);
        PlaceBodyColliders(body);
        bool touched = false;
        for (int iteration = 0; iteration < 3; ++iteration) {
            bool pushed = false;
            for (std::uint32_t own : body.Colliders) {
                ColliderRecord& mine = _colliders[own];
                if (!mine.Desc.Enabled || mine.Desc.IsTrigger) {
                    continue;
                }
                const Aabb& bounds = mine.World.Bounds;
                if (_broadphase == Broadphase::BruteForce) {
                    _candidates.clear();
                    Candidates(bounds, [this](std::uint32_t other) { _candidates.push_back(other); });
                } else if (cachedFor != own || !Contains(cachedBox, bounds)) {
                    cachedFor = own;
                    cachedBox = Aabb{bounds.Min - glm::vec3{margin}, bounds.Max + glm::vec3{margin}};
                    MovingCandidates(own, cachedBox);
                }
                for (std::size_t k = 0; k < _candidates.size(); ++k) {
                    const std::uint32_t other = _candidates[k];
                    const HotCollider& solid = _hot[other];
                    if (solid.IsTrigger || solid.Body == bodyIndex || !_matrix.Collides(mine.Desc.Layer, solid.Layer) ||
                        !bounds.Overlaps(solid.Bounds)) {
                        continue;
                    }
                    glm::vec3 push;
                    if (!Geometry::Penetration(mine.World, _colliders[other].World, push)) {
                        continue;
                    }
                    body.Position += push;
                    for (std::uint32_t moved : body.Colliders) {
                        _colliders[moved].World.Translate(push);
                        _hot[moved].Bounds = _colliders[moved].World.Bounds;
                        NoteChanged(moved);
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
                    // Pushed out of the box the candidates came from: the rest of the walk takes the
                    // later colliders near where the body is now, as the scan would.
                    if (_broadphase == Broadphase::Grid && !Contains(cachedBox, bounds)) {
                        cachedBox = Aabb{bounds.Min - glm::vec3{margin}, bounds.Max + glm::vec3{margin}};
                        MovingCandidates(own, cachedBox);
                        k = static_cast<std::size_t>(
                                std::upper_bound(_candidates.begin(), _candidates.end(), other) - _candidates.begin()) -
                            1;
                    }
                }
            }
            if (!pushed) {
                break;
            }
            touched = true;
        }
        // Pushes moved the shapes only; place the colliders from the body's final pose.
        if (touched) {
            PlaceBodyColliders(body);
        }
    }
}

void PhysicsWorld::MovingCandidates(std::uint32_t collider, const Aabb& box)
{
    EnsureGrid();
    _candidates.clear();
    const auto take = [this](std::uint32_t other) { _candidates.push_back(other); };
    NearStatics& near = _nearStatics[collider];
    if (near.Version != _staticVersion || !Contains(near.Box, box)) {
        constexpr float Wider = 1.0f;
        near.Box = Aabb{box.Min - glm::vec3{Wider}, box.Max + glm::vec3{Wider}};
        near.Version = _staticVersion;
        near.Count = 0;
        // Static triggers never stop a body; a static collider that becomes one moves the version on.
        _grid.Query(near.Box, [&](std::uint32_t other) {
            if (_hot[other].IsTrigger || near.Count == NearStatics::TooMany) {
                return;
            }
            if (near.Count == NearStatics::Room) {
                near.Count = NearStatics::TooMany;
                return;
            }
            near.Items[near.Count++] = other;
        });
    }
    if (near.Count == NearStatics::TooMany) {
        _grid.Query(box, take);
    } else {
        _candidates.insert(_candidates.end(), near.Items, near.Items + near.Count);
    }
    // Moving triggers never stop a body either: their grid is not asked.
    _movingGrid.Query(box, take);
    // Resolve contacts in collider order, whatever order the cells gave them in (the scan gives that
    // order already).
    std::sort(_candidates.begin(), _candidates.end());
}

void PhysicsWorld::Step(float deltaTime)
{
    // The records come in order; the colliders of the bodies that will move are fetched a few bodies
    // ahead (their list, then their records).
    constexpr std::size_t Ahead = 4;
    // A move to the pose the body has already leaves its colliders where they are: they were placed from
    // that pose (every placing of a body's colliders follows its pose, and a collider placed by hand asks
    // for NeedsPlacing). The scene moves every logic-driven body each step, most of them where they stand.
    const auto willMove = [](const BodyRecord& body) {
        return body.NeedsPlacing || (body.HasPendingPosition && !SameBits(body.PendingPosition, body.Position)) ||
               (body.HasPendingRotation && !SameBits(body.PendingRotation, body.Rotation));
    };
    const auto prefetchFor = [&willMove](const BodyRecord& body) {
        return body.Alive && !body.Colliders.empty() && willMove(body);
    };
    const std::size_t bodies = _bodies.size();
    // Room for every body is made when the list of bodies grows, not in a steady step.
    _moved.assign(bodies, 0);
    for (std::size_t b = 0; b < bodies; ++b) {
        if (b + 2 * Ahead < bodies && prefetchFor(_bodies[b + 2 * Ahead])) {
            __builtin_prefetch(_bodies[b + 2 * Ahead].Colliders.data());
        }
        if (b + Ahead < bodies && prefetchFor(_bodies[b + Ahead])) {
            for (const std::uint32_t collider : _bodies[b + Ahead].Colliders) {
                Core::Prefetch(&_colliders[collider]);
                __builtin_prefetch(&_hot[collider]);
            }
        }
        BodyRecord& body = _bodies[b];
        if (!body.Alive) {
            continue;
        }
        // A body that did not move keeps its colliders where they are.
        const bool moved = willMove(body);
        if (body.HasPendingPosition) {
            if (!SameBits(body.PendingPosition, body.Position)) {
                _moved[b] = 1;
            }
            body.Position = body.PendingPosition;
            body.HasPendingPosition = false;
        }
        if (body.HasPendingRotation) {
            if (!SameBits(body.PendingRotation, body.Rotation)) {
                _moved[b] = 1;
            }
            body.Rotation = body.PendingRotation;
            body.HasPendingRotation = false;
        }
        if (moved) {
            PlaceBodyColliders(body);
        }
    }
    // Each body meets the others where they are now: the grid follows every move as it is queried.
    for (std::uint32_t i = 0; i < _bodies.size(); ++i) {
        if (_bodies[i].Alive && _bodies[i].Type == BodyType::Velocity) {
            IntegrateBody(i, deltaTime);
        }
    }

    UpdateTriggers();
    _currentPairs.clear();
    EnsureGrid();
    if (_broadphase == Broadphase::Grid) {
        FitMovingCells(_movingGrid);
        FitMovingCells(_movingTriggerGrid);
        if (_staticPairsVersion != _staticVersion || !(_staticPairsMatrix == _matrix)) {
            _staticPairs.clear();
            for (const std::uint32_t t : _triggers) {
                if (_inGrid[t] == Static) {
                    FindTriggerPairs(t, _grid, _staticPairs, false);
                }
            }
            _staticPairsVersion = _staticVersion;
            _staticPairsMatrix = _matrix;
        }
        _currentPairs.assign(_staticPairs.begin(), _staticPairs.end());
        bool incremental = _pairsKept && _pairsStaticVersion == _staticVersion && _pairsMatrix == _matrix;
        if (incremental) {
            // Each changed moving solid asks the moving triggers' grid for the unchanged triggers: that
            // pays only while they are fewer than those triggers, which otherwise search as if changed
            // (a scene whose bodies all move every step searches as before).
            std::size_t changed = 0;
            for (const std::uint32_t index : _changedList) {
                changed += IsMoving(_inGrid[index]) ? 1 : 0;
            }
            std::size_t movingTriggers = 0;
            for (const std::uint32_t count : _movingLayerCounts[1].Counts) {
                movingTriggers += count;
            }
            incremental = changed < movingTriggers;
        }
        if (incremental) {
            KeepUnchangedPairs();
        }
        for (const std::uint32_t t : _triggers) {
            const bool moving = _inGrid[t] != Static;
            // An unchanged moving trigger has its pairs with the static colliders and the moving solid
            // ones from the last search and from the changed solids.
            const bool search = !incremental || !moving || _changed[t] != 0;
            // A moving trigger takes its pairs with the static triggers whichever index is the lower, so
            // that the static triggers need not ask the moving triggers' grid.
            if (moving && search) {
                FindTriggerPairs(t, _grid, _currentPairs, true);
            }
            // A moving kind with no collider on a layer the trigger touches has nothing to pair with.
            const std::uint32_t touches = _matrix.Mask(_hot[t].Layer);
            if (search && (touches & MovingLayers(Moving)) != 0) {
                FindTriggerPairs(t, _movingGrid, _currentPairs, false);
            }
            if (moving && (touches & MovingLayers(MovingTrigger)) != 0) {
                FindTriggerPairs(t, _movingTriggerGrid, _currentPairs, false);
            }
        }
        _pairsKept = true;
        _pairsStaticVersion = _staticVersion;
        _pairsMatrix = _matrix;
    } else {
        _pairsKept = false;
        for (const std::uint32_t t : _triggers) {
            const ColliderRecord& trigger = _colliders[t];
            Candidates(trigger.World.Bounds, [this, t, &trigger](std::uint32_t o) {
                if (o == t) {
                    return;
                }
                const HotCollider& other = _hot[o];
                // Two triggers make one pair, found from the lower index.
                if (other.IsTrigger && o < t) {
                    return;
                }
                if (!_matrix.Collides(trigger.Desc.Layer, other.Layer) ||
                    !trigger.World.Bounds.Overlaps(other.Bounds) ||
                    !Geometry::Overlap(trigger.World, _colliders[o].World)) {
                    return;
                }
                _currentPairs.push_back(Pair{Handle(t), Handle(o)});
            });
        }
    }
    std::sort(_currentPairs.begin(), _currentPairs.end());
    for (const std::uint32_t index : _changedList) {
        _changed[index] = 0;
    }
    _changedList.clear();

    _events.clear();
    // At most every old pair ends and every new one begins: room for that keeps steady steps from
    // growing the list now and then.
    if (const std::size_t most = _pairs.size() + _currentPairs.size(); most > _events.capacity()) {
        _events.reserve(std::max(most, _events.capacity() * 2));
    }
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

void PhysicsWorld::KeepUnchangedPairs()
{
    // A pair of two moving triggers is searched for again every step, and so is a pair of a static
    // trigger: kept here are the pairs of a moving trigger with a collider that is not one.
    for (const Pair& pair : _pairs) {
        const std::uint32_t a = pair.Trigger.Index;
        const std::uint32_t b = pair.Other.Index;
        const bool aMoving = _inGrid[a] == MovingTrigger;
        if (aMoving == (_inGrid[b] == MovingTrigger)) {
            continue;
        }
        const std::uint32_t trigger = aMoving ? a : b;
        const std::uint32_t other = aMoving ? b : a;
        if (_changed[trigger] == 0 && (_inGrid[other] == Static || _changed[other] == 0)) {
            _currentPairs.push_back(pair);
        }
    }
    if (MovingLayers(MovingTrigger) == 0) {
        return;
    }
    // The changed moving solids meet the unchanged moving triggers, tested as the trigger's own search
    // tests them (its layers, then the shapes in its order).
    for (const std::uint32_t o : _changedList) {
        if (_inGrid[o] != Moving) {
            continue;
        }
        const HotCollider& solid = _hot[o];
        if (static_cast<std::uint32_t>(solid.Layer) >= CollisionMatrix::LayerCount) {
            continue;
        }
        const ColliderRecord& record = _colliders[o];
        _movingTriggerGrid.Query(solid.Bounds, [&](std::uint32_t t) {
            if (_changed[t] != 0 || ((_matrix.Mask(_hot[t].Layer) >> solid.Layer) & 1u) == 0 ||
                !Geometry::Overlap(_colliders[t].World, record.World)) {
                return;
            }
            _currentPairs.push_back(Pair{Handle(t), Handle(o)});
        });
    }
}

void PhysicsWorld::FindTriggerPairs(std::uint32_t t, UniformGrid& grid, std::vector<Pair>& pairs, bool lowerTriggers)
{
    // The packed line has the layer and the bounds: the record is read only for a candidate's shape
    // test (most triggers meet none).
    const HotCollider& hot = _hot[t];
    const ColliderRecord& trigger = _colliders[t];
    const std::uint32_t touches = _matrix.Mask(hot.Layer);
    grid.Query(hot.Bounds, [&](std::uint32_t o) {
        if (o == t) {
            return;
        }
        const HotCollider& other = _hot[o];
        // Two triggers make one pair, found from the lower index unless `lowerTriggers` says this side
        // finds it: then it is made as the lower one would make it (the layers touch both ways).
        if (other.IsTrigger && o < t) {
            if (lowerTriggers && static_cast<std::uint32_t>(other.Layer) < CollisionMatrix::LayerCount &&
                ((touches >> other.Layer) & 1u) != 0 && Geometry::Overlap(_colliders[o].World, trigger.World)) {
                pairs.push_back(Pair{Handle(o), Handle(t)});
            }
            return;
        }
        // The grid met the bounds already; what is left is the layer and the shapes.
        if (static_cast<std::uint32_t>(other.Layer) >= CollisionMatrix::LayerCount ||
            ((touches >> other.Layer) & 1u) == 0 || !Geometry::Overlap(trigger.World, _colliders[o].World)) {
            return;
        }
        pairs.push_back(Pair{Handle(t), Handle(o)});
    });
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
    const bool hitTriggers = HitsTriggers(triggers);
    auto test = [&](std::uint32_t index) {
        if (!HotAccepts(index, layerMask, hitTriggers)) {
            return best;
        }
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
        // A sight line through a crowd sees none of it: its cells need no walk.
        if ((MovingLayers(Moving) & layerMask) != 0) {
            _movingGrid.Ray(origin, unit, best, test);
        }
        if (hitTriggers && (MovingLayers(MovingTrigger) & layerMask) != 0) {
            _movingTriggerGrid.Ray(origin, unit, best, test);
        }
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
    const bool hitTriggers = HitsTriggers(triggers);
    auto test = [&](std::uint32_t index) {
        if (!HotAccepts(index, layerMask, hitTriggers)) {
            return maxDistance;
        }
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
        if ((MovingLayers(Moving) & layerMask) != 0) {
            _movingGrid.Ray(origin, unit, maxDistance, test);
        }
        if (hitTriggers && (MovingLayers(MovingTrigger) & layerMask) != 0) {
            _movingTriggerGrid.Ray(origin, unit, maxDistance, test);
        }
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

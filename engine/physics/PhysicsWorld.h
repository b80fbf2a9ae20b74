#pragma once

#include "engine/core/Prefetch.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/Shape.h"
#include "engine/physics/UniformGrid.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace Engine::Physics {

// Stable handles: an index and the generation of the slot, so a handle to a removed record stays dead
// even after its slot is reused.
struct ColliderId {
    std::uint32_t Index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t Generation = 0;
    friend auto operator<=>(const ColliderId&, const ColliderId&) = default;
};

struct BodyId {
    std::uint32_t Index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t Generation = 0;
    friend auto operator<=>(const BodyId&, const BodyId&) = default;
};

// Whether a query sees trigger colliders: the world's default, never, or always.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

enum class Broadphase { Grid, BruteForce };

enum class BodyType {
    Kinematic,  // moved only by its set position and rotation, applied at the next step
    Velocity    // moved by its velocity each step, stopped by solid colliders
};

struct ColliderDesc {
    Shape Geometry;
    Pose Placement;
    int Layer = 0;
    bool IsTrigger = false;
    bool Enabled = true;
    std::uintptr_t UserData = 0;
};

struct BodyDesc {
    BodyType Type = BodyType::Kinematic;
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Velocity{0.0f};
};

// A body's pose for PhysicsWorld::SetBodyPoses.
struct BodyPose {
    BodyId Body;
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct RaycastHit {
    ColliderId Collider;
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
    float Distance = 0.0f;
};

// A pair that began or stopped touching during a step. `Trigger` is a trigger collider; `Other` is any
// collider (a trigger too, for two touching triggers). Either may have been removed since.
struct TriggerEvent {
    ColliderId Trigger;
    ColliderId Other;
    bool Entered = false;
};

// The physics scene: colliders on layers, kinematic and velocity bodies, queries and trigger tracking.
// Plain records; the scene components keep them in step with their transforms.
class PhysicsWorld {
public:
    static constexpr std::uint32_t AllLayers = ~0u;
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();

    // Colliders.
    ColliderId AddCollider(const ColliderDesc& desc);
    void RemoveCollider(ColliderId id);
    [[nodiscard]] bool IsAlive(ColliderId id) const;
    void SetPose(ColliderId id, const Pose& pose);
    [[nodiscard]] Pose GetPose(ColliderId id) const;
    void SetShape(ColliderId id, const Shape& shape);
    [[nodiscard]] const Shape& GetShape(ColliderId id) const;
    void SetLayer(ColliderId id, int layer);
    [[nodiscard]] int GetLayer(ColliderId id) const;
    void SetTrigger(ColliderId id, bool isTrigger);
    [[nodiscard]] bool IsTrigger(ColliderId id) const;
    void SetEnabled(ColliderId id, bool enabled);
    [[nodiscard]] bool IsEnabled(ColliderId id) const;
    void SetUserData(ColliderId id, std::uintptr_t data);
    [[nodiscard]] std::uintptr_t GetUserData(ColliderId id) const;
    const WorldShape& GetWorldShape(ColliderId id);
    // SetShape, SetLayer and SetTrigger in one look-up (what the scene sets on every collider each step);
    // returns GetBody.
    BodyId SyncCollider(ColliderId id, const Shape& shape, int layer, bool isTrigger);
    [[nodiscard]] std::size_t ColliderCount() const { return _colliderCount; }

    // Bodies. A collider attached to a body follows it at `local` relative to the body's pose.
    BodyId AddBody(const BodyDesc& desc);
    void RemoveBody(BodyId id);
    [[nodiscard]] bool IsAlive(BodyId id) const;
    void Attach(ColliderId collider, BodyId body, const Pose& local = Pose{});
    void Detach(ColliderId collider);
    [[nodiscard]] BodyId GetBody(ColliderId collider) const;
    void SetBodyType(BodyId id, BodyType type);
    [[nodiscard]] BodyType GetBodyType(BodyId id) const;
    // Places the body at once (a teleport; no collision on the way).
    void SetBodyPose(BodyId id, const glm::vec3& position, const glm::quat& rotation);
    // SetBodyPose for each in order (a scene teleporting its bodies to their transforms each step): the
    // records of the bodies a few places ahead are fetched while one is placed.
    void SetBodyPoses(const std::vector<BodyPose>& poses);
    // Kinematic moves: take effect at the next step.
    void MovePosition(BodyId id, const glm::vec3& position);
    void MoveRotation(BodyId id, const glm::quat& rotation);
    void SetVelocity(BodyId id, const glm::vec3& velocity);
    [[nodiscard]] glm::vec3 GetVelocity(BodyId id) const;
    [[nodiscard]] glm::vec3 GetPosition(BodyId id) const;
    [[nodiscard]] glm::quat GetRotation(BodyId id) const;
    // Both of the above in one look-up (the origin and no rotation for a dead handle).
    void GetBodyPose(BodyId id, glm::vec3& position, glm::quat& rotation) const;
    // False when the last step left a live body's pose as it was, to the bit: its record need not be
    // read for it (read from a short array of flags; true for a handle the step did not know).
    [[nodiscard]] bool MovedInLastStep(BodyId id) const { return id.Index >= _moved.size() || _moved[id.Index] != 0; }

    // Layers.
    CollisionMatrix& Matrix() { return _matrix; }
    const CollisionMatrix& Matrix() const { return _matrix; }
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    [[nodiscard]] bool GetIgnoreLayerCollision(int a, int b) const { return !_matrix.Collides(a, b); }

    // Whether queries see triggers when they leave it to the world.
    bool QueriesHitTriggers = true;
    void SetBroadphase(Broadphase broadphase);
    [[nodiscard]] Broadphase GetBroadphase() const { return _broadphase; }
    // The grids' cell size (4 m unless set). While the moving solid colliders crowd their cells, their
    // grid works at half of it (and the moving triggers' grid as well, on its own): see FitMovingCells.
    // MovingCellSize is the solid colliders' grid's.
    void SetCellSize(float cellSize);
    [[nodiscard]] float MovingCellSize() const { return _movingGrid.CellSize(); }

    // One fixed step: applies kinematic moves, integrates velocity bodies against solid colliders, then
    // finds the trigger pairs that began and stopped touching; the listener hears each change.
    void Step(float deltaTime);
    const std::vector<TriggerEvent>& TriggerEvents() const { return _events; }
    void SetTriggerListener(std::function<void(const TriggerEvent&)> listener) { _listener = std::move(listener); }
    // True while the trigger pair touched at the end of the last step.
    bool AreTouching(ColliderId trigger, ColliderId other) const;

    // Queries (the direction need not be unit length).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
                 std::uint32_t layerMask = DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every hit, nearest first; returns how many.
    std::size_t RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                           float maxDistance = Infinity, std::uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggers triggers = QueryTriggers::UseGlobal);
    bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                  std::uint32_t layerMask = DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Colliders touching the volume, in handle order (the same from run to run).
    std::size_t OverlapSphere(const glm::vec3& center, float radius, std::vector<ColliderId>& results,
                              std::uint32_t layerMask = AllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    std::size_t OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                           std::vector<ColliderId>& results, std::uint32_t layerMask = AllLayers,
                           QueryTriggers triggers = QueryTriggers::UseGlobal);

private:
    struct ColliderRecord {
        std::uint32_t Generation = 1;
        bool Alive = false;
        ColliderDesc Desc;
        WorldShape World;
        BodyId Body;
        Pose Local;
        // Queued for the next grid update.
        bool Dirty = false;
    };
    // What the candidate tests read first, packed apart from the records so that rejecting a
    // candidate touches one small line instead of a whole record.
    struct HotCollider {
        Aabb Bounds;
        std::int32_t Layer = 0;
        std::uint32_t Body = std::numeric_limits<std::uint32_t>::max();
        bool IsTrigger = false;
    };
    struct BodyRecord {
        std::uint32_t Generation = 1;
        bool Alive = false;
        BodyType Type = BodyType::Kinematic;
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 Velocity{0.0f};
        glm::vec3 PendingPosition{0.0f};
        glm::quat PendingRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool HasPendingPosition = false;
        bool HasPendingRotation = false;
        // An attached collider was placed by hand: the next step puts it back on the body.
        bool NeedsPlacing = false;
        std::vector<std::uint32_t> Colliders;
    };
    struct Pair {
        ColliderId Trigger;
        ColliderId Other;
        friend auto operator<=>(const Pair&, const Pair&) = default;
    };

    std::vector<ColliderRecord> _colliders;
    std::vector<HotCollider> _hot;
    std::vector<std::uint32_t> _freeColliders;
    std::vector<BodyRecord> _bodies;
    std::vector<std::uint32_t> _freeBodies;
    // By body index: set when the last step gave the body a pose other than the one it had (or may have).
    std::vector<std::uint8_t> _moved;
    std::size_t _colliderCount = 0;
    CollisionMatrix _matrix;
    Broadphase _broadphase = Broadphase::Grid;
    // Where a collider is: nowhere (removed or disabled), among the static ones (on no body), among the
    // moving solid ones or among the moving triggers (on a body). Non-zero marks what the brute-force scan
    // visits.
    enum : std::uint8_t { Absent = 0, Static = 1, Moving = 2, MovingTrigger = 3 };
    // A grid for each kind: a step places only what moved, and the static grid is left alone while nothing
    // static changes. Only colliders that changed since the last query are placed again. The moving
    // triggers have a grid of their own: a flight of projectiles touches no projectile, and each of them
    // would otherwise walk past all the others near it to find the few solid colliders it may hit.
    float _cellSize = 4.0f;
    UniformGrid _grid{_cellSize};
    UniformGrid _movingGrid{_cellSize, 64, false};
    UniformGrid _movingTriggerGrid{_cellSize, 64, false};
    std::vector<std::uint8_t> _inGrid;
    // How many colliders of each moving kind (index 0 solid, 1 trigger) are on each layer, and the layers
    // that have any: a ray or trigger that touches none of them leaves that kind's grid alone. Followed
    // as colliders enter and leave the moving kinds (by _inGrid) and change layer.
    struct LayerCounts {
        std::array<std::uint32_t, CollisionMatrix::LayerCount> Counts{};
        std::uint32_t Layers = 0;
    };
    std::array<LayerCounts, 2> _movingLayerCounts{};
    std::vector<std::uint32_t> _dirty;
    bool _resyncGrid = false;
    // Live, enabled trigger colliders in index order. A collider that may have joined or left them since
    // the last step is noted in _triggerChanges, and the step puts it in or takes it out, so that the list
    // is not made again from every record each time a projectile comes or goes. Once the notes outnumber
    // the colliders (a world changed many times between steps), the list is made again from the records.
    std::vector<std::uint32_t> _triggers;
    std::vector<std::uint32_t> _triggerChanges;
    bool _relistTriggers = false;
    void NoteTriggerChange(std::uint32_t index);
    void UpdateTriggers();
    // Pairs of a static trigger and a static collider do not change while nothing static does: they are
    // kept and found again only when the static version or the layer matrix moved on since.
    std::uint64_t _staticVersion = 1;
    std::uint64_t _staticPairsVersion = 0;
    CollisionMatrix _staticPairsMatrix;
    std::vector<Pair> _staticPairs;
    // The solid static colliders near a moving solid one, kept from step to step: good while the static
    // version is the one they were found at and the collider's query box stays inside the box they were
    // found for (a little wider than one step's, so that they serve several steps).
    struct NearStatics {
        static constexpr std::uint32_t Room = 13;
        static constexpr std::uint32_t TooMany = ~0u;
        Aabb Box;
        std::uint64_t Version = 0;
        std::uint32_t Count = 0;  // TooMany: more than Room, the grid is asked every time
        std::uint32_t Items[Room] = {};
    };
    std::vector<NearStatics> _nearStatics;
    // The colliders changed since the last search for trigger pairs (moved, reshaped, put on or off a
    // body, enabled, disabled, removed or given another layer or trigger flag), flagged by index and
    // listed. A pair of a moving trigger and a collider that is not one, neither of them changed, still
    // touches as it did (or still does not), so the search asks the grids only for what changed: a
    // changed moving trigger asks as before, a changed moving solid asks the moving triggers' grid for
    // the unchanged triggers near it, and the other pairs are taken from the last search. The static
    // colliders are the same while the static version is: the whole search runs again whenever it, the
    // layer matrix or the broadphase moved on since the last one.
    std::vector<std::uint8_t> _changed;
    std::vector<std::uint32_t> _changedList;
    bool _pairsKept = false;
    std::uint64_t _pairsStaticVersion = 0;
    CollisionMatrix _pairsMatrix;
    void NoteChanged(std::uint32_t index)
    {
        if (_changed[index] == 0) {
            _changed[index] = 1;
            _changedList.push_back(index);
        }
    }
    std::vector<Pair> _pairs;
    std::vector<Pair> _currentPairs;
    std::vector<TriggerEvent> _events;
    std::vector<std::uint32_t> _candidates;
    std::function<void(const TriggerEvent&)> _listener;

    [[nodiscard]] ColliderRecord* Find(ColliderId id);
    [[nodiscard]] const ColliderRecord* Find(ColliderId id) const;
    [[nodiscard]] BodyRecord* Find(BodyId id);
    [[nodiscard]] const BodyRecord* Find(BodyId id) const;
    ColliderId Handle(std::uint32_t index) const { return ColliderId{index, _colliders[index].Generation}; }
    void UpdateWorldShape(std::uint32_t index);
    void MarkDirty(std::uint32_t index);
    void PlaceBodyColliders(BodyRecord& body);
    void EnsureGrid();
    void SetHotLayer(std::uint32_t index, int layer);
    // Sets a collider's trigger flag to a new value: the static pairs and the trigger list are made again,
    // and a moving collider changes grids at the next update.
    void ChangeTrigger(std::uint32_t index, ColliderRecord& record, bool isTrigger);
    // `where` is Moving or MovingTrigger.
    void CountMovingLayer(std::uint8_t where, int layer, bool added);
    static bool IsMoving(std::uint8_t where) { return where == Moving || where == MovingTrigger; }
    std::uint32_t MovingLayers(std::uint8_t where) const
    {
        return _movingLayerCounts[where == MovingTrigger ? 1 : 0].Layers;
    }
    UniformGrid& GridOf(std::uint8_t where)
    {
        return where == Static ? _grid : where == Moving ? _movingGrid : _movingTriggerGrid;
    }
    // Where a live, enabled collider belongs now.
    std::uint8_t KindOf(std::uint32_t index) const
    {
        return IsStatic(index) ? Static : _hot[index].IsTrigger ? MovingTrigger : Moving;
    }
    // A crowd of moving colliders (a wave packed on a road) fills the cells it stands in with dozens of
    // colliders each, and every trigger or ray in those cells tests them all. Once a moving collider finds
    // CrowdedCell colliders in its cell on average (UniformGrid::Crowding), its moving grid works at half
    // the cell size (a quarter of the colliders a cell on the ground); it goes back once they have spread
    // out again. The cells only sort the candidates: every result is the same at either size.
    static constexpr std::size_t CrowdedCell = 32;
    void FitMovingCells(UniformGrid& grid);
    bool IsStatic(std::uint32_t index) const { return _hot[index].Body == BodyId{}.Index; }
    // Static now, or still among the static ones until the next grid update (put on a body since):
    // a change to it may touch the kept static pairs.
    bool SeenAsStatic(std::uint32_t index) const { return IsStatic(index) || _inGrid[index] == Static; }
    // Adds the trigger's pairs with the candidates `grid` gives (one grid of the three). A pair of two
    // triggers is found from the lower index, or from either when `lowerTriggers` is set (a moving trigger
    // asking the static grid: the static triggers do not ask the moving triggers' grid).
    void FindTriggerPairs(std::uint32_t trigger, UniformGrid& grid, std::vector<Pair>& pairs, bool lowerTriggers);
    // The pairs that need no search this step (see _changed) into _currentPairs.
    void KeepUnchangedPairs();
    void IntegrateBody(std::uint32_t bodyIndex, float deltaTime);
    // The candidates of a moving solid collider's query box, in collider order, into _candidates.
    void MovingCandidates(std::uint32_t collider, const Aabb& box);
    bool Accepts(const ColliderRecord& record, std::uint32_t layerMask, QueryTriggers triggers) const;
    bool HitsTriggers(QueryTriggers triggers) const;
    // The layer and trigger tests of Accepts read from the packed line: most colliders a ray's cells hold
    // are on layers it does not see (a sight line passing a crowd), and are turned away without their record.
    bool HotAccepts(std::uint32_t index, std::uint32_t layerMask, bool hitTriggers) const;
    // Candidate colliders whose bounds may meet the box (all live ones in brute-force mode).
    template <typename Visit>
    void Candidates(const Aabb& box, Visit&& visit);
    std::size_t Overlap(const WorldShape& volume, std::vector<ColliderId>& results, std::uint32_t layerMask,
                        QueryTriggers triggers);
};

} // namespace Engine::Physics

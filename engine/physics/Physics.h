#pragma once

#include "engine/physics/PhysicsWorld.h"

#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Scene {
class Transform;
}

namespace Engine::Physics {

class Collider;
class Rigidbody;

struct ColliderHit {
    Collider* Hit = nullptr;
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
    float Distance = 0.0f;
};

// The physics scene of the scene graph: the collider and body components over one PhysicsWorld. Its step
// runs in the PhysicsStep phase: sync the colliders and bodies from their transforms, step, write the
// moved bodies back to their transforms, deliver the trigger changes to the components.
class Physics {
public:
    static void Install(Engine::Core::FrameLoop& loop);
    static void Step(float deltaTime);
    // Forgets every collider and body (tests call it after resetting the scene).
    static void Reset();
    static PhysicsWorld& World() { return _world; }

    static void IgnoreLayerCollision(int a, int b, bool ignore = true) { _world.IgnoreLayerCollision(a, b, ignore); }
    [[nodiscard]] static bool GetIgnoreLayerCollision(int a, int b) { return _world.GetIgnoreLayerCollision(a, b); }

    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, ColliderHit& hit,
                        float maxDistance = PhysicsWorld::Infinity,
                        std::uint32_t layerMask = PhysicsWorld::DefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::size_t RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<ColliderHit>& hits,
                                  float maxDistance = PhysicsWorld::Infinity,
                                  std::uint32_t layerMask = PhysicsWorld::DefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, ColliderHit& hit,
                         std::uint32_t layerMask = PhysicsWorld::DefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::size_t OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                                     std::uint32_t layerMask = PhysicsWorld::AllLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::size_t OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                                  std::vector<Collider*>& results, std::uint32_t layerMask = PhysicsWorld::AllLayers,
                                  QueryTriggers triggers = QueryTriggers::UseGlobal);

    static Collider* FromId(ColliderId id);

private:
    friend class Collider;
    friend class Rigidbody;

    static inline PhysicsWorld _world;
    // Bumped by Reset: handles a component took from an earlier world mean nothing in this one.
    static inline std::uint32_t _epoch = 1;
    static inline std::vector<Collider*> _colliders;
    // What a step reads of each body, packed so that the per-body loops read this array and the transform
    // instead of the component too (48 bytes: four entries to three cache lines). `Position` and
    // `Rotation` are the pose the transform and the body last agreed on: what the transform read back after
    // the body's last write, or where it last sent the body. An entry is its body's by the body's handle,
    // which no other body of this world ever gets.
    struct BodyEntry {
        Scene::Transform* Transform = nullptr;
        BodyId Id;
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The body's pose in the world has the very bits of `Position` and `Rotation`: until a step
        // moves the body, the world need not be asked where it is.
        bool Settled = true;
    };
    static inline std::vector<BodyEntry> _bodies;
    // Each body's place in _bodies, by its id's index. A body taken away leaves its entry empty (no
    // transform) until the next step closes the gaps, keeping the others in order; the entries before
    // the first gap stay where they are.
    static inline std::vector<std::uint32_t> _entryOfBody;
    static constexpr std::size_t NoGap = static_cast<std::size_t>(-1);
    static inline std::size_t _firstGap = NoGap;
    static void CloseBodyGaps();
    static bool IsEntryOf(const BodyEntry& entry, const Rigidbody& body);
    // The bodies whose transforms moved since the last step, gathered before they are placed.
    static inline std::vector<BodyPose> _teleports;
    // Collider components by handle slot, so that an exit can still name a collider removed since.
    static inline std::vector<std::pair<ColliderId, Collider*>> _byIndex;
    static inline std::vector<RaycastHit> _rawHits;
    static inline std::vector<ColliderId> _rawFound;
    static inline std::vector<TriggerEvent> _pending;

    static void Register(Collider& collider);
    static void Unregister(Collider& collider, bool destroyed);
    static void Register(Rigidbody& body);
    static void Unregister(Rigidbody& body);
    // Tells the world what changed of a collider since its last sync (its shape, layer, trigger flag or
    // body), placing it when it is on no body.
    static void Sync(Collider& collider);
    static void SyncChanged(Collider& collider, const Shape& shape, int layer, Rigidbody* body);
    static void Deliver(const TriggerEvent& event);
};

} // namespace Engine::Physics

#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Engine::Physics {

// The base of the collider components. Enabled, it is a collider of the physics scene on its object's
// layer, placed from its transform before each step (or carried by the body it belongs to).
class Collider : public Scene::Component {
public:
    glm::vec3 Center{0.0f};

    [[nodiscard]] bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    // The handle in the physics world; none while not registered there.
    ColliderId Id() const;
    // The body on this object or a parent, if any. A body on the collider's own object is remembered: it
    // stays the answer while the object is active and the body is neither destroyed nor on its way out
    // (bodies added later come after it, and parents are never asked while it stands; the walk skips an
    // inactive object's own components, so only an active one may take it). In line: the physics step asks
    // it of every collider each step, and the remembered body nearly always stands.
    Rigidbody* AttachedRigidbody() const
    {
        if (_ownBody != nullptr && !_ownBody->IsDestroyPending() && GetGameObject().ActiveInHierarchy()) {
            return _ownBody;
        }
        return FindAttachedRigidbody();
    }
    // The shape in local space.
    virtual Shape LocalShape() const = 0;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    friend class Rigidbody;
    // The body on this object or a parent, found by walking up; remembers one on the object itself.
    Rigidbody* FindAttachedRigidbody() const;
    bool _isTrigger = false;
    mutable Rigidbody* _ownBody = nullptr;
    ColliderId _id;
    std::uint32_t _epoch = 0;
    // What the world held for this collider at its last sync that found it on its body: while the handle,
    // body, shape, layer and trigger flag are these still, a sync has nothing to tell the world, and the
    // world's record is not read. Forgotten whenever the collider is registered.
    struct Synced {
        ColliderId Id;
        BodyId Body;
        Shape Geometry;
        int Layer = 0;
        bool IsTrigger = false;
    };
    Synced _synced;
};

class SphereCollider final : public Collider {
public:
    float Radius = 0.5f;
    Shape LocalShape() const override { return Shape::Sphere(Radius, Center); }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

class BoxCollider final : public Collider {
public:
    glm::vec3 Size{1.0f};
    Shape LocalShape() const override { return Shape::Box(Size, Center); }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

class CapsuleCollider final : public Collider {
public:
    float Radius = 0.5f;
    float Height = 2.0f;
    int Direction = 1;  // 0 = X, 1 = Y, 2 = Z
    Shape LocalShape() const override { return Shape::Capsule(Radius, Height, Direction, Center); }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Engine::Physics

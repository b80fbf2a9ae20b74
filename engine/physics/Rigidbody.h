#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"

namespace Engine::Physics {

// A body carrying the colliders of its object and its children. Kinematic: MovePosition and MoveRotation
// take effect at the next step. Otherwise its velocity moves it, solid colliders stop it, and it writes
// its transform after each step. Moving its transform by hand teleports it.
class Rigidbody : public Scene::Component {
public:
    [[nodiscard]] bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    BodyId Id() const { return Live() ? _id : BodyId{}; }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Colliders on this object forget it here, before it is freed.
    void OnDestroy() override;

private:
    friend class Physics;
    bool Live() const;
    bool _kinematic = false;
    BodyId _id;
    std::uint32_t _epoch = 0;
    glm::vec3 _velocity{0.0f};
};

} // namespace Engine::Physics

#pragma once

#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace Engine::Scene {

class Scene;

// Placement of a GameObject and its place in the hierarchy. Local values are stored; world values are
// computed from the parent chain. Left-handed, Y up, Z forward; Euler angles in degrees (Z, then X, then Y).
class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // Local placement. A RectTransform derives its local x and y from its anchors.
    virtual glm::vec3 LocalPosition() const { return _localPosition; }
    virtual void SetLocalPosition(const glm::vec3& position) { _localPosition = position; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation);
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale) { _localScale = scale; }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World placement.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // The scale in world space, ignoring any skew the hierarchy introduces.
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    void SetForward(const glm::vec3& forward);

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;
    glm::vec3 TransformVector(const glm::vec3& vector) const;

    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});

    // Hierarchy.
    Transform* Parent() const { return _parent; }
    Transform& Root();
    // Moves under `parent` (null: to the root of its scene). With `worldPositionStays` the world placement
    // is kept, otherwise the local one. Refused (logged) when `parent` is this transform or below it.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(std::size_t index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    // The child at a path of names separated by '/' ("Panel/Button"); a segment "#N" picks the N-th child.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // "position", "rotation" and "scale", all local. The field lists of both transforms are defined with the
    // serializer (engine/serialize/SceneBindings.cpp).
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void VisitRotationAndScale(Engine::Serialize::FieldVisitor& visitor);
    glm::vec3 _localPosition{0.0f};

private:
    friend class SceneManager;
    friend class GameObject;

    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

} // namespace Engine::Scene

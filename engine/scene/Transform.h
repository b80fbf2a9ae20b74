#pragma once

#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine::Scene {

class Scene;

// Placement of a GameObject and its place in the hierarchy. Local values are stored; the world matrix,
// its inverse and the world rotation are cached and worked out on first read after a change, so a read
// of a clean world position or rotation is a load. A change of the local values (or of the parent)
// marks the caches of the transform and of its whole subtree stale, and reports a Placement change of
// the object to the change listener; setting a value equal to the current one changes nothing. Main
// thread only (reads fill the caches). Left-handed, Y up, Z forward; Euler angles in degrees (Z, then X,
// then Y).
class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // Local placement. A RectTransform derives its local x and y from its anchors.
    virtual glm::vec3 LocalPosition() const { return _localPosition; }
    virtual void SetLocalPosition(const glm::vec3& position);
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation);
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World placement.
    glm::vec3 Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const { return (_fresh & RotationBit) != 0 ? _worldRotation : FillRotation(); }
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
    const glm::mat4& LocalToWorldMatrix() const { return (_fresh & WorldBit) != 0 ? _world : FillWorld(); }
    const glm::mat4& WorldToLocalMatrix() const
    {
        return (_fresh & InverseBit) != 0 ? _worldInverse : FillInverse();
    }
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
    [[nodiscard]] std::size_t ChildCount() const { return _children.size(); }
    [[nodiscard]] Transform* GetChild(std::size_t index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    // The child at a path of names separated by '/' ("Panel/Button"); a segment "#N" picks the N-th child.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;

    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // "position", "rotation" and "scale", all local. The field lists of both transforms are defined with the
    // serializer (engine/serialize/SceneBindings.cpp).
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    // A RectTransform (a UI object's), told without a type test.
    bool IsRect() const { return _isRect; }

protected:
    explicit Transform(bool isRect) : _isRect(isRect) {}
    void VisitRotationAndScale(Engine::Serialize::FieldVisitor& visitor);
    // After a change of the local values: marks the caches of the subtree stale and reports it.
    void Changed();
    // Marks the caches of this transform and of every transform below it stale. A transform whose
    // caches are all stale has a subtree whose caches are all stale (a cache is only filled after its
    // parent's), so the walk stops there.
    void Invalidate() const;

    // What the caches hold; a set bit is a fresh value.
    enum CacheBit : std::uint8_t { WorldBit = 1, InverseBit = 2, RotationBit = 4, RectBit = 8 };
    mutable std::uint8_t _fresh = 0;
    glm::vec3 _localPosition{0.0f};

private:
    friend class SceneManager;
    friend class GameObject;

    // The cache misses of the reads above: work the value out, store it and mark it fresh.
    const glm::mat4& FillWorld() const;
    const glm::mat4& FillInverse() const;
    const glm::quat& FillRotation() const;

    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    bool _isRect = false;
    mutable glm::mat4 _world{1.0f};
    mutable glm::mat4 _worldInverse{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Engine::Scene

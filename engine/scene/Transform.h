#pragma once

#include "engine/core/Prefetch.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine::Scene {

class Scene;

// Placement of a GameObject and its place in the hierarchy. Local values are stored; the world matrix,
// its inverse and the world rotation are cached and worked out on first read after a change. A change of
// the local values (or of the parent) makes the caches of the transform and of its whole subtree stale,
// and reports a Placement change of the object to the change listener; setting a value equal to the
// current one changes nothing. A change only stamps the changed transform: a read checks its caches
// against the stamps of its ancestors, so moving a transform never touches the transforms below it, and
// a read while no transform with children changed since that check is a load. Main thread only (reads
// fill the caches). Left-handed, Y up, Z forward; Euler angles in degrees (Z, then X, then Y).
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
    glm::quat Rotation() const
    {
        Validate();
        return (_fresh & RotationBit) != 0 ? _worldRotation : FillRotation();
    }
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
    const glm::mat4& LocalToWorldMatrix() const
    {
        Validate();
        return (_fresh & WorldBit) != 0 ? _world : FillWorld();
    }
    const glm::mat4& WorldToLocalMatrix() const
    {
        Validate();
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

    // How far from a transform's start its first three cache lines reach: the header, the flags, local values,
    // parent and scale, and the cached rotation, before the cached matrices (a test checks the local values).
    static constexpr std::size_t LocalBytes = 192;

    // Asks the memory for what reading and setting the world pose touch, ahead of a walk over many
    // transforms: the header (with the object a change is reported to), the flags, local values and
    // parent, and the cached rotation and matrix, not the cached inverse after them. Reads nothing.
    void PrefetchPose() const
    {
        const auto* start = reinterpret_cast<const char*>(this);
        Core::PrefetchBytes(start, static_cast<std::size_t>(reinterpret_cast<const char*>(&_world + 1) - start));
    }

protected:
    explicit Transform(bool isRect) : _isRect(isRect) {}
    void VisitRotationAndScale(Engine::Serialize::FieldVisitor& visitor);
    // After a change of the local values: marks the caches of the subtree stale and reports it.
    void Changed();
    // Marks the caches of this transform and of every transform below it stale: stamps this transform
    // with a new change number, which the transforms below find on their next read. A transform without
    // children has no caches below it to reach (a child it takes later starts stale or is made stale as
    // it moves in), so its change takes no number and leaves every other transform's check standing.
    void Invalidate() const
    {
        _fresh = 0;
        if (!_children.empty()) {
            _stamp = ++_changes;
        }
    }
    // Before any read of a cache: drops the caches if an ancestor changed since they were last checked
    // (this transform's own changes drop them at once).
    void Validate() const
    {
        if (_checked != _changes) {
            Revalidate();
        }
    }

    // What the caches hold; a set bit is a fresh value (as of the last Validate).
    enum CacheBit : std::uint8_t { WorldBit = 1, InverseBit = 2, RotationBit = 4, RectBit = 8, ReferenceBit = 16 };

private:
    friend class SceneManager;
    friend class GameObject;

    // Every change of a transform with children takes the next number; 0 is before the first change.
    // 64 bits: it never wraps.
    static inline std::uint64_t _changes = 0;

    void Revalidate() const;
    // The cache misses of the reads above: work the value out, store it and mark it fresh.
    const glm::mat4& FillWorld() const;
    const glm::mat4& FillInverse() const;
    const glm::quat& FillRotation() const;

    // The members in the order reads and writes touch them: what every read and write of a moving
    // transform needs comes first, close together, and the inverse (rarely read) last.
protected:
    mutable std::uint8_t _fresh = 0;

private:
    bool _isRect = false;

protected:
    glm::vec3 _localPosition{0.0f};

private:
    // The change number _fresh was last checked at, and the number of this transform's latest change
    // (its local values or its parent) that the transforms below must see: a stamp on the way to the
    // root later than _checked means the caches may be stale.
    mutable std::uint64_t _checked = 0;
    mutable std::uint64_t _stamp = 0;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::mat4 _world{1.0f};
    mutable glm::mat4 _worldInverse{1.0f};
};

} // namespace Engine::Scene

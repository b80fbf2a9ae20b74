/*
 * Stores an object's placement relative to its parent and derives the world pose from it.
 * SetPosition and SetRotation convert their argument into the parent's space and hand it to the
 * local setters, which store a differing value and call Changed. World reads validate the caches
 * first, then a Fill method recurses up the parent chain until it meets a fresh value. The caches
 * share the _fresh bits, and the _changes counter with each transform's _checked and _stamp
 * decides whether those bits still hold. Hierarchy edits keep _parent, the parent's _children and
 * the scene's root list in step.
 */
#include "engine/scene/Transform.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <charconv>

namespace Engine::Scene {

using Engine::Core::Log;
namespace MathUtil = Engine::Core::MathUtil;

namespace {
// An affine matrix applied to a point (w = 1) or a vector (w = 0), written out: the generic 4x4 product
// does not get inlined and costs half of a SetPosition.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& v, float w)
{
    // Matrices are indexed column first, so m[3] is the translation. With m[3] = (5, 0, 0) and
    // identity axes, (1, 0, 0) becomes (6, 0, 0) for w = 1 and stays (1, 0, 0) for w = 0.
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * w};
}

// The product of two affine matrices (bottom rows 0, 0, 0, 1), as the generic product sums it, without the
// terms that are zero: 36 multiplications instead of 64.
glm::mat4 Compose(const glm::mat4& a, const glm::mat4& b)
{
    glm::mat4 r;
    for (int c = 0; c < 3; ++c) {
        r[c] = glm::vec4(glm::vec3(a[0]) * b[c][0] + glm::vec3(a[1]) * b[c][1] + glm::vec3(a[2]) * b[c][2], 0.0f);
    }
    // The last column of b is a point, so the translation of a is added to it; the three axis
    // columns are directions and leave it out.
    r[3] = glm::vec4(glm::vec3(a[0]) * b[3][0] + glm::vec3(a[1]) * b[3][1] + glm::vec3(a[2]) * b[3][2] + glm::vec3(a[3]),
                     1.0f);
    return r;
}
} // namespace

Transform::~Transform() = default;

// Clears only this transform's bits. Those below need no visit, because their own walk to the root
// passes the same stamped ancestor.
void Transform::Revalidate() const
{
    // Ancestors are few and mostly shared (containers), so the walk is short and warm; it ends at the
    // first ancestor changed since the last check.
    for (const Transform* t = _parent; t != nullptr; t = t->_parent) {
        // With _checked at 7, an ancestor stamped 9 changed after the last check and drops the
        // caches, while one stamped 5 was already accounted for.
        if (t->_stamp > _checked) {
            _fresh = 0;
            break;
        }
    }
    // Recorded even when the caches survive, so further reads skip the walk until _changes moves
    // again.
    _checked = _changes;
}

void Transform::Changed()
{
    // Comes before the report, so that a listener reading the world pose gets the new one.
    Invalidate();
    NotifyChanged(Change::Placement);
}

void Transform::SetLocalPosition(const glm::vec3& position)
{
    if (position != _localPosition) {
        _localPosition = position;
        Changed();
    }
}

void Transform::SetLocalRotation(const glm::quat& rotation)
{
    // Normalized before the comparison, because the stored rotation is unit length: (2, 0, 0, 0)
    // counts as the identity and reports nothing. A quaternion and its negation still compare as
    // different.
    const glm::quat normalized = glm::normalize(rotation);
    if (normalized != _localRotation) {
        _localRotation = normalized;
        Changed();
    }
}

void Transform::SetLocalScale(const glm::vec3& scale)
{
    if (scale != _localScale) {
        _localScale = scale;
        Changed();
    }
}

glm::vec3 Transform::LocalEulerAngles() const
{
    return MathUtil::EulerAngles(_localRotation);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees)
{
    SetLocalRotation(MathUtil::Euler(degrees));
}

const glm::mat4& Transform::FillWorld() const
{
    if (_parent != nullptr) {
        // The local matrix applies first, then the parent's: under an unrotated parent at (10, 0,
        // 0) with scale 2, a local position of (1, 0, 0) lands at (12, 0, 0).
        _world = Compose(_parent->LocalToWorldMatrix(), LocalMatrix());
    } else {
        _world = LocalMatrix();
    }
    _fresh |= WorldBit;
    return _world;
}

const glm::mat4& Transform::FillInverse() const
{
    _worldInverse = glm::inverse(LocalToWorldMatrix());
    _fresh |= InverseBit;
    return _worldInverse;
}

void Transform::SetPosition(const glm::vec3& position)
{
    SetLocalPosition(_parent != nullptr ? _parent->InverseTransformPoint(position) : position);
}

const glm::quat& Transform::FillRotation() const
{
    if (_parent != nullptr) {
        // Normalized at each level, so that rounding errors do not grow down a deep chain.
        _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
    } else {
        _worldRotation = _localRotation;
    }
    _fresh |= RotationBit;
    return _worldRotation;
}

void Transform::SetRotation(const glm::quat& rotation)
{
    // The world rotation is parent * local, so multiplying by the parent's inverse on the left
    // leaves the local part.
    SetLocalRotation(_parent != nullptr ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::EulerAngles() const
{
    return MathUtil::EulerAngles(Rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees)
{
    SetRotation(MathUtil::Euler(degrees));
}

glm::vec3 Transform::LossyScale() const
{
    // Multiplies axis by axis up to the root on each call, with no cache: a scale of 3 under a
    // parent of 2 gives 6.
    return _parent != nullptr ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation)
{
    // The direct writes further down bypass the virtual SetLocalPosition, which a rect must go
    // through.
    if (_isRect) {
        // Its local position goes through the anchors.
        SetPosition(position);
        SetRotation(rotation);
        return;
    }
    // The local values SetPosition and SetRotation would store (neither reads the other's result, since
    // both go through the parent only), with one walk of the subtree and one report for the pair.
    const glm::vec3 localPosition = _parent != nullptr ? _parent->InverseTransformPoint(position) : position;
    const glm::quat localRotation =
        glm::normalize(_parent != nullptr ? glm::inverse(_parent->Rotation()) * rotation : rotation);
    // The rotation was normalized as SetLocalRotation does it, so this compares like with like.
    if (localPosition == _localPosition && localRotation == _localRotation) {
        return;
    }
    _localPosition = localPosition;
    _localRotation = localRotation;
    Changed();
}

glm::vec3 Transform::Forward() const
{
    // Taken from the rotation rather than the world matrix, so scale does not change the length of
    // the axis.
    return Rotation() * MathUtil::Forward;
}

glm::vec3 Transform::Right() const
{
    return Rotation() * MathUtil::Right;
}

glm::vec3 Transform::Up() const
{
    return Rotation() * MathUtil::Up;
}

void Transform::SetForward(const glm::vec3& forward)
{
    SetRotation(MathUtil::LookRotation(forward));
}

glm::mat4 Transform::LocalMatrix() const
{
    // Only a rect works its local position out; the stored one spares the fill a load of the vtable.
    // Translation, rotation and scale, composed in place: the rotation's columns scaled, the position last.
    const glm::mat3 rotation = glm::mat3_cast(_localRotation);
    glm::mat4 m;
    // Scaling the rotation's columns equals rotation * scale, so a point is scaled along the
    // object's own axes before it is turned.
    m[0] = glm::vec4(rotation[0] * _localScale.x, 0.0f);
    m[1] = glm::vec4(rotation[1] * _localScale.y, 0.0f);
    m[2] = glm::vec4(rotation[2] * _localScale.z, 0.0f);
    m[3] = glm::vec4(_isRect ? LocalPosition() : _localPosition, 1.0f);
    return m;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const
{
    return Apply(LocalToWorldMatrix(), point, 1.0f);
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const
{
    return Apply(WorldToLocalMatrix(), point, 1.0f);
}

glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const
{
    // Turns without scaling, so the length is kept; TransformVector goes through the matrix and
    // stretches its argument by the scale.
    return Rotation() * direction;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const
{
    return glm::inverse(Rotation()) * direction;
}

glm::vec3 Transform::TransformVector(const glm::vec3& vector) const
{
    return Apply(LocalToWorldMatrix(), vector, 0.0f);
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace)
{
    // A local delta is turned but not scaled, so the distance moved is in world units in both
    // modes.
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace)
{
    const glm::quat delta = MathUtil::Euler(eulerDegrees);
    if (worldSpace) {
        // A delta on the left turns about the world axes; on the right, as below, it turns about
        // the object's own axes and needs no parent.
        SetRotation(delta * Rotation());
    } else {
        SetLocalRotation(_localRotation * delta);
    }
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp)
{
    const glm::vec3 direction = worldPoint - Position();
    // A target at the object's own position gives no direction to face, so the rotation is left as
    // it was.
    if (glm::dot(direction, direction) > 0.0f) {
        SetRotation(MathUtil::LookRotation(direction, worldUp));
    }
}

Transform& Transform::Root()
{
    Transform* root = this;
    while (root->_parent != nullptr) {
        root = root->_parent;
    }
    return *root;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    // Starts at this transform, so it counts as its own child; SetParent relies on that to refuse
    // moving under itself.
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == _parent) {
        return;
    }
    GameObject& self = GetGameObject();
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error("SetParent: '{}' cannot move under itself or its own child '{}'", self.Name(), parent->Name());
        return;
    }
    if (parent != nullptr && parent->GetGameObject().IsTemplate() != self.IsTemplate()) {
        Log::Error("SetParent: '{}' and '{}' are not both scene objects or both template objects", self.Name(),
                   parent->Name());
        return;
    }
    // The world placement is read before the links change, since afterwards it would be worked out
    // through the new parent.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();

    Scene* scene = self.GetScene();
    if (_parent != nullptr) {
        std::erase(_parent->_children, this);
    } else if (!self.IsTemplate()) {
        SceneManager::RemoveRoot(self);
    }
    _parent = parent;
    if (parent != nullptr) {
        parent->_children.push_back(this);
    } else if (!self.IsTemplate()) {
        SceneManager::AddRoot(self, scene != nullptr ? *scene : SceneManager::ActiveScene());
    }
    // Needed even if no local value changes: the setters below skip equal values, and the caches
    // here and in the subtree still reflect the old parent.
    Invalidate();

    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        const glm::vec3 parentScale = parent != nullptr ? parent->LossyScale() : glm::vec3(1.0f);
        glm::vec3 localScale = _localScale;
        for (int axis = 0; axis < 3; ++axis) {
            // Dividing undoes the product in LossyScale: a world scale of 6 under a parent of 2
            // becomes 3. An axis the parent scales to zero cannot be divided and keeps its local
            // scale.
            if (parentScale[axis] != 0.0f) {
                localScale[axis] = scale[axis] / parentScale[axis];
            }
        }
        SetLocalScale(localScale);
    }
    // Reported before the refresh: its callbacks may destroy this object.
    self.NotifyChanged(Change::Tree);
    if (!self.IsTemplate()) {
        SceneManager::RefreshActive(self);
    }
}

Transform* Transform::GetChild(std::size_t index) const
{
    return index < _children.size() ? _children[index] : nullptr;
}

Transform* Transform::Find(std::string_view path) const
{
    // An empty path returns this transform, and a segment without a match sets current to null and
    // ends the walk. "Panel//#2" takes the child named Panel, skips the empty segment, then takes
    // the third child.
    const Transform* current = this;
    while (!path.empty() && current != nullptr) {
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (segment.empty() || segment == ".") {
            continue;
        }
        const Transform* next = nullptr;
        if (segment.size() > 1 && segment[0] == '#') {
            std::size_t index = 0;
            const auto [end, error] = std::from_chars(segment.data() + 1, segment.data() + segment.size(), index);
            // The digits must fill the whole segment: "#2a" finds nothing and is not tried as a
            // name. A lone "#" is too short for this branch and is matched as a name.
            if (error == std::errc{} && end == segment.data() + segment.size()) {
                next = current->GetChild(index);
            }
        } else {
            // Looks at direct children only; among equal names the first in sibling order wins.
            for (auto* child : current->_children) {
                if (child->GetGameObject().Name() == segment) {
                    next = child;
                    break;
                }
            }
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const
{
    const std::vector<Transform*>* siblings = _parent != nullptr ? &_parent->_children : nullptr;
    if (siblings != nullptr) {
        const auto it = std::find(siblings->begin(), siblings->end(), this);
        return static_cast<int>(it - siblings->begin());
    }
    if (const Scene* scene = GetGameObject()._scene) {
        const auto& roots = scene->GetRootGameObjects();
        const auto it = std::find(roots.begin(), roots.end(), &GetGameObject());
        return static_cast<int>(it - roots.begin());
    }
    return 0;
}

namespace {
template <typename T>
void MoveTo(std::vector<T*>& items, T* item, int index)
{
    auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) {
        return;
    }
    // Removed first, so the index counts places among the other items: moving A to 1 in [A, B, C]
    // gives [B, A, C]. A negative index goes to the front, one past the end to the back.
    items.erase(it);
    const auto clamped = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(items.size())));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(clamped), item);
}
} // namespace

void Transform::SetSiblingIndex(int index)
{
    if (_parent != nullptr) {
        MoveTo(_parent->_children, this, index);
    } else if (Scene* scene = GetGameObject()._scene) {
        MoveTo(scene->_roots, &GetGameObject(), index);
    }
    // Reported even when the order stays the same.
    GetGameObject().NotifyChanged(Change::Tree);
}

void Transform::SetAsLastSibling()
{
    SetSiblingIndex(std::numeric_limits<int>::max());
}

} // namespace Engine::Scene

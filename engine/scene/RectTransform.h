#pragma once

#include "engine/core/Prefetch.h"
#include "engine/scene/Transform.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

namespace Engine::Scene {

// A rectangle in its parent's rectangle, for UI. The anchors are fractions of the parent's rectangle
// (min = max: a point, apart: a stretched region); the pivot is the fraction of this rectangle that sits
// at the anchored position; the size is the anchored region's size plus `SizeDelta`. Without a
// RectTransform parent the parent rectangle is a point at the parent's origin. Its rectangle is cached
// with the world matrix and goes stale with it (a change here or of the parent's rectangle). So is the
// anchor reference (where the anchored position is measured from), except that a change of the local
// position keeps it: a widget moved every frame under a still parent works it out once.
class RectTransform : public Transform {
public:
    RectTransform() : Transform(true) {}

    struct Rect {
        float X = 0.0f;
        float Y = 0.0f;
        float Width = 0.0f;
        float Height = 0.0f;
        glm::vec2 Min() const { return {X, Y}; }
        glm::vec2 Max() const { return {X + Width, Y + Height}; }
        glm::vec2 Size() const { return {Width, Height}; }
        glm::vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
        [[nodiscard]] bool Contains(const glm::vec2& point) const
        {
            return point.x >= X && point.x <= X + Width && point.y >= Y && point.y <= Y + Height;
        }
    };

    enum class Axis { Horizontal, Vertical };

    const glm::vec2& AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(const glm::vec2& value) { Set(_anchorMin, value); }
    const glm::vec2& AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(const glm::vec2& value) { Set(_anchorMax, value); }
    const glm::vec2& Pivot() const { return _pivot; }
    void SetPivot(const glm::vec2& value) { Set(_pivot, value); }
    const glm::vec2& AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(const glm::vec2& value) { Set(_anchoredPosition, value); }
    const glm::vec2& SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const glm::vec2& value) { Set(_sizeDelta, value); }

    // Lower-left and upper-right corners relative to the anchors.
    glm::vec2 OffsetMin() const;
    void SetOffsetMin(const glm::vec2& value);
    glm::vec2 OffsetMax() const;
    void SetOffsetMax(const glm::vec2& value);

    // This rectangle in its own local space (the pivot at the origin).
    [[nodiscard]] const Rect& GetRect() const;
    glm::vec2 Size() const { return GetRect().Size(); }
    // Sets the size along one axis, keeping the anchors and the pivot's place.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Stretches over the whole parent: anchors 0..1, no offsets.
    void StretchToParent();
    // Corners in local and world space: bottom-left, top-left, top-right, bottom-right.
    [[nodiscard]] std::array<glm::vec3, 4> GetLocalCorners() const;
    [[nodiscard]] std::array<glm::vec3, 4> GetWorldCorners() const;

    glm::vec3 LocalPosition() const override;
    void SetLocalPosition(const glm::vec3& position) override;

    // The anchors, pivot, anchored position and size delta, the local "z", "rotation" and "scale".
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    // Asks the memory for what a move of a widget's transform (SetLocalPosition) and the layout pass after
    // it read, ahead of a walk over many widgets: the transform's first lines (its flags, local values,
    // parent and scale) and a rectangle's own fields, which lie past the world matrices that neither reads.
    // Nothing of the transform is read, so its kind is not known here: past a plain transform's end the
    // last line asked for is another object's, which a hint cannot hurt.
    static void PrefetchPlacement(const Transform& transform)
    {
        const auto start = reinterpret_cast<std::uintptr_t>(&transform);
        Core::PrefetchBytes(&transform, LocalBytes);
        Core::PrefetchLine(reinterpret_cast<const void*>(start + PlacedFieldsAt));
    }
    // The line of a rectangle's placed fields (its anchored position, reference, anchors, pivot and size
    // delta; a test checks them against it).
    static constexpr std::size_t PlacedFieldsAt = 320;

private:
    void Set(glm::vec2& field, const glm::vec2& value)
    {
        if (field != value) {
            field = value;
            Changed();
        }
    }
    // The anchor reference point in the parent's local space, worked out from the parent's rectangle.
    glm::vec2 AnchorReference() const;
    // The same, cached: it depends only on the anchors, the pivot and the parent's rectangle, so it stays
    // fresh until this transform changes other than in its position or an ancestor changes (the parent's
    // rectangle can only change with a change of the parent or above it).
    glm::vec2 Reference() const;
    // The parent's rectangle in its local space, or an empty rectangle without a RectTransform parent.
    Rect ParentRect() const;

    // The cached rectangle first: it is read by the children's layout, seldom with a move. It starts in the
    // last line of the transform's own fields, and so all that a move and the layout pass read share the
    // next line (PlacedFieldsAt).
    mutable Rect _rect;
    // What a move reads and writes first: the anchored position and the reference it is measured from.
    glm::vec2 _anchoredPosition{0.0f, 0.0f};
    mutable glm::vec2 _reference{0.0f, 0.0f};
    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
};

} // namespace Engine::Scene

/*
 * Lays out a group's active children in a row or a column. Arrange first sums the children's sizes
 * and the gaps, then resizes the group itself if asked to, and last places each child by rewriting
 * its anchors, size and position. The placing step works in the rectangle that the resize
 * produced, and the return value tells the caller whether the group's own size changed.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/serialize/FieldVisitor.h"

#include <cmath>

namespace Engine::Ui {

namespace {

// 0 start, 0.5 middle, 1 end, along x (left to right) and y (top to bottom).
glm::vec2 AlignmentFactors(TextAlignment alignment)
{
    // Reads the enum value as a cell of a three-column grid: index 5 is column 2, row 1, which
    // gives {1, 0.5}.
    const int index = static_cast<int>(alignment);
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

} // namespace

void LayoutPadding::Fields(Serialize::FieldVisitor& visitor)
{
    visitor("Left", Left);
    visitor("Right", Right);
    visitor("Top", Top);
    visitor("Bottom", Bottom);
}

void LayoutGroup::Fields(Serialize::FieldVisitor& visitor)
{
    Padding.Visit(visitor, "Padding");
    Spacing.Visit(visitor, "Spacing");
    ChildAlignment.Visit(visitor, "ChildAlignment");
    ChildControlCrossSize.Visit(visitor, "ChildControlCrossSize");
    ChildForceExpand.Visit(visitor, "ChildForceExpand");
    FitContent.Visit(visitor, "FitContent");
}

bool LayoutGroup::Arrange(const UiRect& ownRect, const UiRect& parentRect)
{
    const bool horizontal = LayoutAxis() == Axis::Horizontal;
    const int along = horizontal ? 0 : 1;
    const int across = 1 - along;

    // Children's sizes in canvas units, measured with their current anchors in our rectangle.
    float total = 0.0f;
    int count = 0;
    for (auto* child : GetTransform().Children()) {
        auto* rt = dynamic_cast<Scene::RectTransform*>(child);
        // The placing loop must skip the same children, or count and total would not match what is
        // placed.
        if (rt == nullptr || !child->GetGameObject().ActiveSelf()) {
            continue;
        }
        const glm::vec2 size = ownRect.Size() * (rt->AnchorMax() - rt->AnchorMin()) + rt->SizeDelta();
        total += size[along];
        ++count;
    }
    if (count > 0) {
        total += Spacing * static_cast<float>(count - 1);
    }
    const float padStart = horizontal ? Padding->Left : Padding->Top;
    const float padEnd = horizontal ? Padding->Right : Padding->Bottom;
    const float padCrossStart = horizontal ? Padding->Top : Padding->Left;

    UiRect rect = ownRect;
    bool resized = false;
    if (FitContent) {
        const float wanted = total + padStart + padEnd;
        auto* own = GetGameObject().GetRectTransform();
        // The tolerance keeps rounding noise from counting as a resize.
        if (own != nullptr && std::abs(wanted - ownRect.Size()[along]) > 1e-4f) {
            glm::vec2 delta = own->SizeDelta();
            // The anchors already supply a share of the parent's size: wanted 300 in a parent of
            // 400 with anchors 0 to 0.5 leaves a delta of 100.
            delta[along] = wanted - parentRect.Size()[along] * (own->AnchorMax()[along] - own->AnchorMin()[along]);
            own->SetSizeDelta(delta);
            const glm::vec2 size = parentRect.Size() * (own->AnchorMax() - own->AnchorMin()) + own->SizeDelta();
            // The origin is the pivot, so the rectangle starts at minus pivot times size.
            rect = {-own->Pivot().x * size.x, -own->Pivot().y * size.y, size.x, size.y};
            resized = true;
        }
    }

    const glm::vec2 inner{rect.Width - Padding->Left - Padding->Right, rect.Height - Padding->Top - Padding->Bottom};
    const glm::vec2 align = AlignmentFactors(ChildAlignment);
    const float free = inner[along] - total;
    // With 300 inside, a total of 240 and 3 children, each child grows by 20.
    const float extra = ChildForceExpand && count > 0 && free > 0.0f ? free / static_cast<float>(count) : 0.0f;
    // Children that overflow the group start at the padding, whatever the alignment.
    float cursor = padStart + (ChildForceExpand ? 0.0f : std::max(0.0f, free) * align[along]);

    for (auto* child : GetTransform().Children()) {
        auto* rt = dynamic_cast<Scene::RectTransform*>(child);
        if (rt == nullptr || !child->GetGameObject().ActiveSelf()) {
            continue;
        }
        // Must be read before the anchors are collapsed to one point below; from then on the size
        // delta alone is the size.
        glm::vec2 size = rect.Size() * (rt->AnchorMax() - rt->AnchorMin()) + rt->SizeDelta();
        size[along] += extra;
        if (ChildControlCrossSize) {
            size[across] = inner[across];
        }
        const float crossOffset = padCrossStart + (inner[across] - size[across]) * align[across];
        // Offsets from the group's top-left corner, x right, y down.
        glm::vec2 topLeft;
        topLeft[along] = cursor;
        topLeft[across] = crossOffset;
        rt->SetAnchorMin({0.0f, 1.0f});
        rt->SetAnchorMax({0.0f, 1.0f});
        rt->SetSizeDelta(size);
        // Anchored y points up, hence the minus below: top 10, height 40 and pivot 0.5 give y =
        // -30.
        const glm::vec2 pivot = rt->Pivot();
        // Anchored at our top-left corner: the position of the child's pivot from there.
        rt->SetAnchoredPosition({topLeft.x + pivot.x * size.x, -(topLeft.y + (1.0f - pivot.y) * size.y)});
        cursor += size[along] + Spacing;
    }
    return resized;
}

} // namespace Engine::Ui

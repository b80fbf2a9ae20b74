#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Watched.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace Engine::Ui {

struct LayoutPadding {
    float Left = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    float Bottom = 0.0f;

    void Fields(Serialize::FieldVisitor& visitor);
    friend bool operator==(const LayoutPadding&, const LayoutPadding&) = default;
};

// Places the active children of its object in a row or a column, in sibling order, at their own sizes
// (or stretched, with the control flags), and can fit its own size to them along its axis (a scroll
// view's content). The layout pass runs it before it places the children; its values report their
// changes.
class LayoutGroup : public Scene::Component {
public:
    enum class Axis { Horizontal, Vertical };

    Scene::Watched<LayoutPadding> Padding{this, Scene::Change::Placement};
    Scene::Watched<float> Spacing{this, Scene::Change::Placement, 0.0f};
    // Where the children sit when they take less room than the group; the row/column counts as text.
    Scene::Watched<TextAlignment> ChildAlignment{this, Scene::Change::Placement, TextAlignment::UpperLeft};
    // Size the children across the axis to the group's inner size.
    Scene::Watched<bool> ChildControlCrossSize{this, Scene::Change::Placement, false};
    // Share the free room along the axis among the children.
    Scene::Watched<bool> ChildForceExpand{this, Scene::Change::Placement, false};
    // Resize the group along its axis to hold every child.
    Scene::Watched<bool> FitContent{this, Scene::Change::Placement, false};

    virtual Axis LayoutAxis() const = 0;

    // Arranges the children inside `ownRect` (its own space); true when it changed its own size.
    bool Arrange(const UiRect& ownRect, const UiRect& parentRect);

    void Fields(Serialize::FieldVisitor& visitor) override;
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    Axis LayoutAxis() const override { return Axis::Horizontal; }
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    Axis LayoutAxis() const override { return Axis::Vertical; }
};

} // namespace Engine::Ui

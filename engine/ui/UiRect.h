#pragma once

#include <glm/vec2.hpp>

#include <algorithm>

namespace Engine::Ui {

// An axis-aligned rectangle: X, Y is the lower-left corner (UI space is Y up).
struct UiRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    glm::vec2 Min() const { return {X, Y}; }
    glm::vec2 Max() const { return {X + Width, Y + Height}; }
    glm::vec2 Size() const { return {Width, Height}; }
    glm::vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    // Edges included, so a touch on the border of a button still counts.
    [[nodiscard]] bool Contains(glm::vec2 p) const
    {
        return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height;
    }
    bool Overlaps(const UiRect& o) const
    {
        return X <= o.X + o.Width && o.X <= X + Width && Y <= o.Y + o.Height && o.Y <= Y + Height;
    }
    UiRect Intersect(const UiRect& o) const
    {
        const float x0 = std::max(X, o.X);
        const float y0 = std::max(Y, o.Y);
        const float x1 = std::min(X + Width, o.X + o.Width);
        const float y1 = std::min(Y + Height, o.Y + o.Height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    static UiRect FromMinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    bool operator==(const UiRect&) const = default;
};

} // namespace Engine::Ui

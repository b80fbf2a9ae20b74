#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace Engine::Spline {

enum class PathSpace { XYZ, XZ };

// Cubic Bézier segments through anchors: points are anchor, control, control, anchor, ... (a closed
// path adds two controls and joins the last anchor to the first). In the XZ space every point lies at y 0.
class BezierPath {
public:
    BezierPath() = default;
    // Through the anchors, with controls placed a third of the way to the neighbours along the local
    // direction, so the curve is smooth at every anchor.
    BezierPath(const std::vector<glm::vec3>& anchors, bool closed = false, PathSpace space = PathSpace::XYZ);

    const std::vector<glm::vec3>& Points() const { return _points; }
    void SetPoints(std::vector<glm::vec3> points, bool closed);
    [[nodiscard]] bool IsClosed() const { return _closed; }
    PathSpace Space() const { return _space; }
    [[nodiscard]] int SegmentCount() const;
    // The point and the derivative of segment `segment` at t in 0..1.
    glm::vec3 Evaluate(int segment, float t) const;
    glm::vec3 Derivative(int segment, float t) const;

private:
    std::vector<glm::vec3> _points;
    bool _closed = false;
    PathSpace _space = PathSpace::XYZ;

    glm::vec3 Point(int index) const;
};

} // namespace Engine::Spline

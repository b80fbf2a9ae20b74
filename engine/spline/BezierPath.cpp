/*
 * Turns anchors into a chain of cubic segments that share their end points, then evaluates
 * position and derivative per segment. Segment s uses points 3s to 3s + 3, and Point wraps the
 * index so a closed path's last segment ends on point 0. The constructor and SegmentCount depend
 * on the same layout: 3 anchors give 7 points and 2 segments when open, 9 points and 3 segments
 * when closed.
 */
#include "engine/spline/BezierPath.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Engine::Spline {

BezierPath::BezierPath(const std::vector<glm::vec3>& anchors, bool closed, PathSpace space) : _closed(closed), _space(space)
{
    std::vector<glm::vec3> flat = anchors;
    if (space == PathSpace::XZ) {
        for (glm::vec3& p : flat) {
            p.y = 0.0f;
        }
    }
    const int n = static_cast<int>(flat.size());
    // One anchor makes no segment, so the path is stored as open even if closed was asked for.
    if (n < 2) {
        _points = flat;
        _closed = false;
        return;
    }
    // Neighbours past the ends wrap on a closed path (-1 is the last anchor) and repeat the end
    // anchor on an open one, which makes the end directions one-sided.
    auto anchor = [&](int i) { return flat[static_cast<std::size_t>(closed ? (i % n + n) % n : std::clamp(i, 0, n - 1))]; };
    auto direction = [&](int i) {
        const glm::vec3 previous = anchor(i - 1);
        const glm::vec3 next = anchor(i + 1);
        const glm::vec3 d = next - previous;
        const float length = glm::length(d);
        // Coinciding neighbours give a zero direction, which puts the control on its anchor
        // instead of dividing by zero.
        return length > 1e-6f ? d / length : glm::vec3{0.0f};
    };
    const int segments = closed ? n : n - 1;
    _points.push_back(anchor(0));
    for (int s = 0; s < segments; ++s) {
        const glm::vec3 a = anchor(s);
        const glm::vec3 b = anchor(s + 1);
        const float third = glm::length(b - a) / 3.0f;
        _points.push_back(a + direction(s) * third);
        _points.push_back(b - direction(s + 1) * third);
        // The closing anchor is already point 0; storing it again would break the three points per
        // segment.
        if (!closed || s + 1 < segments) {
            _points.push_back(b);
        }
    }
}

void BezierPath::SetPoints(std::vector<glm::vec3> points, bool closed)
{
    // Points are taken as given, already in anchor, control, control order; _space is kept and
    // nothing is flattened.
    _points = std::move(points);
    _closed = closed;
}

int BezierPath::SegmentCount() const
{
    const int n = static_cast<int>(_points.size());
    if (n < 4) {
        return 0;
    }
    return _closed ? n / 3 : (n - 1) / 3;
}

glm::vec3 BezierPath::Point(int index) const
{
    // The path must not be empty, since the index is taken modulo its size.
    const int n = static_cast<int>(_points.size());
    return _points[static_cast<std::size_t>((index % n + n) % n)];
}

glm::vec3 BezierPath::Evaluate(int segment, float t) const
{
    const glm::vec3 p0 = Point(segment * 3);
    const glm::vec3 p1 = Point(segment * 3 + 1);
    const glm::vec3 p2 = Point(segment * 3 + 2);
    const glm::vec3 p3 = Point(segment * 3 + 3);
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 BezierPath::Derivative(int segment, float t) const
{
    const glm::vec3 p0 = Point(segment * 3);
    const glm::vec3 p1 = Point(segment * 3 + 1);
    const glm::vec3 p2 = Point(segment * 3 + 2);
    const glm::vec3 p3 = Point(segment * 3 + 3);
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

} // namespace Engine::Spline

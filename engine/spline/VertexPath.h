#pragma once

#include "engine/spline/BezierPath.h"

#include <vector>

namespace Engine::Spline {

enum class EndOfPath { Loop, Reverse, Stop };

// A Bézier path sampled into points about `spacing` apart, with unit tangents, normals (right of the
// tangent, seen with the path's up), and times from 0 at the start to 1 at the end by distance. A closed
// path does not repeat its first point; its closing stretch counts in the length.
class VertexPath {
public:
    VertexPath() = default;
    explicit VertexPath(const BezierPath& path, float spacing = 0.1f, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

    const std::vector<glm::vec3>& Points() const { return _points; }
    const std::vector<glm::vec3>& Tangents() const { return _tangents; }
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    const std::vector<float>& Times() const { return _times; }
    std::size_t NumPoints() const { return _points.size(); }
    float Length() const { return _length; }
    glm::vec3 Up() const { return _up; }
    [[nodiscard]] bool IsClosedLoop() const { return _closed; }
    PathSpace Space() const { return _space; }

    [[nodiscard]] glm::vec3 GetPointAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const;
    [[nodiscard]] glm::vec3 GetDirectionAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const;
    [[nodiscard]] glm::vec3 GetPointAtTime(float time, EndOfPath end = EndOfPath::Loop) const;
    [[nodiscard]] glm::vec3 GetClosestPointOnPath(const glm::vec3& point) const;
    [[nodiscard]] float GetClosestDistanceAlongPath(const glm::vec3& point) const;

private:
    std::vector<glm::vec3> _points;
    std::vector<glm::vec3> _tangents;
    std::vector<glm::vec3> _normals;
    std::vector<float> _times;
    std::vector<float> _distances;
    float _length = 0.0f;
    glm::vec3 _up{0.0f, 1.0f, 0.0f};
    bool _closed = false;
    PathSpace _space = PathSpace::XYZ;

    float Wrap(float distance, EndOfPath end) const;
    void Locate(float distance, std::size_t& a, std::size_t& b, float& t) const;
};

} // namespace Engine::Spline

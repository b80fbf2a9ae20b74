/*
 * Samples a Bézier path into points with running distances, then answers queries by distance, time
 * or nearest point. Queries by distance go through Wrap, which brings the distance into the path's
 * length, and Locate, which finds the two samples around it and the blend between them. The
 * constructor fills the parallel arrays once, so they share one index and one size.
 */
#include "engine/spline/VertexPath.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::Spline {

namespace {

// Vectors too short to have a reliable direction give the fallback, which avoids a division by
// zero.
glm::vec3 Normalized(const glm::vec3& v, const glm::vec3& fallback)
{
    const float length = glm::length(v);
    return length > 1e-7f ? v / length : fallback;
}

} // namespace

VertexPath::VertexPath(const BezierPath& path, float spacing, const glm::vec3& up)
    : _up(Normalized(up, {0.0f, 1.0f, 0.0f})), _closed(path.IsClosed()), _space(path.Space())
{
    // A floor under the spacing keeps the division below finite and positive.
    spacing = std::max(spacing, 1e-3f);
    const int segments = path.SegmentCount();
    // Too few points for a segment: they become the samples themselves, and the resize below gives
    // them a default tangent.
    if (segments == 0) {
        _points = path.Points();
    }
    for (int s = 0; s < segments; ++s) {
        // Estimate the segment's length from its control polygon and sample it evenly in t.
        float estimate = 0.0f;
        glm::vec3 previous = path.Evaluate(s, 0.0f);
        // Sixteen chords of the curve add up to the estimate, which is at most the true length.
        for (int i = 1; i <= 16; ++i) {
            const glm::vec3 p = path.Evaluate(s, static_cast<float>(i) / 16.0f);
            estimate += glm::length(p - previous);
            previous = p;
        }
        // An estimate of 0.25 at spacing 0.1 gives 3 steps, at t 0, 1/3 and 2/3. The end is left
        // out because the next segment starts there; only the last segment of an open path adds
        // it.
        const int steps = std::max(1, static_cast<int>(std::ceil(estimate / spacing)));
        for (int i = 0; i < steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            _points.push_back(path.Evaluate(s, t));
            _tangents.push_back(Normalized(path.Derivative(s, t), {0.0f, 0.0f, 1.0f}));
        }
        if (s == segments - 1 && !_closed) {
            _points.push_back(path.Evaluate(s, 1.0f));
            _tangents.push_back(Normalized(path.Derivative(s, 1.0f), {0.0f, 0.0f, 1.0f}));
        }
    }
    _tangents.resize(_points.size(), glm::vec3{0.0f, 0.0f, 1.0f});
    for (const glm::vec3& tangent : _tangents) {
        // With up +Y and tangent +Z this gives +X. A tangent parallel to up has no cross product,
        // hence the fallback.
        _normals.push_back(Normalized(glm::cross(_up, tangent), {1.0f, 0.0f, 0.0f}));
    }
    _distances.assign(_points.size(), 0.0f);
    for (std::size_t i = 1; i < _points.size(); ++i) {
        _distances[i] = _distances[i - 1] + glm::length(_points[i] - _points[i - 1]);
    }
    _length = _points.empty() ? 0.0f : _distances.back();
    // The closing stretch belongs to the length but to no sample: a square of four samples with
    // side 1 has distances 0, 1, 2, 3, length 4 and times 0 to 0.75.
    if (_closed && _points.size() > 1) {
        _length += glm::length(_points.front() - _points.back());
    }
    for (float d : _distances) {
        _times.push_back(_length > 0.0f ? d / _length : 0.0f);
    }
}

float VertexPath::Wrap(float distance, EndOfPath end) const
{
    if (_length <= 0.0f) {
        return 0.0f;
    }
    switch (end) {
    case EndOfPath::Loop: {
        // fmod keeps the sign, so on a length of 10, -3 becomes 7 and 13 becomes 3. Exactly 10
        // becomes 0, the start, even on an open path.
        const float wrapped = std::fmod(distance, _length);
        return wrapped < 0.0f ? wrapped + _length : wrapped;
    }
    case EndOfPath::Reverse: {
        // Runs there and back over twice the length: on a length of 10, 13 gives 7 and 23 gives 3.
        // Negative distances mirror positive ones.
        const float period = std::fmod(std::fabs(distance), 2.0f * _length);
        return period > _length ? 2.0f * _length - period : period;
    }
    case EndOfPath::Stop:
    default: return std::clamp(distance, 0.0f, _length);
    }
}

// Expects at least one sample and a distance already wrapped. Past the last sample, a closed path
// blends towards sample 0 (on the square above, 3.5 gives a 3, b 0, t 0.5), while an open one
// stays on its end with t 0.
void VertexPath::Locate(float distance, std::size_t& a, std::size_t& b, float& t) const
{
    const std::size_t n = _points.size();
    const auto next = std::upper_bound(_distances.begin(), _distances.end(), distance);
    a = next == _distances.begin() ? 0 : static_cast<std::size_t>(next - _distances.begin()) - 1;
    const bool closing = a + 1 >= n;
    b = closing ? (_closed ? 0 : a) : a + 1;
    const float start = _distances[a];
    const float end = closing ? (_closed ? _length : start) : _distances[b];
    t = end > start ? (distance - start) / (end - start) : 0.0f;
}

glm::vec3 VertexPath::GetPointAtDistance(float distance, EndOfPath end) const
{
    if (_points.empty()) {
        return glm::vec3{0.0f};
    }
    std::size_t a;
    std::size_t b;
    float t;
    Locate(Wrap(distance, end), a, b, t);
    return _points[a] + (_points[b] - _points[a]) * t;
}

glm::vec3 VertexPath::GetDirectionAtDistance(float distance, EndOfPath end) const
{
    if (_points.empty()) {
        return glm::vec3{0.0f, 0.0f, 1.0f};
    }
    std::size_t a;
    std::size_t b;
    float t;
    Locate(Wrap(distance, end), a, b, t);
    // A blend of unit vectors is shorter than one, so it is normalized again; opposite tangents
    // can cancel out, and then the first one stands.
    return Normalized(_tangents[a] + (_tangents[b] - _tangents[a]) * t, _tangents[a]);
}

glm::vec3 VertexPath::GetPointAtTime(float time, EndOfPath end) const
{
    return GetPointAtDistance(time * _length, end);
}

float VertexPath::GetClosestDistanceAlongPath(const glm::vec3& point) const
{
    float best = std::numeric_limits<float>::max();
    float bestDistance = 0.0f;
    const std::size_t n = _points.size();
    // A closed path has one more stretch, from the last sample back to the first. An empty path
    // has none and returns 0.
    const std::size_t count = _closed ? n : (n > 0 ? n - 1 : 0);
    if (n == 1) {
        return 0.0f;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 a = _points[i];
        const glm::vec3 b = _points[(i + 1) % n];
        const glm::vec3 ab = b - a;
        const float lengthSquared = glm::dot(ab, ab);
        // The projection is clamped to the stretch, and one of zero length is treated as its start
        // point.
        const float t = lengthSquared > 0.0f ? std::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 closest = a + ab * t;
        const float d = glm::dot(point - closest, point - closest);
        // The strict comparison keeps the earliest stretch when several are equally near.
        if (d < best) {
            best = d;
            bestDistance = _distances[i] + std::sqrt(lengthSquared) * t;
        }
    }
    return bestDistance;
}

glm::vec3 VertexPath::GetClosestPointOnPath(const glm::vec3& point) const
{
    // Stop keeps a result at the full length on the path's end; Loop would send it back to the
    // start.
    return GetPointAtDistance(GetClosestDistanceAlongPath(point), EndOfPath::Stop);
}

} // namespace Engine::Spline

/*
 * Stateless helpers for scalars, vectors and rotations, with angles in degrees at the interface
 * and radians inside. Larger ones build on smaller ones: SignedAngle adds a sign to Angle,
 * RotateTowards turns AngleBetween into a fraction for Slerp, and DeltaAngle folds the result of
 * Repeat. Euler and EulerAngles rely on the same rotation order, so they must change together.
 */
#include "engine/core/MathUtil.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Core::MathUtil {

bool Approximately(float a, float b)
{
    // The tolerance grows with the larger magnitude but never drops below 8e-5, which decides up
    // to a magnitude of 80. At 1000 it is 1e-3, so 1000 and 1000.0005 match.
    const float scale = std::max({1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f});
    return std::fabs(b - a) < scale;
}

bool Approximately(const glm::vec3& a, const glm::vec3& b, float tolerance)
{
    return glm::length(a - b) <= tolerance;
}

float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + std::copysign(maxDelta, target - current);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta)
{
    const glm::vec3 delta = target - current;
    const float distance = glm::length(delta);
    // The zero test also protects the division below. A negative step skips the second test and
    // moves away from the target.
    if (distance == 0.0f || (maxDistanceDelta >= 0.0f && distance <= maxDistanceDelta)) {
        return target;
    }
    return current + delta / distance * maxDistanceDelta;
}

float Angle(const glm::vec3& from, const glm::vec3& to)
{
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the ratio for parallel vectors just past 1, where acos would return NaN.
    const float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

// From Forward to Right about Up the cross product is (0, 1, 0), giving +90; swapping the two
// gives -90. The axis picks only the sign: the angle is not projected onto the plane across it.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis)
{
    const float unsignedAngle = Angle(from, to);
    // In a left-handed frame cross(from, to) points along +axis for a clockwise turn seen from +axis.
    const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up)
{
    const float length = glm::length(forward);
    if (length < 1e-6f) {
        return glm::quat{1.0f, 0.0f, 0.0f, 0.0f};
    }
    const glm::vec3 f = forward / length;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward is parallel to up: pick any right that is perpendicular.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Up : Forward, f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // The matrix is filled by columns, which are the images of X, Y and Z. Up was recomputed from
    // forward and right, so the three are perpendicular even when the given up leans.
    const glm::mat3 basis{r, u, f};
    return glm::normalize(glm::quat_cast(basis));
}

glm::quat LookRotationFlat(const glm::vec3& forward)
{
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (length < 1e-6f) {
        return glm::quat{1.0f, 0.0f, 0.0f, 0.0f};
    }
    // The turn by the angle t from Z to (x, z) is (cos t/2, 0, sin t/2, 0), which is along (length + z, x),
    // or along (x, length - z): the second for a turn past a right angle, where the first would lose its
    // W to cancellation. Each keeps the sign LookRotation gives.
    const bool ahead = forward.z >= 0.0f;
    // For (1, 0, 0) both w and y are 1, which scales to 0.707 each, a quarter turn. For (0, 0, -1)
    // they are 0 and 2, a half turn.
    const float w = ahead ? length + forward.z : forward.x;
    const float y = ahead ? forward.x : length - forward.z;
    const float scale = 1.0f / std::sqrt(w * w + y * y);
    return glm::quat{w * scale, 0.0f, y * scale, 0.0f};
}

glm::quat Euler(const glm::vec3& degrees)
{
    const glm::vec3 radians = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(radians.x, Right);
    const glm::quat qy = glm::angleAxis(radians.y, Up);
    const glm::quat qz = glm::angleAxis(radians.z, Forward);
    // The rightmost factor turns a vector first; EulerAngles depends on this product order.
    return qy * qx * qz;
}

namespace {

float Wrap360(float degrees)
{
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below. Values within
    // 1e-4 of a full turn snap to 0, so that tiny negative noise does not read as almost 360.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    if (wrapped >= 360.0f - 1e-4f) {
        wrapped = 0.0f;
    }
    return wrapped;
}

} // namespace

glm::vec3 EulerAngles(const glm::quat& rotation)
{
    return EulerAngles(rotation, EulerX | EulerY | EulerZ);
}

glm::vec3 EulerAngles(const glm::quat& rotation, unsigned axes)
{
    // R = Ry * Rx * Rz. Row 1, column 2 of R is -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    glm::vec3 angles{0.0f};
    if ((axes & EulerX) != 0) {
        angles.x = Wrap360(glm::degrees(std::asin(sinX)));
    }
    // Past about 89.2 degrees of pitch, both atan2 calls here would work on values near zero, and
    // Y and Z turn about nearly the same axis.
    if (std::fabs(sinX) < 0.9999f) {
        if ((axes & EulerY) != 0) {
            angles.y = Wrap360(glm::degrees(std::atan2(m[2][0], m[2][2])));
        }
        if ((axes & EulerZ) != 0) {
            angles.z = Wrap360(glm::degrees(std::atan2(m[0][1], m[1][1])));
        }
    } else if ((axes & EulerY) != 0) {
        // Gimbal lock: fold the whole turn into y (z stays 0).
        angles.y = Wrap360(glm::degrees(std::atan2(-m[0][2], m[0][0])));
    }
    return angles;
}

float AngleBetween(const glm::quat& a, const glm::quat& b)
{
    // A quaternion and its negation are the same rotation, so the absolute dot measures the
    // shorter way round. Angles under about 0.16 degrees read as 0, which makes RotateTowards
    // finish exactly on its target.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(d) * 2.0f);
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees)
{
    const float angle = AngleBetween(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t)
{
    return glm::normalize(glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)));
}

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float InverseLerp(float a, float b, float value)
{
    if (a == b) {
        return 0.0f;
    }
    return std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

// floor rounds down for negatives too, so Repeat(-90, 360) is 270. The clamp catches rounding just
// outside the range.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target)
{
    // From 10 to 350 the repeated difference is 340, which folds to -20. Exactly half a turn stays
    // +180.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

} // namespace Engine::Core::MathUtil

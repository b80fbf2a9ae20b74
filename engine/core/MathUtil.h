#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine::Core {

// Math of the game's frame: left-handed, Y up, Z forward, X right. Angles the game writes are degrees;
// Euler rotations apply Z, then X, then Y.
namespace MathUtil {

inline constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 Right{1.0f, 0.0f, 0.0f};
inline constexpr float Epsilon = 1e-5f;

bool Approximately(float a, float b);
bool Approximately(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f);
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
// Unsigned angle in degrees between two vectors, 0 when either is (nearly) zero.
float Angle(const glm::vec3& from, const glm::vec3& to);
// Signed angle in degrees from `from` to `to` around `axis` (clockwise seen from above is positive).
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
// The rotation whose forward is `forward` and whose up is as close to `up` as it can be; identity for a
// zero forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Up);
// LookRotation(forward) for a forward on the ground plane (its Y is ignored): the turn about Y alone, with
// the same sign (the larger of W and Y positive, as LookRotation's matrix conversion picks it) and the same
// value to float precision, in two square roots and one division instead of LookRotation's frames and
// matrix. Identity when the ground part is (nearly) zero.
glm::quat LookRotationFlat(const glm::vec3& forward);
// Euler angles in degrees (x, y, z) applied Z, then X, then Y.
glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3{x, y, z}); }
// The inverse of Euler: angles in degrees, each in [0, 360).
glm::vec3 EulerAngles(const glm::quat& rotation);
// EulerAngles working out only the angles named in `axes` (the others read 0), each the same to the bit:
// for callers that keep one or two of them, which then skip the others' inverse trigonometry.
enum EulerAxis : unsigned { EulerX = 1u, EulerY = 2u, EulerZ = 4u };
glm::vec3 EulerAngles(const glm::quat& rotation, unsigned axes);
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
float AngleBetween(const glm::quat& a, const glm::quat& b);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float Repeat(float t, float length);
float DeltaAngle(float current, float target);

} // namespace MathUtil
} // namespace Engine::Core

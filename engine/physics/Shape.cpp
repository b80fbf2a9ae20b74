/*
 * Places authored shapes in the world and tests them against each other and against rays. Set
 * turns a shape and a pose into a world centre, extents or segment, radius and bounds, and the
 * tests read only those results. Overlap and Penetration reject by bounds first, then choose by
 * kind: two round shapes compare closest points of their segments, a round shape and a box reduce
 * to a sphere at the segment's closest point, and two boxes use separating axes. Rotations must be
 * unit quaternions and ray directions unit vectors throughout.
 */
#include "engine/physics/Shape.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::Physics {

namespace {

constexpr float Tiny = 1e-9f;

float MaxAbs(const glm::vec3& v)
{
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

glm::vec3 ToLocal(const WorldShape& box, const glm::vec3& point)
{
    // The conjugate equals the inverse only for a unit quaternion. Scale plays no part here
    // because HalfExtents already include it.
    return glm::conjugate(box.Rotation) * (point - box.Center);
}

glm::vec3 ClampToBox(const glm::vec3& local, const glm::vec3& halfExtents)
{
    return glm::clamp(local, -halfExtents, halfExtents);
}

// Zero for any point inside the box, since clamping then leaves it unchanged.
float PointBoxDistanceSquared(const WorldShape& box, const glm::vec3& point)
{
    const glm::vec3 local = ToLocal(box, point);
    const glm::vec3 d = local - ClampToBox(local, box.HalfExtents);
    return glm::dot(d, d);
}

// Distance from a segment to a box is convex along the segment, so a ternary search finds its minimum.
float ClosestSegmentParameterToBox(const WorldShape& box, const glm::vec3& p0, const glm::vec3& p1)
{
    // A sphere's segment is a single point, so it skips the search.
    if (glm::dot(p1 - p0, p1 - p0) < Tiny) {
        return 0.0f;
    }
    float lo = 0.0f;
    float hi = 1.0f;
    // Each pass keeps two thirds of the interval, so 32 passes narrow it to about 0.000002 of the
    // segment's length.
    for (int i = 0; i < 32; ++i) {
        const float m1 = lo + (hi - lo) / 3.0f;
        const float m2 = hi - (hi - lo) / 3.0f;
        if (PointBoxDistanceSquared(box, p0 + (p1 - p0) * m1) <= PointBoxDistanceSquared(box, p0 + (p1 - p0) * m2)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    return (lo + hi) * 0.5f;
}

// Writes the closest points of segments p1-q1 and p2-q2 to c1 and c2. Either segment may be a
// point; those cases are split off first because a and e, the squared lengths, are divisors below.
void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                           glm::vec3& c1, glm::vec3& c2)
{
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= Tiny && e <= Tiny) {
        s = t = 0.0f;
    } else if (a <= Tiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= Tiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denominator = a * e - b * b;
            // The denominator vanishes for parallel segments, where many pairs are equally close.
            // Any s will do then, so 0 is taken and t follows from it.
            s = denominator > Tiny ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // This t belongs to the endless line. Once it is clamped to an end of the second
            // segment, the old s is no longer the closest, so s is solved again for that end
            // point.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Writes to push the move that takes the sphere out of the box, in world space. push is left
// untouched when the result is false.
bool SpherePenetratesBox(const glm::vec3& center, float radius, const WorldShape& box, glm::vec3& push)
{
    const glm::vec3 local = ToLocal(box, center);
    const glm::vec3 closest = ClampToBox(local, box.HalfExtents);
    const glm::vec3 d = local - closest;
    const float distanceSquared = glm::dot(d, d);
    if (distanceSquared > Tiny) {
        // A sphere that just touches the surface does not penetrate.
        if (distanceSquared >= radius * radius) {
            return false;
        }
        const float distance = std::sqrt(distanceSquared);
        push = box.Rotation * (d / distance * (radius - distance));
        return true;
    }
    // The centre is inside: leave through the nearest face.
    int axis = 0;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const float depth = box.HalfExtents[i] - std::fabs(local[i]);
        if (depth < best) {
            best = depth;
            axis = i;
        }
    }
    glm::vec3 normal{0.0f};
    normal[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
    // The centre must reach the face and then go one radius further. With half extents of 1, a
    // local centre at x = 0.8 and radius 0.5, depth is 0.2 and the push is 0.7 along +X, leaving
    // the centre at 1.5.
    push = box.Rotation * (normal * (best + radius));
    return true;
}

// Separating axes of two boxes; on overlap, the move of `a` along the axis of least overlap.
bool BoxBox(const WorldShape& a, const WorldShape& b, glm::vec3* push)
{
    const glm::mat3 ra = glm::mat3_cast(a.Rotation);
    const glm::mat3 rb = glm::mat3_cast(b.Rotation);
    const glm::vec3 t = b.Center - a.Center;
    glm::vec3 axes[15];
    int count = 0;
    // Fifteen candidates: three face normals from each box and the nine cross products of their
    // edges. Two boxes are apart exactly when their projections are disjoint on one of these.
    for (int i = 0; i < 3; ++i) {
        axes[count++] = ra[i];
    }
    for (int i = 0; i < 3; ++i) {
        axes[count++] = rb[i];
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            axes[count++] = glm::cross(ra[i], rb[j]);
        }
    }
    float bestOverlap = std::numeric_limits<float>::max();
    glm::vec3 bestAxis{0.0f, 1.0f, 0.0f};
    for (int k = 0; k < count; ++k) {
        const float lengthSquared = glm::dot(axes[k], axes[k]);
        // Parallel edges give a cross product near zero, which cannot be normalised. The face
        // normals already cover that case.
        if (lengthSquared < 1e-8f) {
            continue;
        }
        const glm::vec3 axis = axes[k] / std::sqrt(lengthSquared);
        float projectedA = 0.0f;
        float projectedB = 0.0f;
        for (int i = 0; i < 3; ++i) {
            projectedA += a.HalfExtents[i] * std::fabs(glm::dot(ra[i], axis));
            projectedB += b.HalfExtents[i] * std::fabs(glm::dot(rb[i], axis));
        }
        const float distance = glm::dot(t, axis);
        // Half extents of 1 with centres 1.5 apart along X overlap by 1 + 1 - 1.5 = 0.5 on that
        // axis. Exactly 0 still counts as overlap.
        const float overlap = projectedA + projectedB - std::fabs(distance);
        if (overlap < 0.0f) {
            return false;
        }
        if (overlap < bestOverlap) {
            bestOverlap = overlap;
            // A positive distance means b lies ahead along the axis, so a has to move backwards.
            bestAxis = distance > 0.0f ? -axis : axis;
        }
    }
    // Overlap passes null because it needs only the yes or no.
    if (push != nullptr) {
        *push = bestAxis * bestOverlap;
    }
    return true;
}

bool RaySphere(const glm::vec3& center, float radius, const glm::vec3& origin, const glm::vec3& direction,
               float& distance, glm::vec3& normal)
{
    const glm::vec3 m = origin - center;
    const float b = glm::dot(m, direction);
    const float c = glm::dot(m, m) - radius * radius;
    // Misses when the origin is in or on the sphere, or when the ray points away from the centre.
    if (c <= 0.0f || b > 0.0f) {
        return false;
    }
    // With a unit direction the quadratic is t*t + 2*b*t + c = 0, so the factors of 2 and 4
    // cancel. For a centre 5 ahead and radius 1, b = -5, c = 24, the discriminant is 1 and the
    // distance is 4.
    const float discriminant = b * b - c;
    if (discriminant < 0.0f) {
        return false;
    }
    distance = std::max(0.0f, -b - std::sqrt(discriminant));
    normal = (origin + direction * distance - center) / radius;
    return true;
}

} // namespace

WorldShape WorldShape::Make(const Shape& shape, const Pose& pose)
{
    WorldShape world;
    world.Set(shape, pose);
    return world;
}

void WorldShape::Set(const Shape& shape, const Pose& pose)
{
    // The offset is scaled, then rotated, then moved. A negative scale mirrors the offset, while
    // sizes and radii take absolute values.
    const glm::vec3 center = pose.Position + pose.Rotation * (pose.Scale * shape.Center);
    switch (shape.Type) {
    case ShapeType::Box:
        SetBox(center, glm::abs(shape.Size * pose.Scale) * 0.5f, pose.Rotation);
        return;
    case ShapeType::Capsule: {
        // The direction is a public field and is used as an index below, so it is held to 0..2
        // even if it was not set through Shape::Capsule.
        const int axis = std::clamp(shape.Direction, 0, 2);
        const glm::vec3 scale = glm::abs(pose.Scale);
        const float radiusScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float radius = std::fabs(shape.Radius) * radiusScale;
        // Height includes the caps, so the radius comes off each half. Along Y with height 2,
        // radius 0.5 and scale (1, 3, 2), the radius becomes 0.5 * 2 = 1 and the half segment 2 *
        // 3 * 0.5 - 1 = 2. A height below twice the radius gives 0, in effect a sphere.
        const float halfSegment = std::max(0.0f, std::fabs(shape.Height) * scale[axis] * 0.5f - radius);
        glm::vec3 localAxis{0.0f};
        localAxis[axis] = 1.0f;
        const glm::vec3 worldAxis = pose.Rotation * localAxis;
        // Must come before the lines below: it resets every field, and they then overwrite type,
        // rotation, segment and bounds, keeping its centre and radius.
        SetSphere(center, radius);
        Type = ShapeType::Capsule;
        Rotation = pose.Rotation;
        P0 = center - worldAxis * halfSegment;
        P1 = center + worldAxis * halfSegment;
        Bounds.Min = glm::min(P0, P1) - glm::vec3{radius};
        Bounds.Max = glm::max(P0, P1) + glm::vec3{radius};
        return;
    }
    case ShapeType::Sphere:
    default:
        // A sphere cannot stretch, so the largest axis scale sets its radius.
        SetSphere(center, std::fabs(shape.Radius) * MaxAbs(pose.Scale));
        // After SetSphere, which resets the rotation to identity.
        Rotation = pose.Rotation;
        return;
    }
}

WorldShape WorldShape::MakeSphere(const glm::vec3& center, float radius)
{
    WorldShape world;
    world.SetSphere(center, radius);
    return world;
}

void WorldShape::SetSphere(const glm::vec3& center, float radius)
{
    Type = ShapeType::Sphere;
    Center = center;
    Rotation = glm::quat{1.0f, 0.0f, 0.0f, 0.0f};
    HalfExtents = glm::vec3{0.0f};
    P0 = center;
    P1 = center;
    Radius = radius;
    Bounds.Min = center - glm::vec3{radius};
    Bounds.Max = center + glm::vec3{radius};
}

WorldShape WorldShape::MakeBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation)
{
    WorldShape world;
    world.SetBox(center, halfExtents, rotation);
    return world;
}

void WorldShape::SetBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation)
{
    Type = ShapeType::Box;
    Center = center;
    Rotation = rotation;
    HalfExtents = glm::abs(halfExtents);
    P0 = center;
    P1 = center;
    Radius = 0.0f;
    const glm::mat3 r = glm::mat3_cast(rotation);
    glm::vec3 extent{0.0f};
    for (int i = 0; i < 3; ++i) {
        // Each rotated edge adds its absolute reach on the world axes. Half extents of 1 turned 45
        // degrees about Z reach 0.707 + 0.707 = 1.414 along X and Y.
        extent += glm::abs(r[i]) * HalfExtents[i];
    }
    Bounds.Min = center - extent;
    Bounds.Max = center + extent;
}

// A move changes neither rotation nor size, so the bounds shift along without being rebuilt.
void WorldShape::Translate(const glm::vec3& delta)
{
    Center += delta;
    P0 += delta;
    P1 += delta;
    Bounds.Min += delta;
    Bounds.Max += delta;
}

namespace Geometry {

glm::vec3 ClosestPointOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& point)
{
    const glm::vec3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    // Avoids dividing by zero when the segment is a point.
    if (lengthSquared < Tiny) {
        return a;
    }
    return a + ab * std::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f);
}

bool Overlap(const WorldShape& a, const WorldShape& b)
{
    if (!a.Bounds.Overlaps(b.Bounds)) {
        return false;
    }
    if (a.IsRound() && b.IsRound()) {
        glm::vec3 ca;
        glm::vec3 cb;
        ClosestSegmentSegment(a.P0, a.P1, b.P0, b.P1, ca, cb);
        const float reach = a.Radius + b.Radius;
        return glm::dot(ca - cb, ca - cb) <= reach * reach;
    }
    if (a.IsRound() || b.IsRound()) {
        const WorldShape& round = a.IsRound() ? a : b;
        const WorldShape& box = a.IsRound() ? b : a;
        const float t = ClosestSegmentParameterToBox(box, round.P0, round.P1);
        return PointBoxDistanceSquared(box, round.P0 + (round.P1 - round.P0) * t) <= round.Radius * round.Radius;
    }
    return BoxBox(a, b, nullptr);
}

// distance and normal are written only on a hit. Boxes are clipped slab by slab; round shapes take
// the nearest of the end spheres and, for a capsule, its side.
bool Raycast(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
             float& distance, glm::vec3& normal)
{
    bool hit = false;
    float best = maxDistance;
    glm::vec3 bestNormal{0.0f};
    if (shape.Type == ShapeType::Box) {
        const glm::vec3 o = ToLocal(shape, origin);
        const glm::vec3 d = glm::conjugate(shape.Rotation) * direction;
        float tMin = -std::numeric_limits<float>::max();
        float tMax = std::numeric_limits<float>::max();
        int enterAxis = -1;
        float enterSign = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces never crosses them: it either starts between
            // them and the axis sets no limit, or it misses the box.
            if (std::fabs(d[i]) < 1e-12f) {
                if (std::fabs(o[i]) > shape.HalfExtents[i]) {
                    return false;
                }
                continue;
            }
            float t1 = (-shape.HalfExtents[i] - o[i]) / d[i];
            float t2 = (shape.HalfExtents[i] - o[i]) / d[i];
            // The lower face is assumed to be entered first, with normal -1; a swap means the ray
            // comes in through the upper one. With half extent 1, o = -3 and d = 1, t1 is 2, t2 is
            // 4 and the sign stays -1.
            float sign = -1.0f;
            if (t1 > t2) {
                std::swap(t1, t2);
                sign = 1.0f;
            }
            if (t1 > tMin) {
                tMin = t1;
                enterAxis = i;
                enterSign = sign;
            }
            tMax = std::min(tMax, t2);
            if (tMin > tMax) {
                return false;
            }
        }
        // A negative entry means the origin is already inside the box or the box lies behind it.
        if (enterAxis < 0 || tMin < 0.0f || tMin > maxDistance) {
            return false;
        }
        glm::vec3 localNormal{0.0f};
        localNormal[enterAxis] = enterSign;
        distance = tMin;
        normal = shape.Rotation * localNormal;
        return true;
    }
    const glm::vec3 nearest = ClosestPointOnSegment(shape.P0, shape.P1, origin);
    // Checked against the whole segment, so an origin in the middle of a capsule misses too, even
    // when it is outside both end spheres.
    if (glm::dot(origin - nearest, origin - nearest) <= shape.Radius * shape.Radius) {
        return false;
    }
    float t = 0.0f;
    glm::vec3 n;
    if (RaySphere(shape.P0, shape.Radius, origin, direction, t, n) && t <= best) {
        best = t;
        bestNormal = n;
        hit = true;
    }
    if (shape.Type == ShapeType::Capsule) {
        if (RaySphere(shape.P1, shape.Radius, origin, direction, t, n) && t <= best) {
            best = t;
            bestNormal = n;
            hit = true;
        }
        const glm::vec3 axis = shape.P1 - shape.P0;
        const float length = glm::length(axis);
        if (length > 1e-6f) {
            const glm::vec3 u = axis / length;
            const glm::vec3 rel = origin - shape.P0;
            // Taking out the part along the axis leaves a ray against a circle, solved as a
            // quadratic in distance along the original ray.
            const glm::vec3 dp = direction - u * glm::dot(direction, u);
            const glm::vec3 op = rel - u * glm::dot(rel, u);
            const float qa = glm::dot(dp, dp);
            const float qb = 2.0f * glm::dot(op, dp);
            const float qc = glm::dot(op, op) - shape.Radius * shape.Radius;
            const float discriminant = qb * qb - 4.0f * qa * qc;
            // qa is near zero when the ray runs along the axis; only the end spheres can be hit
            // then.
            if (qa > 1e-12f && discriminant >= 0.0f) {
                const float tc = (-qb - std::sqrt(discriminant)) / (2.0f * qa);
                const float along = glm::dot(rel + direction * tc, u);
                // The quadratic describes an endless cylinder. Hits beyond the segment's ends are
                // dropped, as the end spheres cover those parts.
                if (tc >= 0.0f && tc <= best && along >= 0.0f && along <= length) {
                    best = tc;
                    const glm::vec3 point = origin + direction * tc;
                    bestNormal = glm::normalize(point - (shape.P0 + u * along));
                    hit = true;
                }
            }
        }
    }
    if (hit) {
        distance = best;
        normal = bestNormal;
    }
    return hit;
}

bool Penetration(const WorldShape& a, const WorldShape& b, glm::vec3& push)
{
    if (!a.Bounds.Overlaps(b.Bounds)) {
        return false;
    }
    if (a.IsRound() && b.IsRound()) {
        glm::vec3 ca;
        glm::vec3 cb;
        ClosestSegmentSegment(a.P0, a.P1, b.P0, b.P1, ca, cb);
        const float reach = a.Radius + b.Radius;
        const glm::vec3 d = ca - cb;
        const float distanceSquared = glm::dot(d, d);
        if (distanceSquared >= reach * reach) {
            return false;
        }
        const float distance = std::sqrt(distanceSquared);
        // Coinciding closest points give no direction, so the push goes straight up by the full
        // reach. Otherwise it covers the shortfall: a reach of 2 at distance 1.5 moves a by 0.5.
        push = distance > 1e-6f ? d / distance * (reach - distance) : glm::vec3{0.0f, reach, 0.0f};
        return true;
    }
    if (a.IsRound()) {
        const float t = ClosestSegmentParameterToBox(b, a.P0, a.P1);
        return SpherePenetratesBox(a.P0 + (a.P1 - a.P0) * t, a.Radius, b, push);
    }
    if (b.IsRound()) {
        glm::vec3 reverse;
        // Swapped, the round shape comes first and the branch above handles it, so this recurses
        // once. The result moves b, hence the change of sign.
        if (!Penetration(b, a, reverse)) {
            return false;
        }
        push = -reverse;
        return true;
    }
    return BoxBox(a, b, &push);
}

} // namespace Geometry

} // namespace Engine::Physics

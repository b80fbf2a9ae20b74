#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <algorithm>

namespace Engine::Physics {

enum class ShapeType { Sphere, Box, Capsule };

// A collider's shape in its object's local space, as authored: a box has a full size, a capsule a radius,
// a full height (caps included) and an axis (0 = X, 1 = Y, 2 = Z).
struct Shape {
    ShapeType Type = ShapeType::Sphere;
    glm::vec3 Center{0.0f};
    float Radius = 0.5f;
    glm::vec3 Size{1.0f};
    float Height = 2.0f;
    int Direction = 1;

    // In line: every collider builds its shape each step to tell whether it changed.
    static Shape Sphere(float radius, const glm::vec3& center = glm::vec3{0.0f})
    {
        Shape shape;
        shape.Type = ShapeType::Sphere;
        shape.Radius = radius;
        shape.Center = center;
        return shape;
    }
    static Shape Box(const glm::vec3& size, const glm::vec3& center = glm::vec3{0.0f})
    {
        Shape shape;
        shape.Type = ShapeType::Box;
        shape.Size = size;
        shape.Center = center;
        return shape;
    }
    static Shape Capsule(float radius, float height, int direction = 1, const glm::vec3& center = glm::vec3{0.0f})
    {
        Shape shape;
        shape.Type = ShapeType::Capsule;
        shape.Radius = radius;
        shape.Height = height;
        shape.Direction = std::clamp(direction, 0, 2);
        shape.Center = center;
        return shape;
    }
};
// Compared byte for byte when a collider's shape is set again (no padding to compare).
static_assert(sizeof(Shape) == 10 * sizeof(float));

// Where a collider sits in the world: its object's position, rotation and lossy scale.
struct Pose {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Scale{1.0f};
};

struct Aabb {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};

    bool Overlaps(const Aabb& other) const
    {
        return Min.x <= other.Max.x && Max.x >= other.Min.x && Min.y <= other.Max.y && Max.y >= other.Min.y &&
               Min.z <= other.Max.z && Max.z >= other.Min.z;
    }
};

// A shape placed in the world, ready for the tests below. A sphere is a capsule whose segment is a point.
struct WorldShape {
    ShapeType Type = ShapeType::Sphere;
    glm::vec3 Center{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 HalfExtents{0.0f};  // box
    glm::vec3 P0{0.0f};           // sphere / capsule segment
    glm::vec3 P1{0.0f};
    float Radius = 0.0f;
    Aabb Bounds;

    static WorldShape Make(const Shape& shape, const Pose& pose);
    static WorldShape MakeSphere(const glm::vec3& center, float radius);
    static WorldShape MakeBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation);
    // The same as the Make functions, written in place: a collider's shape is placed again every step,
    // and a copy from a temporary would read back what was just stored, field by field.
    void Set(const Shape& shape, const Pose& pose);
    void SetSphere(const glm::vec3& center, float radius);
    void SetBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation);
    void Translate(const glm::vec3& delta);
    [[nodiscard]] bool IsRound() const { return Type != ShapeType::Box; }
};

// The narrow-phase tests. Rays start outside what they hit: a ray whose origin lies inside a shape does
// not hit it (so a unit casting from its own centre never hits itself).
namespace Geometry {
bool Overlap(const WorldShape& a, const WorldShape& b);
// On a hit: the distance along the unit direction and the surface normal there.
bool Raycast(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
             float& distance, glm::vec3& normal);
// The shortest move of `a` that separates it from `b`; false when they do not touch.
bool Penetration(const WorldShape& a, const WorldShape& b, glm::vec3& push);
glm::vec3 ClosestPointOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& point);
} // namespace Geometry

} // namespace Engine::Physics

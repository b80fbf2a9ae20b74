#pragma once

#include "engine/render/Mesh.h"

#include <memory>
#include <string_view>

namespace Engine::Render {

// The built-in shapes, sized as content expects: a unit cube, a sphere of diameter 1, a cylinder and a
// capsule of radius 0.5 and height 2 centred on the origin, a 10 by 10 plane facing up, a cone of radius 0.5
// and height 1 standing on the origin, and a unit quad facing -Z.
namespace PrimitiveMeshes {

Mesh Cube();
Mesh Sphere(int segments = 24, int rings = 16);
Mesh Cylinder(int segments = 24);
Mesh Capsule(int segments = 24, int rings = 8);
Mesh Plane(int cells = 10);
Mesh Cone(int segments = 24);
Mesh Quad();

// One shared instance per name ("Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Cone", "Quad"); nullptr for
// any other name.
std::shared_ptr<const Mesh> Builtin(std::string_view name);

} // namespace PrimitiveMeshes
} // namespace Engine::Render

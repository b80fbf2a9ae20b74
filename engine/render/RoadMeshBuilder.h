#pragma once

#include "engine/render/Mesh.h"
#include "engine/spline/VertexPath.h"

#include <glm/vec3.hpp>

#include <span>

namespace Engine::Render {

// Builds a flat road strip along a path of points: two vertices per point, `width` apart, across the path
// on the ground plane, lifted by `lift` to sit above the ground. u runs across the road (0 left, 1 right),
// v along it from 0 at the first point to 1 at the last by distance, which is what "_Progress" measures.
// The road tool writes these meshes next to the scene; the game loads them as content.
namespace RoadMeshBuilder {

Mesh Build(std::span<const glm::vec3> points, float width, float lift = 0.02f);

// The road section strip along a vertex path (world space), rebuilt into `mesh` (its old content goes, its
// identity stays): eight vertices per point: the edges A and B |roadWidth| either side of the centre, the
// same one unit below along up, then both pairs again with sideways normals. Only A and B carry texture
// coordinates: u 0 and 1 across, v the point's time along the path (0 at the start, 1 at the end). Two
// triangles per stretch between points, and one more stretch joining the last point to the first on a closed
// loop. In a full 3D path up is the path's up vector and right up x tangent; in a planar one up is tangent x
// normal and right the normal. A path of fewer than two points makes no triangles.
void CreateRoadMesh(const Spline::VertexPath& path, float roadWidth, Mesh& mesh);

} // namespace RoadMeshBuilder
} // namespace Engine::Render

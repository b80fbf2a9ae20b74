#pragma once

#include "engine/render/Mesh.h"

#include <glm/vec3.hpp>

#include <span>

namespace Engine::Render {

// Builds a flat road strip along a path of points: two vertices per point, `width` apart, across the path
// on the ground plane, lifted by `lift` to sit above the ground. u runs across the road (0 left, 1 right),
// v along it from 0 at the first point to 1 at the last by distance, which is what "_Progress" measures.
// The road tool writes these meshes next to the scene; the game loads them as content.
namespace RoadMeshBuilder {

Mesh Build(std::span<const glm::vec3> points, float width, float lift = 0.02f);

} // namespace RoadMeshBuilder
} // namespace Engine::Render

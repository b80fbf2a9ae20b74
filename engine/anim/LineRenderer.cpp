/*
 * Stores a line's points in order and hands them out in world space. Points are kept as given; the
 * object's transform is applied only when WorldPositions is called, so a local-space line follows
 * its object.
 */
#include "engine/anim/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

#include <algorithm>

namespace Engine::Anim {

// Growing appends points at the origin, shrinking drops them from the end; a negative count
// empties the line.
void LineRenderer::SetPositionCount(int count) { _positions.resize(static_cast<std::size_t>(std::max(0, count)), glm::vec3{0.0f}); }

void LineRenderer::SetPosition(int index, const glm::vec3& position)
{
    if (index < 0 || index >= PositionCount()) {
        Core::Log::Error("LineRenderer on '{}': position {} is out of its {} points", GetGameObject().Name(), index,
                         PositionCount());
        return;
    }
    _positions[static_cast<std::size_t>(index)] = position;
}

// An index out of range gives the origin without logging, unlike SetPosition.
glm::vec3 LineRenderer::GetPosition(int index) const
{
    return index >= 0 && index < PositionCount() ? _positions[static_cast<std::size_t>(index)] : glm::vec3{0.0f};
}

void LineRenderer::SetPositions(const std::vector<glm::vec3>& positions) { _positions = positions; }

std::vector<glm::vec3> LineRenderer::WorldPositions() const
{
    if (UseWorldSpace) {
        return _positions;
    }
    std::vector<glm::vec3> world;
    world.reserve(_positions.size());
    for (const glm::vec3& p : _positions) {
        world.push_back(GetTransform().TransformPoint(p));
    }
    return world;
}

void LineRenderer::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("UseWorldSpace", UseWorldSpace);
    visitor("Loop", Loop);
    visitor("StartWidth", StartWidth);
    visitor("EndWidth", EndWidth);
    visitor("StartColour", StartColour);
    visitor("EndColour", EndColour);
    // The private points are visited too, under "Positions".
    visitor("Positions", _positions);
}

} // namespace Engine::Anim

#pragma once

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Engine::Anim {

// A line through points (world space, or the object's local space), drawn with widths and colours
// running from its start to its end. Zero points draw nothing.
class LineRenderer : public Scene::Component {
public:
    bool UseWorldSpace = true;
    bool Loop = false;
    float StartWidth = 0.1f;
    float EndWidth = 0.1f;
    Scene::Color StartColour = Scene::Color::White();
    Scene::Color EndColour = Scene::Color::White();

    [[nodiscard]] int PositionCount() const { return static_cast<int>(_positions.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, const glm::vec3& position);
    [[nodiscard]] glm::vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<glm::vec3>& positions);
    const std::vector<glm::vec3>& Positions() const { return _positions; }
    // The points in world space, as the renderer draws them.
    std::vector<glm::vec3> WorldPositions() const;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    std::vector<glm::vec3> _positions;
};

} // namespace Engine::Anim

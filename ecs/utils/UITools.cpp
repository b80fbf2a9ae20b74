/*
 * Adapts the engine's canvas projection to a plain 3D vector and resets rectangles to fill their
 * parent.
 */
#include "ecs/utils/UITools.h"

#include "engine/scene/RectTransform.h"
#include "engine/ui/UiTools.h"

namespace Orv::Ecs {

glm::vec3 UITools::WorldPositionToLocalCanvasPoint(const Engine::Camera::Camera& worldCamera,
                                                   const Engine::Ui::Canvas& canvas, const glm::vec3& worldPosition,
                                                   bool correctOffscreen)
{
    const auto point = Engine::Ui::UiTools::WorldPositionToLocalCanvasPoint(worldCamera, canvas, worldPosition,
                                                                           correctOffscreen);
    // The origin is also a valid result, so a caller cannot tell a failed placement from a point
    // that lands there.
    return point ? glm::vec3(point->x, point->y, 0.0f) : glm::vec3(0.0f);
}

void UITools::Normalize(Engine::Scene::RectTransform& rect)
{
    // Anchors in opposite corners tie the edges to the parent's, and zero offsets leave no margin.
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetOffsetMin({0.0f, 0.0f});
    rect.SetOffsetMax({0.0f, 0.0f});
    rect.SetLocalScale({1.0f, 1.0f, 1.0f});
}

} // namespace Orv::Ecs

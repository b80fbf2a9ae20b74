#pragma once

#include "engine/tween/TweenManager.h"

#include <glm/vec3.hpp>

#include <memory>

namespace Engine::Scene {
class Transform;
}

namespace Engine::Tween {

// Tweens on a transform, through the current tween manager. Each has the transform as its target (so
// KillTweens stops them) and dies with the transform's object. They throw std::logic_error when no tween
// manager exists.
std::shared_ptr<Tweener<glm::vec3>> Move(Scene::Transform& transform, const glm::vec3& end, float duration);
std::shared_ptr<Tweener<glm::vec3>> LocalMove(Scene::Transform& transform, const glm::vec3& end, float duration);
std::shared_ptr<Tweener<glm::vec3>> Scale(Scene::Transform& transform, const glm::vec3& end, float duration);
std::shared_ptr<JumpTween> Jump(Scene::Transform& transform, const glm::vec3& end, float height, int jumps,
                                float duration);
// Kills every tween on the target; returns how many.
int KillTweens(const void* target, bool complete = false);

} // namespace Engine::Tween

/*
 * Builds tweens that move, scale or jump a scene transform, and kills them by target. Move,
 * LocalMove and Scale each hand a getter and a setter to Vector, while Jump makes its own pair for
 * a JumpTween. Both ways let the current manager create and list the tween, then tie it to the
 * transform through Bind. The closures hold a weak reference, so a waiting tween does not touch a
 * destroyed transform.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

#include <stdexcept>

namespace Engine::Tween {

namespace {

TweenManager& Manager()
{
    TweenManager* manager = TweenManager::Current();
    if (manager == nullptr) {
        throw std::logic_error("[Tween]: no tween manager runs");
    }
    return *manager;
}

template <typename T>
void Bind(T& tween, Scene::Transform& transform)
{
    // The link asks this weak reference before each step, whereas the target is a bare address
    // that is only compared.
    Scene::WeakRef<Scene::Transform> weak(transform);
    tween.SetTarget(&transform).SetLink([weak] { return bool(weak); });
}

// The getter runs when the tween starts, not here: after a delay of 2 seconds the motion begins
// from wherever the transform stands then. Zero is the start value only when the transform is
// already gone, and the setter then writes nothing.
template <typename Get, typename Set>
std::shared_ptr<Tweener<glm::vec3>> Vector(Scene::Transform& transform, const glm::vec3& end, float duration, Get get, Set set)
{
    Scene::WeakRef<Scene::Transform> weak(transform);
    auto tween = Manager().To<glm::vec3>(
        [weak, get] { return weak ? get(*weak.Get()) : glm::vec3{0.0f}; },
        [weak, set](const glm::vec3& value) {
            if (Scene::Transform* t = weak.Get()) {
                set(*t, value);
            }
        },
        end, duration);
    Bind(*tween, transform);
    return tween;
}

} // namespace

std::shared_ptr<Tweener<glm::vec3>> Move(Scene::Transform& transform, const glm::vec3& end, float duration)
{
    return Vector(transform, end, duration, [](Scene::Transform& t) { return t.Position(); },
                  [](Scene::Transform& t, const glm::vec3& v) { t.SetPosition(v); });
}

std::shared_ptr<Tweener<glm::vec3>> LocalMove(Scene::Transform& transform, const glm::vec3& end, float duration)
{
    return Vector(transform, end, duration, [](Scene::Transform& t) { return t.LocalPosition(); },
                  [](Scene::Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
}

std::shared_ptr<Tweener<glm::vec3>> Scale(Scene::Transform& transform, const glm::vec3& end, float duration)
{
    return Vector(transform, end, duration, [](Scene::Transform& t) { return t.LocalScale(); },
                  [](Scene::Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
}

std::shared_ptr<JumpTween> Jump(Scene::Transform& transform, const glm::vec3& end, float height, int jumps, float duration)
{
    Scene::WeakRef<Scene::Transform> weak(transform);
    auto tween = Manager().Jump([weak] { return weak ? weak->Position() : glm::vec3{0.0f}; },
                                [weak](const glm::vec3& value) {
                                    if (Scene::Transform* t = weak.Get()) {
                                        t->SetPosition(value);
                                    }
                                },
                                end, height, jumps, duration);
    Bind(*tween, transform);
    return tween;
}

// Matches by address, so pass the same pointer the tween got as its target. Without a current
// manager it returns 0, where the functions above throw.
int KillTweens(const void* target, bool complete)
{
    TweenManager* manager = TweenManager::Current();
    return manager != nullptr ? manager->KillAll(target, complete) : 0;
}

} // namespace Engine::Tween

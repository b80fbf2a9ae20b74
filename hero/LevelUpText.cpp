/*
 * Plays a text's rise and fade-in through two tweens that start when the component is enabled and
 * are dropped on disable, on destroy or before a new start. The callbacks hold the text only
 * weakly and skip it once it is gone.
 */
#include "hero/LevelUpText.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace Orv::Hero {

void LevelUpText::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_objectToMove", _objectToMove);
    visitor("_animationTime", _animationTime);
    visitor("_maxHight", _maxHight);
}

void LevelUpText::Stop()
{
    for (auto* tween : {&_rise, &_fade}) {
        if (*tween) {
            (*tween)->Kill(false);
            tween->reset();
        }
    }
}

void LevelUpText::OnEnable()
{
    auto* text = _objectToMove.Get();
    auto* tweens = Engine::Tween::TweenManager::Current();
    if (text == nullptr || tweens == nullptr) {
        return;
    }
    // Tweens from an earlier enable must go before new ones start, or two pairs would drive the
    // same position and alpha.
    Stop();
    text->GetGameObject().SetActive(true);
    Engine::Scene::Color color = text->Color.Get();
    color.a = 0.0f;
    text->Color = color;

    Engine::Scene::Transform& transform = text->GetTransform();
    // Only the height changes: from (0, 0, 0) with _maxHight 2 the target is (0, 2, 0).
    glm::vec3 top = transform.LocalPosition();
    top.y = _maxHight;
    Engine::Scene::WeakRef<Engine::Ui::Text> weak(text);
    _rise = Engine::Tween::LocalMove(transform, top, _animationTime);
    _rise->OnComplete([weak] {
        if (auto* t = weak.Get()) {
            t->GetGameObject().SetActive(false);
        }
    });
    _fade = tweens->To(
        [weak] { return weak ? weak->Color.Get().a : 0.0f; },
        [weak](const float& alpha) {
            if (auto* t = weak.Get()) {
                Engine::Scene::Color c = t->Color.Get();
                c.a = alpha;
                t->Color = c;
            }
        },
        1.0f, _animationTime);
    _fade->SetLink([weak] { return static_cast<bool>(weak); });
}

void LevelUpText::OnDisable()
{
    Stop();
    // Back to the origin, because the next rise starts from wherever the text then stands.
    if (auto* text = _objectToMove.Get()) {
        text->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    }
}

void LevelUpText::OnDestroy() { Stop(); }

} // namespace Orv::Hero

#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

#include <memory>

namespace Orv::Hero {

// The rising "level up" text of the level-up effect. Each time its object is enabled (the effect is played
// from its pool) the text shows from transparent, rises to the local height _maxHight while fading in, both
// over _animationTime seconds, and hides at the top; when the object is disabled the text goes back to its
// local origin.
class LevelUpText : public Engine::Scene::Component {
public:
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    Engine::Scene::WeakRef<Engine::Ui::Text> _objectToMove;
    float _animationTime = 1.0f;
    float _maxHight = 1.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Stop();

    std::shared_ptr<Engine::Tween::Tween> _rise;
    std::shared_ptr<Engine::Tween::Tween> _fade;
};

} // namespace Orv::Hero

#pragma once

#include "hero/ShotsFeedbackComponent.h"

#include "ecs/links/IComponentProvider.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

// On the hero's view: the attack clips' AttackLeft and AttackRight events play the current left or right
// shot feedback at its shot point (moving the player under the point at its first shot). The pair is chosen
// at every basic-attack start, or set by a shot-changing perk until the next one.
class AnimationShotHandler : public Engine::Scene::Component, public Orv::Ecs::IComponentProvider {
public:
    Engine::Scene::WeakRef<Engine::Scene::Transform> _leftShotPoint;
    Engine::Scene::WeakRef<Engine::Scene::Transform> _rightShotPoint;
    Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer> LeftShotFeedback;
    Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer> RightShotFeedback;

    void AddComponent(std::int32_t entity, Engine::Ecs::World* world) override;
    void Setup(const ShotsFeedbackComponent& feedbacks);
    void AttackLeft() { Shoot(LeftShotFeedback, _leftShotPoint); }
    void AttackRight() { Shoot(RightShotFeedback, _rightShotPoint); }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    static void Shoot(const Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer>& feedback,
                      const Engine::Scene::WeakRef<Engine::Scene::Transform>& point);
};

} // namespace Orv::Hero

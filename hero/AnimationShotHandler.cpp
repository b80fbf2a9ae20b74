/*
 * Plays the left or right shot feedback at its shot point when a clip event asks for it, using
 * whichever pair was set last.
 */
#include "hero/AnimationShotHandler.h"

#include "hero/ShotHandlerComponent.h"

#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Hero {

void AnimationShotHandler::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_leftShotPoint", _leftShotPoint);
    visitor("_rightShotPoint", _rightShotPoint);
}

void AnimationShotHandler::AddComponent(std::int32_t entity, Engine::Ecs::World* world)
{
    // An entity that already has the component gets its link replaced, not a second component.
    auto& store = world->GetStore<ShotHandlerComponent>();
    (store.Has(entity) ? store.Get(entity) : store.Add(entity)).Handler.Reset(this);
}

void AnimationShotHandler::Setup(const ShotsFeedbackComponent& feedbacks)
{
    LeftShotFeedback = feedbacks.LeftShotFeedback;
    RightShotFeedback = feedbacks.RightShotFeedback;
}

void AnimationShotHandler::Shoot(const Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer>& feedback,
                                 const Engine::Scene::WeakRef<Engine::Scene::Transform>& point)
{
    auto* player = feedback.Get();
    if (player == nullptr) {
        return;
    }
    auto& transform = player->GetGameObject().GetTransform();
    // The parent is compared first, so later shots skip the move. Without a shot point the player
    // stays where it is and still plays.
    if (auto* at = point.Get(); at != nullptr && transform.Parent() != at) {
        transform.SetParent(at, false);
    }
    player->Play();
}

} // namespace Orv::Hero

#pragma once

#include "engine/anim/FeedbackPlayer.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

// The left and right shot feedbacks (on the basic-attack entity, or a shot-changing perk's entity).
struct ShotsFeedbackComponent {
    Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer> LeftShotFeedback;
    Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer> RightShotFeedback;
};

} // namespace Orv::Hero

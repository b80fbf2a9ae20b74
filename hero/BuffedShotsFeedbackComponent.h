#pragma once

#include "engine/anim/FeedbackPlayer.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

// The shot feedbacks used while the basic attack is buffed.
struct BuffedShotsFeedbackComponent {
    Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer> LeftShotFeedback;
    Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer> RightShotFeedback;
};

} // namespace Orv::Hero

#pragma once

#include "engine/anim/FeedbackPlayer.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Combat {

// The feedback of an entity's view, played on every hit it takes.
struct OnHitFeedbackComponent {
    Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer> Feedback;
};

} // namespace Orv::Combat

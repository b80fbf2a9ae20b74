/*
 * Puts the per-frame updates of animators, feedback players, timelines and particle systems on the
 * given frame loop, one Install call after another.
 */
#include "engine/anim/AnimationModules.h"

#include "engine/anim/Animator.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TimelinePlayer.h"

namespace Engine::Anim {

void InstallAnimationModules(Engine::Core::FrameLoop& loop)
{
    Animator::Install(loop);
    FeedbackPlayer::Install(loop);
    TimelinePlayer::Install(loop);
    ParticleSystem::Install(loop);
}

} // namespace Engine::Anim

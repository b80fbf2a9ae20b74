/*
 * Makes the animation and effect classes reachable by name, so that data can refer to them. Enum
 * values, components and a few callable methods go to the type registry, and the ".json"
 * controller loader goes to the asset loaders. The names given here are the ones Animator's event
 * delivery and asset loading look up at run time.
 */
#include "engine/anim/AnimationTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/ParticleForceField.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TimelinePlayer.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/serialize/TypeRegistry.h"

namespace Engine::Anim {

void RegisterAnimationTypes()
{
    using Engine::Serialize::TypeRegistry;
    TypeRegistry::RegisterEnum<ParticleRenderMode>("ParticleRenderMode", {{"Billboard", ParticleRenderMode::Billboard},
                                                                          {"Mesh", ParticleRenderMode::Mesh}});
    TypeRegistry::RegisterEnum<ParticleStopAction>("ParticleStopAction", {{"None", ParticleStopAction::None},
                                                                          {"Disable", ParticleStopAction::Disable},
                                                                          {"Destroy", ParticleStopAction::Destroy},
                                                                          {"Callback", ParticleStopAction::Callback}});
    TypeRegistry::RegisterEnum<FeedbackKind>("FeedbackKind", {{"Shake", FeedbackKind::Shake},
                                                              {"Flash", FeedbackKind::Flash},
                                                              {"Haptic", FeedbackKind::Haptic}});
    TypeRegistry::RegisterEnum<TimelineWrap>("TimelineWrap", {{"None", TimelineWrap::None},
                                                              {"Hold", TimelineWrap::Hold},
                                                              {"Loop", TimelineWrap::Loop}});
    // Naming a method here also opens it to clip events: when the clip-event registry does not
    // take an event, Animator looks its function name up among the methods of the component's
    // registered type.
    TypeRegistry::RegisterComponent<Animator>("Animator").Method("Rebind", &Animator::Rebind);
    TypeRegistry::RegisterComponent<ParticleSystem>("ParticleSystem");
    TypeRegistry::RegisterComponent<ParticleForceField>("ParticleForceField");
    TypeRegistry::RegisterComponent<LineRenderer>("LineRenderer");
    TypeRegistry::RegisterComponent<MeshRenderer>("MeshRenderer");
    // Play and Stop are registered for this type and for TimelinePlayer, so an event named "Play"
    // reaches both when they sit on the animator's object.
    TypeRegistry::RegisterComponent<FeedbackPlayer>("FeedbackPlayer")
        .Method("Play", &FeedbackPlayer::Play)
        .Method("Stop", &FeedbackPlayer::Stop);
    TypeRegistry::RegisterComponent<TimelinePlayer>("TimelinePlayer")
        .Method("Play", &TimelinePlayer::Play)
        .Method("Stop", &TimelinePlayer::Stop);
    // The source's description is passed on as the origin, which FromJson puts at the head of its
    // error messages.
    Engine::Assets::AssetLoaders::Register<AnimatorController>(
        "AnimatorController", {".json"}, [](const Engine::Assets::AssetSource& source) {
            return AnimatorController::FromJson(source.ReadText(), source.Describe());
        });
}

} // namespace Engine::Anim

#pragma once

#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/ecs/PackedEntity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Hero {

enum class ReactionTurnOffType { None = 0, Timer = 1 };
bool ParseEnum(std::string_view name, ReactionTurnOffType& out);

// One answer to a named animation event: play or stop a particle system or a feedback player, a buffed
// variant while the character's basic attack is buffed, optionally stopped again after Time seconds.
struct ParticlesAnimationFeedback {
    std::string ParameterName;
    bool IsParticle = false;
    Engine::Scene::WeakRef<Engine::Anim::ParticleSystem> Object;
    Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer> Feedback;
    bool Buffable = false;
    Engine::Scene::WeakRef<Engine::Anim::ParticleSystem> BuffedObject;
    Engine::Scene::WeakRef<Engine::Anim::FeedbackPlayer> BuffedFeedback;
    bool Play = true;
    ReactionTurnOffType TurnOffType = ReactionTurnOffType::None;
    float Time = 0.0f;

    // The editor label: "name/object" or "name/null".
    std::string DisplayName() const;
    void Fields(Engine::Serialize::FieldVisitor& visitor);
};

// On the hero's view: the generic clip event AnimationEvent(name) plays or stops the entries answering that
// name, in list order. Without Init (a view other than the hero's) the character counts as not buffed.
class AnimationEventHandler : public Engine::Scene::Component {
public:
    std::vector<ParticlesAnimationFeedback> _particlesFeedbacks;

    void Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity characterEntity);
    void AnimationEvent(const std::string& eventName);
    // The spiral tracker's launch moment: the tracker's system reads it from the clip and times the launch
    // itself, so the view has nothing to do (the event only needs a receiver).
    void LaunchTracker() {}
    bool IsBuffed() const;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    static void Stop(const ParticlesAnimationFeedback& entry);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::PackedEntity _characterEntity;
    // Pending timed stops find the handler gone once it is destroyed.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

protected:
    void OnDestroy() override { *_alive = false; }
};

} // namespace Orv::Hero

#pragma once

#include "combat/OnHitFeedbackComponent.h"
#include "ecs/links/IComponentProvider.h"
#include "engine/scene/Component.h"

namespace Orv::Combat {

// On a view: gives the entity it is spawned for an OnHitFeedbackComponent with the configured feedback.
class OnHitFeedbackProvider : public Engine::Scene::Component, public Orv::Ecs::IComponentProvider {
public:
    OnHitFeedbackComponent Component;

    void AddComponent(std::int32_t entity, Engine::Ecs::World* world) override;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Combat

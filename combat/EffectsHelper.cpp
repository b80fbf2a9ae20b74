/*
 * Works out where and how a hit effect appears, then hands it to the world extension to play.
 * Positions come from the target's anchors or view, while the effect's name and sound come from
 * the attacker's HitEffectComponent. The helpers keep no state and accept entities that lack these
 * components.
 */
#include "combat/EffectsHelper.h"

#include "combat/EffectsHolderComponent.h"
#include "combat/HitEffectComponent.h"
#include "core/world/WorldExtension.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/utils/CameraHelper.h"
#include "engine/core/MathUtil.h"

#include <glm/geometric.hpp>

namespace Orv::Combat {

using Engine::Ecs::World;
using Orv::Core::EffectType;

namespace {

const glm::quat Identity{1.0f, 0.0f, 0.0f, 0.0f};

// Null when the entity has no view component or its view reference is no longer set.
Engine::Scene::Transform* ViewTransform(World* world, std::int32_t entity)
{
    const auto* view = world->GetStore<Orv::Ecs::ViewComponent>().TryGet(entity);
    auto* reference = view != nullptr ? view->View.Get() : nullptr;
    return reference != nullptr ? &reference->GetTransform() : nullptr;
}

// A missing transform counts as the world origin, so callers need no null check.
glm::vec3 PositionOf(const Engine::Scene::Transform* transform)
{
    return transform != nullptr ? transform->Position() : glm::vec3(0.0f);
}

} // namespace

// Prefers the provider's anchor and falls back to the view's transform only when there is no live
// provider. The result can be null either way.
Engine::Scene::Transform* EffectsHelper::GetEffectPosition(World* world, std::int32_t entity,
                                                           EffectPositionType positionType)
{
    if (const auto* holder = world->GetStore<EffectsHolderComponent>().TryGet(entity)) {
        if (const auto* provider = holder->Holder.Get()) {
            return provider->GetPosition(positionType);
        }
    }
    return ViewTransform(world, entity);
}

// Moves the spawn point one unit towards the camera. The direction is measured from the view's
// position, not from the anchor: with the view at the origin and the camera at (0, 3, 4) the
// distance is 5 and the offset (0, 0.6, 0.8), added to the anchor's position or, without a
// provider, to the point one Up above the view.
glm::vec3 EffectsHelper::GetSpawnPositionWithCameraOffset(World* world, std::int32_t entity,
                                                          EffectPositionType positionType)
{
    const glm::vec3 viewPosition = PositionOf(ViewTransform(world, entity));
    glm::vec3 base = viewPosition + Engine::Core::MathUtil::Up;
    if (const auto* holder = world->GetStore<EffectsHolderComponent>().TryGet(entity);
        holder != nullptr && holder->Holder.Get() != nullptr) {
        base = PositionOf(holder->Holder->GetPosition(positionType));
    }
    const glm::vec3 toCamera = Orv::Ecs::CameraHelper::GetCameraPosition(world) - viewPosition;
    const float distance = glm::length(toCamera);
    // With the camera practically at the view there is no direction to normalize, and dividing
    // would give huge or NaN values.
    return distance > 0.00001f ? base + toCamera / distance : base;
}

// Placed at the target's middle but oriented by the attacker's forward, which backward reverses.
// This overload plays no sound, even when the attacker's component names one.
void EffectsHelper::PlayHitEffect(World* world, std::int32_t attacker, std::int32_t target,
                                  const Engine::Scene::Transform& attackerTransform, bool useCameraOffset,
                                  bool backward, EffectType defaultType)
{
    const glm::vec3 position = useCameraOffset
                                   ? GetSpawnPositionWithCameraOffset(world, target, EffectPositionType::Middle)
                                   : PositionOf(GetEffectPosition(world, target, EffectPositionType::Middle));
    const glm::vec3 forward = attackerTransform.Forward();
    const glm::quat rotation = Engine::Core::MathUtil::LookRotation(backward ? -forward : forward);
    if (const auto* hit = world->GetStore<HitEffectComponent>().TryGet(attacker)) {
        Orv::Core::WorldExtension::PlayParticleEffect(world, hit->Effect, position, rotation, nullptr);
    } else {
        Orv::Core::WorldExtension::PlayParticleEffect(world, defaultType, position, rotation, nullptr);
    }
}

// Unrotated variant at a chosen anchor. A sound plays only when the attacker has its own hit
// effect with a sound id; the default effect is silent.
void EffectsHelper::PlayHitEffect(World* world, std::int32_t attacker, std::int32_t target,
                                  EffectPositionType positionType, EffectType defaultType)
{
    const glm::vec3 position = PositionOf(GetEffectPosition(world, target, positionType));
    if (const auto* hit = world->GetStore<HitEffectComponent>().TryGet(attacker)) {
        Orv::Core::WorldExtension::PlayParticleEffect(world, hit->Effect, position, Identity, nullptr);
        if (!hit->SoundId.empty()) {
            Orv::Core::WorldExtension::PlayAudio(world, hit->SoundId, position);
        }
    } else {
        Orv::Core::WorldExtension::PlayParticleEffect(world, defaultType, position, Identity, nullptr);
    }
}

void EffectsHelper::TryCopyHitEffect(World* world, std::int32_t source, std::int32_t target)
{
    if (const auto* hit = world->GetStore<HitEffectComponent>().TryGet(source)) {
        // Copied out first, because adding to the same store may move its entries and leave hit
        // dangling. The sound id is not passed on.
        const std::string effect = hit->Effect;
        world->GetStore<HitEffectComponent>().Add(target).Effect = effect;
    }
}

} // namespace Orv::Combat

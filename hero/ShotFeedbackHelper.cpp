/*
 * Turns feedback addresses into instances on an entity. Both AddShotEffectAsync overloads start
 * the same detached coroutine, which loads the templates, checks that the world and the entity are
 * still there, and hands over to AddShotComponentFeedback. Callers that already hold templates can
 * call that one directly and get the component at once.
 */
#include "hero/ShotFeedbackHelper.h"

#include "hero/ShotsFeedbackComponent.h"
#include "hero/WorldAlive.h"

#include "core/services/IResourceManager.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/serialize/Instantiate.h"

namespace Orv::Hero {

using Engine::Anim::FeedbackPlayer;

namespace {

Engine::Async::Task<> LoadPair(Engine::Ecs::World* world, Engine::Ecs::PackedEntity entity, std::string left,
                               std::string right, Orv::Core::IResourceManager* resources)
{
    // Taken before the first co_await: after a wait the world pointer may no longer be usable, and
    // this flag tells without touching it.
    const auto alive = WorldAlive::Of(world);
    try {
        std::shared_ptr<FeedbackPlayer> leftTemplate = co_await resources->LoadResourceAsync<FeedbackPlayer>(left);
        // No co_await inside a conditional expression: the compiler destroys its temporaries twice.
        std::shared_ptr<FeedbackPlayer> rightTemplate = leftTemplate;
        // Equal addresses share one template and cost one load; a right address of its own is
        // loaded after the left has finished.
        if (right != left) {
            rightTemplate = co_await resources->LoadResourceAsync<FeedbackPlayer>(right);
        }
        std::int32_t id = Engine::Ecs::NoEntity;
        // The flag is tested first because Unpack reads the world.
        if (!*alive || !entity.Unpack(world, id)) {
            co_return;
        }
        ShotFeedbackHelper::AddShotComponentFeedback(world, id, *leftTemplate, *rightTemplate);
    } catch (const std::exception& e) {
        // Either load can end here, so a failed right shot also leaves the entity without the left
        // one.
        Engine::Core::Log::Error("[ShotFeedbackHelper]: shot feedbacks '{}', '{}' not loaded: {}", left, right, e.what());
    }
}

} // namespace

void ShotFeedbackHelper::AddShotEffectAsync(Engine::Ecs::World* world, std::int32_t entity, std::string effectPath,
                                            Orv::Core::IResourceManager& resourceManager)
{
    Engine::Async::FireAndForget(LoadPair(world, world->Pack(entity), effectPath, effectPath, &resourceManager));
}

void ShotFeedbackHelper::AddShotEffectAsync(Engine::Ecs::World* world, std::int32_t entity, std::string leftShot,
                                            std::string rightShot, Orv::Core::IResourceManager& resourceManager)
{
    Engine::Async::FireAndForget(
        LoadPair(world, world->Pack(entity), std::move(leftShot), std::move(rightShot), &resourceManager));
}

void ShotFeedbackHelper::AddShotComponentFeedback(Engine::Ecs::World* world, std::int32_t entity,
                                                  const FeedbackPlayer& shotEffect)
{
    AddShotComponentFeedback(world, entity, shotEffect, shotEffect);
}

void ShotFeedbackHelper::AddShotComponentFeedback(Engine::Ecs::World* world, std::int32_t entity,
                                                  const FeedbackPlayer& left, const FeedbackPlayer& right)
{
    auto& component = world->GetStore<ShotsFeedbackComponent>().Add(entity);
    // Instantiated once for each side, so left and right are separate objects even when both come
    // from one template.
    component.LeftShotFeedback.Reset(&Engine::Serialize::Instantiate(left));
    component.RightShotFeedback.Reset(&Engine::Serialize::Instantiate(right));
}

} // namespace Orv::Hero
